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
    Options::TOptionsValues shown;
    // At address 0x10 the ECU needs 300 ms between requests.
    shown.MinInterval = Comm::IsAddress11() ? 1 : 300;
    shown.Interval = InquireTimer->Interval();
    shown.PortName = FPortName;
    shown.NormalAdapter = Comm::NormalAdapter;
    shown.RTS = FRTS;
    shown.DTR = FDTR;
    shown.ECUType = FECUType;
    shown.CONorm = EngineParam::CONorm;
    shown.AutoConnect = FAutoConnect;
    shown.ShowWaitBox = FShowWaitBox;
    o->SetValues(shown);
    // The controls as the session allows them from the first moment.
    o->UpdateEnabled(FConnected);

    if (o->ShowModal() != Forms::mrOk)
        return;

    const Options::TOptionsValues chosen = o->Values();
    InquireTimer->SetInterval(chosen.Interval);
    FPortName = FirstCharacters(chosen.PortName, 7);
    Comm::NormalAdapter = chosen.NormalAdapter;
    FRTS = chosen.RTS;
    FDTR = chosen.DTR;
    // With no button of its group selected, the type or the norm stays as it is.
    if (chosen.ECUType != etUnknown)
        FECUType = chosen.ECUType;
    if (chosen.CONorm != EngineParam::cnNone)
        EngineParam::CONorm = chosen.CONorm;
    ApplyECUType();
    // Taken before the port is touched, so that a port that fails does not lose them.
    FAutoConnect = chosen.AutoConnect;
    FShowWaitBox = chosen.ShowWaitBox;

    if (FPortName != shown.PortName) {
        ClosePort();
        FPort = Comm::OpenPort(FPortName);
    }
    Comm::SetDTR(FPort, FDTR);
    Comm::SetRTS(FPort, FRTS);
}

}  // namespace Main
