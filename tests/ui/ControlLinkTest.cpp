// The link lost while the I/O control dialog, the idle-speed dialog or the idle-regulator test
// holds the pending action: whatever the ECU answers to the hand-back, the session is opened
// again and the open view polls again.
#include <functional>

#include "tests/ui/ControlFixture.h"
#include "ui/IOControlDlg.h"
#include "ui/IdleSpeed.h"

namespace {

using Sim::Bytes;
using Sim::TVariant;

enum class TLink { Kept, Lost, LostBackRefusing };

const char* NameOf(TLink Link)
{
    return Link == TLink::Kept ? "link kept" : Link == TLink::Lost ? "link lost" : "link lost, hand-back refused";
}

class ControlLinkTest : public ControlTest {
protected:
    // Unless the link is kept: the ECU falls silent, Until ticks until the link is declared
    // lost, and for LostBackRefusing the ECU answers again but refuses the requests that begin
    // with HandBack.
    void LoseLink(TLink Link, const Bytes& HandBack, const std::function<void()>& Until)
    {
        if (Link == TLink::Kept)
            return;
        ecu->SetSilent(true);
        Until();
        EXPECT_FALSE(Form()->FConnected);
        if (Link == TLink::LostBackRefusing) {
            ecu->SetSilent(false);
            ecu->Refuse(HandBack, 0x22);
        }
    }

    void InDialog(QDialog* Dialog, TLink Link, const Bytes& HandBack)
    {
        WhenShown(Dialog, [=, this] {
            Tick();
            LoseLink(Link, HandBack, [=, this] { TickUntilClosed(Dialog); });
        });
    }
};

TEST_F(ControlLinkTest, SessionComesBackAfterALinkLostUnderADialogOrTheIdleRegulatorTest)
{
    struct Command {
        const char* Name;
        TVariant Variant;
        std::function<void(TLink)> Run;
    } commands[] = {
        {"I/O control", TVariant::M154,
         [this](TLink link) {
             InDialog(IOControlDlg::IOForm, link, {0x30, 0x01, 0x00});
             Form()->Injector1test->Execute();
         }},
        {"engine speed", TVariant::M154,
         [this](TLink link) {
             ecu->SetEngineRunning(true);
             InDialog(IdleSpeed::IdleForm, link, {0x30, 0x42});
             Form()->EngineSpeedTest->Execute();
         }},
        {"idle air", TVariant::M154,
         [this](TLink link) {
             InDialog(IdleSpeed::IdleForm, link, {0x30, 0x41});
             Form()->IdleMotorControl->Execute();
         }},
        // The test's hand-back is not sent once the link has fallen: the ECU's session, and the
        // test with it, is gone.
        {"idle-regulator test", TVariant::MP70H,
         [this](TLink link) {
             ecu->IdleRegulatorTest = {37, {10, 20, 30, 37}};
             Form()->IdleRegTest->Execute();
             Tick();
             LoseLink(link, {0x30, 0x31, 0x00}, [this] {
                 for (int i = 0; i < 100 && Form()->FConnected; ++i)
                     Tick();
             });
             for (int i = 0; i < 10 && Form()->FIdleTestRunning; ++i)
                 Tick();
             EXPECT_TRUE(link != TLink::Kept || !messages.empty()) << "the test did not end";
         }},
    };
    for (const Command& c : commands) {
        for (TLink link : {TLink::Kept, TLink::Lost, TLink::LostBackRefusing}) {
            SCOPED_TRACE(testing::Message() << c.Name << ", " << NameOf(link));
            Session(c.Variant);
            Form()->InquireEngineParams->Execute();
            ASSERT_EQ(Form()->FNextAction, Form()->ReadDataByLocalID);
            c.Run(link);
            EXPECT_FALSE(Form()->FIdleTestRunning);

            // The ECU answers again: a few ticks open the session anew, the next one polls.
            ecu->SetSilent(false);
            for (int i = 0; i < 10 && !Form()->FConnected; ++i)
                Tick();
            EXPECT_TRUE(Form()->FConnected);
            ecu->ClearLog();
            Tick();
            EXPECT_EQ(Form()->FNextAction, Form()->ReadDataByLocalID);
            EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x21, 0x01}}));
        }
    }
}

}  // namespace
