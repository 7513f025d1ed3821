// Engine-speed and idle-air control: the idle-speed dialog in its two modes, its poll, the set
// requests and the hand-back when it closes.
#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include "tests/ui/ControlFixture.h"
#include "ui/IdleSpeed.h"

namespace {

using Sim::Bytes;
using Sim::TVariant;

// Expected in both modes whenever the ECU is locked; the refusal cases below compare it letter for
// letter.
const char* const LockedText = "Контроллер заблокирован. Управление исполнительными механизмами невозможно.";

// The dialog is modal, so each test that opens it first hands WhenShown the steps to run while it
// is up, then executes the action that opens it. Execute comes back after the dialog has closed,
// which is why the requests of the hand-back can be checked on the lines after it.
class IdleSpeedTest : public ControlTest {
protected:
    // Usable before the dialog is on the screen: tests hand the form to WhenShown ahead of
    // Execute, and two of them drive its controls without opening it.
    IdleSpeed::TIdleForm* Dialog() const { return IdleSpeed::IdleForm; }

    // Replaces the field's text by key presses instead of setting a value, so the control's own
    // filtering of keys takes part. With an empty Text only the deletion happens and the field is
    // left blank.
    void Type(const std::string& Text)
    {
        Dialog()->IdleSpeed->selectAll();
        QTest::keyClick(Dialog()->IdleSpeed, Qt::Key_Delete);
        QTest::keyClicks(Dialog()->IdleSpeed, QString::fromStdString(Text));
    }

    // The order is fixed, since tests compare the whole list: wanted speed, actual speed,
    // regulator position, wanted regulator position.
    std::vector<std::string> Values() const
    {
        auto* d = Dialog();
        return {d->DesiredSpeed->Caption(), d->ActualSpeed->Caption(), d->IdleRegPos->Caption(),
                d->DesiredIdleRegPos->Caption()};
    }
};

TEST_F(IdleSpeedTest, EngineSpeedAtAddress10)
{
    Session(TVariant::M154).SetEngineRunning(true);
    // A pending action other than the usual TesterPresent, so that the last check proves the
    // dialog puts back what it found and not a default.
    Form()->FNextAction = Form()->ReadDataByLocalID;
    std::vector<Bytes> onShow;
    WhenShown(Dialog(), [&] {
        auto* d = Dialog();
        // Copied before the tick and the clicks below, so it holds just what opening the dialog
        // sent.
        onShow = Sent();
        EXPECT_EQ(d->Caption(), "Управление оборотами двигателя");
        EXPECT_EQ(d->IOName->Caption(), "Частота вращения [об/мин]");
        EXPECT_EQ(d->IdleSpeed->maximum(), 2000);
        EXPECT_EQ(d->IdleSpeed->minimum(), 500);
        EXPECT_EQ(d->IdleSpeed->singleStep(), 10);
        EXPECT_EQ(d->ChangeAction, Form()->SetIdleSpeed);
        EXPECT_EQ(d->SetButton->Action(), Form()->SetIdleSpeed);
        EXPECT_EQ(d->SetButton->text().toStdString(), "Установить");
        EXPECT_FALSE(d->IdleSpeedInc->isVisible());
        EXPECT_TRUE(d->M154Panel->isVisible());
        EXPECT_TRUE(d->Label4->isVisible());
        EXPECT_TRUE(d->DesiredIdleRegPos->isVisible());
        // While the dialog is open its own poll stands in as the pending action; the next timer
        // tick therefore runs GetIdleSpeed.
        EXPECT_EQ(Form()->FNextAction, Form()->GetIdleSpeed);
        // One pass of the poll, seen below as the third 0x21 0x01 counted over both modes of
        // reading, that is the fourth request in the log.
        Tick();
        // R[20] 85 wanted, R[13] 80 actual, R[15] 30 and R[14] 30 steps.
        EXPECT_EQ(Values(), (std::vector<std::string>{"850", "800", "30", "30"}));
        // Speeds travel in tens: 1200 goes out as 120, just as the byte 85 is shown as 850.
        Type("1200");
        d->SetButton->click();
        // A typed value beyond the maximum is taken as the maximum.
        Type("2500");
        d->SetButton->click();
        // The field is held to its maximum before the division by ten, so the request carries 2000
        // / 10 = 200, which is 0xC8, and not 250.
        EXPECT_EQ(d->IdleSpeed->Value(), 2000);
        d->Button2->click();
    });
    Form()->EngineSpeedTest->Execute();
    // The order of the checks before opening: 0x21 0x01 tells whether the engine runs, 0x21 0xA0
    // whether the ECU is locked. Then the speed is taken over at once with 0x55 = 85, the 850
    // already wanted, so opening does not make the engine jump.
    EXPECT_EQ(onShow, (std::vector<Bytes>{{0x21, 0x01}, {0x21, 0xA0}, {0x30, 0x42, 0x07, 0x55}}));
    // After the two typed values, closing sends 0x04 and then 0x00 for the same 0x42; both belong
    // to the hand-back.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x21, 0x01},
                                          {0x21, 0xA0},
                                          {0x30, 0x42, 0x07, 0x55},
                                          {0x21, 0x01},
                                          {0x30, 0x42, 0x07, 120},
                                          {0x30, 0x42, 0x07, 0xC8},
                                          {0x30, 0x42, 0x04},
                                          {0x30, 0x42, 0x00}}));
    EXPECT_EQ(ecu->Controlled(0x42), nullptr) << "the engine speed is still held";
    EXPECT_EQ(Form()->FNextAction, Form()->ReadDataByLocalID);
}

