// The idle-regulator test: started in the ECU, watched at each tick until the position has
// settled, control handed back, the result shown.
#include <functional>

#include "tests/ui/ControlFixture.h"
#include "ui/IdleSpeed.h"

namespace {

using Sim::Bytes;
using Sim::TVariant;

// The three requests differ in their last byte: 06 starts the test, 01 reads the desired and
// current positions, 00 hands control back.
const Bytes StartTest{0x30, 0x31, 0x06};
const Bytes ReadPositions{0x30, 0x31, 0x01};
const Bytes EndTest{0x30, 0x31, 0x00};
const char* const Success = "Успешное завершение теста\n\rрегулятора холостого хода.";
const char* const RunningText = "Выполняется тест регулятора холостого хода ...";

class IdleRegCheckTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        Session(TVariant::MP70H);
        // What the window looked like when the result box came up.
        Forms::SetMessageAnswer([this](const Forms::TMessage& m) {
            // This handler stands in for the one that records messages, so it has to store the
            // message itself. The snapshot is taken before the box is answered, which shows what
            // had been restored by then.
            messages.push_back(m);
            atMessage = {Form()->FNextAction, Form()->FIdleTestRunning, ecu->IdleRegulatorTestRunning()};
            return Forms::idOK;
        });
    }

    // Ticks until the result is shown; the number of ticks it took.
    int TicksToResult()
    {
        // The limit of 20 ticks makes a test that gives no result fail on the count and not loop
        // forever. A message already present gives 0, so callers clear old ones first.
        int ticks = 0;
        while (messages.empty() && ticks < 20) {
            Tick();
            ++ticks;
        }
        return ticks;
    }

    struct {
        Forms::TAction* Pending = nullptr;
        bool Running = false;
        bool ECURunning = false;
    } atMessage;
};

TEST_F(IdleRegCheckTest, EndsOnTheSecondUnchangedReading)
{
    // Once a list of positions runs out, its last value repeats. Second case: 10 at the start,
    // then 20, 30, 30 (first unchanged), 40 (changed, the count stays at one), 40 (second
    // unchanged), so the result comes at tick 5.
    struct Case {
        std::uint8_t Desired;
        std::vector<std::uint8_t> Current;  // at the start, then at each tick
        int Ticks;
        std::string Text;
        Forms::TMsgIcon Icon;
    } cases[] = {
        {37, {37}, 2, Success, Forms::TMsgIcon::Information},
        // A changed position does not reset the count.
        {40, {10, 20, 30, 30, 40, 40}, 5, Success, Forms::TMsgIcon::Information},
        {45, {47},
         2,
         "В результате теста выявлено несоответствие\n\rмежду желаемым и текущим значениями\n\r"
         "положения регулятора холостого хода:\n\r- желаемое значение: 45;\n\r- текущее  значение: 47.",
         Forms::TMsgIcon::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        Session(TVariant::MP70H).IdleRegulatorTest = {c.Desired, c.Current};
        messages.clear();
        Form()->FNextAction = Form()->ReadDataByLocalID;  // the engine-parameter view open
        Form()->IdleRegTest->Execute();
        EXPECT_TRUE(Form()->FIdleTestRunning);
        EXPECT_EQ(Form()->FNextAction, Form()->IdleRegTestResult);
        EXPECT_EQ(TicksToResult(), c.Ticks);
        // The 21 01 before the start tells whether the engine runs. One reading belongs to the
        // start itself and one to each tick, so a case of 2 ticks sends three readings before
        // control is handed back.
        std::vector<Bytes> expected{{0x21, 0x01}, StartTest, ReadPositions};
        expected.insert(expected.end(), c.Ticks, ReadPositions);
        expected.push_back(EndTest);
        EXPECT_EQ(Sent(), expected);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Text, c.Text);
        EXPECT_EQ(messages[0].Icon, c.Icon);
        // The test's state is back before the box opens.
        EXPECT_EQ(atMessage.Pending, Form()->ReadDataByLocalID);
        // The box runs its own loop, so a test still marked as running could be polled again
        // behind it.
        EXPECT_FALSE(atMessage.Running);
        EXPECT_FALSE(atMessage.ECURunning);
    }
}

