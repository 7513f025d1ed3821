// Handlers whose commands are not built yet: each does nothing until its concern gets a file
// of its own and the definition moves there.
#include "ui/Main.h"

namespace Main {

// Actuator tests and I/O control
void TMainForm::Injector1testExecute(Forms::TAction*) {}
void TMainForm::Injector2testExecute(Forms::TAction*) {}
void TMainForm::Injector3testExecute(Forms::TAction*) {}
void TMainForm::Injector4testExecute(Forms::TAction*) {}
void TMainForm::Ignition14Execute(Forms::TAction*) {}
void TMainForm::Ignition23Execute(Forms::TAction*) {}
void TMainForm::FuelPumpRelayExecute(Forms::TAction*) {}
void TMainForm::CoolingSytemFanRelayExecute(Forms::TAction*) {}
void TMainForm::AirConditionRelayExecute(Forms::TAction*) {}
void TMainForm::MalfunctionIndicationLampExecute(Forms::TAction*) {}
void TMainForm::CanisterPurgeValveExecute(Forms::TAction*) {}
void TMainForm::RelayCoolingFan2Execute(Forms::TAction*) {}
void TMainForm::EGRValveExecute(Forms::TAction*) {}
void TMainForm::StateOnExecute(Forms::TAction*) {}
void TMainForm::StateOffExecute(Forms::TAction*) {}
void TMainForm::ReportCurrentStateExecute(Forms::TAction*) {}

// ECU reset
void TMainForm::ECUResetExecute(Forms::TAction*) {}
void TMainForm::ClearLearningExecute(Forms::TAction*) {}

// Engine speed and idle air
void TMainForm::EngineSpeedTestExecute(Forms::TAction*) {}
void TMainForm::IdleMotorControlExecute(Forms::TAction*) {}
void TMainForm::SetIdleSpeedExecute(Forms::TAction*) {}
void TMainForm::GetIdleSpeedExecute(Forms::TAction*) {}
void TMainForm::SetIdleRegPosExecute(Forms::TAction*) {}

// Idle-regulator test
void TMainForm::IdleRegTestExecute(Forms::TAction*) {}
void TMainForm::IdleRegTestResultExecute(Forms::TAction*) {}

}  // namespace Main
