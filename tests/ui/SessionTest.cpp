// The session on the simulated line: connecting at both addresses, address detection, link
// supervision, the busy line, the wait box, ending and aborting, port failures, and the view
// that a reconnection resumes.
#include <QApplication>
#include <QTest>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "platform/forms/Help.h"
#include "tests/ui/SessionFixture.h"
#include "ui/CODlg.h"
#include "ui/IOControlDlg.h"
#include "ui/IdleSpeed.h"
#include "ui/WaitDlg.h"
#include "ui/WriteDataDlg.h"

namespace {

using Sim::Bytes;

const Bytes Identification{0x1A, 0x80};

// The clock as the program sees it, with a look at every pause the program takes.
class SleepWatch final : public Clock::Source {
public:
    SleepWatch(Sim::VirtualClock& Line, std::function<void(Clock::Millis)> OnSleep)
        : clock_(Line), onSleep_(std::move(OnSleep))
    {
        Clock::SetSource(this);
    }
    ~SleepWatch() override { Clock::SetSource(&clock_); }
    Clock::Millis Now() override { return clock_.Now(); }
    void Sleep(Clock::Millis ms) override
    {
        onSleep_(ms);
        clock_.Sleep(ms);
    }

private:
    Sim::VirtualClock& clock_;
    std::function<void(Clock::Millis)> onSleep_;
};

TEST_F(SessionTest, ConnectsAt10AndReadsTheIdentification)
{
    StartWith({{"ECUType", 1}, {"CONorm", 2}});
    PlugECU(Sim::TVariant::M154);
    ASSERT_TRUE(Form()->Connection->Execute());
    EXPECT_TRUE(Form()->InquireTimer->Enabled());
    EXPECT_EQ(Form()->FNextAction, Form()->StartCommunication);
    EXPECT_FALSE(Form()->FDetecting);
    Idle();
    EXPECT_EQ(Form()->StatusBar->PanelText(0), "Соединение ...");
    EXPECT_FALSE(Form()->Connection->Enabled());
    EXPECT_TRUE(Form()->AbortConnection->Enabled());

    Tick();
    EXPECT_TRUE(Form()->FConnected);
    EXPECT_EQ(line->Pulses().size(), 1u);
    EXPECT_EQ(RequestsSince(0), (std::vector<Bytes>{{0x81}, Identification, {0x21, 0xA1}, {0x21, 0xA2},
                                                     {0x21, 0xA3}, {0x21, 0x01}}));
    EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);
    EXPECT_EQ(Form()->DataGrid->Tag, Main::gvIdentification);
    EXPECT_TRUE(Form()->InquireTimer->Enabled());
    EXPECT_EQ(Form()->InquireTimer->Interval(), 300);
    Idle();
    EXPECT_EQ(Form()->StatusBar->PanelText(0), "Связь установлена");
    EXPECT_EQ(Form()->StatusBar->PanelText(1), "Идентификационные данные");
    EXPECT_FALSE(Form()->DataGrid->isHidden());
    EXPECT_TRUE(messages.empty());

    Tick();
    EXPECT_EQ(ecu->Requests().back(), (Bytes{0x3E, 0x01}));
}

TEST_F(SessionTest, ConnectsAt11WithTheTimingRequestFiftyMillisecondsLater)
{
    StartWith({{"ECUType", 2}, {"CONorm", 2}, {"InquireInterval", 100}});
    PlugECU(Sim::TVariant::MP70H);
    Form()->Connection->Execute();
    Tick();
    ASSERT_TRUE(Form()->FConnected);
    EXPECT_EQ(RequestsSince(0), (std::vector<Bytes>{{0x81}, {0x83, 0x03, 0x00, 0x50, 0x01, 0x14, 0x00}, Identification}));
    // The second exchange starts 50 ms after the end of the first.
    EXPECT_EQ(GapsBeforeExchanges().at(2), 50);
    EXPECT_EQ(ecu->SessionTimeout(), 0x14 * 250);
    EXPECT_EQ(Form()->InquireTimer->Interval(), 100);  // no minimum at 0x11
    Tick();
    EXPECT_EQ(ecu->Requests().back(), (Bytes{0x3E}));
}

