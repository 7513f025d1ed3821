// Program start, close and destruction of the main window; the timer tick; the ECU type.
#include "ui/Main.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "platform/SerialPort.h"
#include "platform/Utf8.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/Help.h"

namespace Main {

std::string FirstCharacters(const std::string& Text, std::size_t Count)
{
    std::size_t pos = 0;
    for (std::size_t n = 0; n < Count && pos < Text.size(); ++n) {
        ++pos;
        while (pos < Text.size() && Utf8::IsContinuation(Text[pos]))
            ++pos;
    }
    return Text.substr(0, pos);
}

TMainForm::~TMainForm()
{
    // Nothing is left to show state for; a message box of the last steps must not run it.
    if (FIdleInstalled)
        Forms::Application->SetOnIdle(nullptr);
    Forms::Guard([this] { FormDestroy(); });
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::FormCreate()
{
    DataGrid->Tag = gvNone;
    FLastRequestTime = Clock::Now();
    FFailCount = 0;
    FLastResult = 0;
    FLinkTimeout = 5000;
    FDetecting = false;
    FConnected = false;
    FIdleTestRunning = false;
    FRecording = false;
    SavedAction = nullptr;
    LastIdleRegPos = 0;
    StableCount = 0;
    HavePosition = false;
    // Settings that cannot be read have taken their defaults; they are shown, and the start
    // goes on. Stopping here would leave a window without its idle handler and with every
    // command enabled.
    try {
        LoadSettings();
    } catch (const std::exception& e) {
        Forms::Application->ShowException(e);
    }
    try {
        ApplyECUType();
        Forms::Application->SetOnIdle([this](QObject* sender, bool& done) { ApplicationIdle(sender, done); });
        FIdleInstalled = true;
        FNextAction = StartCommunication;
        FPort = Comm::OpenPort(FPortName);
        Comm::SetDTR(FPort, FDTR);
        Comm::SetRTS(FPort, FRTS);
        if (FAutoConnect)
            Connection->Execute();
    } catch (...) {
        // A port left open here would keep its exclusive lock for nothing.
        ClosePort();
        throw;
    }
}

void TMainForm::closeEvent(QCloseEvent* Event)
{
    Forms::Guard([this] { FormClose(); });
    Event->accept();
    Forms::Application->Terminate();
}

void TMainForm::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    if (!FShownOnce) {
        FShownOnce = true;
        if (Position == poScreenCenter && WindowState() == wsNormal)
            Forms::CenterOnScreen(this);
    }
}

void TMainForm::FormClose()
{
    // A settings file that cannot be written must not keep the program from being quit.
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        Forms::Application->ShowException(e);
    }
    Help::Quit();
}

void TMainForm::FormDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    if (FConnected)
        StopCommunication->Execute();
    ClosePort();
}

void TMainForm::ClosePort()
{
    if (FPort == -1)
        return;
    // The number may be handed out again at once: forget it before closing.
    int port = FPort;
    FPort = -1;
    SerialPort::Current().Close(port);
}

void TMainForm::N4Click(QObject*) { close(); }

void TMainForm::InquireTimerTimer(QObject*)
{
    if (FIdleTestRunning && FNextAction != IdleRegTestResult)
        EndInterruptedIdleRegTest();
    if (FNextAction)
        FNextAction->Execute();
}

void TMainForm::ApplyECUType()
{
    Comm::ECUAddress = FECUType == etBoschMP7 ? 0x11 : 0x10;
    FLinkTimeout = 5000;
    EnforceMinInterval();
    EngineParam::BuildParameterTables();
}

void TMainForm::EnforceMinInterval()
{
    if (!Comm::IsAddress11() && InquireTimer->Interval() < 300)
        InquireTimer->SetInterval(300);
}

void TMainForm::HelpContentsExecute(Forms::TAction*) { Help::Contents(); }

void TMainForm::SetCaption(const std::string& Caption) { Forms::SetWindowCaption(this, Caption); }

int TMainForm::WindowState() const
{
    Qt::WindowStates state = windowState();
    if (state & Qt::WindowMinimized)
        return wsMinimized;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return wsMaximized;
    return wsNormal;
}

void TMainForm::SetWindowState(int State)
{
    // The program writes only 0, 1 and 2; anything else is taken as the normal state.
    if (State == wsMinimized)
        setWindowState(Qt::WindowMinimized);
    else if (State == wsMaximized)
        setWindowState(Qt::WindowMaximized);
    else
        setWindowState(Qt::WindowNoState);
}

}  // namespace Main
