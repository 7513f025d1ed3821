// Actuator tests: a routine request at address 0x11, the I/O control dialog at address 0x10;
// the engine and lock guards that every command acting on an output consults first.
#include "link/Comm.h"
#include "model/ControlReadings.h"
#include "model/EngineParam.h"
#include "platform/forms/Messages.h"
#include "ui/IOControlDlg.h"
#include "ui/Main.h"

namespace Main {

namespace {

const char* const IgnitionRefusal = "Тест катушек зажигания выполняется\n\rна неработающем двигателе.";
const char* const FuelPumpRefusal = "Управление реле бензонасоса выполняется\n\rна неработающем двигателе.";

enum class TRoutineWhen { At11, At11Euro3, Never };

struct TActuator {
    const char* EngineRefusal;  // nullptr: no engine guard
    TRoutineWhen When;
    Comm::TBuffer Routine;
    std::uint8_t LocalId;  // 0: no dialog path
};

void RunActuator(TMainForm& Form, Forms::TAction* Sender, const TActuator& Test)
{
    if (Test.EngineRefusal && Form.Refused(Form.IsEngineRunning(), Test.EngineRefusal))
        return;
    bool routine = Test.When == TRoutineWhen::At11 ? Comm::IsAddress11()
                   : Test.When == TRoutineWhen::At11Euro3
                       ? Comm::IsAddress11() && EngineParam::CONorm == EngineParam::cnEuro3
                       : false;
    if (routine) {
        Comm::TBuffer buffer = Test.Routine;
        Form.ExecuteRequest(buffer);
    } else if (Test.LocalId != 0) {
        Form.ShowIOControl(Test.LocalId, Sender->Caption());
    }
}

// The output a state action is for: the low byte of its Tag.
std::uint8_t OutputOf(const Forms::TAction* Sender) { return static_cast<std::uint8_t>(Sender->Tag & 0xFF); }

// The state actions: one request for the output, then its state shown.
void ControlOutput(TMainForm& Form, Comm::TBuffer Request)
{
    if (!Form.RequestSucceeds(Request))
        return;
    if (const std::optional<bool> on = ControlReadings::OutputOn(Request))
        IOControlDlg::IOForm->ShowState(*on);
}

}  // namespace

bool TMainForm::IsEngineRunning()
{
    Comm::TBuffer buffer{0x21, 0x01};
    return RequestSucceeds(buffer) && ControlReadings::EngineRunning(buffer, Comm::IsAddress11());
}

bool TMainForm::IsECULocked()
{
    const bool at11 = Comm::IsAddress11();
    Comm::TBuffer buffer{0x21, static_cast<std::uint8_t>(at11 ? 0x01 : 0xA0)};
    return RequestSucceeds(buffer) && ControlReadings::ECULocked(buffer, at11);
}

bool TMainForm::Refused(bool Refuse, const std::string& Text)
{
    if (Refuse)
        Forms::MessageBox(Text, Forms::TMsgIcon::Information);
    return Refuse;
}

void TMainForm::ShowPolling(Forms::TDialog* Dialog, Forms::TAction* Poll, const std::function<void()>& Closing)
{
    Forms::TAction* saved = FNextAction;
    FNextAction = Poll;
    Dialog->ShowModal();
    if (Closing)
        Closing();
    RestoreNextAction(saved);
}

void TMainForm::ShowIOControl(std::uint8_t LocalId, const std::string& Name)
{
    if (Refused(IsECULocked(), LockedText))
        return;
    StateOn->Tag = StateOff->Tag = ReportCurrentState->Tag = LocalId;
    IOControlDlg::TIOForm* dialog = IOControlDlg::IOForm;
    dialog->SetOutput(Name, StateOn, StateOff);
    ShowPolling(dialog, ReportCurrentState);
    Comm::TBuffer buffer{0x30, LocalId, 0x00};
    ExecuteRequest(buffer);
}

void TMainForm::Injector1testExecute(Forms::TAction* Sender)
{
    RunActuator(*this, Sender, {nullptr, TRoutineWhen::At11, {0x31, 0x10, 0x17}, 1});
}

void TMainForm::Injector2testExecute(Forms::TAction* Sender)
{
    RunActuator(*this, Sender, {nullptr, TRoutineWhen::At11, {0x31, 0x10, 0x35}, 2});
}

void TMainForm::Injector3testExecute(Forms::TAction* Sender)
{
    RunActuator(*this, Sender, {nullptr, TRoutineWhen::At11, {0x31, 0x10, 0x16}, 3});
}

void TMainForm::Injector4testExecute(Forms::TAction* Sender)
{
    RunActuator(*this, Sender, {nullptr, TRoutineWhen::At11, {0x31, 0x10, 0x34}, 4});
}

void TMainForm::Ignition14Execute(Forms::TAction* Sender)
{
    RunActuator(*this, Sender, {IgnitionRefusal, TRoutineWhen::At11, {0x31, 0x10, 0x01, 0x10, 0x05}, 5});
}

void TMainForm::Ignition23Execute(Forms::TAction* Sender)
{
    RunActuator(*this, Sender, {IgnitionRefusal, TRoutineWhen::At11, {0x31, 0x10, 0x21, 0x10, 0x05}, 6});
}

void TMainForm::FuelPumpRelayExecute(Forms::TAction* Sender)
{
    RunActuator(*this, Sender, {FuelPumpRefusal, TRoutineWhen::At11Euro3, {0x31, 0x10, 0x03, 0x64, 0x32}, 9});
}

void TMainForm::CoolingSytemFanRelayExecute(Forms::TAction* Sender)
{
    RunActuator(*this, Sender, {nullptr, TRoutineWhen::At11Euro3, {0x31, 0x10, 0x46, 0x64, 0x32}, 10});
}

void TMainForm::AirConditionRelayExecute(Forms::TAction* Sender)
{
    RunActuator(*this, Sender, {nullptr, TRoutineWhen::At11Euro3, {0x31, 0x10, 0x23, 0x64, 0x32}, 11});
}

void TMainForm::MalfunctionIndicationLampExecute(Forms::TAction* Sender)
{
    RunActuator(*this, Sender, {nullptr, TRoutineWhen::Never, {}, 12});
}

void TMainForm::CanisterPurgeValveExecute(Forms::TAction* Sender)
{
    RunActuator(*this, Sender, {nullptr, TRoutineWhen::At11Euro3, {0x31, 0x10, 0x05, 0x64, 0x32}, 13});
}

void TMainForm::RelayCoolingFan2Execute(Forms::TAction* Sender)
{
    RunActuator(*this, Sender, {nullptr, TRoutineWhen::At11Euro3, {0x31, 0x10, 0x06, 0x64, 0x32}, 0});
}

void TMainForm::EGRValveExecute(Forms::TAction* Sender)
{
    RunActuator(*this, Sender, {nullptr, TRoutineWhen::At11Euro3, {0x31, 0x10, 0x25, 0x64, 0x32}, 0});
}

void TMainForm::StateOnExecute(Forms::TAction* Sender) { ControlOutput(*this, {0x30, OutputOf(Sender), 0x06, 0x01}); }

void TMainForm::StateOffExecute(Forms::TAction* Sender) { ControlOutput(*this, {0x30, OutputOf(Sender), 0x06, 0x00}); }

void TMainForm::ReportCurrentStateExecute(Forms::TAction* Sender) { ControlOutput(*this, {0x30, OutputOf(Sender), 0x01}); }

}  // namespace Main
