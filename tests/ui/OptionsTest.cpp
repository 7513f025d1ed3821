// The options dialog: filled from memory, taken back on OK only, the ECU type applied, the port
// reopened under a new name and its lines set.
#include <QTest>
#include <QTimer>

#include <functional>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "platform/forms/Application.h"
#include "tests/ui/ProgramFixture.h"
#include "ui/Options.h"

namespace {

using Options::TOptionsForm;

// Runs the real options form against the fixture's simulated line. A test starts the program, lets
// RunOptions open the dialog and work its controls, then compares the program's fields, the
// globals in Comm and EngineParam and the line's event log with what was entered.
class OptionsTest : public ProgramTest {
protected:
    // Opens the dialog through its command; Body sees it filled, may change its controls, and
    // OK or Cancel closes it. A failure shows as the program shows it.
    void RunOptions(const std::function<void(TOptionsForm*)>& Body, bool Ok = true)
    {
        TOptionsForm* o = Options::OptionsForm;
        // Queued before the command below because that call returns only after the dialog has
        // closed; the timer then fires inside the dialog's own loop. The lambda holds copies of
        // Body and Ok, and having the form as context drops the call if the form is destroyed
        // first.
        QTimer::singleShot(0, o, [=] {
            Body(o);
            (Ok ? o->Button1 : o->Button2)->click();
        });
        Forms::Guard([this] { Form()->ShowOptions->Execute(); });
    }

