// ECU reset, with or without clearing the self-learnt corrections, and the new connection
// after it.
#include "link/Comm.h"
#include "platform/Clock.h"
#include "platform/forms/Messages.h"
#include "ui/Main.h"

namespace Main {

namespace {

const char* const EngineRunningRefusal = "Сброс контроллера выполняется\n\rна неработающем двигателе.";

// The ECU needs this long after the reset's answer before it hears a wake-up.
constexpr Clock::Millis RestartPause = 400;

void ResetAndReconnect(TMainForm& Form, std::uint8_t Mode)
{
    Form.InquireTimer->SetEnabled(false);
    Comm::TBuffer buffer{0x11, Mode};
    if (!Form.RequestSucceeds(buffer))
        return;
    Form.FConnected = false;
    // The restart ended the session and anything the ECU ran for us, the idle-regulator test
    // included; until the new connection stands only a connection attempt may be pending.
    Form.FIdleTestRunning = false;
    Form.FNextAction = Form.StartCommunication;
    Clock::Sleep(RestartPause);
    Form.StartCommunication->SetEnabled(true);
    Form.StartCommunication->Execute();
}

}  // namespace

void TMainForm::ECUResetExecute(Forms::TAction*)
{
    if (Refused(IsEngineRunning(), EngineRunningRefusal))
        return;
    ResetAndReconnect(*this, 0x01);
}

void TMainForm::ClearLearningExecute(Forms::TAction*)
{
    if (Refused(IsEngineRunning(), EngineRunningRefusal))
        return;
    const char* question =
        "Сейчас будет произведен сброс контроллера\n\rс очисткой параметров коррекции самообучением.\n\rПродолжить?";
    if (Forms::MessageBox(question, Forms::TMsgIcon::Warning, Forms::TMsgButtons::YesNo) != Forms::idYes)
        return;
    ResetAndReconnect(*this, 0x90);
}

}  // namespace Main
