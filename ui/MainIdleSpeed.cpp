// Engine-speed and idle-air control through the idle-speed dialog: the set value goes to the
// ECU, the timer polls the idle speeds and the regulator's position, and closing the dialog
// hands the output back.
#include <string>

#include "link/Comm.h"
#include "platform/forms/Messages.h"
#include "ui/IdleSpeed.h"
#include "ui/Main.h"

namespace Main {

namespace {

const char* const EngineStoppedRefusal = "Двигатель не работает.\n\rВыполнение теста невозможно.";
const char* const LockedText = "Контроллер заблокирован. Управление исполнительными механизмами невозможно.";

constexpr std::uint8_t IdleAirId = 0x41;

std::uint8_t EngineSpeedId() { return Comm::IsAddress11() ? 0x70 : 0x42; }

struct TIdleMode {
    const char* Caption;
    const char* IOName;
    int Max, Min, Step, Value;
    Forms::TAction* Change;
    Forms::TAction* Set;
    bool TrackBar;
    bool Panel;
    bool DesiredPosition;
};

// Sets the dialog up, runs it with GetIdleSpeed pending, then gives the output back to the ECU
// (reset to default, return of control) before the former pending action returns.
void RunIdleDialog(TMainForm& Form, const TIdleMode& Mode, std::uint8_t LocalId)
{
    IdleSpeed::TIdleForm* dialog = IdleSpeed::IdleForm;
    dialog->SetCaption(Mode.Caption);
    dialog->IOName->SetCaption(Mode.IOName);
    dialog->IdleSpeed->setMaximum(Mode.Max);
    dialog->IdleSpeed->setMinimum(Mode.Min);
    dialog->IdleSpeed->setSingleStep(Mode.Step);
    dialog->IdleSpeed->setValue(Mode.Value);
    dialog->ChangeAction = Mode.Change;
    dialog->SetButton->SetAction(Mode.Set);
    dialog->IdleSpeedInc->setVisible(Mode.TrackBar);
    dialog->IdleSpeedInc->setEnabled(Mode.TrackBar);
    dialog->M154Panel->setVisible(Mode.Panel);
    dialog->Label4->setVisible(Mode.DesiredPosition);
    dialog->DesiredIdleRegPos->setVisible(Mode.DesiredPosition);

    Forms::TAction* saved = Form.FNextAction;
    Form.FNextAction = Form.GetIdleSpeed;
    dialog->ShowModal();
    for (std::uint8_t parameter : {0x04, 0x00}) {
        Comm::TBuffer buffer{0x30, LocalId, parameter};
        Form.ExecuteRequest(buffer);
    }
    Form.RestoreNextAction(saved);
}

}  // namespace

void TMainForm::EngineSpeedTestExecute(Forms::TAction*)
{
    if (!IsEngineRunning()) {
        Forms::MessageBox(EngineStoppedRefusal, Forms::TMsgIcon::Information);
        return;
    }
    if (IsECULocked()) {
        Forms::MessageBox(LockedText, Forms::TMsgIcon::Information);
        return;
    }
    const bool at11 = Comm::IsAddress11();
    RunIdleDialog(*this,
                  {"Управление оборотами двигателя", "Частота вращения [об/мин]", 2000, 500, 10, 850, SetIdleSpeed,
                   SetIdleSpeed, at11, !at11, !at11},
                  EngineSpeedId());
}

void TMainForm::IdleMotorControlExecute(Forms::TAction*)
{
    if (IsECULocked()) {
        Forms::MessageBox(LockedText, Forms::TMsgIcon::Information);
        return;
    }
    RunIdleDialog(*this,
                  {"Управление регулятором ХХ", "Положение РХХ [шаг]", 255, 0, 1, 60, nullptr, SetIdleRegPos, false,
                   true, true},
                  IdleAirId);
}

void TMainForm::SetIdleSpeedExecute(Forms::TAction*)
{
    IdleSpeed::TIdleForm* dialog = IdleSpeed::IdleForm;
    int value = Comm::IsAddress11() ? dialog->IdleSpeedInc->value() : dialog->IdleSpeed->Value() / 10;
    Comm::TBuffer buffer{0x30, EngineSpeedId(), 0x07, static_cast<std::uint8_t>(value)};
    ExecuteRequest(buffer);
}

void TMainForm::SetIdleRegPosExecute(Forms::TAction*)
{
    Comm::TBuffer buffer{0x30, IdleAirId, 0x07, static_cast<std::uint8_t>(IdleSpeed::IdleForm->IdleSpeed->Value())};
    ExecuteRequest(buffer);
}

void TMainForm::GetIdleSpeedExecute(Forms::TAction*)
{
    Comm::TBuffer buffer{0x21, 0x01};
    if (!RequestSucceeds(buffer))
        return;
    const bool at11 = Comm::IsAddress11();
    // An answer too short for every value counts as a failed poll.
    if (buffer.size() <= (at11 ? 23u : 20u))
        return;
    auto show = [](Forms::TLabel* Label, int Value) { Label->SetCaption(std::to_string(Value)); };
    IdleSpeed::TIdleForm* dialog = IdleSpeed::IdleForm;
    if (at11) {
        show(dialog->DesiredSpeed, buffer[23] * 10);
        show(dialog->ActualSpeed, buffer[20] * 10);
        show(dialog->IdleRegPos, buffer[19]);
    } else {
        show(dialog->DesiredSpeed, buffer[20] * 10);
        show(dialog->ActualSpeed, buffer[13] * 10);
        show(dialog->IdleRegPos, buffer[15]);
        show(dialog->DesiredIdleRegPos, buffer[14]);
    }
}

}  // namespace Main