// Here the track bar takes the place of the typed value, and both checks before opening read 0x21
// 0x01, so that request appears twice before the first set request.
TEST_F(IdleSpeedTest, EngineSpeedAtAddress11FollowsTheTrackBar)
{
    Session(TVariant::MP70H).SetEngineRunning(true);
    WhenShown(Dialog(), [&] {
        auto* d = Dialog();
        EXPECT_TRUE(d->IdleSpeedInc->isVisible());
        EXPECT_TRUE(d->IdleSpeedInc->isEnabled());
        EXPECT_FALSE(d->M154Panel->isVisible());
        EXPECT_FALSE(d->Label4->isVisible());
        EXPECT_FALSE(d->DesiredIdleRegPos->isVisible());
        Tick();
        // R[23] 85 wanted, R[20] 80 actual, R[19] 30 steps; the fourth line is not written.
        EXPECT_EQ(Values(), (std::vector<std::string>{"850", "800", "30", "IdleRegPos"}));
        // Moving the bar is enough to send 0x05; the Set button is not clicked in this test.
        d->IdleSpeedInc->setValue(5);
        d->Button2->click();
    });
    Form()->EngineSpeedTest->Execute();
    // The 0x00 after the two checks is the bar's starting position, sent on opening. The bar's
    // position goes out unscaled, so 5 is sent as 0x05.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x21, 0x01},
                                          {0x21, 0x01},
                                          {0x30, 0x70, 0x07, 0x00},
                                          {0x21, 0x01},
                                          {0x30, 0x70, 0x07, 0x05},
                                          {0x30, 0x70, 0x04},
                                          {0x30, 0x70, 0x00}}));
    EXPECT_EQ(ecu->Controlled(0x70), nullptr);
    // No other action was made pending here, so the hand-back returns to the TesterPresent of an
    // open session.
    EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);

    // The next dialog starts from the position the last one left.
    ecu->ClearLog();
    WhenShown(Dialog(), [] {});
    Form()->EngineSpeedTest->Execute();
    // With the log cleared, entries 0 and 1 are the two checks and entry 2 is the set request of
    // the opening, now 0x05 instead of 0x00.
    EXPECT_EQ(Sent()[2], (Bytes{0x30, 0x70, 0x07, 0x05}));
}

TEST_F(IdleSpeedTest, ADragSendsEveryPositionPassedAndOnceMoreWhenItEnds)
{
    Session(TVariant::MP70H).SetEngineRunning(true);
    std::vector<Bytes> dragged;
    WhenShown(Dialog(), [&] {
        QSlider* bar = Dialog()->IdleSpeedInc;
        // Opening the dialog has already sent requests; their count marks where those of the drag
        // begin.
        const std::size_t before = Sent().size();
        // As the mouse drags the handle: held down, moved over three positions, let go.
        bar->setSliderDown(true);
        for (int position : {1, 2, 3})
            bar->setSliderPosition(position);
        bar->setSliderDown(false);
        // A local copy, so that begin() and end() below point into one and the same vector.
        const std::vector<Bytes> sent = Sent();
        dragged.assign(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end());
        Dialog()->Button2->click();
    });
    Form()->EngineSpeedTest->Execute();
    // Position 3 goes out twice: once when the handle passes it and once on release, although the
    // value no longer changes then.
    EXPECT_EQ(dragged, (std::vector<Bytes>{{0x30, 0x70, 0x07, 0x01},
                                           {0x30, 0x70, 0x07, 0x02},
                                           {0x30, 0x70, 0x07, 0x03},
                                           {0x30, 0x70, 0x07, 0x03}}));
}