TEST_F(SessionTest, FailedTimingRequestLeavesTheAttemptPending)
{
    StartWith({{"ECUType", 2}, {"CONorm", 2}});
    PlugECU(Sim::TVariant::MP70H).SetNegative(0x12, 0x83);
    Form()->Connection->Execute();
    Tick();
    EXPECT_TRUE(Form()->FConnected);
    EXPECT_EQ(Form()->FLastResult, 0x12);
    EXPECT_EQ(Form()->FNextAction, Form()->StartCommunication);
    EXPECT_EQ(ecu->Requests().size(), 2u);  // no identification
    ecu->ClearFaults();
    Tick();
    EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);
    EXPECT_EQ(ecu->Requests().back(), Identification);
}

TEST_F(SessionTest, DetectionAlternatesUntilAnAddressAnswers)
{
    StartWith({});
    PlugECU(Sim::TVariant::MP70H).SetSilent(true);
    Form()->Connection->Execute();  // type 0: detection
    EXPECT_TRUE(Form()->FDetecting);
    EXPECT_EQ(Comm::ECUAddress, 0x10);
    Idle();
    EXPECT_EQ(Form()->StatusBar->PanelText(0), "Определение типа ЭБУ ...");
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(Targets(), (std::vector<std::uint8_t>{0x10, 0x11, 0x10, 0x11}));
    EXPECT_EQ(Comm::ECUAddress, 0x10);
    EXPECT_TRUE(Form()->FDetecting);
    EXPECT_FALSE(Form()->FConnected);

    ecu->SetSilent(false);
    Tick();  // 0x10 again: no answer
    EXPECT_EQ(Comm::ECUAddress, 0x11);
    Tick();
    ASSERT_TRUE(Form()->FConnected);
    EXPECT_FALSE(Form()->FDetecting);
    EXPECT_EQ(Comm::ECUAddress, 0x11);
    // The identification read after it names the type and the norm; the tables follow the
    // address that answered.
    EXPECT_EQ(Form()->FECUType, Main::etBoschMP7);
    EXPECT_EQ(EngineParam::CONorm, EngineParam::cnEuro2);
    const EngineParam::TParamArray detected = EngineParam::Params;
    EngineParam::BuildParameterTables();
    ASSERT_EQ(detected.size(), EngineParam::Params.size());
    for (std::size_t i = 0; i < detected.size(); ++i)
        EXPECT_EQ(detected[i].Name, EngineParam::Params[i].Name);
    EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);
}

TEST_F(SessionTest, DetectionStopsAtTheFirstAddressThatAnswers)
{
    StartWith({{"CONorm", 0}});
    PlugECU(Sim::TVariant::J5);
    Form()->Connection->Execute();
    Tick();
    ASSERT_TRUE(Form()->FConnected);
    EXPECT_EQ(Targets().front(), 0x10);
    EXPECT_EQ(Comm::ECUAddress, 0x10);
    EXPECT_EQ(Form()->FECUType, Main::etJanuary5);
    EXPECT_EQ(EngineParam::CONorm, EngineParam::cnRussia83);
}

TEST_F(SessionTest, PollingAt10KeepsThreeHundredMillisecondsWhateverTheInterval)
{
    StartWith({{"ECUType", 1}, {"CONorm", 2}});
    PlugECU(Sim::TVariant::M154);
    Connect();
    Form()->InquireTimer->SetInterval(1);  // as left by a detection that began at 0x11
    const std::size_t before = GapsBeforeExchanges().size();
    for (int i = 0; i < 5; ++i)
        Tick();
    const std::vector<Clock::Millis> gaps = GapsBeforeExchanges();
    ASSERT_EQ(gaps.size(), before + 5);
    for (std::size_t i = before; i < gaps.size(); ++i)
        EXPECT_EQ(gaps[i], 300) << i;
}

