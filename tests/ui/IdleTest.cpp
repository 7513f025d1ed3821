// The idle handler over the session states: command states, titles, status panels, grid,
// pop-up menu, wait box and the options dialog's controls; and that an idle call which finds
// nothing new sends nothing to the screen.
#include <QApplication>

#include <set>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "tests/ui/SessionFixture.h"
#include "ui/Options.h"
#include "ui/WaitDlg.h"

namespace {

using TNames = std::set<std::string>;

// The actions whose state the idle handler sets; it leaves every other one alone.
const TNames Managed = {
    "AbortConnection", "Connection", "SaveDataLinesToFile", "StartRecording", "StopRecording",
    "StopCommunication", "ReadECUIdentification", "ECUReset", "clearDiagnosticInformation",
    "readDTCByStatus", "ReadCurrentDTCodes", "InquireEngineParams", "IdleRegTest", "Injector1test",
    "Injector2test", "Injector3test", "Injector4test", "AdapterTest", "ClearLearning", "Ignition14",
    "Ignition23", "InquireADC", "EngineSpeedTest", "FuelPumpRelay", "CoolingSytemFanRelay",
    "AirConditionRelay", "IdleMotorControl", "MalfunctionIndicationLamp", "CanisterPurgeValve", "EGRValve",
    "RelayCoolingFan2", "ECUDetect", "WriteDataByLocalID", "COTrimming", "ConditionDTC", "DiagnosticCard"};

// The left set is taken by value, so the constants below are never changed by being combined.
TNames operator+(TNames a, const TNames& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Names that aren't in the left set are passed over. Plus and minus bind equally and run from left
// to right, so a subtraction at the end of a chain takes its names out of everything joined before
// it.
TNames operator-(TNames a, const TNames& b)
{
    for (const auto& n : b)
        a.erase(n);
    return a;
}

// Enabled whenever connected, at both addresses and any norm.
const TNames Connected = {"StopCommunication", "ReadECUIdentification", "ECUReset", "clearDiagnosticInformation",
                          "readDTCByStatus", "InquireEngineParams", "Injector1test", "Injector2test",
                          "Injector3test", "Injector4test", "Ignition14", "Ignition23", "InquireADC",
                          "EngineSpeedTest"};
// Shown at address 0x10 only.
const TNames Only10 = {"ReadCurrentDTCodes", "IdleMotorControl", "MalfunctionIndicationLamp", "WriteDataByLocalID",
                       "COTrimming"};
// Shown at address 0x11 only, whatever the norm.
const TNames Only11 = {"IdleRegTest", "ClearLearning", "ConditionDTC"};
// Shown at address 0x10 under any norm used here, at 0x11 only with norm 3.
const TNames Relays = {"FuelPumpRelay", "CoolingSytemFanRelay", "AirConditionRelay"};
// Need both address 0x11 and norm 3, so they are hidden in every state at 0x10.
const TNames Euro3At11 = {"EGRValve", "RelayCoolingFan2"};
// Depends on the norm at both addresses: hidden at 0x10 with norm 1 and shown there with 2 or 3,
// while at 0x11 it takes norm 3.
const TNames Canister = {"CanisterPurgeValve"};

// One state of the session and what the idle handler must make of it. The defaults describe a
// disconnected program at address 0x10 with a port open, so a row names only what differs.
// Designated initializers must keep the order of the fields.
struct TState {
    const char* Name;
    // Apply copies C to FConnected, T to the timer, D to FDetecting and R to FRecording.
    bool C = false;
    bool T = false;
    bool D = false;
    bool R = false;
    std::uint8_t Address = 0x10;
    std::uint8_t Norm = 2;
    int View = Main::gvNone;
    // False makes Apply store -1 as the port, which takes AdapterTest away.
    bool Port = true;
    // True stands for a hundred recorded lines; what matters to the commands is that there are
    // some.
    bool Lines = false;
    // Other than 0, it is a failure whose text the second status panel shows.
    int Result = 0;
    // Expected:
    TNames Enabled = {};
    // The complete set of invisible actions, not only those in Managed, so an action hidden by
    // mistake is noticed too.
    TNames Hidden = {};
    std::string Panel0 = "";
};

// No ECU is plugged in. Each test writes the session's state straight into the form and the shared
// variables, calls Idle and looks at the controls, which allows states that are hard to reach by a
// real connection.
class IdleTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        StartWith({});
        // Kept because Apply can overwrite it with -1, and both later rows and TearDown need the
        // real one.
        port = Form()->FPort;
    }
    void TearDown() override
    {
        // A row may have ended with -1 or with the timer running, so both are put right before the
        // base class takes the session down.
        Form()->FPort = port;
        Form()->InquireTimer->SetEnabled(false);
        // The lines live outside the form and would otherwise reach the next test.
        EngineParam::DataLines.clear();
        SessionTest::TearDown();
    }

