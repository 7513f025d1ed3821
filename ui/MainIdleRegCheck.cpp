// The idle-regulator test at address 0x11: started in the ECU, watched at every tick until the
// regulator's position has settled, then control goes back to the ECU and the result is shown.
#include <optional>
#include <string>

#include "link/Comm.h"
#include "model/ControlReadings.h"
#include "platform/forms/Messages.h"
#include "ui/Main.h"

namespace Main {

namespace {

// The desired and the current position; none for a failed or short answer.
std::optional<ControlReadings::TIdleRegPositions> ReadIdleRegulator(TMainForm& Form)
{
    Comm::TBuffer buffer{0x30, 0x31, 0x01};
    if (!Form.RequestSucceeds(buffer))
        return std::nullopt;
    return ControlReadings::IdleRegPositions(buffer);
}

}  // namespace

void TMainForm::IdleRegTestExecute(Forms::TAction*)
{
    if (Refused(IsEngineRunning(), "Тест регулятора холостого хода выполняется\n\rна неработающем двигателе."))
        return;
    Comm::TBuffer start{0x30, 0x31, 0x06};
    if (!RequestSucceeds(start))
        return;
    FIdleTestRunning = true;
    // A start during a test begins it afresh; what was pending before the first start comes
    // back at the end.
    if (FNextAction != IdleRegTestResult)
        SavedAction = FNextAction;
    StableCount = 0;
    // Without a first reading the test is watched all the same: the first answered tick
    // gives it, so the test always ends with control handed back.
    const std::optional<ControlReadings::TIdleRegPositions> first = ReadIdleRegulator(*this);
    HavePosition = first.has_value();
    if (first)
        LastIdleRegPos = first->Current;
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
    // A failed reading is skipped; when it was the link that fell, the test's mark fell with it.
    const std::optional<ControlReadings::TIdleRegPositions> positions = ReadIdleRegulator(*this);
    if (!positions)
        return;
    const std::uint8_t desired = positions->Desired;
    const std::uint8_t current = positions->Current;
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