TEST_F(SessionTest, LinkFallsAfterFiveSecondsOfSilenceAndClosesTheFourDialogs)
{
    StartWith({{"ECUType", 1}, {"CONorm", 2}});
    PlugECU(Sim::TVariant::M154);
    Connect();
    Tick();
    ecu->SetSilent(true);
    Forms::TDialog* dialogs[] = {CODlg::COForm, IdleSpeed::IdleForm, IOControlDlg::IOForm, WriteDataDlg::WriteDataForm};
    for (Forms::TDialog* d : dialogs)
        d->Show();
    Tick();
    const Clock::Millis first = Form()->FLinkTime;
    EXPECT_EQ(first, Form()->FLastRequestTime);  // the end of the first unanswered exchange
    int lastBeforeFall = 0;
    while (Form()->FConnected && line->Now() < first + 10000) {
        lastBeforeFall = Form()->NoResponseTime();
        for (Forms::TDialog* d : dialogs)
            ASSERT_TRUE(d->isVisible());
        EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);
        Tick();
    }
    EXPECT_FALSE(Form()->FConnected);
    EXPECT_LT(lastBeforeFall, 5000);
    EXPECT_GE(Form()->NoResponseTime(), 5000);
    EXPECT_EQ(Form()->FNextAction, Form()->StartCommunication);
    EXPECT_TRUE(Form()->InquireTimer->Enabled());
    for (Forms::TDialog* d : dialogs)
        EXPECT_FALSE(d->isVisible());
    // The view keeps its code, but the grid is hidden while not connected.
    EXPECT_EQ(Form()->DataGrid->Tag, Main::gvIdentification);
    Idle();
    EXPECT_TRUE(Form()->DataGrid->isHidden());
    EXPECT_EQ(Form()->StatusBar->PanelText(0), "Соединение ...");
    EXPECT_EQ(Form()->StatusBar->PanelText(1), Comm::ResponseErrorText(Comm::erNoResponse));
}

TEST_F(SessionTest, AnAnswerBetweenSilencesMeasuresTheSilenceAfresh)
{
    StartWith({{"ECUType", 1}, {"CONorm", 2}});
    PlugECU(Sim::TVariant::M154);
    Connect();
    ecu->SetSilent(true);
    while (Form()->NoResponseTime() < 4000)
        Tick();
    ecu->SetSilent(false);
    Tick();
    EXPECT_EQ(Form()->FLinkTime, Form()->FLastRequestTime);
    ecu->SetSilent(true);
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_TRUE(Form()->FConnected);
}

struct TBusyCase {
    const char* Name;
    std::function<void(Sim::VirtualECU&, Sim::Line&)> Arrange;
    int StoredResult;
    bool FrameSent;
    bool Pause;
};

TEST_F(SessionTest, TrafficOnTheLineOrAGarbledAnswerGivesMinusNineAndThePause)
{
    const TBusyCase cases[] = {
        {"bytes on the line", [](Sim::VirtualECU& e, Sim::Line& l) { e.Traffic(l.Now() + 200, {0x55, 0x01}, 30); },
         Comm::erLineBusy, false, true},
        {"format", [](Sim::VirtualECU& e, Sim::Line&) { e.SetGarble(Sim::TGarble::Format, 0x81); }, Comm::erLineBusy, true, true},
        {"target", [](Sim::VirtualECU& e, Sim::Line&) { e.SetGarble(Sim::TGarble::Target, 0x81); }, Comm::erLineBusy, true, true},
        {"source", [](Sim::VirtualECU& e, Sim::Line&) { e.SetGarble(Sim::TGarble::Source, 0x81); }, Comm::erLineBusy, true, true},
        {"checksum", [](Sim::VirtualECU& e, Sim::Line&) { e.SetGarble(Sim::TGarble::Checksum, 0x81); }, Comm::erBadChecksum, true, false},
        {"silence", [](Sim::VirtualECU& e, Sim::Line&) { e.SetSilent(true); }, Comm::erNoResponse, true, false},
    };
    for (const TBusyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartWith({{"ECUType", 1}, {"CONorm", 2}});
        PlugECU(Sim::TVariant::M154);
        Form()->Connection->Execute();
        Idle();
        c.Arrange(*ecu, *line);
        line->ClearLog();
        std::vector<std::string> shownInPause;
        {
            SleepWatch watch(line->Clock(), [&](Clock::Millis ms) {
                if (ms == 2500)
                    shownInPause.push_back(Form()->StatusBar->PanelText(1));
            });
            Tick();
        }
        EXPECT_FALSE(Form()->FConnected);
        EXPECT_EQ(Form()->FLastResult, c.StoredResult);
        EXPECT_EQ(!line->Frames().empty(), c.FrameSent);
        if (c.Pause)
            EXPECT_EQ(shownInPause, std::vector<std::string>{Comm::ResponseErrorText(Comm::erLineBusy)});
        else
            EXPECT_TRUE(shownInPause.empty());
        EXPECT_TRUE(Form()->InquireTimer->Enabled());
        EXPECT_EQ(Form()->FNextAction, Form()->StartCommunication);
        DestroyForms();
    }
}