    // Writes every input of a state on every call, so nothing of the row before remains. It
    // doesn't run the handler; the caller does that with Idle.
    void Apply(const TState& s)
    {
        Main::TMainForm* f = Form();
        f->FConnected = s.C;
        f->InquireTimer->SetEnabled(s.T);
        f->FDetecting = s.D;
        f->FRecording = s.R;
        // Address and norm belong to the link and the model, not to the form.
        Comm::ECUAddress = s.Address;
        EngineParam::CONorm = s.Norm;
        f->DataGrid->Tag = s.View;
        f->FPort = s.Port ? port : -1;
        EngineParam::DataLines.assign(s.Lines ? 100 : 0, {});
        f->FLastResult = s.Result;
    }

    // Collects the names of the actions for which the given getter returns Value. Passing Enabled
    // or Visible as a pointer to member lets one loop serve both.
    TNames Where(bool (Forms::TAction::*Property)() const, bool Value) const
    {
        TNames names;
        for (Forms::TAction* a : Form()->Actions.Actions())
            if ((a->*Property)() == Value)
                names.insert(a->Name());
        return names;
    }

    int port = -1;
};

TEST_F(IdleTest, CommandStatesFollowTheSession)
{
    const TNames never10 = Only11 + Euro3At11;
    // Some rows differ in a single input to show what decides. With the timer stopped the
    // connection is still reported, since FConnected alone counts there. Recording swaps
    // StartRecording for StopRecording, and recorded lines can be saved even after disconnecting.
    const TState states[] = {
        {.Name = "idle", .Enabled = {"Connection", "ECUDetect", "AdapterTest"}, .Hidden = never10, .Panel0 = ""},
        {.Name = "idle without a port", .Port = false, .Enabled = {"Connection", "ECUDetect"}, .Hidden = never10},
        {.Name = "connecting", .T = true, .Enabled = {"AbortConnection", "ECUDetect", "AdapterTest"}, .Hidden = never10,
         .Panel0 = "Соединение ..."},
        {.Name = "detecting, now at 0x11", .T = true, .D = true, .Address = 0x11, .Norm = 0,
         .Enabled = {"AbortConnection", "ECUDetect", "AdapterTest"},
         .Hidden = Only10 + Relays + Canister + Euro3At11, .Panel0 = "Определение типа ЭБУ ..."},
        {.Name = "connected at 0x10, Россия-83", .C = true, .T = true, .Norm = 1,
         .Enabled = Connected + Only10 + Relays, .Hidden = never10 + Canister, .Panel0 = "Связь установлена"},
        {.Name = "connected at 0x10, Евро-2", .C = true, .T = true,
         .Enabled = Connected + Only10 + Relays + Canister - TNames{"COTrimming"}, .Hidden = never10,
         .Panel0 = "Связь установлена"},
        {.Name = "connected at 0x10, Евро-3", .C = true, .T = true, .Norm = 3,
         .Enabled = Connected + Only10 + Relays + Canister - TNames{"COTrimming"}, .Hidden = never10,
         .Panel0 = "Связь установлена"},
        {.Name = "connected at 0x11, Евро-3", .C = true, .T = true, .Address = 0x11, .Norm = 3,
         .Enabled = Connected + Only11 + Relays + Canister + Euro3At11 - TNames{"ConditionDTC"}, .Hidden = Only10,
         .Panel0 = "Связь установлена"},
        {.Name = "connected at 0x11, Евро-2", .C = true, .T = true, .Address = 0x11,
         .Enabled = Connected + Only11 - TNames{"ConditionDTC"}, .Hidden = Only10 + Relays + Canister + Euro3At11,
         .Panel0 = "Связь установлена"},
        {.Name = "connected, timer stopped", .C = true, .Norm = 1, .Enabled = Connected + Only10 + Relays,
         .Hidden = never10 + Canister, .Panel0 = "Связь установлена"},
        {.Name = "engine parameters open", .C = true, .T = true, .View = Main::gvEngineParams,
         .Enabled = Connected + Only10 + Relays + Canister + TNames{"StartRecording"} - TNames{"COTrimming"},
         .Hidden = never10, .Panel0 = "Связь установлена"},
        {.Name = "recording", .C = true, .T = true, .R = true, .View = Main::gvEngineParams, .Lines = true,
         .Enabled = Connected + Only10 + Relays + Canister + TNames{"StopRecording", "SaveDataLinesToFile"}
                    - TNames{"COTrimming"},
         .Hidden = never10, .Panel0 = "Связь установлена"},
        {.Name = "lines recorded, disconnected", .Lines = true,
         .Enabled = {"Connection", "ECUDetect", "AdapterTest", "SaveDataLinesToFile"}, .Hidden = never10},
    };
    for (const TState& s : states) {
        SCOPED_TRACE(s.Name);
        Apply(s);
        Idle();
        // Taking the disabled ones from Managed leaves the managed actions that are enabled, so a
        // missing name and a surplus one both fail.
        EXPECT_EQ(Managed - Where(&Forms::TAction::Enabled, false), s.Enabled);
        EXPECT_EQ(Where(&Forms::TAction::Visible, false), s.Hidden);
        // The other actions stay enabled for the whole run: the polls and buttons rely on it.
        EXPECT_EQ(Where(&Forms::TAction::Enabled, false) - Managed, TNames{});
        // N18 is a separator in the menu of actuator tests; at 0x11 it goes away.
        EXPECT_EQ(Form()->N18->isVisible(), s.Address != 0x11);
        EXPECT_EQ(Form()->StatusBar->PanelText(0), s.Panel0);
        // isHidden asks for the grid's own flag. isVisible would also depend on whether the main
        // window is on the screen.
        EXPECT_EQ(Form()->DataGrid->isHidden(), !s.C);
    }
}

