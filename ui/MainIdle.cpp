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

void SetEnabled(QWidget* Control, bool Enabled)
{
    // The control's own state: a disabled parent must not make it look changed.
    if (Control->testAttribute(Qt::WA_ForceDisabled) == Enabled)
        Control->setEnabled(Enabled);
}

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

void UpdateOptionsDialog(bool Connected)
{
    Options::TOptionsForm* options = Options::OptionsForm;
    if (!options || !options->isVisible())
        return;
    SetEnabled(options->PortName, !Connected);
    SetEnabled(options->ECUTypes, !Connected);
    SetEnabled(options->NormalAdapter, !Connected);
    const bool lines = !Connected && options->NormalAdapter->Checked();
    SetEnabled(options->RTS, lines);
    SetEnabled(options->DTR, lines);
    SetEnabled(options->COEvro3, options->BoschMP7->Checked());
    SetEnabled(options->CORus, !options->BoschMP7->Checked());
}

}  // namespace

void TMainForm::ApplicationIdle(QObject*, bool&)
{
    const bool C = FConnected;
    const bool T = InquireTimer->Enabled();
    const bool D = FDetecting;
    const bool R = FRecording;
    const bool I = FIdleTestRunning;
    const bool A = Comm::IsAddress11();
    const std::uint8_t N = EngineParam::CONorm;
    const int V = DataGrid->Tag;
    const int row = DataGrid->Row();

    UpdateOptionsDialog(C);

    const std::string title = TitleOf(FECUType);
    Forms::Application->SetTitle(title);
    SetCaption(title);

    if (DataGrid->isHidden() == C)
        DataGrid->setVisible(C);

    AbortConnection->SetEnabled(!C && T);
    Connection->SetEnabled(!C && !T);
    if (N18->isVisible() == A)
        N18->setVisible(!A);
    SaveDataLinesToFile->SetEnabled(!EngineParam::DataLines.empty());
    StartRecording->SetEnabled(!R && C && V == gvEngineParams);
    StopRecording->SetEnabled(R);
    StopCommunication->SetEnabled(C);
    ReadECUIdentification->SetEnabled(C);
    ECUReset->SetEnabled(C);
    clearDiagnosticInformation->SetEnabled(C);
    readDTCByStatus->SetEnabled(C);
    SetState(ReadCurrentDTCodes, !A, C && !A);
    InquireEngineParams->SetEnabled(C);
    SetState(IdleRegTest, A, C && A);
    for (Forms::TAction* injector : {Injector1test, Injector2test, Injector3test, Injector4test})
        injector->SetEnabled(C);
    AdapterTest->SetEnabled(FPort != -1 && !C);
    SetState(ClearLearning, A, C && A);
    Ignition14->SetEnabled(C);
    Ignition23->SetEnabled(C);
    InquireADC->SetEnabled(C);
    EngineSpeedTest->SetEnabled(C);
    const bool relays = !A || N == EngineParam::cnEuro3;
    SetState(FuelPumpRelay, relays, C && relays);
    SetState(CoolingSytemFanRelay, relays, C && relays);
    SetState(AirConditionRelay, relays, C && relays);
    SetState(IdleMotorControl, !A, C && !A);
    SetState(MalfunctionIndicationLamp, !A, C && !A);
    const bool canister = (!A && N == EngineParam::cnEuro2) || N == EngineParam::cnEuro3;
    SetState(CanisterPurgeValve, canister, C && canister);
    const bool euro3At11 = A && N == EngineParam::cnEuro3;
    SetState(EGRValve, euro3At11, C && euro3At11);
    SetState(RelayCoolingFan2, euro3At11, C && euro3At11);
    ECUDetect->SetEnabled(!C);
    SetState(WriteDataByLocalID, !A, C && !A);
    SetState(COTrimming, !A, C && N == EngineParam::cnRussia83 && !A);
    const bool codeRow = C && V == gvTroubleCodes && row > 0;
    const bool codeValue = DataGrid->ObjectKind(0, row) == rkCodeValue && DataGrid->Objects(0, row) != 0;
    SetState(ConditionDTC, A, A && codeRow && codeValue);
    DiagnosticCard->SetEnabled(codeRow && !DataGrid->Cells(0, row).empty());

    const std::string panel0 = C ? ConnectedText : !T ? "" : D ? DetectingText : ConnectingText;
    DataGrid->SetPopupMenu(V == gvTroubleCodes ? DTCPopupMenu : nullptr);
    std::string panel1;
    if (FLastResult != Comm::erOk)
        panel1 = Comm::ResponseErrorText(FLastResult);
    else if (I)
        panel1 = "Выполняется тест регулятора холостого хода ...";
    else
        panel1 = ViewName(V);
    const bool changed = StatusBar->PanelText(0) != panel0 || StatusBar->PanelText(1) != panel1;
    StatusBar->SetPanelText(0, panel0);
    StatusBar->SetPanelText(1, panel1);

    if (WaitDlg::TWaitForm* wait = WaitDlg::WaitForm) {
        wait->SetCaption(title);
        if (!wait->isVisible() && !C && NoResponseTime() > 10000 && T && FShowWaitBox)
            wait->Show();
    }

    // On screen at once, also when the program blocks right afterwards (the pause after a busy
    // line); only a new text needs it, and drawing an unchanged one would cost every idle call.
    if (changed)
        StatusBar->Repaint();
}

}  // namespace Main
