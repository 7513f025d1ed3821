// Actuator tests: the routine requests at address 0x11, the I/O control dialog at address 0x10,
// the engine and lock guards.
#include <optional>

#include "platform/forms/Application.h"
#include "tests/ui/ControlFixture.h"
#include "ui/IOControlDlg.h"

namespace {

using Sim::Bytes;
using Sim::TVariant;
using Main::TMainForm;

// An answer to 21 id whose data hold R[0] (the echoed id) to R[Count - 1], all but R[0] Fill.
Bytes LocalData(std::uint8_t Id, std::size_t Count, std::uint8_t Fill)
{
    // Entry R[i] stands at answer[i + 1], behind the service byte. LocalData(0x01, 3, 0x00) gives
    // 61 01 00 00, which ends at R[2]. Count must be at least 1 to hold the id.
    Bytes answer(1 + Count, Fill);
    answer[0] = 0x61;
    answer[1] = Id;
    return answer;
}

const char* const LockedText = "Контроллер заблокирован. Управление исполнительными механизмами невозможно.";

// Runs the actuator commands against a simulated controller and compares the exact list of
// requests, the messages and the action left for the next tick. Session prepares the controller
// for a case. At address 0x11 a command sends a routine request and is done; at 0x10 it opens the
// dialog, whose buttons and timer keep sending until it is closed. Where a guard applies, its
// question to the controller comes before either.
class ActuatorTest : public ControlTest {
protected:
    IOControlDlg::TIOForm* Dialog() const { return IOControlDlg::IOForm; }
};

TEST_F(ActuatorTest, RoutinePathAtAddress11SendsOneRoutineRequest)
{
    // Requests is the complete list in order. A leading 21 01 is the engine check, made here for
    // the ignition coils and the fuel pump but not for the injectors or the other relays.
    struct Case {
        Forms::TAction* TMainForm::*Action;
        std::uint8_t Norm;
        std::vector<Bytes> Requests;
    } cases[] = {
        {&TMainForm::Injector1test, 2, {{0x31, 0x10, 0x17}}},
        {&TMainForm::Injector2test, 2, {{0x31, 0x10, 0x35}}},
        {&TMainForm::Injector3test, 2, {{0x31, 0x10, 0x16}}},
        {&TMainForm::Injector4test, 2, {{0x31, 0x10, 0x34}}},
        {&TMainForm::Ignition14, 2, {{0x21, 0x01}, {0x31, 0x10, 0x01, 0x10, 0x05}}},
        {&TMainForm::Ignition23, 2, {{0x21, 0x01}, {0x31, 0x10, 0x21, 0x10, 0x05}}},
        {&TMainForm::FuelPumpRelay, 3, {{0x21, 0x01}, {0x31, 0x10, 0x03, 0x64, 0x32}}},
        {&TMainForm::CoolingSytemFanRelay, 3, {{0x31, 0x10, 0x46, 0x64, 0x32}}},
        {&TMainForm::AirConditionRelay, 3, {{0x31, 0x10, 0x23, 0x64, 0x32}}},
        {&TMainForm::CanisterPurgeValve, 3, {{0x31, 0x10, 0x05, 0x64, 0x32}}},
        {&TMainForm::RelayCoolingFan2, 3, {{0x31, 0x10, 0x06, 0x64, 0x32}}},
        {&TMainForm::EGRValve, 3, {{0x31, 0x10, 0x25, 0x64, 0x32}}},
        // Without the condition of their routine these two have nothing to do.
        {&TMainForm::RelayCoolingFan2, 2, {}},
        {&TMainForm::EGRValve, 2, {}},
    };
    for (const Case& c : cases) {
        Session(TVariant::MP70H, c.Norm);
        Forms::TAction* action = Form()->*c.Action;
        SCOPED_TRACE(action->Name() + " norm " + std::to_string(c.Norm));
        // Set up before the command runs, so that a dialog opened by mistake is reported.
        WhenShown(Dialog(), [] { ADD_FAILURE() << "no dialog at address 0x11"; });
        // The handler's own rule, also where the command is not offered.
        action->OnExecute(action);
        EXPECT_EQ(Sent(), c.Requests);
        EXPECT_TRUE(messages.empty());
        // The routine path leaves the periodic action alone, since no dialog has to be polled.
        EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);
    }
}

