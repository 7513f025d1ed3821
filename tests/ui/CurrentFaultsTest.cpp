// The current-fault view on the simulated line: the fault bits of the live data by norm and
// ECU type, the list rebuilt with every poll.
#include <functional>

#include "model/EngineParam.h"
#include "tests/ui/ViewsFixture.h"

namespace {

using Texts = std::vector<std::string>;

// Sets the fault bytes of the simulated live data, makes one poll and compares the rows of the
// fault grid. SetUp leaves the view open with its poll pending; Report changes the bytes, Tick
// sends the request and refills the grid, and Column(0) reads the result. Nothing reaches the grid
// between Report and Tick. The norm and the ECU type are shared state taken into account at each
// poll, so a test can switch them between ticks without opening the view again.
class CurrentFaultsTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        Open(Sim::TVariant::M154, Main::etBoschM154, EngineParam::cnEuro2);
        // The command only puts up the view and sets the pending action; the first request waits
        // for the first Tick.
        Form()->ReadCurrentDTCodes->Execute();
    }

    // The ECU reports these fault bytes (answer positions 5 to 8).
    void Report(std::uint8_t B5, std::uint8_t B6, std::uint8_t B7, std::uint8_t B8)
    {
        // Positions count from the byte after the reply code 0x61, so position 5 is the seventh
        // byte on the line. The bytes stay in force for later polls until the next Report.
        ecu->SetRecordBytes(0x01, 5, {B5, B6, B7, B8});
    }
};

TEST_F(CurrentFaultsTest, OpeningSetsUpTheListAndTheNextTickReadsIt)
{
    Main::TMainForm* form = Form();
    EXPECT_EQ(form->DataGrid->Tag, Main::gvCurrentTroubleCodes);
    EXPECT_EQ(Header(), Texts{"Неисправность"});
    EXPECT_EQ(Widths(), std::vector<int>{300});
    // An empty list still keeps one blank row under the header.
    EXPECT_EQ(Column(0), Texts{""});
    EXPECT_EQ(form->FNextAction, form->GetCurrentDTC);
    EXPECT_TRUE(form->InquireTimer->Enabled());
    EXPECT_TRUE(ecu->Requests().empty());

    // 0x81 sets two bits in the first fault byte and 0x80 one bit in the last, which gives the
    // three rows expected below.
    Report(0x81, 0, 0, 0x80);
    Tick();
    EXPECT_EQ(ecu->Requests(), (std::vector<Sim::Bytes>{{0x21, 0x01}}));
    EXPECT_EQ(Column(0), (Texts{"Ошибка датчика синхронизации коленвала", "Ошибка ПЗУ",
                                "Ошибка регулятора холостого хода"}));
}

