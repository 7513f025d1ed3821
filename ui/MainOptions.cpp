// The options dialog: filled from the settings in memory, taken back on confirmation, the ECU
// type applied and the port reopened under a new name.
#include "link/Comm.h"
#include "model/EngineParam.h"
#include "ui/Main.h"
#include "ui/Options.h"

namespace Main {

void TMainForm::ShowOptionsExecute(Forms::TAction*)
{
    Options::TOptionsForm* o = Options::OptionsForm;
    // At address 0x10 the ECU needs 300 ms between requests; the spin edit holds the interval
    // within its range.
    o->InquireInterval->setMinimum(Comm::IsAddress11() ? 1 : 300);
    o->InquireInterval->setValue(InquireTimer->Interval());
    o->PortName->setEditText(QString::fromStdString(FPortName));
    o->BoschMP7->SetChecked(FECUType == etBoschMP7);
    o->BoschM154->SetChecked(FECUType == etBoschM154);
    o->J5->SetChecked(FECUType == etJanuary5);
    // After the types, whose click handlers may have moved the norm.
    o->CORus->SetChecked(EngineParam::CONorm == EngineParam::cnRussia83);
    o->COEvro2->SetChecked(EngineParam::CONorm == EngineParam::cnEuro2);
    o->COEvro3->SetChecked(EngineParam::CONorm == EngineParam::cnEuro3);
    const std::string portName = FPortName;
    o->NormalAdapter->SetChecked(Comm::NormalAdapter);
    // After the adapter kind, whose click handler may have cleared them.
    o->RTS->SetChecked(FRTS);
    o->DTR->SetChecked(FDTR);
    o->AutoConnect->SetChecked(FAutoConnect);
    o->ShowWaitBox->SetChecked(FShowWaitBox);

    if (o->ShowModal() != Forms::mrOk)
        return;

    // As typed, brought within the range, whether or not the field has been left.
    InquireTimer->SetInterval(o->InquireInterval->Value());
    FPortName = FirstCharacters(o->PortName->currentText().toStdString(), 7);
    Comm::NormalAdapter = o->NormalAdapter->Checked();
    FRTS = o->RTS->Checked();
    FDTR = o->DTR->Checked();
    if (o->BoschMP7->Checked())
        FECUType = etBoschMP7;
    if (o->BoschM154->Checked())
        FECUType = etBoschM154;
    if (o->J5->Checked())
        FECUType = etJanuary5;
    if (o->CORus->Checked())
        EngineParam::CONorm = EngineParam::cnRussia83;
    if (o->COEvro2->Checked())
        EngineParam::CONorm = EngineParam::cnEuro2;
    if (o->COEvro3->Checked())
        EngineParam::CONorm = EngineParam::cnEuro3;
    ApplyECUType();
    // Taken before the port is touched, so that a port that fails does not lose them.
    FAutoConnect = o->AutoConnect->Checked();
    FShowWaitBox = o->ShowWaitBox->Checked();

    if (FPortName != portName) {
        ClosePort();
        FPort = Comm::OpenPort(FPortName);
    }
    Comm::SetDTR(FPort, FDTR);
    Comm::SetRTS(FPort, FRTS);
}

}  // namespace Main