// The two commands look at different things: the extra information needs a cell marked as a code
// value with a number other than 0, while the card goes with a cell that has text, as the last two
// rows show.
TEST_F(IdleTest, TroubleCodeRowDecidesItsTwoCommands)
{
    struct Case {
        const char* name;
        std::string cell;
        std::intptr_t value;
        // Tells how the stored number is to be read. The 3 in the last row is a record's index, so
        // it must not be taken for a trouble code.
        int kind;
        bool condition;
        bool card;
    } cases[] = {
        {"a code", "P0102", 0x0102, Main::rkCodeValue, true, true},
        {"an empty list's row", "", 0, Main::rkNone, false, false},
        {"a code of value 0", "P0000", 0, Main::rkCodeValue, false, true},
        {"a number of another layout", "P0102", 3, Main::rkRecordIndex, false, true},
    };
    // Address 0x11, because ConditionDTC is hidden at 0x10.
    Apply({.Name = "codes", .C = true, .T = true, .Address = 0x11, .View = Main::gvTroubleCodes});
    Form()->DataGrid->SetRowCount(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form()->DataGrid->SetCells(0, 1, c.cell);
        Form()->DataGrid->SetObjects(0, 1, c.value, c.kind);
        Idle();
        EXPECT_EQ(Form()->ConditionDTC->Enabled(), c.condition);
        EXPECT_EQ(Form()->DiagnosticCard->Enabled(), c.card);
        // The pop-up menu belongs to the view, so even the row of an empty list has it.
        EXPECT_EQ(Form()->DataGrid->PopupMenu(), Form()->DTCPopupMenu);
    }
    // Elsewhere neither, and no pop-up menu.
    Form()->DataGrid->Tag = Main::gvCurrentTroubleCodes;
    Idle();
    EXPECT_FALSE(Form()->ConditionDTC->Enabled());
    // The cell still holds the P0102 for which the card was just offered, so it is the change of
    // view that withdraws it.
    EXPECT_FALSE(Form()->DiagnosticCard->Enabled());
    EXPECT_EQ(Form()->DataGrid->PopupMenu(), nullptr);
}

