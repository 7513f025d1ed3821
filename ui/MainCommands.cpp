// Handlers whose commands are not built yet: each does nothing until its concern gets a file
// of its own and the definition moves there.
#include "ui/Main.h"

namespace Main {

void TMainForm::DataGridSelectCell(QObject*, int, int, bool&) {}

void TMainForm::SaveDialogTypeChange(QObject*) {}

// Identification
void TMainForm::WriteDataByLocalIDExecute(Forms::TAction*) {}

// Trouble codes
void TMainForm::readDTCByStatusExecute(Forms::TAction*) {}
void TMainForm::GetDTCodesExecute(Forms::TAction*) {}
void TMainForm::clearDiagnosticInformationExecute(Forms::TAction*) {}
void TMainForm::ConditionDTCExecute(Forms::TAction*) {}
void TMainForm::DiagnosticCardExecute(Forms::TAction*) {}
void TMainForm::ReadCurrentDTCodesExecute(Forms::TAction*) {}
void TMainForm::GetCurrentDTCExecute(Forms::TAction*) {}

// Engine parameters and recording
void TMainForm::InquireEngineParamsExecute(Forms::TAction*) {}
void TMainForm::ReadDataByLocalIDExecute(Forms::TAction*) {}
void TMainForm::StartRecordingExecute(Forms::TAction*) {}
void TMainForm::StopRecordingExecute(Forms::TAction*) {}
void TMainForm::SaveDataLinesToFileExecute(Forms::TAction*) {}

// ADC channels
void TMainForm::InquireADCExecute(Forms::TAction*) {}
void TMainForm::Read154ADCExecute(Forms::TAction*) {}
void TMainForm::BattaryVoltageExecute(Forms::TAction*) {}
void TMainForm::AirTemperatureSensorExecute(Forms::TAction*) {}
void TMainForm::EngineTemperatureExecute(Forms::TAction*) {}
void TMainForm::AirMassExecute(Forms::TAction*) {}
void TMainForm::ThrottlePositionExecute(Forms::TAction*) {}
void TMainForm::LambdaSensorExecute(Forms::TAction*) {}
void TMainForm::LambdaSensorAfterCatExecute(Forms::TAction*) {}
void TMainForm::KnockControlExecute(Forms::TAction*) {}
void TMainForm::LSensorHeatingUpstreamExecute(Forms::TAction*) {}
void TMainForm::LSensorHeatingDownstreamExecute(Forms::TAction*) {}
void TMainForm::AcselerationSensorExecute(Forms::TAction*) {}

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

// CO trimming
void TMainForm::COTrimmingExecute(Forms::TAction*) {}

// Adapter test
void TMainForm::AdapterTestExecute(Forms::TAction*) {}

// Dialogs and help
void TMainForm::showAboutExecute(Forms::TAction*) {}
void TMainForm::ShowOptionsExecute(Forms::TAction*) {}

}  // namespace Main