TEST_F(CurrentFaultsTest, TheNormAndTheECUTypeChooseTheFaults)
{
    using namespace EngineParam;
    // One bit can mean different faults or none: 0x08 in B5 on etJanuary5 is the background-sync
    // fault under cnRussia83 and the sensor heater under cnEuro2, while etBoschM154 lists nothing
    // for it under cnEuro2.
    struct Case {
        int CONorm;
        std::uint8_t ECUType;
        std::uint8_t B5, B6, B7, B8;
        Texts Faults;  // an empty list shows one empty row
    } cases[] = {
        {cnEuro2, Main::etBoschM154, 0, 0, 0, 0, {}},
        {cnRussia83, Main::etJanuary5, 0x08, 0, 0, 0, {"Ошибка синхронизации фона"}},
        {cnEuro2, Main::etJanuary5, 0x08, 0, 0, 0, {"Ошибка нагревателя датчика кислорода"}},
        {cnEuro2, Main::etBoschM154, 0x08, 0, 0, 0, {}},
        {cnRussia83, Main::etBoschM154, 0, 0, 0, 0x08, {}},
        {cnEuro2, Main::etBoschM154, 0, 0, 0, 0x08, {"Нет активности датчика кислорода"}},
        {cnNone, Main::etBoschM154, 0, 0, 0, 0x08, {"Нет активности датчика кислорода"}},
        {cnEuro3, Main::etBoschM154, 0, 0, 0, 0x08, {"Нет активности датчика кислорода"}},
        {cnRussia83, Main::etBoschM154, 0, 0, 0, 0x04, {}},
        {cnEuro2, Main::etBoschM154, 0, 0, 0, 0x04, {}},
        {cnRussia83, Main::etBoschM154, 0, 0x06, 0, 0,
         {"Низкий уровень сигнала с потенциометра коррекции СО",
          "Низкий уровень сигнала с датчика температуры воздуха"}},
        {cnEuro2, Main::etBoschM154, 0, 0x06, 0x06, 0, {}},
        {cnRussia83, Main::etBoschM154, 0, 0, 0x41, 0,
         {"Высокое бортовое напряжение", "Высокий уровень сигнала с датчика расхода воздуха"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "norm " << c.CONorm << ", type " << int(c.ECUType) << ", bytes "
                                        << int(c.B5) << " " << int(c.B6) << " " << int(c.B7) << " " << int(c.B8));
        // Unqualified, CONorm is the variable from the using directive above; c.CONorm is the
        // case's own field.
        CONorm = static_cast<std::uint8_t>(c.CONorm);
        Form()->FECUType = c.ECUType;
        Report(c.B5, c.B6, c.B7, c.B8);
        Tick();
        EXPECT_EQ(Column(0), c.Faults.empty() ? Texts{""} : c.Faults);
    }
}

TEST_F(CurrentFaultsTest, EveryBitSetListsEveryFaultTheNormKnows)
{
    const struct {
        int CONorm;
        std::uint8_t ECUType;
        std::size_t Rows;
    } cases[] = {{EngineParam::cnRussia83, Main::etJanuary5, 30},
                 {EngineParam::cnEuro2, Main::etBoschM154, 26},
                 {EngineParam::cnEuro2, Main::etJanuary5, 27},
                 {7, Main::etJanuary5, 27}};
    // All 32 bits stay set for every case, so only norm and type change the count. The largest
    // count is 30, so some bits list nothing under any case here.
    Report(0xFF, 0xFF, 0xFF, 0xFF);
    for (const auto& c : cases) {
        EngineParam::CONorm = static_cast<std::uint8_t>(c.CONorm);
        Form()->FECUType = c.ECUType;
        Tick();
        EXPECT_EQ(Column(0).size(), c.Rows) << "norm " << c.CONorm << ", type " << int(c.ECUType);
    }
}

TEST_F(CurrentFaultsTest, EachPollRebuildsTheList)
{
    Report(0x81, 0, 0, 0);
    // If rows were appended instead of rebuilt, ten polls of two faults would leave 20 rows.
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_EQ(Column(0), (Texts{"Ошибка датчика синхронизации коленвала", "Ошибка ПЗУ"}));
    Report(0, 0, 0, 0);
    Tick();
    EXPECT_EQ(Column(0), Texts{""});
}

TEST_F(CurrentFaultsTest, AFailedOrShortAnswerLeavesTheList)
{
    Report(0x81, 0, 0, 0);
    Tick();
    const Texts listed = Column(0);
    // The record is emptied before the faults start, so a poll that took its data after all would
    // show up as a blank list.
    Report(0, 0, 0, 0);
    const std::function<void()> faults[] = {
        [&] { ecu->SetNegative(0x12, 0x21); },
        [&] { ecu->SetSilent(true); },
        // Answer positions 0 to 7, one fault bit set: byte 8 is missing.
        [&] { ecu->SetAnswer({0x21, 0x01}, {0x61, 0x01, 0x0B, 0x12, 0x01, 0x00, 0x01, 0x00, 0x00}); },
    };
    for (const auto& fault : faults) {
        fault();
        Tick();
        EXPECT_EQ(Column(0), listed);
        // The line is restored without a good poll in between, so each fault meets the same list.
        ecu->ClearFaults();
        ecu->SetSilent(false);
    }
    Tick();
    EXPECT_EQ(Column(0), Texts{""});
}

TEST_F(CurrentFaultsTest, ThePollWritesIntoNoOtherView)
{
    Main::TMainForm* form = Form();
    form->InquireEngineParams->Execute();
    // This forces the fault poll while the parameter grid is on screen, a pairing the command
    // itself does not set up.
    form->FNextAction = form->GetCurrentDTC;
    Report(0xFF, 0xFF, 0xFF, 0xFF);
    Tick();
    // A successful result proves the poll was answered, so the unchanged grid does not come from a
    // failed request.
    EXPECT_EQ(form->FLastResult, Comm::erOk);
    EXPECT_EQ(Column(0).front(), EngineParam::Params.front().Name);
    // The extra row is the header.
    EXPECT_EQ(form->DataGrid->RowCount(), static_cast<int>(EngineParam::Params.size()) + 1);
}

}  // namespace
