// The stored trouble codes on the simulated line: the list and its poll, clearing, the details
// dialog and the help topic of a code.
#include <QCoreApplication>
#include <QTimer>

#include <optional>
#include <sstream>

#include "platform/forms/Help.h"
#include "tests/ui/ProgramFixture.h"
#include "ui/MoreDTC.h"

namespace {

using Sim::Bytes;
using Sim::TTroubleCode;
using Sim::TVariant;
using Rows = std::vector<std::vector<std::string>>;

const Bytes ReadCodes{0x18, 0x00, 0xFF, 0x00};

class TroubleCodesTest : public ProgramTest {
protected:
    // A connected session with an ECU of this variant, the program set to its ECU type.
    void Open(TVariant Variant)
    {
        const int type = Variant == TVariant::MP70H ? Main::etBoschMP7 : Main::etBoschM154;
        Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}, {"ECUType", type}});
        Start();
        PlugECU(Variant);
        Connect();
        // The detail dialog's loop would run the program's own timer: the test ticks it.
        Form()->InquireTimer->SetInterval(1 << 30);
    }

    void Tick() { Form()->InquireTimerTimer(nullptr); }

    // Opens the view with these codes stored and lets the first poll read them.
    void ShowCodes(const std::vector<TTroubleCode>& Codes)
    {
        ecu->SetTroubleCodes(Codes);
        Form()->readDTCByStatus->Execute();
        Tick();
    }

    Rows DataRows() const
    {
        const Forms::TStringGrid* grid = Form()->DataGrid;
        Rows rows;
        for (int r = 1; r < grid->RowCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < grid->ColCount(); ++c)
                rows.back().push_back(grid->Cells(c, r));
        }
        return rows;
    }

    // Runs the detail command on a row; the memo's lines when the dialog came up (it is
    // closed at once), nothing when it did not.
    std::optional<std::vector<std::string>> Details(int Row)
    {
        Form()->DataGrid->SetRow(Row);
        std::optional<std::vector<std::string>> shown;
        QTimer closer;
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* dialog = MoreDTC::DetailForm;
            if (!dialog->isVisible())
                return;
            std::vector<std::string> lines;
            std::istringstream text(dialog->InfoBox->toPlainText().toStdString());
            for (std::string line; std::getline(text, line);)
                lines.push_back(line);
            shown = lines;
            dialog->Button1->click();
        });
        closer.start(0);
        Form()->ConditionDTC->Execute();
        return shown;
    }

    std::string MemoText() const { return MoreDTC::DetailForm->InfoBox->toPlainText().toStdString(); }
    std::string HelpPage(int Context) const { return std::string(ZORVAT_HELP_DIR) + "/" + std::to_string(Context) + ".html"; }
};

