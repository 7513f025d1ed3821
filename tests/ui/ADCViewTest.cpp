// The ADC-channel view on the simulated line: one channel per row and per poll at address
// 0x11, the whole ADC block at address 0x10.
#include <functional>

#include "model/EngineParam.h"
#include "platform/NumberFormat.h"
#include "tests/ui/ViewsFixture.h"

namespace {

using Main::TMainForm;

// Opens the ADC view on a simulated controller and checks what it sends and shows as the inquiry
// timer is ticked by hand. At address 0x11 the selected row decides which channel action runs on
// the next tick, and the action's Tag leads back to the row that takes the value. At address 0x10
// one action reads the whole block and fills all rows, whatever is selected. Opening the view
// sends nothing, so a test needs a tick before it can expect a request or a value.
class ADCViewTest : public ViewTest {
protected:
    void TearDown() override
    {
        // The separator is shared by the whole process; a test that switches it to a comma would
        // otherwise change the texts expected by the tests after it.
        NumberFormat::DecimalSeparator = ".";
        ViewTest::TearDown();
    }

    // The view of an MP7.0H with this norm.
    void OpenChannels(int CONorm)
    {
        Open(Sim::TVariant::MP70H, Main::etBoschMP7, CONorm);
        Form()->InquireADC->Execute();
    }