TEST_F(SessionTest, ABusyLineNeverBringsUpTheWaitBox)
{
    StartWith({{"ECUType", 1}, {"CONorm", 2}});
    PlugECU(Sim::TVariant::M154);
    Form()->Connection->Execute();
    ecu->Traffic(line->Now(), Bytes(2000, 0x55), 40);  // 80 s of chatter
    for (int i = 0; i < 8; ++i) {
        Tick();
        Idle();
    }
    EXPECT_TRUE(line->Frames().empty());
    EXPECT_FALSE(WaitDlg::WaitForm->isVisible());
}

TEST_F(SessionTest, GeneralRejectToTesterPresentDropsTheSessionButNotTheDialogs)
{
    StartWith({{"ECUType", 1}, {"CONorm", 2}});
    PlugECU(Sim::TVariant::M154);
    Connect();
    // Long answered polling leaves the link reference far behind.
    for (int i = 0; i < 50; ++i)
        Tick();
    ASSERT_GT(line->Now() - Form()->FLinkTime, 10000);
    CODlg::COForm->Show();
    ecu->SetNegative(0x10, 0x3E);
    Tick();
    EXPECT_FALSE(Form()->FConnected);
    EXPECT_EQ(Form()->FNextAction, Form()->StartCommunication);
    EXPECT_TRUE(CODlg::COForm->isVisible());
    // The ECU did answer: no wait box for a silence that never was.
    EXPECT_EQ(Form()->NoResponseTime(), 0);
    Idle();
    EXPECT_FALSE(WaitDlg::WaitForm->isVisible());
    EXPECT_EQ(Form()->StatusBar->PanelText(1), Comm::ResponseErrorText(0x10));
    Tick();  // the next attempt reconnects
    EXPECT_TRUE(Form()->FConnected);
}

TEST_F(SessionTest, WaitBoxAfterMoreThanTenSecondsOfSilenceOnly)
{
    StartWith({{"ECUType", 1}, {"CONorm", 2}});
    PlugECU(Sim::TVariant::M154).SetSilent(true);
    Form()->Connection->Execute();
    int lastHidden = -1;
    ASSERT_TRUE(TickUntil([&] {
        if (WaitDlg::WaitForm->isVisible())
            return true;
        lastHidden = Form()->NoResponseTime();
        return false;
    }));
    EXPECT_LE(lastHidden, 10000);
    EXPECT_GT(Form()->NoResponseTime(), 10000);
    EXPECT_EQ(WaitDlg::WaitForm->Caption(), "Программа диагностики M1.5.4");

    // "Подождать": hidden, and back only after 10000 ms more without an answer.
    WaitDlg::WaitForm->Button2->click();
    EXPECT_FALSE(WaitDlg::WaitForm->isVisible());
    const Clock::Millis waitedAt = line->Now();
    ASSERT_TRUE(TickUntil([&] { return WaitDlg::WaitForm->isVisible(); }));
    EXPECT_GT(Form()->FLastRequestTime - waitedAt, 10000);

    // Its title-bar button does not restart the wait.
    WaitDlg::WaitForm->close();
    Idle();
    EXPECT_TRUE(WaitDlg::WaitForm->isVisible());

    // An answer hides it.
    ecu->SetSilent(false);
    ASSERT_TRUE(TickUntil([&] { return Form()->FConnected; }));
    EXPECT_FALSE(WaitDlg::WaitForm->isVisible());
}

TEST_F(SessionTest, WaitBoxNotWithTheSettingOff)
{
    StartWith({{"ECUType", 1}, {"CONorm", 2}, {"ShowWaitBox", 0}});
    PlugECU(Sim::TVariant::M154).SetSilent(true);
    Form()->Connection->Execute();
    EXPECT_FALSE(TickUntil([&] { return WaitDlg::WaitForm->isVisible(); }, 100));
    EXPECT_GT(Form()->NoResponseTime(), 30000);
}