    // Picks the opens and closes out of the log, in the order they happened. DTR and RTS events
    // land in the same log, so counting everything would not tell whether the port was reopened.
    std::vector<Sim::TEvent> PortEvents() const
    {
        std::vector<Sim::TEvent> events;
        for (const auto& e : line->Events())
            if (e.Kind == Sim::TKind::Open || e.Kind == Sim::TKind::Close)
                events.push_back(e);
        return events;
    }
};

// What the dialog's controls display at one moment. The case tables fill it by position, so a
// field added or moved here has to be moved alike in Shown and in the tables, where a swap among
// the bools would still compile.
struct TShown {
    int Minimum, Interval;
    std::string Port;
    bool MP7, M154, J5, Rus, Evro2, Evro3, Normal, RTS, DTR, Auto, Wait;
};

// Reads the widgets themselves rather than the form's Values(), so a test sees the display before
// any conversion back. The order of the initialisers must follow the fields of TShown.
TShown Shown(TOptionsForm* o)
{
    return {o->InquireInterval->minimum(), o->InquireInterval->value(), o->PortName->currentText().toStdString(),
            o->BoschMP7->Checked(), o->BoschM154->Checked(), o->J5->Checked(), o->CORus->Checked(),
            o->COEvro2->Checked(), o->COEvro3->Checked(), o->NormalAdapter->Checked(), o->RTS->Checked(),
            o->DTR->Checked(), o->AutoConnect->Checked(), o->ShowWaitBox->Checked()};
}

// Both ties must list the same fields in the same order; a field missing from both would go
// uncompared without any error.
bool operator==(const TShown& a, const TShown& b)
{
    return std::tie(a.Minimum, a.Interval, a.Port, a.MP7, a.M154, a.J5, a.Rus, a.Evro2, a.Evro3, a.Normal, a.RTS,
                    a.DTR, a.Auto, a.Wait)
           == std::tie(b.Minimum, b.Interval, b.Port, b.MP7, b.M154, b.J5, b.Rus, b.Evro2, b.Evro3, b.Normal,
                       b.RTS, b.DTR, b.Auto, b.Wait);
}

std::ostream& operator<<(std::ostream& out, const TShown& s)
{
    return out << "min " << s.Minimum << " interval " << s.Interval << " port " << s.Port << " types " << s.MP7
               << s.M154 << s.J5 << " norms " << s.Rus << s.Evro2 << s.Evro3 << " lines " << s.Normal << s.RTS
               << s.DTR << " auto " << s.Auto << " wait " << s.Wait;
}

// A setting that a case leaves out comes up with the program's own default, which the expected
// values include: the adapter box and the wait box checked, both lines off, and an interval of 300
// in the last case.
TEST_F(OptionsTest, OpensShowingTheValuesInMemory)
{
    struct Case {
        TSettings stored;
        TShown shown;
    } cases[] = {
        // Address 0x11: down to 1 ms.
        {{{"ECUType", 2}, {"CONorm", 3}, {"InquireInterval", 100}, {"RTS", 1}, {"ShowWaitBox", 0}},
         {1, 100, "COM3", true, false, false, false, false, true, true, true, false, false, false}},
        // The lines show the settings even though the adapter kind clears them on its click.
        {{{"ECUType", 3}, {"CONorm", 1}, {"NormalAdapter", 0}, {"RTS", 1}, {"DTR", 1}, {"InquireInterval", 700}},
         {300, 700, "COM3", false, false, true, true, false, false, false, true, true, false, true}},
        // Nothing determined: no button of either group selected; above 1000 shows as 1000.
        {{{"ECUType", 0}, {"CONorm", 0}, {"InquireInterval", 5000}},
         {300, 1000, "COM3", false, false, false, false, false, false, true, false, false, false, true}},
        {{{"ECUType", 1}, {"CONorm", 2}, {"AutoConnect", 0}},
         {300, 300, "COM3", false, true, false, false, true, false, true, false, false, false, true}},
    };
    for (const auto& c : cases) {
        TSettings stored = c.stored;
        // emplace adds a key only when it is absent, so the AutoConnect given by the last case is
        // kept.
        stored.emplace("AutoConnect", 0);
        stored.emplace("PortName", std::string("COM3"));
        Store(stored);
        Start();
        TShown shown{};
        // The controls are read while the dialog is open, then it is cancelled, so the check
        // confirms nothing.
        RunOptions([&](TOptionsForm* o) { shown = Shown(o); }, false);
        EXPECT_EQ(shown, c.shown);
        // Not Quit: once the application is told to quit, no modal loop runs again.
        DestroyForms();
    }
}

// The result is a tuple of references into v, so v must outlive it; in the comparison below both
// operands do. A new member of TOptionsValues has to be added here to be compared at all.
auto Tied(const Options::TOptionsValues& v)
{
    return std::tie(v.Interval, v.MinInterval, v.PortName, v.NormalAdapter, v.RTS, v.DTR, v.ECUType, v.CONorm,
                    v.AutoConnect, v.ShowWaitBox);
}

TEST_F(OptionsTest, TheDialogGivesBackTheValuesItWasGiven)
{
    Start();
    struct Case {
        const char* what;
        Options::TOptionsValues given, back;
    } cases[] = {
        {"every value its own", {450, 300, "COM2", true, true, false, 3, 1, true, false},
         {450, 300, "COM2", true, true, false, 3, 1, true, false}},
        {"lines shown whatever the adapter kind's click did", {1, 1, "ttyUSB0", false, true, true, 2, 3, false, true},
         {1, 1, "ttyUSB0", false, true, true, 2, 3, false, true}},
        // No button for type 5 or norm 0: none selected gives 0; the interval held in its range.
        {"nothing to select, interval below", {100, 300, "COM1", true, false, false, 5, 0, false, false},
         {300, 300, "COM1", true, false, false, 0, 0, false, false}},
        {"interval above", {5000, 300, "COM1", true, false, false, 1, 2, false, false},
         {1000, 300, "COM1", true, false, false, 1, 2, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The form is not shown here and is reused from case to case, so SetValues must also undo
        // what the last case left. The third case follows one with type 2 and norm 3 and still has
        // to give back 0 for both, which needs both button groups cleared.
        Options::OptionsForm->SetValues(c.given);
        const Options::TOptionsValues back = Options::OptionsForm->Values();
        EXPECT_EQ(Tied(back), Tied(c.back));
    }
}

TEST_F(OptionsTest, ConfirmingTakesEveryValueReopensThePortAndSetsTheLines)
{
    Start();
    // Taken after the start, so that anything the start itself may write is not counted as a
    // change made by the dialog.
    const std::string before = SettingsText();
    // Drops the events of the start, leaving just those caused by the dialog to be counted.
    line->ClearLog();
    RunOptions([](TOptionsForm* o) {
        o->InquireInterval->setValue(450);
        o->PortName->setEditText("COM2");
        o->RTS->SetChecked(true);
        o->DTR->SetChecked(true);
        o->J5->click();
        o->CORus->click();
        o->AutoConnect->SetChecked(true);
        o->ShowWaitBox->SetChecked(false);
    });
    Main::TMainForm* f = Form();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(f->InquireTimer->Interval(), 450);
    EXPECT_EQ(f->FPortName, "COM2");
    EXPECT_TRUE(f->FRTS);
    EXPECT_TRUE(f->FDTR);
    EXPECT_TRUE(Comm::NormalAdapter);
    EXPECT_EQ(f->FECUType, Main::etJanuary5);
    EXPECT_EQ(EngineParam::CONorm, EngineParam::cnRussia83);
    EXPECT_TRUE(f->FAutoConnect);
    EXPECT_FALSE(f->FShowWaitBox);
    // The old port closed, the new one open and its lines set.
    ASSERT_EQ(PortEvents().size(), 2u);
    // The order matters as well as the count: the old port is given up before the new one is
    // opened.
    EXPECT_EQ(PortEvents()[0].Kind, Sim::TKind::Close);
    EXPECT_EQ(PortEvents()[1].Kind, Sim::TKind::Open);
    EXPECT_EQ(line->OpenName(), "COM2");
    EXPECT_EQ(f->FPort, line->Handle());
    EXPECT_TRUE(line->DTR());
    EXPECT_TRUE(line->RTS());
    // Only memory changes; the settings are stored when the window closes.
    EXPECT_EQ(SettingsText(), before);
    Quit();
    EXPECT_EQ(std::get<std::string>(Stored()["PortName"]), "COM2");
    EXPECT_EQ(std::get<std::int32_t>(Stored()["ShowWaitBox"]), 0);
}

// One running program goes through three confirmations, each starting from the state the last one
// left or the test set by hand: type 2 to type 1, then type 0, then an interval too low for the
// address.
TEST_F(OptionsTest, ConfirmingAppliesTheECUType)
{
    Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}, {"ECUType", 2}, {"InquireInterval", 100}});
    Start();
    Main::TMainForm* f = Form();
    ASSERT_EQ(Comm::ECUAddress, 0x11);
    RunOptions([](TOptionsForm* o) { o->BoschM154->click(); });
    EXPECT_EQ(f->FECUType, Main::etBoschM154);
    EXPECT_EQ(Comm::ECUAddress, 0x10);
    // At address 0x10 the interval is raised to 300.
    EXPECT_EQ(f->InquireTimer->Interval(), 300);