TEST_F(IdleRegCheckTest, EngineRunningStartsNothing)
{
    // The engine state is learned from the 21 01 answer, so that request is sent even when the
    // test can't start.
    ecu->SetEngineRunning(true);
    Form()->IdleRegTest->Execute();
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x21, 0x01}}));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Тест регулятора холостого хода выполняется\n\rна неработающем двигателе."});
    EXPECT_EQ(messages[0].Icon, Forms::TMsgIcon::Information);
    EXPECT_FALSE(Form()->FIdleTestRunning);
    EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);
}

TEST_F(IdleRegCheckTest, RefusedStartChangesNothing)
{
    ecu->Refuse(StartTest, 0x22);
    Form()->IdleRegTest->Execute();
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x21, 0x01}, StartTest}));
    // The mark and the pending action change only after the ECU accepts the start, so a refusal
    // leaves nothing to undo.
    EXPECT_FALSE(Form()->FIdleTestRunning);
    EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);
    EXPECT_TRUE(messages.empty());
}

TEST_F(IdleRegCheckTest, FailedOrShortReadingsAreSkipped)
{
    // Refused, then short (no current position): neither counts, and the next answer compares
    // with the reading before them.
    ecu->IdleRegulatorTest = {37, {37}};
    Form()->IdleRegTest->Execute();
    ecu->Refuse(ReadPositions, 0x21);
    Tick();
    ecu->ClearFaults();
    ecu->SetAnswer(ReadPositions, {0x70, 0x31, 0x01, 37});
    Tick();
    ecu->ClearFaults();
    // The start read 37, and the two ticks above gave nothing to compare. This tick is the first
    // unchanged reading, so no result is due yet; the next one is the second.
    Tick();
    EXPECT_TRUE(messages.empty());
    Tick();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{Success});
    EXPECT_EQ(Sent().back(), EndTest);
}

TEST_F(IdleRegCheckTest, FirstReadingFailedTheTestIsWatchedAllTheSame)
{
    ecu->IdleRegulatorTest = {37, {37}};
    // Only the reading is refused. The start is accepted, so the regulator is under test in the
    // ECU and must be watched until control is handed back.
    ecu->Refuse(ReadPositions, 0x21);
    Form()->IdleRegTest->Execute();
    ecu->ClearFaults();
    EXPECT_TRUE(Form()->FIdleTestRunning);
    EXPECT_EQ(Form()->FNextAction, Form()->IdleRegTestResult);
    // The first answered tick gives the first reading, two more end the test.
    EXPECT_EQ(TicksToResult(), 3);
    EXPECT_EQ(Sent().back(), EndTest);
    EXPECT_FALSE(ecu->IdleRegulatorTestRunning());
    EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);
}

TEST_F(IdleRegCheckTest, SecondStartKeepsTheFirstSavedAction)
{
    Form()->FNextAction = Form()->ReadDataByLocalID;
    ecu->IdleRegulatorTest = {50, {10, 20, 30, 40, 50}};
    Form()->IdleRegTest->Execute();
    Tick();
    // The pending action is now the test's own poll. Saving it again would make the test restore
    // itself at the end and lose the engine-parameter view.
    Form()->IdleRegTest->Execute();
    TicksToResult();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{Success});
    EXPECT_EQ(Form()->FNextAction, Form()->ReadDataByLocalID);
    EXPECT_FALSE(Form()->FIdleTestRunning);
}

TEST_F(IdleRegCheckTest, LinkLostEndsTheTest)
{
    ecu->IdleRegulatorTest = {37, {10, 20, 30}};
    Form()->IdleRegTest->Execute();
    ecu->SetSilent(true);
    // The link may take several unanswered ticks to be given up; the bound keeps the loop finite
    // if it isn't.
    for (int i = 0; i < 100 && Form()->FConnected; ++i)
        Tick();
    EXPECT_FALSE(Form()->FConnected);
    EXPECT_FALSE(Form()->FIdleTestRunning);
    // The action saved at the start is not restored here, since without a link the next step is to
    // connect again.
    EXPECT_EQ(Form()->FNextAction, Form()->StartCommunication);
    EXPECT_TRUE(messages.empty());
}