TEST_F(SessionTest, AbortFromTheWaitBoxResetsTheSession)
{
    StartWith({{"ECUType", 1}, {"CONorm", 2}});
    PlugECU(Sim::TVariant::M154).SetSilent(true);
    Form()->Connection->Execute();
    ASSERT_TRUE(TickUntil([&] { return WaitDlg::WaitForm->isVisible(); }));
    EXPECT_TRUE(WaitDlg::WaitForm->Button1->isEnabled());
    WaitDlg::WaitForm->Button1->click();
    EXPECT_FALSE(WaitDlg::WaitForm->isVisible());
    EXPECT_FALSE(Form()->InquireTimer->Enabled());
    EXPECT_EQ(Form()->FFailCount, 0);
    EXPECT_EQ(Form()->FLastResult, 0);
    EXPECT_EQ(Form()->DataGrid->Tag, Main::gvNone);
    Idle();
    EXPECT_EQ(Form()->StatusBar->PanelText(0), "");
    EXPECT_TRUE(Form()->Connection->Enabled());
    EXPECT_FALSE(Form()->AbortConnection->Enabled());
}

TEST_F(SessionTest, StopCommunicationEndsTheSessionAndF2ResumesTheView)
{
    StartWith({{"ECUType", 1}, {"CONorm", 2}});
    PlugECU(Sim::TVariant::M154);
    Connect();
    Form()->DataGrid->Tag = Main::gvEngineParams;
    Form()->FNextAction = Form()->ReadDataByLocalID;
    Idle();
    ASSERT_TRUE(Form()->StopCommunication->Execute());
    EXPECT_EQ(ecu->Requests().back(), (Bytes{0x82}));
    EXPECT_FALSE(Form()->FConnected);
    EXPECT_FALSE(Form()->InquireTimer->Enabled());
    EXPECT_EQ(Form()->StatusBar->PanelText(0), "");
    EXPECT_EQ(Form()->StatusBar->PanelText(1), "Сеанс связи завершен успешно.");
    Idle();
    EXPECT_EQ(Form()->StatusBar->PanelText(1), "Параметры двигателя");
    EXPECT_TRUE(Form()->Connection->Enabled());

    const std::size_t sent = ecu->Requests().size();
    ASSERT_TRUE(Form()->Connection->Execute());
    Tick();
    EXPECT_TRUE(Form()->FConnected);
    EXPECT_EQ(RequestsSince(sent), std::vector<Bytes>{{0x81}});  // no identification
    EXPECT_EQ(Form()->FNextAction, Form()->ReadDataByLocalID);
}

TEST_F(SessionTest, UnansweredStopLeavesTheSessionGoing)
{
    StartWith({{"ECUType", 1}, {"CONorm", 2}});
    PlugECU(Sim::TVariant::M154);
    Connect();
    ecu->SetSilent(true);
    Form()->StopCommunication->Execute();
    EXPECT_TRUE(Form()->FConnected);
    EXPECT_TRUE(Form()->InquireTimer->Enabled());
    EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);
}

TEST_F(SessionTest, PortFailureResetsTheSessionWithTheTimerStopped)
{
    struct Case {
        const char* name;
        Sim::TOp op;
        std::string message;
    } cases[] = {
        {"in an exchange", Sim::TOp::Write, "Ошибка записи в порт."},
        {"in the busy-line check", Sim::TOp::Read, "Ошибка чтения из порта."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        StartWith({{"ECUType", 1}, {"CONorm", 2}});
        PlugECU(Sim::TVariant::M154);
        Connect();
        if (c.op == Sim::TOp::Read) {
            ecu->SetSilent(true);
            ASSERT_TRUE(TickUntil([&] { return Form()->FNextAction == Form()->StartCommunication; }));
        }
        Form()->DataGrid->Tag = Main::gvEngineParams;
        line->Fail(c.op);
        Tick();
        EXPECT_FALSE(Form()->FConnected);
        EXPECT_FALSE(Form()->InquireTimer->Enabled());
        EXPECT_EQ(Form()->DataGrid->Tag, Main::gvNone);
        EXPECT_EQ(Form()->FLastResult, 0);
        EXPECT_EQ(Form()->FFailCount, 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Text, c.message);
        EXPECT_EQ(messages[0].Icon, Forms::TMsgIcon::Error);
        DestroyForms();
    }
}

TEST_F(SessionTest, WithoutAPortEveryAttemptFailsAtTheBusyLineCheck)
{
    StartWith({{"ECUType", 1}, {"PortName", std::string("COM9")}});
    messages.clear();
    ASSERT_EQ(Form()->FPort, -1);
    Form()->Connection->Execute();
    Tick();
    EXPECT_FALSE(Form()->InquireTimer->Enabled());
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{"Ошибка чтения из порта."});
    EXPECT_TRUE(line->Written().empty());
}