// In this mode opening only checks the lock. Nothing is taken over until the Set button is
// clicked, whereas the engine-speed mode sends a value at once.
TEST_F(IdleSpeedTest, RegulatorPositionMode)
{
    // The engine may run: this mode has no engine check.
    Session(TVariant::J5).SetEngineRunning(true);
    std::vector<Bytes> onShow;
    WhenShown(Dialog(), [&] {
        auto* d = Dialog();
        onShow = Sent();
        EXPECT_EQ(d->Caption(), "Управление регулятором ХХ");
        EXPECT_EQ(d->IOName->Caption(), "Положение РХХ [шаг]");
        // The limits 0 to 255 are those of one byte: a position is sent as it stands, without the
        // division by ten used for speeds.
        EXPECT_EQ(d->IdleSpeed->maximum(), 255);
        EXPECT_EQ(d->IdleSpeed->minimum(), 0);
        EXPECT_EQ(d->IdleSpeed->singleStep(), 1);
        EXPECT_EQ(d->IdleSpeed->Value(), 60);
        // No action is tied to a change of the value, which is why no set request shows up in
        // onShow.
        EXPECT_EQ(d->ChangeAction, nullptr);
        EXPECT_EQ(d->SetButton->Action(), Form()->SetIdleRegPos);
        EXPECT_FALSE(d->IdleSpeedInc->isVisible());
        EXPECT_TRUE(d->M154Panel->isVisible());
        EXPECT_TRUE(d->Label4->isVisible());
        EXPECT_EQ(Form()->FNextAction, Form()->GetIdleSpeed);
        d->SetButton->click();
        // Controlled gives a pointer to the held value, here 60 = 0x3C, and null once control is
        // handed back, as checked after the dialog closes.
        EXPECT_EQ(*ecu->Controlled(0x41), Bytes{60});
    });
    Form()->IdleMotorControl->Execute();
    EXPECT_EQ(onShow, (std::vector<Bytes>{{0x21, 0xA0}}));
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x21, 0xA0}, {0x30, 0x41, 0x07, 0x3C}, {0x30, 0x41, 0x04}, {0x30, 0x41, 0x00}}));
    EXPECT_EQ(ecu->Controlled(0x41), nullptr);
    EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);
}

// A refused test must leave no trace: one message, no dialog, no set request and the pending
// action unchanged. The request lists also pin the order of the checks, for a standing engine ends
// the sequence before the lock is read.
TEST_F(IdleSpeedTest, RefusalsOpenNoDialog)
{
    struct Case {
        TVariant Variant;
        bool Running, Locked;
        bool EngineSpeed;  // else regulator position
        std::vector<Bytes> Requests;
        const char* Text;
    } cases[] = {
        {TVariant::M154, false, false, true, {{0x21, 0x01}}, "Двигатель не работает.\n\rВыполнение теста невозможно."},
        {TVariant::MP70H, false, false, true, {{0x21, 0x01}}, "Двигатель не работает.\n\rВыполнение теста невозможно."},
        {TVariant::M154, true, true, true, {{0x21, 0x01}, {0x21, 0xA0}}, LockedText},
        {TVariant::MP70H, true, true, true, {{0x21, 0x01}, {0x21, 0x01}}, LockedText},
        {TVariant::M154, false, true, false, {{0x21, 0xA0}}, LockedText},
    };
    for (const Case& c : cases) {
        Sim::VirtualECU& e = Session(c.Variant);
        // The case number comes from the distance between addresses, so c has to stay a reference
        // into the array; a copy would give a meaningless number.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        e.SetEngineRunning(c.Running);
        e.SetLocked(c.Locked);
        // Emptied for each case, because the checks below expect a single message and read it at
        // index 0.
        messages.clear();
        // These steps run only if the dialog opens, so reaching them is itself the failure.
        WhenShown(Dialog(), [] { ADD_FAILURE() << "the dialog opened"; });
        (c.EngineSpeed ? Form()->EngineSpeedTest : Form()->IdleMotorControl)->Execute();
        EXPECT_EQ(Sent(), c.Requests);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.Text});
        EXPECT_EQ(messages[0].Icon, Forms::TMsgIcon::Information);
        EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);
    }
}

