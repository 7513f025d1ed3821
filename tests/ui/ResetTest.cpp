// ECU reset and the clearing of self-learnt values: the engine check, the confirmation, the
// reset request and the new connection right after it.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <algorithm>

#include "tests/support/KeyStrokes.h"
#include "tests/ui/ControlFixture.h"

namespace {

using Sim::Bytes;
using Sim::TVariant;

// Compared character for character, including the line breaks in the order \n\r.
const char* const Refusal = "Сброс контроллера выполняется\n\rна неработающем двигателе.";
const char* const Question =
    "Сейчас будет произведен сброс контроллера\n\rс очисткой параметров коррекции самообучением.\n\rПродолжить?";

// Adds to the control fixture a look-up in the ECU's log, so that a test can measure a delay from
// a given request.
class ResetTest : public ControlTest {
protected:
    // The time the request with these bytes ended on the line.
    Clock::Millis RequestEnd(const Bytes& Request) const
    {
        // The first match wins, so a request sent twice yields its earlier time.
        for (const auto& r : ecu->Log())
            if (r.Data == Request)
                return r.Time;
        // ASSERT macros return without a value and can't be used here, so the failure is recorded
        // and 0 returned.
        ADD_FAILURE() << "not sent";
        return 0;
    }
};

TEST_F(ResetTest, EngineRunningRefusesBothCommands)
{
    struct Case {
        TVariant Variant;
        bool Clear;
    } cases[] = {{TVariant::M154, false}, {TVariant::MP70H, false}, {TVariant::MP70H, true}};
    for (const Case& c : cases) {
        Session(c.Variant).SetEngineRunning(true);
        // Cleared once the session is up, so that entry 0 below belongs to this command.
        messages.clear();
        (c.Clear ? Form()->ClearLearning : Form()->ECUReset)->Execute();
        // The engine check is the only request: the refusal comes before any reset is sent.
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x21, 0x01}}));
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{Refusal});
        EXPECT_EQ(messages[0].Icon, Forms::TMsgIcon::Information);
        EXPECT_TRUE(Form()->FConnected);
    }
}

TEST_F(ResetTest, ClearLearningAsksFirst)
{
    Session(TVariant::MP70H);
    answer = Forms::idNo;
    Form()->ClearLearning->Execute();
    // The engine was checked before the question, and nothing followed the "no".
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x21, 0x01}}));
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{Question});
    EXPECT_EQ(messages[0].Icon, Forms::TMsgIcon::Warning);
    EXPECT_EQ(messages[0].Buttons, Forms::TMsgButtons::YesNo);
    EXPECT_TRUE(Form()->FConnected);
}

// The confirmation as it is shown, "Да" first: the repeats of a held Enter or Esc give no answer,
// marked by Qt or not, and a fresh Enter after a real release gives "Да" as ever.
TEST_F(ResetTest, AHeldKeyGivesTheConfirmationNoAnswer)
{
    for (KeyStrokes::TRepeats how : {KeyStrokes::TRepeats::Marked, KeyStrokes::TRepeats::Unmarked}) {
        SCOPED_TRACE(KeyStrokes::Name(how));
        Session(TVariant::MP70H);
        // With the scripted answer removed, the real message box opens and has to be answered by
        // keys.
        Forms::SetMessageAnswer(nullptr);
        std::vector<std::string> buttons;
        bool openAfterRepeats = false;
        std::vector<Bytes> sentWhileAsked;
        // Queued first, because the command blocks in the box's modal loop, where this then runs.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QList<QAbstractButton*> shown = box->buttons();
            // Sorted by position, so the texts are compared as they appear from left to right.
            std::sort(shown.begin(), shown.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
            for (QAbstractButton* b : shown)
                buttons.push_back(b->text().toStdString());
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                KeyStrokes::Held(box, key, how);
                // The release ends the held key, so that the later Return counts as a fresh press.
                KeyStrokes::Up(box, key);
            }
            openAfterRepeats = box->isVisible();
            // Taken while the box is still open; after the answer the list would hold the reset as
            // well.
            sentWhileAsked = Sent();
            KeyStrokes::Stroke(box, Qt::Key_Return);
        });
        Form()->ClearLearning->Execute();
        EXPECT_EQ(buttons, (std::vector<std::string>{"Да", "Нет"}));
        EXPECT_TRUE(openAfterRepeats);
        EXPECT_EQ(sentWhileAsked, (std::vector<Bytes>{{0x21, 0x01}}));
        const std::vector<Bytes> sent = Sent();
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[1], (Bytes{0x11, 0x90}));
    }
}