TEST_F(SessionTest, ResumeViewPicksTheViewsPoll)
{
    StartWith({});
    Main::TMainForm* f = Form();
    struct Case {
        int view;
        std::uint8_t address;
        int rowKind;
        Forms::TAction* expected;
    } cases[] = {
        {Main::gvNone, 0x10, Main::rkNone, f->TesterPresent},
        {Main::gvIdentification, 0x10, Main::rkNone, f->TesterPresent},
        {Main::gvTroubleCodes, 0x10, Main::rkCodeValue, f->readDTCByStatus},
        {Main::gvEngineParams, 0x10, Main::rkRecordIndex, f->ReadDataByLocalID},
        {Main::gvADCChannels, 0x10, Main::rkRecordIndex, f->Read154ADC},
        {Main::gvADCChannels, 0x11, Main::rkChannelAction, f->ThrottlePosition},
        // Rows laid out at the other address: the view is set up afresh.
        {Main::gvADCChannels, 0x11, Main::rkRecordIndex, f->InquireADC},
        {Main::gvADCChannels, 0x10, Main::rkChannelAction, f->InquireADC},
        {Main::gvCurrentTroubleCodes, 0x10, Main::rkCodeValue, f->ReadCurrentDTCodes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view * 100 + c.address);
        Comm::ECUAddress = c.address;
        f->DataGrid->SetRowCount(3);
        f->DataGrid->SetRow(2);
        std::intptr_t value = c.rowKind == Main::rkChannelAction ? reinterpret_cast<std::intptr_t>(f->ThrottlePosition) : 4;
        f->DataGrid->SetObjects(0, 2, value, c.rowKind);
        f->DataGrid->Tag = c.view;
        f->FNextAction = nullptr;
        f->ResumeView();
        EXPECT_EQ(f->FNextAction, c.expected);
    }
}

TEST_F(SessionTest, ReconnectionResumesTheSelectedChannelAt11)
{
    StartWith({{"ECUType", 2}, {"CONorm", 2}});
    PlugECU(Sim::TVariant::MP70H);
    Connect();
    Main::TMainForm* f = Form();
    f->DataGrid->Tag = Main::gvADCChannels;
    f->DataGrid->SetRowCount(3);
    f->DataGrid->SetObjects(0, 1, reinterpret_cast<std::intptr_t>(f->BattaryVoltage), Main::rkChannelAction);
    f->DataGrid->SetObjects(0, 2, reinterpret_cast<std::intptr_t>(f->AirMass), Main::rkChannelAction);
    f->DataGrid->SetRow(2);
    ecu->SetSilent(true);
    ASSERT_TRUE(TickUntil([&] { return !f->FConnected; }));
    ecu->SetSilent(false);
    ASSERT_TRUE(TickUntil([&] { return f->FConnected; }));
    EXPECT_EQ(f->FNextAction, f->AirMass);
}