TEST_F(ActuatorTest, RoutineResultIsNotExamined)
{
    // The first argument is the refusal code, the second the service refused: the routine request
    // is answered with 0x22.
    Session(TVariant::MP70H).SetNegative(0x22, 0x31);
    Form()->Injector3test->Execute();
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x31, 0x10, 0x16}}));
    // The code is kept in FLastResult and goes no further: no message, and the connection stays,
    // because a refusal is still an answer.
    EXPECT_EQ(Form()->FLastResult, 0x22);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(Form()->FConnected);
}

TEST_F(ActuatorTest, EngineRunningRefusesTheGuardedTests)
{
    struct Case {
        TVariant Variant;
        Forms::TAction* TMainForm::*Action;
        const char* Text;
    } cases[] = {
        {TVariant::M154, &TMainForm::Ignition14, "Тест катушек зажигания выполняется\n\rна неработающем двигателе."},
        {TVariant::M154, &TMainForm::Ignition23, "Тест катушек зажигания выполняется\n\rна неработающем двигателе."},
        {TVariant::J5, &TMainForm::FuelPumpRelay, "Управление реле бензонасоса выполняется\n\rна неработающем двигателе."},
        {TVariant::MP70H, &TMainForm::Ignition14, "Тест катушек зажигания выполняется\n\rна неработающем двигателе."},
        {TVariant::MP70H, &TMainForm::FuelPumpRelay, "Управление реле бензонасоса выполняется\n\rна неработающем двигателе."},
    };
    for (const Case& c : cases) {
        Session(c.Variant, EngineParam::cnEuro3).SetEngineRunning(true);
        // Each case must count its own message alone, without those of the case before.
        messages.clear();
        SCOPED_TRACE((Form()->*c.Action)->Name());
        WhenShown(Dialog(), [] { ADD_FAILURE() << "the dialog opened"; });
        (Form()->*c.Action)->Execute();
        // The list ends with the engine question: neither the lock question 21 A0 nor any control
        // request follows a refusal.
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x21, 0x01}}));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Text, c.Text);
        EXPECT_EQ(messages[0].Icon, Forms::TMsgIcon::Information);
        EXPECT_EQ(messages[0].Buttons, Forms::TMsgButtons::OK);
        EXPECT_EQ(messages[0].Caption, Forms::Application->Title());
    }
}