    // No type button selected keeps the type; type 0 means address 0x10.
    f->FECUType = Main::etUnknown;
    // The previous opening left BoschM154 selected, so this also checks that filling the dialog
    // for type 0 clears the old selection. OK is then clicked with no type chosen.
    RunOptions([](TOptionsForm* o) { EXPECT_FALSE(o->BoschM154->Checked()); });
    EXPECT_EQ(f->FECUType, Main::etUnknown);
    EXPECT_EQ(Comm::ECUAddress, 0x10);

    // At address 0x10 an interval below 300 (as while detecting) shows and is taken as 300.
    f->InquireTimer->SetInterval(100);
    RunOptions([](TOptionsForm* o) { EXPECT_EQ(o->InquireInterval->value(), 300); });
    EXPECT_EQ(f->InquireTimer->Interval(), 300);
}

TEST_F(OptionsTest, ATypedIntervalOutsideTheRangeIsTakenAtTheNearerLimit)
{
    struct Case {
        int type;  // 1 at address 0x10, minimum 300; 2 at 0x11, minimum 1
        const char* typed;
        bool enter;  // else "ОК" clicked, the field never left
        int interval;
    } cases[] = {
        {1, "50", false, 300}, {1, "50", true, 300}, {1, "1500", false, 1000}, {1, "1500", true, 1000},
        {1, "450", false, 450}, {2, "0", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << (c.enter ? " Enter" : " ОК") << " type " << c.type);
        // 700 lies within the range of both types and equals none of the expected results, so an
        // entry that was ignored would show.
        Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}, {"ECUType", c.type}, {"InquireInterval", 700}});
        Start();
        TOptionsForm* o = Options::OptionsForm;
        // RunOptions does not fit here, since it always ends with a button click and the Enter
        // cases must close the dialog by the key alone. Capturing by reference is sound because
        // the command below blocks until the dialog is closed.
        QTimer::singleShot(0, o, [&] {
            // The field's page is brought to the front first, so that the field can take the focus
            // and the keys.
            o->PageControl1->setCurrentWidget(o->TabSheet3);
            o->InquireInterval->setFocus();
            // The old 700 is removed before typing; otherwise the new digits would join it instead
            // of standing alone.
            o->InquireInterval->selectAll();
            QTest::keyClick(o->InquireInterval, Qt::Key_Delete);
            QTest::keyClicks(o->InquireInterval, c.typed);
            if (c.enter)
                QTest::keyClick(o->InquireInterval, Qt::Key_Return);
            else
                o->Button1->click();
        });
        Forms::Guard([this] { Form()->ShowOptions->Execute(); });
        // Proves for the Enter cases that the one key press both took the typed value and closed
        // the dialog.
        EXPECT_FALSE(o->isVisible());
        EXPECT_EQ(Form()->InquireTimer->Interval(), c.interval);
        DestroyForms();
    }
}

