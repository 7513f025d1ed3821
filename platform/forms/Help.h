#pragma once
// The help system: show the topic with a context number, show the contents, close the help
// window. The application's help file names the program's help folder, installed beside the
// program: one HTML page per context number ("<n>.html") and the contents ("index.html"),
// shown in a viewer window of the program itself.
#include <string>

class QWidget;

namespace Help {

// The folder that the application's help file resolves to: "help" beside the program, else
// "../share/<name>/help" (name: the help file's base name in lower case).
std::string Folder();
// Tests point it elsewhere; empty restores the resolution.
void SetFolder(const std::string& Folder);

// A topic that is missing shows a short page that says so; context 0 shows the contents. Each
// returns true once the viewer shows the page.
bool Context(int Context);
bool Contents();
void Quit();

// The viewer window (nullptr until first used) and the page it shows, for tests.
QWidget* Viewer();
std::string CurrentPage();
std::string CurrentText();

}  // namespace Help