// The title has to be the same in three places: the application, the main window and the wait box.
// A type without a name, here 5, gives an empty title and not the text for an undetermined type.
TEST_F(IdleTest, TitleNamesTheEcuType)
{
    const std::pair<std::uint8_t, std::string> cases[] = {
        {0, "Программа диагностики (тип ЭБУ не определен)"},
        {1, "Программа диагностики M1.5.4"},
        {2, "Программа диагностики MP7.0H"},
        {3, "Программа диагностики Январь 5"},
        {5, ""},
    };
    for (const auto& [type, title] : cases) {
        SCOPED_TRACE(type);
        Form()->FECUType = type;
        Idle();
        EXPECT_EQ(Forms::Application->Title(), title);
        EXPECT_EQ(Form()->Caption(), title);
        EXPECT_EQ(WaitDlg::WaitForm->Caption(), title);
    }
}

// Three sources compete for the panel: a failed result comes first, then the running idle test,
// then the name of the view. The second row sets all three and gets the error text; the third
// clears the result and gets the test's text.
TEST_F(IdleTest, SecondPanelShowsTheLastResultOrTheView)
{
    struct Case {
        int result;
        bool idleTest;
        int view;
        std::string text;
    } cases[] = {
        {Comm::erNoResponse, false, Main::gvEngineParams, Comm::ResponseErrorText(Comm::erNoResponse)},
        {0x22, true, Main::gvADCChannels, Comm::ResponseErrorText(0x22)},
        {0, true, Main::gvADCChannels, "Выполняется тест регулятора холостого хода ..."},
        {0, false, Main::gvNone, ""},
        {0, false, Main::gvIdentification, "Идентификационные данные"},
        {0, false, Main::gvTroubleCodes, "Коды неисправностей"},
        {0, false, Main::gvEngineParams, "Параметры двигателя"},
        {0, false, Main::gvADCChannels, "Каналы АЦП"},
        {0, false, Main::gvCurrentTroubleCodes, "Текущие неисправности"},
        {0, false, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Form()->FLastResult = c.result;
        Form()->FIdleTestRunning = c.idleTest;
        Form()->DataGrid->Tag = c.view;
        Idle();
        EXPECT_EQ(Form()->StatusBar->PanelText(1), c.text);
    }
}

// The box appears only when four conditions meet: not connected, timer running, setting on and a
// silence of more than 10000 ms. The first row meets them all, and the others each break one.
TEST_F(IdleTest, WaitBoxRule)
{
    struct Case {
        const char* name;
        bool connected;
        int silence;
        bool timer;
        bool setting;
        bool shown;
    } cases[] = {
        {"silent over 10 s while connecting", false, 10001, true, true, true},
        {"exactly 10 s", false, 10000, true, true, false},
        {"connected", true, 20000, true, true, false},
        {"timer stopped", false, 20000, false, true, false},
        {"setting off", false, 20000, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler doesn't hide the box, and the case before left it open, so it has to be
        // closed here for the check to mean anything.
        WaitDlg::WaitForm->Close();
        Form()->FConnected = c.connected;
        Form()->InquireTimer->SetEnabled(c.timer);
        Form()->FShowWaitBox = c.setting;
        Form()->FLinkTime = 1000;
        // The silence is the last request's time less the link's time. With 1000 as the base, the
        // first case gives 11001 - 1000 = 10001, just over the limit, and no test has to wait for
        // it.
        Form()->FLastRequestTime = 1000 + c.silence;
        Idle();
        EXPECT_EQ(WaitDlg::WaitForm->isVisible(), c.shown);
        // The idle handler never hides it.
        WaitDlg::WaitForm->Show();
        // With the box already up, even a state that would not open it must leave it alone.
        Idle();
        EXPECT_TRUE(WaitDlg::WaitForm->isVisible());
    }
}

// Port, ECU type and adapter can be changed only while disconnected. RTS and DTR need the standard
// adapter as well. The two CO choices follow the selected ECU type whether connected or not.
TEST_F(IdleTest, OptionsControlsFollowTheSessionWhileTheDialogIsOpen)
{
    Options::TOptionsForm* o = Options::OptionsForm;
    struct Case {
        const char* name;
        bool connected;
        bool normalAdapter;
        bool mp7;
        bool port;  // PortName, ECUTypes, NormalAdapter
        bool lines; // RTS, DTR
    } cases[] = {
        {"disconnected, standard adapter, M1.5.4", false, true, false, true, true},
        {"disconnected, RTS adapter, MP7.0H", false, false, true, true, false},
        {"connected", true, true, true, false, false},
    };
    // The handler updates these controls only while the dialog is visible, so it has to be open
    // before the first case.
    o->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form()->FConnected = c.connected;
        // The rules read the dialog's own boxes, not the saved settings, so the case is set up by
        // ticking them.
        o->NormalAdapter->SetChecked(c.normalAdapter);
        (c.mp7 ? o->BoschMP7 : o->BoschM154)->SetChecked(true);
        Idle();
        EXPECT_EQ(o->PortName->isEnabled(), c.port);
        EXPECT_EQ(o->ECUTypes->isEnabled(), c.port);
        EXPECT_EQ(o->NormalAdapter->isEnabled(), c.port);
        EXPECT_EQ(o->RTS->isEnabled(), c.lines);
        EXPECT_EQ(o->DTR->isEnabled(), c.lines);
        EXPECT_EQ(o->COEvro3->isEnabled(), c.mp7);
        EXPECT_EQ(o->CORus->isEnabled(), !c.mp7);
    }
    o->Close();
    // Hidden, the dialog is left as it is.
    Form()->FConnected = false;
    Idle();
    // The last case left it disabled while connected. An update after disconnecting would enable
    // it, so a value still false shows that the hidden dialog was skipped.
    EXPECT_FALSE(o->PortName->isEnabled());
}

// Counts what would reach the screen.
class ScreenEvents : public QObject {
public:
    int count = 0;

protected:
    // Installed on the application object, the filter sees the events of every widget and action,
    // so one counter covers both windows. The listed types are those that repaint, lay out again
    // or change a state the user sees.
    bool eventFilter(QObject*, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::Paint:
        case QEvent::LayoutRequest:
        case QEvent::ActionChanged:
        case QEvent::EnabledChange:
        case QEvent::WindowTitleChange:
        case QEvent::Show:
        case QEvent::Hide: ++count; break;
        default: break;
        }
        // False lets the event go on to its receiver. True would swallow it, and the windows would
        // no longer behave as in normal use.
        return false;
    }
};