// A click as the user makes it: the loop runs the idle handler before the next one, which
// enables the norms the chosen type allows.
void Click(QAbstractButton* Button)
{
    Button->click();
    // Several clicks run inside one timer callback without returning to the loop, so the idle
    // handler has to be called by hand between them.
    Forms::Application->DoIdle();
}

// A norm that the newly chosen type does not allow gives way to Evro2: Rus under MP7, Evro3 under
// M154 or J5. An allowed norm stays, as Rus does under M154. The cases share one started program,
// and each ends with Cancel so that its choices are not taken over.
TEST_F(OptionsTest, ClicksKeepTheChoicesConsistent)
{
    Start();
    struct Case {
        const char* what;
        std::function<void(TOptionsForm*)> click;
        bool rus, evro2, evro3;
    } cases[] = {
        {"MP7.0H with Россия-83", [](TOptionsForm* o) { Click(o->CORus); Click(o->BoschMP7); }, false, true, false},
        {"M1.5.4 with Евро-3", [](TOptionsForm* o) { Click(o->BoschMP7); Click(o->COEvro3); Click(o->BoschM154); },
         false, true, false},
        {"Январь 5 with Евро-3", [](TOptionsForm* o) { Click(o->BoschMP7); Click(o->COEvro3); Click(o->J5); },
         false, true, false},
        {"MP7.0H with Евро-3", [](TOptionsForm* o) { Click(o->BoschMP7); Click(o->COEvro3); Click(o->BoschMP7); }, false, false, true},
        {"M1.5.4 with Россия-83", [](TOptionsForm* o) { Click(o->CORus); Click(o->BoschM154); }, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunOptions(
            [&](TOptionsForm* o) {
                c.click(o);
                EXPECT_EQ(o->CORus->Checked(), c.rus);
                EXPECT_EQ(o->COEvro2->Checked(), c.evro2);
                EXPECT_EQ(o->COEvro3->Checked(), c.evro3);
            },
            false);
    }
}

TEST_F(OptionsTest, ClearingTheStandardAdapterClearsBothLines)
{
    Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}, {"RTS", 1}, {"DTR", 1}});
    Start();
    // Both lines must be up beforehand, or finding them down at the end would prove nothing.
    ASSERT_TRUE(line->RTS() && line->DTR());
    RunOptions([](TOptionsForm* o) {
        // The click alone must clear both line boxes, before OK; the checks after the dialog then
        // follow the same values into memory and onto the line.
        o->NormalAdapter->click();
        EXPECT_FALSE(o->RTS->Checked());
        EXPECT_FALSE(o->DTR->Checked());
    });
    EXPECT_FALSE(Comm::NormalAdapter);
    EXPECT_FALSE(Form()->FRTS);
    EXPECT_FALSE(Form()->FDTR);
    EXPECT_FALSE(line->RTS());
    EXPECT_FALSE(line->DTR());
}

