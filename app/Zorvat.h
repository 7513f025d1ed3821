#pragma once
// The program's main block: the application with its title and help file, the nine forms, the
// wait box's buttons bound to the main window's actions, the message loop.
namespace Zorvat {

// The steps of ProgramMain, each usable by tests that start the program in-process.
// Title, help file and the start values of the units; needs a running QApplication.
void InitializeApplication();
// The main window, then the eight dialogs, each created once for the whole run.
void CreateForms();
// The wait box's "Прервать" and "Подождать" execute AbortConnection and WaitForConnect.
void BindWaitBox();
// The dialogs in the reverse order of their creation, the main window last; every form's
// pointer is nullptr once it is gone.
void DestroyForms();

// Runs the program until the main window closes; the process's exit code.
int ProgramMain(int argc, char** argv);

}  // namespace Zorvat
