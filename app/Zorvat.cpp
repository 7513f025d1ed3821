#include "app/Zorvat.h"

#include <QApplication>

#include <clocale>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "platform/NumberFormat.h"
#include "platform/forms/Application.h"
#include "ui/About.h"
#include "ui/CODlg.h"
#include "ui/IOControlDlg.h"
#include "ui/IdleSpeed.h"
#include "ui/Images.h"
#include "ui/Main.h"
#include "ui/MoreDTC.h"
#include "ui/Options.h"
#include "ui/WaitDlg.h"
#include "ui/WriteDataDlg.h"

namespace Zorvat {

void InitializeApplication()
{
    // The windows were laid out for an 8-point font.
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
    Forms::Application->Initialize();
    // The program speaks Russian, and so shall Qt's own dialogs and menus; without the
    // translation they stay English.
    Forms::Application->LoadQtTranslation("ru");
    Forms::Application->SetTitle("Программа диагностики");
    Forms::Application->SetHelpFile("C:\\Diagnostic\\bin\\Zorvat.hlp");
    Comm::Initialize();
    EngineParam::Initialize();
    NumberFormat::Initialize();
}

void CreateForms()
{
    using Forms::Application;
    Application->CreateForm(Main::MainForm);
    QWidget* owner = Main::MainForm;
    Application->CreateForm(About::AboutForm, owner);
    Application->CreateForm(Options::OptionsForm, owner);
    Application->CreateForm(IdleSpeed::IdleForm, owner);
    Application->CreateForm(WriteDataDlg::WriteDataForm, owner);
    Application->CreateForm(IOControlDlg::IOForm, owner);
    Application->CreateForm(CODlg::COForm, owner);
    Application->CreateForm(WaitDlg::WaitForm, owner);
    Application->CreateForm(MoreDTC::DetailForm, owner);
}

void BindWaitBox()
{
    WaitDlg::WaitForm->Button1->SetAction(Main::MainForm->AbortConnection);
    WaitDlg::WaitForm->Button2->SetAction(Main::MainForm->WaitForConnect);
}

void DestroyForms()
{
    // Each destructor clears its form's pointer, so that the main window's last steps find the
    // dialogs gone rather than dangling.
    delete MoreDTC::DetailForm;
    delete WaitDlg::WaitForm;
    delete CODlg::COForm;
    delete IOControlDlg::IOForm;
    delete WriteDataDlg::WriteDataForm;
    delete IdleSpeed::IdleForm;
    delete Options::OptionsForm;
    delete About::AboutForm;
    delete Main::MainForm;
}

int ProgramMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Qt takes the user's locale for the C library too; our number formatting reads the
    // locale itself and needs C conversions underneath.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(Images::ProgramIcon());
    InitializeApplication();
    CreateForms();
    BindWaitBox();
    Main::MainForm->show();
    int result = Forms::Application->Run();
    DestroyForms();
    return result;
}

}  // namespace Zorvat