TEST_F(OptionsTest, CancellingChangesNothing)
{
    Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}, {"ECUType", 1}, {"CONorm", 2}});
    Start();
    Main::TMainForm* f = Form();
    TShown first{};
    line->ClearLog();
    RunOptions(
        [&](TOptionsForm* o) {
            // Captured before any control is touched, as the reference for the second opening.
            first = Shown(o);
            o->InquireInterval->setValue(800);
            o->PortName->setEditText("COM2");
            o->NormalAdapter->click();
            // MP7 belongs to address 0x11, so if this choice leaked through Cancel, the address
            // check below would catch it as well as the type check.
            o->BoschMP7->click();
            o->COEvro3->click();
            o->AutoConnect->SetChecked(true);
            o->ShowWaitBox->SetChecked(false);
        },
        false);
    EXPECT_EQ(f->InquireTimer->Interval(), 300);
    EXPECT_EQ(f->FPortName, "COM3");
    EXPECT_TRUE(Comm::NormalAdapter);
    EXPECT_EQ(f->FECUType, Main::etBoschM154);
    EXPECT_EQ(EngineParam::CONorm, EngineParam::cnEuro2);
    EXPECT_EQ(Comm::ECUAddress, 0x10);
    EXPECT_FALSE(f->FAutoConnect);
    EXPECT_TRUE(f->FShowWaitBox);
    // Port and lines untouched.
    EXPECT_TRUE(line->Events().empty());
    // The next opening shows the values in memory again.
    TShown again{};
    RunOptions([&](TOptionsForm* o) { again = Shown(o); }, false);
    EXPECT_EQ(again, first);
}

TEST_F(OptionsTest, OnlyAChangedNameReopensThePort)
{
    Start();
    line->AddPort("ttyUSB0");
    // A port of its own beside COM3, so that a change of case alone can be seen to close one and
    // open the other.
    line->AddPort("com3");
    // The order of the cases matters, as each starts from the name the one before it left. The
    // second counts as unchanged only because the first was cut from "ttyUSB0123" to "ttyUSB0",
    // which also shows that the shortened name is the one stored and compared.
    struct Case {
        std::string typed, name;
        bool reopened;
    } cases[] = {
        {"ttyUSB0123", "ttyUSB0", true},  // kept to seven characters
        {"ttyUSB0", "ttyUSB0", false},
        {"COM3", "COM3", true},
        {"com3", "com3", true},  // names compare exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        line->ClearLog();
        RunOptions([&](TOptionsForm* o) { o->PortName->setEditText(QString::fromStdString(c.typed)); });
        EXPECT_EQ(Form()->FPortName, c.name);
        EXPECT_EQ(line->OpenName(), c.name);
        // Two events are one close and one open; an unchanged name must give neither.
        EXPECT_EQ(PortEvents().size(), c.reopened ? 2u : 0u);
        // The lines are set either way.
        EXPECT_EQ(line->Events(Sim::TKind::DTR).size(), 1u);
        EXPECT_EQ(line->Events(Sim::TKind::RTS).size(), 1u);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(OptionsTest, APortThatFailsToOpenIsMarkedNotOpenAndTheOtherValuesStand)
{
    Start();
    Main::TMainForm* f = Form();
    RunOptions([](TOptionsForm* o) {
        o->PortName->setEditText("COM9");
        o->InquireInterval->setValue(600);
        o->ShowWaitBox->SetChecked(false);
    });
    // Stops the test on a mismatch, since the next line reads messages[0].
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{"Невозможно инициализировать порт COM9."});
    EXPECT_EQ(messages[0].Icon, Forms::TMsgIcon::Error);
    EXPECT_EQ(f->FPort, -1);
    EXPECT_FALSE(line->IsOpen());
    // The failed name is kept in memory, so confirming again with COM9 counts as unchanged and
    // does not try to open it.
    EXPECT_EQ(f->FPortName, "COM9");
    EXPECT_EQ(f->InquireTimer->Interval(), 600);
    EXPECT_FALSE(f->FShowWaitBox);

    // Without a port and with the name unchanged, setting the lines fails; the values stand.
    RunOptions([](TOptionsForm* o) { o->AutoConnect->SetChecked(true); });
    EXPECT_EQ(MessageTexts().back(), "Ошибка установки сигнала DTR.");
    EXPECT_TRUE(f->FAutoConnect);
    EXPECT_EQ(f->FPort, -1);

    // Another name opens a port again.
    RunOptions([](TOptionsForm* o) { o->PortName->setEditText("COM4"); });
    // The two are the failed opening of COM9 and the DTR error. So the second confirmation gave
    // one message, with none for RTS, and this third one gave none.
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(f->FPort, line->Handle());
    EXPECT_EQ(line->OpenName(), "COM4");
}

}  // namespace