TEST_F(ActuatorTest, DialogPathAtAddress10ControlsTheOutputAndHandsItBack)
{
    // Id is the number that stands in each 0x30 request for this output; EngineCheck tells whether
    // 21 01 is asked first.
    struct Case {
        Forms::TAction* TMainForm::*Action;
        std::uint8_t Id;
        std::string Name;
        bool EngineCheck;
    } cases[] = {
        {&TMainForm::Injector1test, 1, "Форсунка 1", false},
        {&TMainForm::Injector2test, 2, "Форсунка 2", false},
        {&TMainForm::Injector3test, 3, "Форсунка 3", false},
        {&TMainForm::Injector4test, 4, "Форсунка 4", false},
        {&TMainForm::Ignition14, 5, "Катушка зажигания 1-4", true},
        {&TMainForm::Ignition23, 6, "Катушка зажигания 2-3", true},
        {&TMainForm::FuelPumpRelay, 9, "Реле бензонасоса", true},
        {&TMainForm::CoolingSytemFanRelay, 10, "Вентилятор радиатора", false},
        {&TMainForm::AirConditionRelay, 11, "Кондиционер", false},
        {&TMainForm::MalfunctionIndicationLamp, 12, "Контрольная лампа", false},
        {&TMainForm::CanisterPurgeValve, 13, "Клапан адсорбера", false},
    };
    for (const Case& c : cases) {
        Session(TVariant::M154);
        Forms::TAction* action = Form()->*c.Action;
        SCOPED_TRACE(action->Name());
        Form()->FNextAction = Form()->ReadDataByLocalID;  // as with the engine-parameter view open
        bool shown = false;
        // The steps run while the dialog is open, inside Execute, so they must be registered
        // beforehand. The flag proves that they ran at all.
        WhenShown(Dialog(), [&] {
            shown = true;
            auto* d = Dialog();
            EXPECT_EQ(d->IOname->Caption(), c.Name);
            // While the dialog is open the timer asks for the output's state; the former action is
            // put aside until it closes.
            EXPECT_EQ(Form()->FNextAction, Form()->ReportCurrentState);
            // The three actions learn which output they work on from their Tag, so all of them
            // must carry the id before the first tick or click.
            for (auto* a : {Form()->StateOn, Form()->StateOff, Form()->ReportCurrentState})
                EXPECT_EQ(a->Tag, c.Id);
            EXPECT_EQ(d->ButtonOn->text().toStdString(), "Включить");
            EXPECT_EQ(d->ButtonOff->text().toStdString(), "Выключить");
            Tick();
            EXPECT_EQ(d->CurrentState->Caption(), "Выкл.");
            d->ButtonOn->click();
            // The caption changes with the click itself, before the next tick asks for the state.
            EXPECT_EQ(d->CurrentState->Caption(), "Вкл.");
            // Controlled gives null while the controller has the output to itself and the forced
            // value while the tester holds it.
            ASSERT_NE(ecu->Controlled(c.Id), nullptr);
            EXPECT_EQ(*ecu->Controlled(c.Id), Bytes{0x01});
            Tick();
            EXPECT_EQ(d->CurrentState->Caption(), "Вкл.");
            d->ButtonOff->click();
            EXPECT_EQ(d->CurrentState->Caption(), "Выкл.");
            // Switched on again before closing, so that control is handed back from an output that
            // is really held.
            d->ButtonOn->click();
            d->Button4->click();
        });
        action->Execute();
        EXPECT_TRUE(shown);
        std::vector<Bytes> expected;
        if (c.EngineCheck)
            expected.push_back({0x21, 0x01});
        // In the order of the steps: lock question, state on the first tick, on, state on the
        // second tick, off, on, and finally 30 id 00, which returns control. For injector 1 the
        // "on" request is 30 01 06 01.
        expected.insert(expected.end(), {{0x21, 0xA0},
                                         {0x30, c.Id, 0x01},
                                         {0x30, c.Id, 0x06, 0x01},
                                         {0x30, c.Id, 0x01},
                                         {0x30, c.Id, 0x06, 0x00},
                                         {0x30, c.Id, 0x06, 0x01},
                                         {0x30, c.Id, 0x00}});
        EXPECT_EQ(Sent(), expected);
        EXPECT_EQ(ecu->Controlled(c.Id), nullptr) << "the output is still held";
        EXPECT_EQ(Form()->FNextAction, Form()->ReadDataByLocalID);
        EXPECT_FALSE(Dialog()->isVisible());
    }
}

TEST_F(ActuatorTest, LockedECUOpensNoDialog)
{
    Session(TVariant::M154).SetLocked(true);
    WhenShown(Dialog(), [] { ADD_FAILURE() << "the dialog opened"; });
    Form()->Ignition14->Execute();
    // The engine is asked first and is at rest, so the lock question follows; its answer stops the
    // command before any 0x30 request.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x21, 0x01}, {0x21, 0xA0}}));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{LockedText});
    EXPECT_EQ(messages[0].Icon, Forms::TMsgIcon::Information);
    EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);
}