// The handler runs over and over, so setting a property to the value it already has must not cause
// a repaint. Each state is allowed to settle first, and only then are events counted.
TEST_F(IdleTest, AnIdleCallThatFindsNothingNewSendsNothingToTheScreen)
{
    const TState states[] = {
        {.Name = "idle"},
        {.Name = "connected at 0x11 with trouble codes", .C = true, .Address = 0x11, .Norm = 3, .View = Main::gvTroubleCodes},
        {.Name = "a failed request", .C = true, .View = Main::gvEngineParams, .Result = Comm::erNoResponse},
    };
    // Both windows have to be visible, for hidden ones get no paint events and the count would be
    // 0 whatever the handler did.
    Form()->show();
    Options::OptionsForm->Show();
    for (const TState& s : states) {
        SCOPED_TRACE(s.Name);
        Apply(s);
        // The new state reaches the screen, which takes the loop a few passes.
        for (int i = 0; i < 3; ++i) {
            Idle();
            QCoreApplication::processEvents();
        }
        // Created only after the state has settled and anew for each state, so the expected
        // changes are not counted.
        ScreenEvents events;
        qApp->installEventFilter(&events);
        for (int i = 0; i < 3; ++i) {
            Idle();
            // Repaints and layout requests are posted, so they would go uncounted if the loop
            // didn't deliver them here.
            QCoreApplication::processEvents();
        }
        // Taken off before the next state is applied, as its changes are meant to reach the
        // screen.
        qApp->removeEventFilter(&events);
        EXPECT_EQ(events.count, 0);
    }
    Options::OptionsForm->Close();
}

}  // namespace