TEST_F(IdleRegCheckTest, AnotherCommandTakingThePollEndsTheTest)
{
    // The position changes at each reading, so the test can't end by settling while the other
    // command takes over.
    ecu->IdleRegulatorTest = {37, {10, 20, 30, 40}};
    Form()->IdleRegTest->Execute();
    Tick();
    Form()->InquireEngineParams->Execute();
    EXPECT_TRUE(Form()->FIdleTestRunning);  // nothing is sent outside a tick
    Tick();
    EXPECT_FALSE(Form()->FIdleTestRunning);
    EXPECT_FALSE(ecu->IdleRegulatorTestRunning());
    const std::vector<Bytes> sent = Sent();
    // Control must be handed back before the new poll sends its first request.
    const std::vector<Bytes> last(sent.end() - 2, sent.end());
    EXPECT_EQ(last, (std::vector<Bytes>{EndTest, {0x21, 0x01}}));
    EXPECT_EQ(Form()->FNextAction, Form()->ReadDataByLocalID);
    EXPECT_TRUE(messages.empty());
}

TEST_F(IdleRegCheckTest, ADialogThatEndedTheTestDoesNotBringItsPollBack)
{
    // The engine-speed dialog takes the poll from a watched test, which ends at the dialog's
    // first tick; the dialog then restores the test's poll, which must not watch a test that
    // no longer runs nor report its result.
    Form()->FNextAction = Form()->ReadDataByLocalID;
    ecu->IdleRegulatorTest = {37, {10, 20, 30, 40}};
    Form()->IdleRegTest->Execute();
    // Set after the start, because the regulator test doesn't start with the engine running.
    ecu->SetEngineRunning(true);
    // The tick has to be arranged before the dialog is executed, as it must happen while the
    // dialog is open.
    WhenShown(IdleSpeed::IdleForm, [&] { Tick(); });
    Form()->EngineSpeedTest->Execute();
    EXPECT_FALSE(Form()->FIdleTestRunning);
    EXPECT_FALSE(ecu->IdleRegulatorTestRunning());
    // With the log emptied, the readings sent before the dialog don't count in the check below.
    ecu->ClearLog();
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_TRUE(messages.empty());
    for (const Bytes& request : Sent())
        EXPECT_NE(request, ReadPositions);
    // The poll left at the end is the one saved when the regulator test began, not the test's poll
    // that the dialog put back.
    EXPECT_EQ(Form()->FNextAction, Form()->ReadDataByLocalID);
}

TEST_F(IdleRegCheckTest, EveryEndOfTheSessionEndsTheTestsMark)
{
    // Each way of ending is a function, so the same steps before and after it apply to a failure,
    // a command and a lost link alike.
    struct Case {
        const char* Name;
        std::function<void()> End;
    } cases[] = {
        {"port failure in a poll",
         [this] {
             line->Fail(Sim::TOp::Write);
             // The write failure leaves the tick as an exception; the guard turns it into a
             // message, as the check below expects.
             Forms::Guard([this] { Tick(); });
             EXPECT_EQ(messages.size(), 1u) << "the failure is shown";
             EXPECT_FALSE(Form()->InquireTimer->Enabled());
         }},
        {"abort", [this] { Form()->AbortConnection->OnExecute(Form()->AbortConnection); }},
        {"link lost",
         [this] {
             ecu->SetSilent(true);
             for (int i = 0; i < 100 && Form()->FConnected; ++i)
                 Tick();
         }},
        {"end of the session", [this] { ASSERT_TRUE(Form()->StopCommunication->Execute()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Session(TVariant::MP70H).IdleRegulatorTest = {37, {10, 20, 30}};
        messages.clear();
        Form()->IdleRegTest->Execute();
        Tick();
        // The status text is brought up to date in idle processing, so it is run before each look
        // at the panel. Without it the second look would find the old text.
        Forms::Application->DoIdle();
        ASSERT_EQ(Form()->StatusBar->PanelText(1), RunningText);
        c.End();
        EXPECT_FALSE(Form()->FConnected);
        EXPECT_FALSE(Form()->FIdleTestRunning);
        Forms::Application->DoIdle();
        EXPECT_NE(Form()->StatusBar->PanelText(1), RunningText);
    }
}

}  // namespace