TEST_F(ActuatorTest, GuardsReadTheirBitsAndTakeAFailedOrShortAnswerAsNo)
{
    // Live replaces the answer to 21 01 and Lock the one to 21 A0; left empty, the controller
    // answers from its own state. In the short cases the controller is set to running and locked,
    // so a "no" can come only from the missing byte.
    struct Case {
        TVariant Variant;
        bool Running, Locked;
        std::optional<Bytes> Live, Lock;  // raw answers in place of the ECU's own
        bool Negative;
        bool WantRunning, WantLocked;
    } cases[] = {
        {TVariant::M154, false, false, {}, {}, false, false, false},
        {TVariant::M154, true, true, {}, {}, false, true, true},
        {TVariant::MP70H, false, false, {}, {}, false, false, false},
        {TVariant::MP70H, true, true, {}, {}, false, true, true},
        // Refused: an engine at rest and an unlocked ECU.
        {TVariant::M154, true, true, {}, {}, true, false, false},
        {TVariant::MP70H, true, true, {}, {}, true, false, false},
        // One byte short of what the guards read (R[3], R[1]; R[20], R[33]).
        {TVariant::M154, true, true, LocalData(0x01, 3, 0x00), LocalData(0xA0, 1, 0xFF), false, false, false},
        {TVariant::MP70H, true, true, LocalData(0x01, 20, 0x50), {}, false, false, false},
        {TVariant::MP70H, true, true, LocalData(0x01, 33, 0xFF), {}, false, true, false},
    };
    for (const Case& c : cases) {
        Sim::VirtualECU& e = Session(c.Variant);
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        e.SetEngineRunning(c.Running);
        e.SetLocked(c.Locked);
        // A raw answer takes the place of the state set just above, which is why the cases can
        // contradict it. In the last one R[0] to R[32] are present: R[20] says running, while
        // R[33] is missing and the lock reads as no.
        if (c.Live)
            e.SetAnswer({0x21, 0x01}, *c.Live);
        if (c.Lock)
            e.SetAnswer({0x21, 0xA0}, *c.Lock);
        // Both questions use service 0x21, so one refusal covers them both.
        if (c.Negative)
            e.SetNegative(0x22, 0x21);
        EXPECT_EQ(Form()->IsEngineRunning(), c.WantRunning);
        EXPECT_EQ(Form()->IsECULocked(), c.WantLocked);
        // At address 0x11 the lock is read from the same block as the engine state, at 0x10 from a
        // block of its own.
        Bytes lockRequest{0x21, static_cast<std::uint8_t>(c.Variant == TVariant::MP70H ? 0x01 : 0xA0)};
        // For MP70H the list holds 21 01 twice: each guard asks again and does not reuse the
        // other's answer.
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x21, 0x01}, lockRequest}));
    }
}

TEST_F(ActuatorTest, StateTextFollowsTheAnsweredState)
{
    // The byte after the echoed id and control parameter decides: 0x01 is on, 0x00 and 0x02 are
    // off.
    struct Case {
        std::optional<Bytes> Answer;  // to 30 01 01
        std::string Caption;
    } cases[] = {
        {Bytes{0x70, 0x01, 0x01, 0x01}, "Вкл."},
        {Bytes{0x70, 0x01, 0x01, 0x02}, "Выкл."},
        {Bytes{0x70, 0x01, 0x01, 0x00}, "Выкл."},
        // A short answer and a refusal leave the text as it was.
        {Bytes{0x70, 0x01, 0x01}, "вкл."},
        {Bytes{0x7F, 0x30, 0x22}, "вкл."},
    };
    for (const Case& c : cases) {
        Session(TVariant::M154).SetAnswer({0x30, 0x01, 0x01}, *c.Answer);
        // The lower-case text differs from both captions the program writes, so a caption left
        // alone can be told from one written again.
        Dialog()->CurrentState->SetCaption("вкл.");
        // 0x0101 cut to its low byte is 0x01, which gives the request 30 01 01.
        Form()->ReportCurrentState->Tag = 0x0101;  // the low byte counts
        Form()->ReportCurrentState->Execute();
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x30, 0x01, 0x01}}));
        EXPECT_EQ(Dialog()->CurrentState->Caption(), c.Caption);
    }
}

TEST_F(ActuatorTest, LinkLostInTheDialogClosesItAndLeavesTheConnectionAttemptPending)
{
    Session(TVariant::M154);
    WhenShown(Dialog(), [&] {
        ecu->SetSilent(true);
        // The polls go unanswered until the link is given up and the dialog closes by itself;
        // nobody presses its button.
        TickUntilClosed(Dialog());
    });
    Form()->Injector2test->Execute();
    EXPECT_FALSE(Form()->FConnected);
    // The former action came back first; the unanswered return of control made the connection
    // attempt pending after it.
    EXPECT_EQ(Sent().back(), (Bytes{0x30, 0x02, 0x00}));
    EXPECT_EQ(Form()->FNextAction, Form()->StartCommunication);
}

}  // namespace