    // Service 0x23 reads memory by address: three address bytes, the last being the channel, then
    // a length of one byte. Channel 4 gives 23 40 00 04 01.
    Sim::Bytes ChannelRequest(std::uint8_t Channel) const { return {0x23, 0x40, 0x00, Channel, 0x01}; }
};

TEST_F(ADCViewTest, AtAddress11EveryChannelOfTheNormHasARowAndTheFirstIsPolled)
{
    using Channels = std::vector<Forms::TAction* TMainForm::*>;
    // Pointers to members rather than to actions, because the form is destroyed and created again
    // for each norm while these lists stay the same.
    const Channels euro3{&TMainForm::BattaryVoltage,    &TMainForm::AirTemperatureSensor,
                         &TMainForm::EngineTemperature, &TMainForm::AirMass,
                         &TMainForm::ThrottlePosition,  &TMainForm::LambdaSensor,
                         &TMainForm::LambdaSensorAfterCat, &TMainForm::KnockControl,
                         &TMainForm::LSensorHeatingUpstream, &TMainForm::LSensorHeatingDownstream};
    const Channels others{&TMainForm::BattaryVoltage, &TMainForm::EngineTemperature, &TMainForm::AirMass,
                          &TMainForm::ThrottlePosition, &TMainForm::LambdaSensor, &TMainForm::KnockControl};
    const std::pair<int, const Channels*> cases[] = {{EngineParam::cnEuro3, &euro3},
                                                     {EngineParam::cnNone, &others},
                                                     {EngineParam::cnRussia83, &others},
                                                     {EngineParam::cnEuro2, &others}};
    for (const auto& [norm, channels] : cases) {
        SCOPED_TRACE(testing::Message() << "norm " << norm);
        OpenChannels(norm);
        TMainForm* form = Form();
        EXPECT_EQ(form->DataGrid->Tag, Main::gvADCChannels);
        EXPECT_EQ(Header(), (std::vector<std::string>{"Канал", "Выход [В]"}));
        EXPECT_EQ(Widths(), (std::vector<int>{250, 100}));
        // One row more than there are channels, for the header: 11 under cnEuro3, 7 under the
        // other norms.
        ASSERT_EQ(form->DataGrid->RowCount(), static_cast<int>(channels->size()) + 1);
        for (std::size_t i = 0; i < channels->size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            Forms::TAction* action = form->*(*channels)[i];
            EXPECT_EQ(form->DataGrid->Cells(0, r), action->Caption());
            EXPECT_EQ(form->DataGrid->Cells(1, r), "");
            EXPECT_EQ(form->DataGrid->ObjectKind(0, r), Main::rkChannelAction);
            EXPECT_EQ(form->ChannelActionOfRow(r), action);
            // Tag and ChannelActionOfRow are the two directions of one mapping, from action to row
            // and from row to action, and have to agree.
            EXPECT_EQ(action->Tag, r);
        }
        EXPECT_EQ(form->DataGrid->Row(), 1);
        EXPECT_EQ(form->FNextAction, form->BattaryVoltage);
        EXPECT_TRUE(form->InquireTimer->Enabled());
        EXPECT_TRUE(ecu->Requests().empty()) << "opening the view sends nothing";

        Tick();
        EXPECT_EQ(ecu->Requests(), (std::vector<Sim::Bytes>{ChannelRequest(0x00)}));
        // The values fit a factor of 5/256 volt per count: 160 * 5 / 256 = 3.125.
        EXPECT_EQ(form->DataGrid->Cells(1, 1), "3.125");  // raw 0xA0
        // The next norm has to start from a new form, without Tags or cells left by this one.
        DestroyForms();
    }
}

TEST_F(ADCViewTest, AChannelReadsItsRawByteTimesTheFactorInTheLocalesFormat)
{
    OpenChannels(EngineParam::cnEuro2);
    // Changed after the view was opened, so the test also shows that the separator is looked up
    // when a value is formatted.
    NumberFormat::DecimalSeparator = ",";
    // At 5/256 per count, 16 gives exactly 0.3125, which is shown as 0,312, and 255 gives
    // 4.98046875, shown as 4,980. Three decimals are kept even when they are zeros.
    const std::pair<std::uint8_t, const char*> cases[] = {{0, "0,000"}, {16, "0,312"}, {128, "2,500"}, {255, "4,980"}};
    for (const auto& [raw, text] : cases) {
        ecu->SetADCChannel(0x00, raw);
        Tick();
        EXPECT_EQ(Form()->DataGrid->Cells(1, 1), text) << "raw " << int(raw);
    }
}

TEST_F(ADCViewTest, SelectingARowPollsItsChannelAndEmptiesTheRowLeft)
{
    OpenChannels(EngineParam::cnEuro2);
    TMainForm* form = Form();
    Tick();
    ASSERT_EQ(form->DataGrid->Cells(1, 1), "3.125");

    // Row 4 is the fourth channel of the list for this norm, the throttle position. The selection
    // itself changes the next action and clears the row left; the request follows on the tick.
    form->DataGrid->SetRow(4);
    EXPECT_EQ(form->FNextAction, form->ThrottlePosition);
    EXPECT_EQ(form->DataGrid->Cells(1, 1), "");
    Tick();
    EXPECT_EQ(LastRequest(), ChannelRequest(0x04));
    EXPECT_EQ(form->DataGrid->Cells(1, 4), "0.508");  // raw 0x1A

    // The other cell of the same row: the same channel, its value empty until the next tick.
    form->DataGrid->SetCol(1);
    EXPECT_EQ(form->FNextAction, form->ThrottlePosition);
    EXPECT_EQ(form->DataGrid->Cells(1, 4), "");
    Tick();
    EXPECT_EQ(form->DataGrid->Cells(1, 4), "0.508");
    // A single row holds a value at a time, so an old reading cannot be taken for a current one.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"", "", "", "0.508", "", ""}));
}

TEST_F(ADCViewTest, AnAnswerWithoutItsDataByteShowsADashAndAFailedOneChangesNothing)
{
    OpenChannels(EngineParam::cnEuro2);
    TMainForm* form = Form();
    Tick();
    struct Case {
        const char* What;
        std::function<void()> Fault;
        std::string Shown;
    } cases[] = {
        {"positive, no data", [&] { ecu->SetAnswer(ChannelRequest(0x00), {0x63}); }, "-"},
        {"refused", [&] { ecu->SetNegative(0x31, 0x23); }, "3.125"},
        {"no answer", [&] { ecu->SetSilent(true); }, "3.125"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case begins from a good reading. Without this the dash of the first case would
        // still stand in the cell and the later ones could not show that 3.125 was kept.
        ecu->ClearFaults();
        ecu->SetSilent(false);
        Tick();
        ASSERT_EQ(form->DataGrid->Cells(1, 1), "3.125");
        c.Fault();
        Tick();
        // Proves that the poll really went out, so an unchanged cell comes from the failed answer
        // and not from a missing request.
        EXPECT_EQ(LastRequest(), ChannelRequest(0x00));
        EXPECT_EQ(form->DataGrid->Cells(1, 1), c.Shown);
    }
}

TEST_F(ADCViewTest, AChannelWithoutARowOfItsOwnWritesNoCell)
{
    // Laid out under Евро-3, then again under another norm: the air-temperature channel keeps the
    // Tag of a row that now belongs to the coolant channel.
    OpenChannels(EngineParam::cnEuro3);
    TMainForm* form = Form();
    // The norm changes while the form stays, which is what leaves the old Tag on an action that
    // the new layout does not use.
    EngineParam::CONorm = EngineParam::cnEuro2;
    form->InquireADC->Execute();
    // Row 2 was air temperature under cnEuro3 and is engine temperature under cnEuro2, so a value
    // written by Tag alone would land in the wrong row.
    ASSERT_EQ(form->AirTemperatureSensor->Tag, 2);
    // The second action stands in neither list of channels, so it had no row in the first layout
    // either.
    const std::pair<Forms::TAction*, std::uint8_t> cases[] = {{form->AirTemperatureSensor, 0x01},
                                                              {form->AcselerationSensor, 0x0D}};
    for (const auto& [action, channel] : cases) {
        action->Execute();
        EXPECT_EQ(LastRequest(), ChannelRequest(channel));
        // The exchange succeeded, so the empty cells below are not the result of a failed read.
        EXPECT_EQ(form->FLastResult, Comm::erOk);
        EXPECT_EQ(Header(), (std::vector<std::string>{"Канал", "Выход [В]"}));
        EXPECT_EQ(Column(1), std::vector<std::string>(6, ""));
    }
}

TEST_F(ADCViewTest, AtAddress10TheBlockFillsEveryRowAndTheSelectionChangesNothing)
{
    Open(Sim::TVariant::M154, Main::etBoschM154, EngineParam::cnEuro2);
    TMainForm* form = Form();
    form->InquireADC->Execute();
    const auto& records = EngineParam::ADCParams;
    ASSERT_EQ(records.size(), 13u);
    ASSERT_EQ(form->DataGrid->RowCount(), 14);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        EXPECT_EQ(form->DataGrid->Cells(0, r), records[i].Name);
        // Here a row carries the index of its record, one less than the row number, instead of a
        // channel action; ObjectKind tells the two apart.
        EXPECT_EQ(form->DataGrid->Objects(0, r), static_cast<std::intptr_t>(i));
        EXPECT_EQ(form->DataGrid->ObjectKind(0, r), Main::rkRecordIndex);
    }
    // One action serves all rows, which is why selecting a row has nothing to switch.
    EXPECT_EQ(form->FNextAction, form->Read154ADC);
    EXPECT_TRUE(ecu->Requests().empty());

    ecu->SetRecordBytes(0x03, 7, {0x80});  // the cooling-fan relay on
    ecu->SetRecordBytes(0x03, 9, {0x02});  // gain code 2
    Tick();
    EXPECT_EQ(LastRequest(), (Sim::Bytes{0x21, 0x03}));
    // Two decimals here, where the single-channel view shows three for the same raw byte.
    EXPECT_EQ(form->DataGrid->Cells(1, 1), "0.51");  // raw 0x1A
    EXPECT_EQ(form->DataGrid->Cells(1, 7), "16");
    EXPECT_EQ(form->DataGrid->Cells(1, 8), "Нет");
    EXPECT_EQ(form->DataGrid->Cells(1, 9), "Да");

    form->DataGrid->SetRow(3);
    EXPECT_EQ(form->FNextAction, form->Read154ADC);
    // Unlike at address 0x11, the value in the row left is kept.
    EXPECT_EQ(form->DataGrid->Cells(1, 1), "0.51");

    // The options dialog rebuilds the table under another norm: the rows follow it.
    EngineParam::CONorm = EngineParam::cnNone;
    form->ApplyECUType();
    Tick();
    EXPECT_EQ(form->DataGrid->Cells(0, 5), "CO-потенциометр");
    // Row 5 shows record 4. The variable is a reference to the shared table, so it sees the
    // records as they are after the rebuild.
    EXPECT_EQ(form->DataGrid->Cells(1, 5), EngineParam::FormatParamValue(records[4]));
}

TEST_F(ADCViewTest, TheSelectionSwitchesNoChannelInAnotherView)
{
    OpenChannels(EngineParam::cnEuro2);
    TMainForm* form = Form();
    form->InquireEngineParams->Execute();
    Tick();
    // Taken after a tick, so that a cell emptied by the selection would show up as a difference.
    const auto shown = Column(1);
    form->DataGrid->SetRow(3);
    EXPECT_EQ(form->FNextAction, form->ReadDataByLocalID);
    EXPECT_EQ(Column(1), shown);
}

}  // namespace