TEST_F(ResetTest, FailedResetLeavesTheSession)
{
    struct Case {
        TVariant Variant;
        bool Clear;
    } cases[] = {{TVariant::M154, false}, {TVariant::MP70H, true}};
    for (const Case& c : cases) {
        // The ECU refuses request 0x11 with code 0x22, which must come back as the last result.
        Session(c.Variant).SetNegative(0x22, 0x11);
        answer = Forms::idYes;
        // Neither the TesterPresent a connection leaves nor the StartCommunication a lost one
        // leaves, so finding it unchanged shows that the session was not touched.
        Form()->FNextAction = Form()->ReadDataByLocalID;
        (c.Clear ? Form()->ClearLearning : Form()->ECUReset)->Execute();
        // The exact list also shows that no 0x81 followed, so no reconnection was tried.
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x21, 0x01}, {0x11, static_cast<std::uint8_t>(c.Clear ? 0x90 : 0x01)}}));
        EXPECT_EQ(Form()->FLastResult, 0x22);
        EXPECT_TRUE(Form()->FConnected);
        EXPECT_EQ(Form()->FNextAction, Form()->ReadDataByLocalID);
        EXPECT_TRUE(Form()->InquireTimer->Enabled());
    }
}

TEST_F(ResetTest, ResetReconnectsFourHundredMillisecondsAfterTheAnswer)
{
    struct Case {
        TVariant Variant;
        bool Clear;
        Bytes Reset;
    } cases[] = {{TVariant::M154, false, {0x11, 0x01}}, {TVariant::J5, false, {0x11, 0x01}},
                 {TVariant::MP70H, false, {0x11, 0x01}}, {TVariant::MP70H, true, {0x11, 0x90}}};
    for (const Case& c : cases) {
        Session(c.Variant);
        answer = Forms::idYes;
        // The session's own connection has already pulsed the line, so only the increase counts.
        const std::size_t pulses = line->Pulses().size();
        (c.Clear ? Form()->ClearLearning : Form()->ECUReset)->Execute();
        const std::vector<Bytes> sent = Sent();
        // At least three, as a new connection may send more after its 0x81.
        ASSERT_GE(sent.size(), 3u);
        EXPECT_EQ(sent[0], (Bytes{0x21, 0x01}));
        EXPECT_EQ(sent[1], c.Reset);
        // No tick came between: the command itself made the connection attempt.
        EXPECT_EQ(sent[2], Bytes{0x81});
        ASSERT_EQ(line->Pulses().size(), pulses + 1);
        // Measured from the end of the request, so the time the answer takes falls within the
        // window: for a request ending at 10000 the pulse must start from 10400 to 10599.
        EXPECT_GE(line->Pulses().back().Start - RequestEnd(c.Reset), 400);
        EXPECT_LT(line->Pulses().back().Start - RequestEnd(c.Reset), 600);
        EXPECT_TRUE(Form()->FConnected);
        EXPECT_TRUE(ecu->SessionStarted());
        EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);
    }
}

TEST_F(ResetTest, RefusedReconnectionLeavesTheConnectionAttemptPending)
{
    Session(TVariant::M154);
    // Set to another action first, so that StartCommunication below can only come from this
    // command.
    Form()->FNextAction = Form()->ReadDataByLocalID;
    // Only the start request is refused; the reset before it is still answered.
    ecu->SetNegative(0x22, 0x81);
    Form()->ECUReset->Execute();
    EXPECT_EQ(Sent().back(), Bytes{0x81});
    EXPECT_FALSE(Form()->FConnected);
    EXPECT_EQ(Form()->FNextAction, Form()->StartCommunication);
    // With the timer running, the next tick carries out the pending connection attempt.
    EXPECT_TRUE(Form()->InquireTimer->Enabled());
}

TEST_F(ResetTest, ResetEndsARunningIdleRegulatorTest)
{
    Session(TVariant::MP70H);
    ecu->IdleRegulatorTest = {37, {10, 20, 30}};
    Form()->IdleRegTest->Execute();
    // Without a running test, the checks after the reset would pass for nothing.
    ASSERT_TRUE(Form()->FIdleTestRunning);
    Form()->ECUReset->Execute();
    // The ECU and the form each keep their own state of the test, and both have to end.
    EXPECT_FALSE(ecu->IdleRegulatorTestRunning());
    EXPECT_FALSE(Form()->FIdleTestRunning);
    EXPECT_TRUE(Form()->FConnected);
    // A poll for the result left pending would ask about a test that no longer runs.
    EXPECT_NE(Form()->FNextAction, Form()->IdleRegTestResult);
}

}  // namespace
