// The engine-parameter view on the simulated line: its rows, its poll, the recording of data
// lines and their export through the save dialog.
#include <QComboBox>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "model/EngineParam.h"
#include "platform/Win1251.h"
#include "tests/ui/ViewsFixture.h"

namespace {

namespace fs = std::filesystem;
using EngineParam::DataLines;
using EngineParam::Params;

// Drives the engine-parameter view against a simulated control unit and checks the grid, the
// global Params table and the global DataLines store against one another. Record brings a test to
// a running recording with a known number of lines. Save opens the export dialog and hands it to a
// callback, in which Confirm and PickType play the user. Read then fetches the written file as raw
// bytes. Polling happens where a test calls Tick, so the number of polls is exact.
class EngineParamsViewTest : public ViewTest {
protected:
    // Opens the view on a connected M1.5.4 with the given norm and records Lines lines.
    void Record(int Lines, int CONorm = EngineParam::cnEuro2)
    {
        Open(Sim::TVariant::M154, Main::etBoschM154, CONorm);
        Form()->InquireEngineParams->Execute();
        // Recording must start after the view is opened, because opening the view switches
        // recording off.
        Form()->StartRecording->Execute();
        for (int i = 0; i < Lines; ++i)
            Tick();
        // A fatal assertion returns from this helper only; the calling test carries on after it.
        ASSERT_EQ(Form()->FRecordCount, Lines);
    }

    // Runs the save command; once the dialog is open, Act does to it what the user would.
    void Save(std::function<void(QFileDialog&)> Act)
    {
        // The dialog's loop would run the program's own timer, and a slow build opens it for
        // longer than an interval: the test ticks it.
        Form()->InquireTimer->SetInterval(1 << 30);
        // Queued before the command is triggered, because the trigger does not return until the
        // dialog has closed. The zero-delay shot fires inside the dialog's own loop. Act has
        // therefore finished when Save returns, which is why callers may capture their locals by
        // reference.
        QTimer::singleShot(0, Form(), [this, Act] {
            if (QFileDialog* dialog = Form()->SaveDialog->Running())
                Act(*dialog);
        });
        Form()->SaveDataLinesToFile->trigger();
    }

    void Confirm(QFileDialog& Dialog, const std::string& Name)
    {
        Dialog.setDirectory(QString::fromStdString(home));
        Dialog.selectFile(QString::fromStdString(Name));
        // QFileDialog declares accept as protected while QDialog has it public. The call through
        // the base is virtual and still runs the file dialog's own handling of the name.
        static_cast<QDialog&>(Dialog).accept();  // as the save button does
    }

