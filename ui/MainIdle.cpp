// The idle handler: the whole visible state of the program (titles, grid, command states, the
// options dialog's controls, status bar, wait box) derived afresh from the session state each
// time the message queue runs empty. It only assigns, and every setter it uses skips an
// unchanged value, so an idle call that finds nothing new costs no paint and the loop can wait.
#include "link/Comm.h"
#include "model/EngineParam.h"
#include "platform/forms/Application.h"
#include "ui/Main.h"
#include "ui/Options.h"
#include "ui/WaitDlg.h"

namespace Main {

namespace {

void SetState(Forms::TAction* Action, bool Visible, bool Enabled)
{
    Action->SetVisible(Visible);
    Action->SetEnabled(Enabled);
}

const char* TitleOf(std::uint8_t ECUType)
{
    switch (ECUType) {
    case etUnknown: return "Программа диагностики (тип ЭБУ не определен)";
    case etBoschM154: return "Программа диагностики M1.5.4";
    case etBoschMP7: return "Программа диагностики MP7.0H";
    case etJanuary5: return "Программа диагностики Январь 5";
    default: return "";
    }
}

const char* ViewName(int View)
{
    switch (View) {
    case gvIdentification: return "Идентификационные данные";
    case gvTroubleCodes: return "Коды неисправностей";
    case gvEngineParams: return "Параметры двигателя";
    case gvADCChannels: return "Каналы АЦП";
    case gvCurrentTroubleCodes: return "Текущие неисправности";
    default: return "";
    }
}

}  // namespace

void TMainForm::ApplicationIdle(QObject*, bool&)
{
    const bool connected = FConnected;
    const bool timerRunning = InquireTimer->Enabled();
    const bool detecting = FDetecting;
    const bool recording = FRecording;
    const bool idleTestRunning = FIdleTestRunning;
    // The family-dependent rules follow the address, also while it toggles during detection.
    const bool address11 = Comm::IsAddress11();
    const std::uint8_t norm = EngineParam::CONorm;
    const int view = DataGrid->Tag;
    const int row = DataGrid->Row();

    if (Options::TOptionsForm* options = Options::OptionsForm; options && options->isVisible())
        options->UpdateEnabled(connected);

    const std::string title = TitleOf(FECUType);
    Forms::Application->SetTitle(title);
    SetCaption(title);

    if (DataGrid->isHidden() == connected) {
        DataGrid->setVisible(connected);
        // The keyboard starts in the grid: the arrows choose a row without the mouse.
        if (connected && !focusWidget())
            DataGrid->setFocus();
    }

    AbortConnection->SetEnabled(!connected && timerRunning);
    Connection->SetEnabled(!connected && !timerRunning);
    if (N18->isVisible() == address11)
        N18->setVisible(!address11);
    SaveDataLinesToFile->SetEnabled(!EngineParam::DataLines.empty());
    StartRecording->SetEnabled(!recording && connected && view == gvEngineParams);
    StopRecording->SetEnabled(recording);
    StopCommunication->SetEnabled(connected);
    ReadECUIdentification->SetEnabled(connected);
    ECUReset->SetEnabled(connected);
    clearDiagnosticInformation->SetEnabled(connected);
    readDTCByStatus->SetEnabled(connected);
    SetState(ReadCurrentDTCodes, !address11, connected && !address11);
    InquireEngineParams->SetEnabled(connected);
    SetState(IdleRegTest, address11, connected && address11);
    for (Forms::TAction* injector : {Injector1test, Injector2test, Injector3test, Injector4test})
        injector->SetEnabled(connected);
    AdapterTest->SetEnabled(FPort != -1 && !connected);
    SetState(ClearLearning, address11, connected && address11);
    Ignition14->SetEnabled(connected);
    Ignition23->SetEnabled(connected);
    InquireADC->SetEnabled(connected);
    EngineSpeedTest->SetEnabled(connected);
    const bool relays = !address11 || norm == EngineParam::cnEuro3;
    SetState(FuelPumpRelay, relays, connected && relays);
    SetState(CoolingSytemFanRelay, relays, connected && relays);
    SetState(AirConditionRelay, relays, connected && relays);
    SetState(IdleMotorControl, !address11, connected && !address11);
    SetState(MalfunctionIndicationLamp, !address11, connected && !address11);
    const bool canister = (!address11 && norm == EngineParam::cnEuro2) || norm == EngineParam::cnEuro3;
    SetState(CanisterPurgeValve, canister, connected && canister);
    const bool euro3At11 = address11 && norm == EngineParam::cnEuro3;
    SetState(EGRValve, euro3At11, connected && euro3At11);
    SetState(RelayCoolingFan2, euro3At11, connected && euro3At11);
    ECUDetect->SetEnabled(!connected);
    SetState(WriteDataByLocalID, !address11, connected && !address11);
    SetState(COTrimming, !address11, connected && norm == EngineParam::cnRussia83 && !address11);
    const bool codeRow = connected && view == gvTroubleCodes && row > 0;
    const bool codeValue = DataGrid->ObjectKind(0, row) == rkCodeValue && DataGrid->Objects(0, row) != 0;
    SetState(ConditionDTC, address11, address11 && codeRow && codeValue);
    DiagnosticCard->SetEnabled(codeRow && !DataGrid->Cells(0, row).empty());

    const std::string panel0 = connected     ? ConnectedText
                               : !timerRunning ? ""
                               : detecting     ? DetectingText
                                               : ConnectingText;
    DataGrid->SetPopupMenu(view == gvTroubleCodes ? DTCPopupMenu : nullptr);
    std::string panel1;
    if (FLastResult != Comm::erOk)
        panel1 = Comm::ResponseErrorText(FLastResult);
    else if (idleTestRunning)
        panel1 = "Выполняется тест регулятора холостого хода ...";
    else
        panel1 = ViewName(view);
    const bool changed = StatusBar->PanelText(0) != panel0 || StatusBar->PanelText(1) != panel1;
    StatusBar->SetPanelText(0, panel0);
    StatusBar->SetPanelText(1, panel1);

    if (WaitDlg::TWaitForm* wait = WaitDlg::WaitForm) {
        wait->SetCaption(title);
        if (!wait->isVisible() && !connected && NoResponseTime() > 10000 && timerRunning && FShowWaitBox)
            wait->Show();
    }

    // On screen at once, also when the program blocks right afterwards (the pause after a busy
    // line); only a new text needs it, and drawing an unchanged one would cost every idle call.
    if (changed)
        StatusBar->Repaint();
}

}  // namespace Main
