// The idle-regulator test at address 0x11: started in the ECU, watched at every tick until the
// regulator's position has settled, then control goes back to the ECU and the result is shown.
#include <string>

#include "link/Comm.h"
#include "platform/forms/Messages.h"
#include "ui/Main.h"

namespace Main {

// The pending action when the test began (never the test's own poll), the regulator's
// position in the previous answer, and the answers since the start that repeated the one before.
Forms::TAction* SavedAction = nullptr;
std::uint8_t LastIdleRegPos = 0;
std::uint8_t StableCount = 0;

namespace {

// False until a first position has been read for LastIdleRegPos.
bool HavePosition = false;

// Reads the desired and the current position; false for a failed or short answer.
bool ReadIdleRegulator(TMainForm& Form, std::uint8_t& Desired, std::uint8_t& Current)
{
    Comm::TBuffer buffer{0x30, 0x31, 0x01};
    if (!Form.RequestSucceeds(buffer) || buffer.size() < 4)
        return false;
    Desired = buffer[2];
    Current = buffer[3];
    return true;
}

}  // namespace

void TMainForm::IdleRegTestExecute(Forms::TAction*)
{
    if (IsEngineRunning()) {
        Forms::MessageBox("Тест регулятора холостого хода выполняется\n\rна неработающем двигателе.",
                          Forms::TMsgIcon::Information);
        return;
    }
    Comm::TBuffer start{0x30, 0x31, 0x06};
    if (!RequestSucceeds(start))
        return;
    FIdleTestRunning = true;
    // A start during a test begins it afresh; what was pending before the first start comes
    // back at the end.
    if (FNextAction != IdleRegTestResult)
        SavedAction = FNextAction;
    StableCount = 0;
    std::uint8_t desired = 0;
    // Without a first reading the test is watched all the same: the first answered tick
    // gives it, so the test always ends with control handed back.
    HavePosition = ReadIdleRegulator(*this, desired, LastIdleRegPos);
    if (!FConnected) {
        // The link fell under the first reading: the ECU's session, and its test with it, is
        // gone, and the connection attempt owns the pending action now.
        FIdleTestRunning = false;
        return;
    }
    FNextAction = IdleRegTestResult;
}

void TMainForm::IdleRegTestResultExecute(Forms::TAction*)
{
    if (!FIdleTestRunning) {
        // A dialog put this poll back after the test had been ended under it: what was
        // pending before the test takes over, or the connection attempt once the link fell.
        FNextAction = FConnected ? SavedAction : StartCommunication;
        return;
    }
    std::uint8_t desired = 0;
    std::uint8_t current = 0;
    // A failed reading is skipped; when it was the link that fell, the test's mark fell with it.
    if (!ReadIdleRegulator(*this, desired, current))
        return;
    if (HavePosition && current == LastIdleRegPos)
        ++StableCount;
    LastIdleRegPos = current;
    HavePosition = true;
    if (StableCount < 2)
        return;

    std::string text;
    Forms::TMsgIcon icon = Forms::TMsgIcon::Information;
    if (desired == current) {
        text = "Успешное завершение теста\n\rрегулятора холостого хода.";
    } else {
        text = "В результате теста выявлено несоответствие\n\rмежду желаемым и текущим значениями\n\r"
               "положения регулятора холостого хода:\n\r- желаемое значение: " +
               std::to_string(desired) + ";\n\r" + "- текущее  значение: " + std::to_string(current) + ".";
        icon = Forms::TMsgIcon::Warning;
    }
    Comm::TBuffer end{0x30, 0x31, 0x00};
    ExecuteRequest(end);
    FIdleTestRunning = false;
    RestoreNextAction(SavedAction);
    Forms::MessageBox(text, icon);
}

void TMainForm::EndInterruptedIdleRegTest()
{
    // Opening a view, selecting a channel or reading the identification replaced the test's
    // poll: the regulator would stay under the test's control and the status bar would name a
    // test that nobody watches.
    FIdleTestRunning = false;
    if (!FConnected)
        return;  // the ECU's session, and its test with it, ended with the link
    Comm::TBuffer end{0x30, 0x31, 0x00};
    ExecuteRequest(end);
}

}  // namespace Main