// The poll must check both that an answer came and that it is long enough before it writes to the
// dialog.
TEST_F(IdleSpeedTest, FailedOrShortPollLeavesTheValues)
{
    for (bool refused : {true, false}) {
        Sim::VirtualECU& e = Session(TVariant::M154);
        // A text the poll would never write, so an overwritten caption can't be mistaken for an
        // untouched one.
        Dialog()->DesiredSpeed->SetCaption("DesiredSpeed");
        if (refused) {
            e.SetNegative(0x22, 0x21);
        } else {
            // One byte for the service and twenty of data, so the last index is 20, which is
            // R[19]. The wanted speed would be at index 21. The 0x61 set below is 0x21 + 0x40, the
            // mark of a positive answer.
            Bytes shortAnswer(1 + 20, 0x10);  // R[0] to R[19]: R[20] missing
            shortAnswer[0] = 0x61;
            shortAnswer[1] = 0x01;
            e.SetAnswer({0x21, 0x01}, shortAnswer);
        }
        Form()->GetIdleSpeed->Execute();
        // A bad answer is not asked for again within the same poll.
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x21, 0x01}}));
        EXPECT_EQ(Dialog()->DesiredSpeed->Caption(), "DesiredSpeed");
    }
}

// Value() works from the text as typed, even before the field is left: too large gives the
// maximum, while too small, empty or a lone minus gives the minimum.
TEST_F(IdleSpeedTest, SpinEditReadsTypedTextWithinItsLimits)
{
    struct Case {
        const char* Typed;
        int Value;
    } cases[] = {{"1234", 1234}, {"2500", 2000}, {"100", 500}, {"", 500}, {"-", 500}};
    auto* spin = Dialog()->IdleSpeed;
    // The limits are otherwise set when a mode opens the dialog, which doesn't happen here.
    spin->setMaximum(2000);
    spin->setMinimum(500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        Type(c.Typed);
        EXPECT_EQ(spin->Value(), c.Value);
    }
    // Letters are not taken at all.
    Type("9x");
    // The 9 stays although it is below 500: the text is not corrected while typing, else no number
    // could be entered digit by digit.
    EXPECT_EQ(spin->text().toStdString(), "9");
    // Leaving the field writes the value that counts.
    Type("2500");
    // Sent straight to the control, as the form isn't shown and has no real focus to lose.
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(spin, &leave);
    EXPECT_EQ(spin->text().toStdString(), "2000");
    EXPECT_EQ(spin->value(), 2000);
}

TEST_F(IdleSpeedTest, LinkLostInTheDialogStillHandsBackAndLeavesTheConnectionAttemptPending)
{
    Session(TVariant::M154).SetEngineRunning(true);
    WhenShown(Dialog(), [&] {
        // Silenced only once the dialog is up, so the checks and the first set request were still
        // answered.
        ecu->SetSilent(true);
        // Nobody presses a button: the failing poll has to end the dialog by itself.
        TickUntilClosed(Dialog());
    });
    Form()->EngineSpeedTest->Execute();
    EXPECT_FALSE(Form()->FConnected);
    const std::vector<Bytes> sent = Sent();
    // Stops the test here if too little was sent, for size() - 2 would wrap round on an unsigned
    // number.
    ASSERT_GE(sent.size(), 2u);
    // Both requests of the hand-back are sent even though no answer can come.
    EXPECT_EQ(sent[sent.size() - 2], (Bytes{0x30, 0x42, 0x04}));
    EXPECT_EQ(sent.back(), (Bytes{0x30, 0x42, 0x00}));
    // The former action is not put back into a session that is gone.
    EXPECT_EQ(Form()->FNextAction, Form()->StartCommunication);
}

}  // namespace
