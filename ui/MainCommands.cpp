// Handlers whose commands are not built yet: each does nothing until its concern gets a file
// of its own and the definition moves there.
#include "ui/Main.h"

namespace Main {

void TMainForm::ApplicationIdle(QObject*, bool&) {}

void TMainForm::DataGridSelectCell(QObject*, int, int, bool&) {}

void TMainForm::SaveDialogTypeChange(QObject*) {}

// Session and link
void TMainForm::StartCommunicationExecute(Forms::TAction*) {}
void TMainForm::TesterPresentExecute(Forms::TAction*) {}
void TMainForm::StopCommunicationExecute(Forms::TAction*) {}
void TMainForm::ConnectionExecute(Forms::TAction*) {}
void TMainForm::ECUDetectExecute(Forms::TAction*) {}
void TMainForm::AbortConnectionExecute(Forms::TAction*) {}
void TMainForm::WaitForConnectExecute(Forms::TAction*) {}

// Identification
void TMainForm::ReadECUIdentificationExecute(Forms::TAction*) {}
void TMainForm::WriteDataByLocalIDExecute(Forms::TAction*) {}

// Trouble codes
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

// CO trimming
void TMainForm::COTrimmingExecute(Forms::TAction*) {}

// Adapter test
void TMainForm::AdapterTestExecute(Forms::TAction*) {}

// Dialogs and help
void TMainForm::showAboutExecute(Forms::TAction*) {}
void TMainForm::ShowOptionsExecute(Forms::TAction*) {}

}  // namespace Main