// The keyboard in the grid, as the user works: the grid is hidden with each end of the session
// and shown again with the next, and the view goes on with the row the user chose.
TEST_F(SessionTest, TheViewKeepsTheRowChosenThroughAGridHiddenAndShown)
{
    using Main::TMainForm;
    struct Case {
        const char* Name;
        Sim::TVariant Variant;
        int ECUType;
        Forms::TAction* TMainForm::*View;
        Bytes Poll;  // of row 3
    } cases[] = {
        {"ADC channels at 0x11", Sim::TVariant::MP70H, Main::etBoschMP7, &TMainForm::InquireADC, {0x23, 0x40, 0x00, 0x03, 0x01}},
        {"ADC block at 0x10", Sim::TVariant::M154, Main::etBoschM154, &TMainForm::InquireADC, {0x21, 0x03}},
        {"engine parameters at 0x10", Sim::TVariant::M154, Main::etBoschM154, &TMainForm::InquireEngineParams, {0x21, 0x01}},
        {"engine parameters at 0x11", Sim::TVariant::MP70H, Main::etBoschMP7, &TMainForm::InquireEngineParams, {0x21, 0x01}},
    };
    const Bytes timing{0x83, 0x03, 0x00, 0x50, 0x01, 0x14, 0x00};
    for (const Case& c : cases) {
        for (const bool lost : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.Name << (lost ? ", link lost" : ", stopped with Ctrl+F2"));
            StartWith({{"ECUType", c.ECUType}, {"CONorm", EngineParam::cnEuro2}});
            TMainForm* f = Form();
            f->show();
            QApplication::setActiveWindow(f);
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            PlugECU(c.Variant);
            Connect();
            Idle();
            ASSERT_EQ(QApplication::focusWidget(), f->DataGrid);
            ASSERT_TRUE((f->*c.View)->Execute());
            QTest::keyClick(f->DataGrid, Qt::Key_Down);
            QTest::keyClick(f->DataGrid, Qt::Key_Down);
            ASSERT_EQ(f->DataGrid->Row(), 3);
            for (int round = 1; round <= 2; ++round) {
                SCOPED_TRACE(testing::Message() << "round " << round);
                if (lost) {
                    ecu->SetSilent(true);
                    ASSERT_TRUE(TickUntil([&] { return !f->FConnected; }));
                    ASSERT_TRUE(f->DataGrid->isHidden());
                    // Connection attempts, and nothing else, while the ECU stays silent.
                    const std::size_t from = ecu->Requests().size();
                    Tick();
                    Tick();
                    EXPECT_EQ(RequestsSince(from), (std::vector<Bytes>{{0x81}, {0x81}}));
                    ecu->SetSilent(false);
                } else {
                    ASSERT_TRUE(f->StopCommunication->Execute());
                    Idle();
                    ASSERT_TRUE(f->DataGrid->isHidden());
                    ASSERT_TRUE(f->Connection->Execute());
                }
                const std::size_t from = ecu->Requests().size();
                ASSERT_TRUE(TickUntil([&] { return f->FConnected; }));
                Tick();
                EXPECT_FALSE(f->DataGrid->isHidden());
                EXPECT_EQ(f->DataGrid->Row(), 3);
                EXPECT_EQ(f->DataGrid->Col(), 0);
                std::vector<Bytes> expected{{0x81}};
                if (c.Variant == Sim::TVariant::MP70H)
                    expected.push_back(timing);
                expected.push_back(c.Poll);
                EXPECT_EQ(RequestsSince(from), expected);
            }
            // Back with the keyboard, the arrows go on from that row.
            EXPECT_EQ(QApplication::focusWidget(), f->DataGrid);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            EXPECT_EQ(f->DataGrid->Row(), 4);
            DestroyForms();
        }
    }
}

TEST_F(SessionTest, WaitBoxShowsItsQuestionWholeAndItsHelp)
{
    StartWith({});
    WaitDlg::TWaitForm* w = WaitDlg::WaitForm;
    EXPECT_EQ(w->MessageLabel->Caption(), "Контроллер не отвечает более 10 секунд.\nПрервать процесс установки связи?");
    EXPECT_GE(w->MessageLabel->height(), w->MessageLabel->heightForWidth(w->MessageLabel->width()));
    for (const QString& text : w->MessageLabel->text().split(QLatin1Char('\n')))
        EXPECT_LE(w->MessageLabel->fontMetrics().horizontalAdvance(text), w->MessageLabel->width());
    for (Forms::TButton* b : {w->Button1, w->Button2, w->Button3}) {
        EXPECT_GE(b->y(), w->MessageLabel->geometry().bottom());
        EXPECT_LE(b->geometry().right(), w->width());
    }
    EXPECT_EQ(w->Button1->text().toStdString(), "Прервать");
    EXPECT_EQ(w->Button2->text().toStdString(), "Подождать");
    w->Button3->click();
    EXPECT_EQ(Help::CurrentPage(), std::string(ZORVAT_HELP_DIR) + "/101.html");
}

}  // namespace