    // Picks the other file type as the user does, with the keyboard in the type box.
    void PickType(QFileDialog& Dialog, int FilterIndex)
    {
        // This is the object name Qt gives the type box in its own widget dialog; a native dialog
        // has no such child.
        auto* types = Dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        // FilterIndex counts from 1 and the combo box from 0. One key press moves one entry, so
        // index 2 must be picked from the first entry and index 1 from the second.
        QTest::keyClick(types, FilterIndex == 2 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(types->currentIndex(), FilterIndex - 1);
    }

    std::string Read(const std::string& Name) const
    {
        // Binary mode keeps CR LF as written, which Lines depends on. A file that cannot be opened
        // reads as an empty string.
        std::ifstream in(home + "/" + Name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Splits at CR LF and drops the separators: "a\r\nb\r\n" gives "a" and "b", and start ends at 6,
// the text's size. Text after the last CR LF is not returned and fails the expectation instead.
// Empty text gives no lines and passes, so callers also check the line count.
std::vector<std::string> Lines(const std::string& Text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = Text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(Text.substr(start, end - start));
    EXPECT_EQ(start, Text.size()) << "the last line ends with CR LF";
    return lines;
}

TEST_F(EngineParamsViewTest, OpensOneRowPerRecordAndFillsTheValuesAtTheNextTick)
{
    struct Case {
        Sim::TVariant Variant;
        int ECUType;
        int CONorm;
        std::size_t Rows;
        // Rows count from 1 here, since grid row 0 is the header; row 1 shows Params[0].
        std::vector<std::pair<int, std::string>> Values;  // row, value text
    } cases[] = {
        // Coolant 90 °C, fuel per distance unavailable, ROM checksum, engine stopped.
        {Sim::TVariant::M154, Main::etBoschM154, EngineParam::cnEuro2, 36,
         {{1, "90.00"}, {17, "-"}, {18, "1A2Bh"}, {20, "Да"}, {21, "Нет"}}},
        {Sim::TVariant::J5, Main::etJanuary5, EngineParam::cnRussia83, 34,
         {{1, "90.00"}, {17, "-"}, {18, "1A2Bh"}, {19, "Да"}}},
        {Sim::TVariant::MP70H, Main::etBoschMP7, EngineParam::cnEuro2, 29, {}},
        {Sim::TVariant::MP70H, Main::etBoschMP7, EngineParam::cnEuro3, 69, {}},
        // No table at address 0x10 without a norm: the header alone, and still 21 01 each tick.
        {Sim::TVariant::M154, Main::etBoschM154, EngineParam::cnNone, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.ECUType << ", norm " << c.CONorm);
        Open(c.Variant, c.ECUType, c.CONorm);
        Main::TMainForm* form = Form();
        form->InquireEngineParams->Execute();

        EXPECT_EQ(form->DataGrid->Tag, Main::gvEngineParams);
        EXPECT_EQ(Header(), (std::vector<std::string>{"Параметр", "Значение", "Ед. изм."}));
        EXPECT_EQ(Widths(), (std::vector<int>{300, 70, 70}));
        // Fatal, because the loops below index Params and the grid up to this count.
        ASSERT_EQ(Params.size(), c.Rows);
        ASSERT_EQ(form->DataGrid->RowCount(), static_cast<int>(c.Rows) + 1);
        for (std::size_t i = 0; i < c.Rows; ++i) {
            const int r = static_cast<int>(i) + 1;
            EXPECT_EQ(form->DataGrid->Cells(0, r), Params[i].Name);
            EXPECT_EQ(form->DataGrid->Cells(1, r), "");
            EXPECT_EQ(form->DataGrid->Cells(2, r), Params[i].Units);
            // Each row carries the index of its record in Params, one less than its grid row.
            EXPECT_EQ(form->DataGrid->Objects(0, r), static_cast<std::intptr_t>(i));
            EXPECT_EQ(form->DataGrid->ObjectKind(0, r), Main::rkRecordIndex);
        }
        EXPECT_EQ(form->FNextAction, form->ReadDataByLocalID);
        EXPECT_TRUE(form->InquireTimer->Enabled());
        EXPECT_TRUE(ecu->Requests().empty()) << "opening the view sends nothing";

        Tick();
        EXPECT_EQ(ecu->Requests(), (std::vector<Sim::Bytes>{{0x21, 0x01}}));
        // The expected text comes from Params itself, so this shows only that grid and table
        // agree. The literal texts in Values pin down the decoding.
        for (std::size_t i = 0; i < c.Rows; ++i)
            EXPECT_EQ(form->DataGrid->Cells(1, static_cast<int>(i) + 1), EngineParam::FormatParamValue(Params[i]));
        for (const auto& [row, text] : c.Values)
            EXPECT_EQ(form->DataGrid->Cells(1, row), text) << "row " << row;
        // Not Quit(): closing the main window ends the application's loop, and with it every
        // modal loop of the rest of this test.
        DestroyForms();
    }
}

TEST_F(EngineParamsViewTest, AFailedPollChangesNoValueAndRecordsNoLine)
{
    Record(1);
    Main::TMainForm* form = Form();
    const auto shown = Column(1);
    // The new value differs from the 90 °C on display, so a failed poll that still refreshed the
    // grid would show up.
    ecu->SetRecordBytes(0x01, 9, {0});  // coolant -40 °C from now on
    const std::function<void()> failures[] = {
        [&] { ecu->SetNegative(0x22, 0x21); },
        [&] { ecu->SetSilent(true); },
    };
    // The previous fault is lifted before the next is set, so each failure is tested alone.
    for (const auto& fail : failures) {
        ecu->ClearFaults();
        ecu->SetSilent(false);
        fail();
        Tick();
        EXPECT_NE(form->FLastResult, Comm::erOk);
        EXPECT_EQ(Column(1), shown);
        EXPECT_EQ(form->FRecordCount, 1);
        EXPECT_TRUE(DataLines[1].empty());
    }
    // With the faults gone, the same view picks up the changed coolant value and fills the slot
    // that stayed empty, so a failure does not end the recording.
    ecu->ClearFaults();
    ecu->SetSilent(false);
    Tick();
    EXPECT_EQ(form->DataGrid->Cells(1, 1), "-40.00");
    EXPECT_EQ(form->FRecordCount, 2);
}

TEST_F(EngineParamsViewTest, AShortAnswerShowsTheValuesItLacksAsUnavailable)
{
    Record(1);
    Main::TMainForm* form = Form();
    // Answer positions 0 to 10: coolant (9) and air/fuel ratio (10) are there, nothing after.
    Sim::Bytes answer{0x61, 0x01, 0x0B, 0x12, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 40, 0x80};
    // Position n sits at index n + 1 of this array, after the leading 0x61. Coolant is thus the 40
    // at index 10, shown as 40 - 40 = 0, and the 0x80 at index 11 reads as 14.70.
    ecu->SetAnswer({0x21, 0x01}, answer);
    Tick();
    EXPECT_EQ(form->FLastResult, Comm::erOk);
    EXPECT_EQ(form->DataGrid->Cells(1, 1), "00.00");
    EXPECT_EQ(form->DataGrid->Cells(1, 2), "14.70");
    EXPECT_EQ(form->DataGrid->Cells(1, 20), "Да");  // engine stopped, from position 3
    for (int row : {3, 13, 18, 19, 28})  // throttle, injection word, checksum, oxygen sensor and its flag
        EXPECT_EQ(form->DataGrid->Cells(1, row), "-") << form->DataGrid->Cells(0, row);
    // A short answer still counts as a successful poll, so it is recorded as a line.
    EXPECT_EQ(form->FRecordCount, 2);
}

TEST_F(EngineParamsViewTest, LinesHoldEveryValueAndTheTimeSinceTheStartOrTheLastMissedAnswer)
{
    Record(0);
    Main::TMainForm* form = Form();
    const Clock::Millis start = form->FLinkTime;
    EXPECT_EQ(start, line->Now());
    // Starting a recording sets up 100 empty slots. The number of lines recorded is therefore
    // FRecordCount, not the size of DataLines.
    EXPECT_EQ(DataLines.size(), 100u);
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        Tick();
        const auto& recorded = DataLines[static_cast<std::size_t>(i)];
        // One value per parameter in table order, then the time as the last element.
        ASSERT_EQ(recorded.size(), Params.size() + 1);
        for (std::size_t p = 0; p < Params.size(); ++p)
            EXPECT_EQ(recorded[p], Params[p].Value);
        EXPECT_EQ(recorded.back(), static_cast<double>(form->FLastRequestTime - start));
        times.push_back(recorded.back());
    }
    // At address 0x10 the polls lie at least 300 ms apart.
    EXPECT_GE(times[1] - times[0], 300);
    EXPECT_GE(times[2] - times[1], 300);

    // The silent tick records nothing, so five ticks give four lines and the first answer after
    // the gap lands in slot 3.
    ecu->SetSilent(true);
    Tick();
    ecu->SetSilent(false);
    Tick();
    ASSERT_EQ(form->FRecordCount, 4);
    EXPECT_LT(DataLines[3].back(), 10) << "the time counts again from the answer after the gap";
    Tick();
    EXPECT_GE(DataLines[4].back(), 300);
    EXPECT_EQ(DataLines.size(), 100u);
}

TEST_F(EngineParamsViewTest, WithNoTableEachLineHoldsTheTimeAlone)
{
    Record(2, EngineParam::cnNone);
    EXPECT_EQ(Form()->DataGrid->RowCount(), 1);
    EXPECT_EQ(ecu->Requests(), (std::vector<Sim::Bytes>{{0x21, 0x01}, {0x21, 0x01}}));
    EXPECT_EQ(DataLines[0].size(), 1u);
    EXPECT_EQ(DataLines[1].size(), 1u);
}

// Reopening ends the recording but leaves its lines and their count in place; they are dropped
// only when recording starts again.
TEST_F(EngineParamsViewTest, ReopeningTheViewStopsTheRecordingAndTheNextStartDiscardsItsLines)
{
    Record(2);
    Main::TMainForm* form = Form();
    form->InquireEngineParams->Execute();
    EXPECT_FALSE(form->FRecording);
    Tick();
    EXPECT_EQ(form->FRecordCount, 2);
    EXPECT_FALSE(DataLines[1].empty());
    EXPECT_TRUE(DataLines[2].empty());

    form->StartRecording->Execute();
    EXPECT_TRUE(form->FRecording);
    EXPECT_EQ(form->FRecordCount, 0);
    EXPECT_EQ(DataLines, EngineParam::TDataLines(100));
}

// The recording flag outlives a change of view, but ticks that poll another view's record add no
// lines. Stopping keeps what was recorded.
TEST_F(EngineParamsViewTest, AnotherViewRecordsNothingButTheRecordingStaysOn)
{
    Record(1);
    Main::TMainForm* form = Form();
    form->InquireADC->Execute();
    Tick();
    Tick();
    EXPECT_EQ(ecu->Requests().back(), (Sim::Bytes{0x21, 0x03}));
    EXPECT_TRUE(form->FRecording);
    EXPECT_EQ(form->FRecordCount, 1);

    form->StopRecording->Execute();
    EXPECT_FALSE(form->FRecording);
    EXPECT_FALSE(DataLines[0].empty());
}

// The cases make the table shrink, grow, vanish and appear. Params has its new size as soon as
// ApplyECUType returns, while the grid is compared after the next tick.
TEST_F(EngineParamsViewTest, ATableRebuiltUnderTheViewGetsRowsOfItsOwn)
{
    using namespace EngineParam;
    struct Case {
        int From, To;
        std::size_t Rows;
    } cases[] = {{cnEuro2, cnRussia83, 34}, {cnRussia83, cnEuro2, 36}, {cnEuro2, cnNone, 0}, {cnNone, cnRussia83, 34}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "norm " << c.From << " to " << c.To);
        Record(1, c.From);
        Main::TMainForm* form = Form();
        // As the options dialog applies the ECU type while the view polls.
        CONorm = static_cast<std::uint8_t>(c.To);
        form->ApplyECUType();
        ASSERT_EQ(Params.size(), c.Rows);
        Tick();
        ASSERT_EQ(form->DataGrid->RowCount(), static_cast<int>(c.Rows) + 1);
        for (std::size_t i = 0; i < c.Rows; ++i) {
            const int r = static_cast<int>(i) + 1;
            EXPECT_EQ(form->DataGrid->Cells(0, r), Params[i].Name);
            EXPECT_EQ(form->DataGrid->Cells(1, r), FormatParamValue(Params[i]));
            EXPECT_EQ(form->DataGrid->Cells(2, r), Params[i].Units);
            EXPECT_EQ(form->DataGrid->Objects(0, r), static_cast<std::intptr_t>(i));
        }
        // The line recorded after the change has the new width: going from 36 to 34 parameters,
        // slot 1 holds 35 values.
        EXPECT_EQ(DataLines[1].size(), c.Rows + 1);
        DestroyForms();
    }
}

TEST_F(EngineParamsViewTest, SavesEveryLineRecordedUntilTheNameIsConfirmed)
{
    Record(2);
    Save([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.selectedNameFilter().toStdString(), "Текстовые файлы (*.txt)");
        Tick();  // the timer keeps polling behind the dialog
        Confirm(dialog, "run");
    });
    EXPECT_TRUE(messages.empty());
    const auto lines = Lines(Read("run.txt"));
    // The header, the two lines from Record and the one polled while the dialog was open.
    ASSERT_EQ(lines.size(), 4u);
    std::string header;
    // The file is in Windows-1251 while the names are UTF-8, so the expected header is converted
    // before comparing bytes.
    for (const auto& p : Params)
        header += Win1251::FromUtf8(p.Name) + "\t";
    EXPECT_EQ(lines[0], header + Win1251::FromUtf8("Время, ms"));
    for (int i = 1; i <= 3; ++i) {
        const std::string& data = lines[static_cast<std::size_t>(i)];
        // The time follows the last tab, so a line has as many tabs as parameters: 36 tabs for 37
        // columns here.
        EXPECT_EQ(std::count(data.begin(), data.end(), '\t'), static_cast<long>(Params.size()));
        const double time = DataLines[static_cast<std::size_t>(i - 1)].back();
        EXPECT_EQ(data.substr(data.rfind('\t') + 1), std::to_string(static_cast<long long>(time)));
        EXPECT_EQ(data.substr(0, data.find('\t')), "90.00");
    }
}

// Each file gets the extension in force when its dialog opened, whatever is picked meanwhile:
// first.txt, then second without one, then third.txt. The picked type is also the one preselected
// at the next opening.
TEST_F(EngineParamsViewTest, TheFileTypePickedGivesTheDefaultExtensionOfTheNextOpening)
{
    Record(1);
    Main::TMainForm* form = Form();
    // Opened with "txt": a change while open applies from the next opening.
    Save([&](QFileDialog& dialog) {
        PickType(dialog, 2);
        EXPECT_EQ(form->SaveDialog->DefaultExt, "");
        Confirm(dialog, "first");
    });
    EXPECT_TRUE(fs::exists(home + "/first.txt"));
    Save([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.selectedNameFilter().toStdString(), "Все файлы (*)");
        PickType(dialog, 1);
        EXPECT_EQ(form->SaveDialog->DefaultExt, "txt");
        Confirm(dialog, "second");
    });
    EXPECT_TRUE(fs::exists(home + "/second"));
    Save([&](QFileDialog& dialog) { Confirm(dialog, "third"); });
    EXPECT_TRUE(fs::exists(home + "/third.txt"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(EngineParamsViewTest, CancellingWritesNothingAndAFailedExportKeepsTheLines)
{
    Record(2);
    // A copy, since DataLines is global and is compared with its earlier contents after the failed
    // export.
    const auto recorded = DataLines;
    Save([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(fs::exists(home + "/run.txt"));

    // The folder "missing" does not exist under home, so the file cannot be created and the export
    // reports an error.
    Save([&](QFileDialog& dialog) { Confirm(dialog, "missing/run"); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "I/O error 2.");
    EXPECT_EQ(messages[0].Icon, Forms::TMsgIcon::Error);
    EXPECT_EQ(DataLines, recorded);
    EXPECT_EQ(Form()->FRecordCount, 2);

    // The lines are still there to be saved under another name.
    Save([&](QFileDialog& dialog) { Confirm(dialog, "run"); });
    // The header and both recorded lines.
    EXPECT_EQ(Lines(Read("run.txt")).size(), 3u);
}

}  // namespace
