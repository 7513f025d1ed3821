// The About box.
#include "ui/About.h"
#include "ui/Main.h"

namespace Main {

void TMainForm::showAboutExecute(Forms::TAction*) { About::AboutForm->ShowModal(); }

}  // namespace Main
