// Engine-speed and idle-air control through the idle-speed dialog: the set value goes to the
// ECU, the timer polls the idle speeds and the regulator's position, and closing the dialog
// hands the output back.
#include <optional>

#include "link/Comm.h"
#include "model/ControlReadings.h"
#include "ui/IdleSpeed.h"
#include "ui/Main.h"

namespace Main {

namespace {

const char* const EngineStoppedRefusal = "Двигатель не работает.\n\rВыполнение теста невозможно.";

constexpr std::uint8_t IdleAirId = 0x41;

std::uint8_t EngineSpeedId() { return Comm::IsAddress11() ? 0x70 : 0x42; }

// Sets the dialog up, runs it with GetIdleSpeed pending, then gives the output back to the ECU
// (reset to default, return of control) before the former pending action returns.
void RunIdleDialog(TMainForm& Form, const IdleSpeed::TIdleMode& Mode, std::uint8_t LocalId)
{
    IdleSpeed::TIdleForm* dialog = IdleSpeed::IdleForm;
    dialog->SetMode(Mode);
    Form.ShowPolling(dialog, Form.GetIdleSpeed, [&Form, LocalId] {
        for (std::uint8_t parameter : {0x04, 0x00}) {
            Comm::TBuffer buffer{0x30, LocalId, parameter};
            Form.ExecuteRequest(buffer);
        }
    });
}

}  // namespace

void TMainForm::EngineSpeedTestExecute(Forms::TAction*)
{
    if (Refused(!IsEngineRunning(), EngineStoppedRefusal) || Refused(IsECULocked(), LockedText))
        return;
    const bool at11 = Comm::IsAddress11();
    RunIdleDialog(*this,
                  {.Caption = "Управление оборотами двигателя",
                   .ValueName = "Частота вращения [об/мин]",
                   .Max = 2000, .Min = 500, .Step = 10, .Value = 850,
                   .Change = SetIdleSpeed,
                   .Set = SetIdleSpeed,
                   .TrackBar = at11,
                   .Panel = !at11,
                   .DesiredPosition = !at11},
                  EngineSpeedId());
}

void TMainForm::IdleMotorControlExecute(Forms::TAction*)
{
    if (Refused(IsECULocked(), LockedText))
        return;
    RunIdleDialog(*this,
                  {.Caption = "Управление регулятором ХХ",
                   .ValueName = "Положение РХХ [шаг]",
                   .Max = 255, .Min = 0, .Step = 1, .Value = 60,
                   .Change = nullptr,
                   .Set = SetIdleRegPos,
                   .TrackBar = false,
                   .Panel = true,
                   .DesiredPosition = true},
                  IdleAirId);
}

void TMainForm::SetIdleSpeedExecute(Forms::TAction*)
{
    IdleSpeed::TIdleForm* dialog = IdleSpeed::IdleForm;
    int value = Comm::IsAddress11() ? dialog->TrackBarPosition() : dialog->SpinValue() / 10;
    Comm::TBuffer buffer{0x30, EngineSpeedId(), 0x07, static_cast<std::uint8_t>(value)};
    ExecuteRequest(buffer);
}

void TMainForm::SetIdleRegPosExecute(Forms::TAction*)
{
    Comm::TBuffer buffer{0x30, IdleAirId, 0x07, static_cast<std::uint8_t>(IdleSpeed::IdleForm->SpinValue())};
    ExecuteRequest(buffer);
}

void TMainForm::GetIdleSpeedExecute(Forms::TAction*)
{
    Comm::TBuffer buffer{0x21, 0x01};
    if (!RequestSucceeds(buffer))
        return;
    // An answer too short for every value counts as a failed poll.
    if (const std::optional<ControlReadings::TIdleSpeedReadings> readings =
            ControlReadings::IdleSpeedReadings(buffer, Comm::IsAddress11()))
        IdleSpeed::IdleForm->ShowReadings(*readings);
}

}  // namespace Main