TEST_F(TroubleCodesTest, OpeningTheViewLaysOutItsColumnsAndPollsWithTheTimer)
{
    struct Case {
        TVariant variant;
        std::vector<std::string> headers;
        std::vector<int> widths;
    } cases[] = {
        {TVariant::M154, {"Код", "Описание"}, {40, 300}},
        {TVariant::MP70H, {"Код", "Описание", "Текушая", "Сохраненная"}, {40, 300, 50, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        Open(c.variant);
        Main::TMainForm* form = Form();
        // Whatever another view left in row 1 is no code of this one.
        form->DataGrid->SetRowCount(5);
        form->DataGrid->SetColCount(4);
        form->DataGrid->SetCells(0, 1, "Обороты");
        form->DataGrid->SetObjects(0, 1, 7, Main::rkRecordIndex);
        form->InquireTimer->SetEnabled(false);

        form->readDTCByStatus->Execute();
        EXPECT_EQ(form->DataGrid->Tag, Main::gvTroubleCodes);
        EXPECT_EQ(form->DataGrid->RowCount(), 2);
        ASSERT_EQ(form->DataGrid->ColCount(), static_cast<int>(c.headers.size()));
        for (int col = 0; col < form->DataGrid->ColCount(); ++col) {
            EXPECT_EQ(form->DataGrid->Cells(col, 0), c.headers[col]);
            EXPECT_EQ(form->DataGrid->ColWidths(col), c.widths[col]);
        }
        EXPECT_EQ(DataRows(), Rows{std::vector<std::string>(c.headers.size())});
        EXPECT_EQ(form->DataGrid->ObjectKind(0, 1), Main::rkNone);
        EXPECT_EQ(form->FNextAction, form->GetDTCodes);
        EXPECT_TRUE(form->InquireTimer->Enabled());

        const std::size_t heard = ecu->Requests().size();
        Tick();
        ASSERT_EQ(ecu->Requests().size(), heard + 1);
        EXPECT_EQ(ecu->Requests().back(), ReadCodes);
        DestroyForms();
    }
}

TEST_F(TroubleCodesTest, EveryListedCodeGetsItsRowAndKeepsValueAndStatus)
{
    const std::vector<TTroubleCode> codes{{0x0102, 0x60}, {0xC123, 0x80}, {0x0202, 0x20}};
    struct Case {
        TVariant variant;
        Rows rows;
    } cases[] = {
        {TVariant::M154,
         {{"P0102", "Низкий уровень сигнала датчика массового расхода воздуха"},
          {"PC123", "Неизвестный код ошибки"},
          {"P0202", "Обрыв цепи управления форсункой 2-го цилиндра"}}},
        {TVariant::MP70H,
         {{"P0102", "Низкий уровень сигнала датчика массового расхода воздуха", "Да", "Да"},
          {"PC123", "Неизвестный код ошибки", "Нет", "Нет"},
          {"P0202", "Обрыв цепи управления форсункой 2-го цилиндра", "Нет", "Да"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        Open(c.variant);
        ShowCodes(codes);
        EXPECT_EQ(DataRows(), c.rows);
        const Forms::TStringGrid* grid = Form()->DataGrid;
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(grid->Objects(0, r), codes[r - 1].Code);
            EXPECT_EQ(grid->ObjectKind(0, r), Main::rkCodeValue);
            EXPECT_EQ(grid->Objects(1, r), codes[r - 1].Status);
            EXPECT_EQ(grid->ObjectKind(1, r), Main::rkCodeValue);
        }
        DestroyForms();
    }
}

TEST_F(TroubleCodesTest, EachPollRewritesTheListAndAClearedListLeavesOneEmptyRow)
{
    Open(TVariant::MP70H);
    ShowCodes({{0x0102, 0xE0}, {0x0103, 0xE0}, {0x0115, 0xE0}, {0x0117, 0xE0}, {0x0118, 0xE0}});
    ASSERT_EQ(Form()->DataGrid->RowCount(), 6);
    Form()->DataGrid->SetRow(5);
    ecu->SetTroubleCodes({{0x0122, 0x60}, {0x0123, 0x60}});
    Tick();
    EXPECT_EQ(Form()->DataGrid->RowCount(), 3);
    EXPECT_EQ(Form()->DataGrid->Cells(0, 2), "P0123");

    // Clearing sends its request and nothing else; the next poll shows the effect.
    const std::size_t heard = ecu->Requests().size();
    Form()->clearDiagnosticInformation->Execute();
    ASSERT_EQ(ecu->Requests().size(), heard + 1);
    EXPECT_EQ(ecu->Requests().back(), (Bytes{0x14, 0xFF, 0x00}));
    EXPECT_EQ(Form()->DataGrid->RowCount(), 3);
    EXPECT_TRUE(messages.empty());
    Tick();
    EXPECT_EQ(DataRows(), (Rows{{"", "", "", ""}}));
    for (int col : {0, 1}) {
        EXPECT_EQ(Form()->DataGrid->Objects(col, 1), 0);
        EXPECT_EQ(Form()->DataGrid->ObjectKind(col, 1), Main::rkNone);
    }

    // The empty row holds no code: neither details nor a help topic.
    const std::string page = Help::CurrentPage();
    Form()->DiagnosticCard->Execute();
    EXPECT_FALSE(Details(1).has_value());
    EXPECT_EQ(ecu->Requests().size(), heard + 2);
    EXPECT_EQ(Help::CurrentPage(), page);
}

TEST_F(TroubleCodesTest, AFailedOrShortPollKeepsTheListThatWasShown)
{
    Open(TVariant::MP70H);
    ShowCodes({{0x0102, 0x60}, {0x0103, 0xE0}});
    const Rows shown = DataRows();
    struct Case {
        const char* what;
        Bytes answer;  // SID first; empty: refused with 7F 18 22
        int result;
    } cases[] = {
        {"refused", {}, 0x22},
        {"no count", {0x58}, Comm::erUnknownResponse},
        {"count beyond the codes", {0x58, 0x02, 0x01, 0x15, 0x60, 0x01, 0x17}, Comm::erUnknownResponse},
        {"announced codes missing", {0x58, 0xFF, 0x01, 0x15, 0x60}, Comm::erUnknownResponse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ecu->ClearFaults();
        if (c.answer.empty())
            ecu->SetNegative(0x22, 0x18);
        else
            ecu->SetAnswer(ReadCodes, c.answer);
        Tick();
        EXPECT_EQ(Form()->FLastResult, c.result);
        EXPECT_EQ(DataRows(), shown);
        EXPECT_EQ(Form()->FNextAction, Form()->GetDTCodes);
    }
    // An answer whose codes are all there counts, whatever follows them.
    ecu->SetAnswer(ReadCodes, {0x58, 0x01, 0x01, 0x15, 0x60, 0x00});
    Tick();
    EXPECT_EQ(Form()->FLastResult, Comm::erOk);
    EXPECT_EQ(DataRows(), (Rows{{"P0115", "Неверный сигнал датчика температуры охлаждающей жидкости", "Да", "Да"}}));
}

TEST_F(TroubleCodesTest, DetailsComposeTheirLinesFromStatusAndAnswer)
{
    const std::string count = "Количество случав возникновения: ";
    const std::string on = "Контрольная лампа включится через ";
    const std::string active = "Время активного состояния в этом цикле: ";
    const std::string off = "Контрольная лампа выключится через ";
    const std::string erase = "Диагностический код неисправности будет стерт из памяти контроллера через ";
    const std::string lampOut = "Контрольная лампа выключена для этого кода";
    const std::string erased = "Диагностический код неисправности был стерт из памяти контроллера";
    struct Case {
        TTroubleCode code;  // code, status, R[5], R[6], R[7], R[8], R[9]
        std::vector<std::string> lines;
    } cases[] = {
        {{0x0102, 0xE0, 0x03, 20, 0, 0, 2}, {count + "2", on + "3 драйв-цикла", active + "10 сек."}},
        {{0x0102, 0xA0, 0, 0, 0x02, 0x05, 1}, {count + "1", off + "2 драйв-цикла", erase + "5 циклов прогрева"}},
        {{0x0102, 0x60, 0x03, 20, 0x02, 0x05, 7}, {count + "7", "Неисправность не включает контрольную лампу"}},
        {{0x0102, 0xC0, 0x03, 20, 0x01, 0x01, 0}, {count + "0", off + "1 драйв-цикл", erase + "1 цикл прогрева"}},
        {{0x0102, 0xE0, 0x10, 255, 0, 0, 255}, {count + "255", "Контрольная лампа включена", active + " более 2-х минут"}},
        {{0x0102, 0xE0, 0x1F, 254, 0, 0, 3}, {count + "3", on + "7 сек.", active + "127 сек."}},
        {{0x0102, 0xE0, 0x01, 1, 0, 0, 3}, {count + "3", on + "1 драйв-цикл", active + "0 сек."}},
        {{0x0102, 0xE0, 0xE5, 0, 0, 0, 3}, {count + "3", on + "5 драйв-циклов", active + "0 сек."}},
        {{0x0102, 0xA0, 0, 0, 0xF0, 0x30, 1}, {count + "1", lampOut, erased}},
        {{0xC123, 0xB0, 0, 0, 0x04, 0x0F, 1}, {count + "1", off + "4 драйв-цикла", erase + "15 циклов прогрева"}},
    };
    Open(TVariant::MP70H);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "status " << int(c.code.Status) << " R5 " << int(c.code.LampCountdown));
        ShowCodes({{0x0335, 0x60}, c.code});
        const auto lines = Details(2);
        EXPECT_EQ(ecu->Requests().back(), (Bytes{0x17, static_cast<std::uint8_t>(c.code.Code >> 8),
                                                 static_cast<std::uint8_t>(c.code.Code & 0xFF)}));
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.lines);
    }
}

TEST_F(TroubleCodesTest, FailedDetailsShowNoDialogAndLeaveTheMemo)
{
    Open(TVariant::MP70H);
    ShowCodes({{0x0102, 0xE0}});
    MoreDTC::DetailForm->InfoBox->setPlainText("before");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int result;
    } cases[] = {
        {"refused", [this] { ecu->SetNegative(0x12, 0x17); }, 0x12},
        {"unanswered", [this] { ecu->SetSilent(true); }, Comm::erNoResponse},
        // The code is gone from the ECU since the list was read: 57 00.
        {"not stored", [this] { ecu->SetTroubleCodes({}); }, Comm::erUnknownResponse},
        {"cut short", [this] { ecu->SetAnswer({0x17, 0x01, 0x02}, {0x57, 0x01, 0x01, 0x02, 0xE0, 0x00, 0x03, 0x14, 0x00}); },
         Comm::erUnknownResponse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ecu->ClearFaults();
        ecu->SetSilent(false);
        ecu->SetTroubleCodes({{0x0102, 0xE0}});
        c.arrange();
        const std::size_t heard = ecu->Log().size();
        EXPECT_FALSE(Details(1).has_value());
        EXPECT_EQ(ecu->Log().size(), heard + 1);
        EXPECT_EQ(Form()->FLastResult, c.result);
        EXPECT_EQ(MemoText(), "before");
    }
}

TEST_F(TroubleCodesTest, TheHelpCommandOpensTheTopicOfTheSelectedCode)
{
    Open(TVariant::M154);
    ShowCodes({{0x0202, 0x60}, {0x0102, 0x60}, {0xC123, 0x60}});
    const std::string contents = std::string(ZORVAT_HELP_DIR) + "/index.html";
    struct Case {
        int row;
        std::string page;
    } cases[] = {{1, HelpPage(102010)}, {2, HelpPage(101020)}, {3, contents}};
    for (const auto& c : cases) {
        Form()->DataGrid->SetRow(c.row);
        Form()->DiagnosticCard->Execute();
        EXPECT_EQ(Help::CurrentPage(), c.page) << c.row;
    }
    // A code the table does not know has no topic of its own: the contents, not a missing page.
    EXPECT_EQ(Help::CurrentText().find("не найден"), std::string::npos);
}

TEST_F(TroubleCodesTest, RowsOfAnotherLayoutAreNoCodes)
{
    Open(TVariant::MP70H);
    ShowCodes({{0x0102, 0xE0}});
    Forms::TStringGrid* grid = Form()->DataGrid;
    const std::string page = Help::CurrentPage();
    const std::size_t heard = ecu->Requests().size();
    // A code cell whose number another view wrote; then the right kinds outside the view.
    grid->SetObjects(0, 1, 0x0102, Main::rkRecordIndex);
    Form()->DiagnosticCard->Execute();
    EXPECT_FALSE(Details(1).has_value());
    grid->SetObjects(0, 1, 0x0102, Main::rkCodeValue);
    grid->Tag = Main::gvEngineParams;
    Form()->DiagnosticCard->Execute();
    EXPECT_FALSE(Details(1).has_value());
    EXPECT_EQ(ecu->Requests().size(), heard);
    EXPECT_EQ(Help::CurrentPage(), page);
}

}  // namespace
