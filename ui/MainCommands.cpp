// Handlers whose commands are not built yet: each does nothing until its concern gets a file
// of its own and the definition moves there.
#include "ui/Main.h"

namespace Main {

void TMainForm::ApplicationIdle(QObject*, bool&) {}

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

}  // namespace Main
