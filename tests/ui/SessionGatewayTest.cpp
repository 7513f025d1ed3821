// The gateway of every request: spacing at address 0x10, the link bookkeeping, port failures.
#include "tests/ui/ProgramFixture.h"

#include <limits>

#include "link/Comm.h"
#include "ui/CODlg.h"

namespace {

class SessionGatewayTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
        PlugECU(Sim::TVariant::M154);
        Connect();
    }

    int Send(Comm::TBuffer request)
    {
        Form()->ExecuteRequest(request);
        return Form()->FLastResult;
    }
};

TEST_F(SessionGatewayTest, KeepsThreeHundredMillisecondsBetweenExchangesAtAddress10)
{
    Main::TMainForm* form = Form();
    Clock::Millis end = form->FLastRequestTime;
    ASSERT_EQ(Send({0x3E, 0x01}), Comm::erOk);
    // The request's first byte goes out no earlier than 300 ms after the previous exchange.
    const auto writes = line->Events(Sim::TKind::Write);
    EXPECT_GE(writes[writes.size() - 4].Time - end, 300);
    EXPECT_TRUE(form->InquireTimer->Enabled());
}

TEST_F(SessionGatewayTest, SilenceDropsTheSessionOnlyAfterTheLinkTimeout)
{
    Main::TMainForm* form = Form();
    form->FNextAction = form->ReadDataByLocalID;
    ecu->SetSilent(true);
    ASSERT_EQ(Send({0x21, 0x01}), Comm::erNoResponse);
    Clock::Millis first = form->FLinkTime;
    EXPECT_EQ(first, form->FLastRequestTime);
    EXPECT_EQ(form->FFailCount, 1);
    while (line->Now() - first < 4500) {
        Send({0x21, 0x01});
        ASSERT_TRUE(form->FConnected) << "at " << line->Now() - first << " ms";
    }
    EXPECT_EQ(form->FNextAction, form->ReadDataByLocalID);
    while (form->FConnected)
        Send({0x21, 0x01});
    EXPECT_GE(form->NoResponseTime(), 5000);
    EXPECT_LT(form->NoResponseTime(), 5000 + 700);
    EXPECT_EQ(form->FNextAction, form->StartCommunication);
}

TEST_F(SessionGatewayTest, AnAnswerAfterFailuresRestartsTheSilenceMeasure)
{
    Main::TMainForm* form = Form();
    ecu->SetSilent(true);
    Send({0x3E, 0x01});
    Send({0x3E, 0x01});
    ecu->SetSilent(false);
    ASSERT_EQ(Send({0x3E, 0x01}), Comm::erOk);
    EXPECT_EQ(form->FFailCount, 0);
    EXPECT_EQ(form->FLinkTime, form->FLastRequestTime);
}

TEST_F(SessionGatewayTest, LosingTheLinkClosesTheDialogsThatPoll)
{
    Main::TMainForm* form = Form();
    form->FConnected = false;  // as while connecting: any unanswered exchange counts as lost
    ecu->SetSilent(true);
    CODlg::COForm->Show();
    Send({0x3E, 0x01});
    EXPECT_FALSE(CODlg::COForm->isVisible());
    EXPECT_EQ(form->FNextAction, form->StartCommunication);
}

TEST_F(SessionGatewayTest, DetectionTogglesTheAddressOnEveryUnansweredExchange)
{
    Main::TMainForm* form = Form();
    form->FDetecting = true;
    ecu->SetSilent(true);
    Send({0x3E, 0x01});
    EXPECT_EQ(Comm::ECUAddress, 0x11);
    Send({0x3E});
    EXPECT_EQ(Comm::ECUAddress, 0x10);
    ecu->SetSilent(false);
    // A negative answer is no answer to the link bookkeeping's search either way.
    ecu->SetNegative(0x12, 0x3E);
    Send({0x3E, 0x01});
    EXPECT_EQ(Comm::ECUAddress, 0x10);
    EXPECT_TRUE(form->FDetecting);
}

TEST_F(SessionGatewayTest, SilenceAcrossMidnightCountsItsRealLength)
{
    Main::TMainForm* form = Form();
    ecu->SetSessionTimeout(false);
    // 23:59:58 as milliseconds of the day; the clock goes on past 24:00 without a jump.
    line->Clock().AdvanceTo(86398000 - 110);  // an unanswered exchange takes 110 ms
    ecu->SetSilent(true);
    Send({0x3E, 0x01});
    ASSERT_EQ(form->FLinkTime, 86398000);
    line->Clock().AdvanceTo(form->FLinkTime + 3000 - 110);  // the exchange ends 3 s after it
    Send({0x3E, 0x01});
    EXPECT_EQ(form->FLastRequestTime % 86400000, 1000);
    EXPECT_EQ(form->NoResponseTime(), 3000);
    EXPECT_TRUE(form->FConnected);
}

TEST_F(SessionGatewayTest, SilenceIsNeverNegativeNorBeyondItsRange)
{
    Main::TMainForm* form = Form();
    // The wait button pressed long after the last exchange (the line was busy meanwhile).
    form->FLinkTime = form->FLastRequestTime + 60000;
    EXPECT_EQ(form->NoResponseTime(), 0);
    // A reference never set, on a machine up for months.
    form->FLinkTime = 0;
    form->FLastRequestTime = Clock::Millis{1} << 40;
    EXPECT_EQ(form->NoResponseTime(), std::numeric_limits<int>::max());
}

TEST_F(SessionGatewayTest, APortFailureResetsTheSessionAndPassesOn)
{
    Main::TMainForm* form = Form();
    form->DataGrid->Tag = Main::gvEngineParams;
    line->Fail(Sim::TOp::Write);
    Comm::TBuffer request{0x21, 0x01};
    EXPECT_THROW(form->ExecuteRequest(request), Exception);
    EXPECT_TRUE(request.empty());
    EXPECT_FALSE(form->FConnected);
    EXPECT_FALSE(form->InquireTimer->Enabled());
    EXPECT_EQ(form->DataGrid->Tag, Main::gvNone);
    EXPECT_EQ(form->FLastResult, 0);
}

}  // namespace
