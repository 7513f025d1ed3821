// The identification read at both addresses: its rows, the ECU type and norm it derives, its
// warnings, refused and short answers.
#include "link/Comm.h"
#include "model/EngineParam.h"
#include "tests/ui/SessionFixture.h"

namespace {

using Sim::Bytes;
using TRows = std::vector<std::pair<std::string, std::string>>;

// Fills with spaces up to the width in bytes, as a fixed-width field arrives: the 17 characters of
// the VIN become 19 with two spaces at the end. A longer text would be cut.
std::string Padded(std::string Text, std::size_t Width)
{
    Text.resize(Width, ' ');
    return Text;
}

class IdentificationTest : public SessionTest {
protected:
    // Row 0 holds the headers, so reading starts at row 1. An empty list still has one blank row
    // and gives one pair of empty strings.
    TRows Rows() const
    {
        TRows rows;
        for (int r = 1; r < Form()->DataGrid->RowCount(); ++r)
            rows.emplace_back(Form()->DataGrid->Cells(0, r), Form()->DataGrid->Cells(1, r));
        return rows;
    }

    // Gives the value of the first row with this caption. "(none)" tells a row that is left out
    // from a row that is there with an empty value.
    std::string Value(const std::string& Caption) const
    {
        for (const auto& [name, value] : Rows())
            if (name == Caption)
                return value;
        return "(none)";
    }

    // Messages are dropped first, so what a test finds afterwards comes from this read. A failed
    // assertion here leaves this helper but not the calling test.
    void Read()
    {
        messages.clear();
        ASSERT_TRUE(Form()->ReadECUIdentification->Execute());
    }
};

// The fifteen option rows in the order the grid shows them. The tests compare against this order,
// and OptionRowsFollowTheNormOfTheIdentification takes its captions from here.
const TRows OptionsOfDefaultLiveData = {
    {"Датчик кислорода", "Да"},
    {"Адсорбер", "Да"},
    {"Клапан рециркуляции", "Нет"},
    {"Датчик детонации", "Да"},
    {"Датчик температуры воздуха", "Нет"},
    {"Датчик фазы", "Нет"},
    {"Запрещение отсечки топлива", "Нет"},
    {"Адаптация уставки ХХ", "Нет"},
    {"Потенциометр корректировки CO", "Нет"},
    {"Адаптация нуля дросселя", "Да"},
    {"Асинхронная подача топлива при пуске", "Нет"},
    {"Постоянное хранение ошибок", "Нет"},
    {"Датчик скорости", "Да"},
    {"Одновременный впрыск", "Нет"},
    {"Асинхронный впрыск при ускорении", "Нет"},
};

TEST_F(IdentificationTest, At10AfterDetectionNamesTypeAndNorm)
{
    StartWith({});
    PlugECU(Sim::TVariant::M154);
    Connect();
    EXPECT_EQ(Form()->FECUType, Main::etBoschM154);
    EXPECT_EQ(EngineParam::CONorm, EngineParam::cnEuro2);
    // The software identifier supplies both derived values: family M1 gives the type and
    // configuration 05 gives the norm.
    EXPECT_EQ(Form()->FECUSoftwareId.Family, "M1");
    EXPECT_EQ(Form()->FECUSoftwareId.Config, "05");
    EXPECT_EQ(Form()->DataGrid->Tag, Main::gvIdentification);
    EXPECT_EQ(Form()->DataGrid->ColCount(), 2);
    EXPECT_EQ(Form()->DataGrid->Cells(0, 0), "Параметр");
    EXPECT_EQ(Form()->DataGrid->Cells(1, 0), "Значение");
    EXPECT_EQ(Form()->DataGrid->ColWidths(0), 250);
    EXPECT_EQ(Form()->DataGrid->ColWidths(1), 250);
    // Eleven identification rows come first and the options follow. Text fields keep the trailing
    // spaces of their records, so the padding is part of the expected value.
    TRows expected = {
        {"VIN", Padded("XTA21110050000001", 19)},
        {"Номер по каталогу ВАЗ", Padded("2111-1411020-22", 16)},
        {"Серийный номер", "0000012345"},
        {"Серийный номер программного обеспечения", "1037351234"},
        {"Тип двигателя", "ВАЗ-2111 1,5л  "},
        {"Код запасных частей", "1411020"},
        {"Дата программирования", "25.12.2003"},
        {"Версия программного обеспечения", "M1.05.01"},
        {"Номер кузова", "0123456"},
        {"Номер двигателя", "7654321"},
        {"Дата изготовления автомобиля", "25.12.2003"},
    };
    expected.insert(expected.end(), OptionsOfDefaultLiveData.begin(), OptionsOfDefaultLiveData.end());
    // Comparing whole lists also catches an extra, missing or misplaced row.
    EXPECT_EQ(Rows(), expected);
    EXPECT_TRUE(messages.empty());
}

TEST_F(IdentificationTest, At11SixRowsAndTheDateFromItsBytes)
{
    StartWith({});
    PlugECU(Sim::TVariant::MP70H);
    Connect();
    EXPECT_EQ(Form()->FECUType, Main::etBoschMP7);
    EXPECT_EQ(EngineParam::CONorm, EngineParam::cnEuro2);
    EXPECT_EQ(Rows(), (TRows{
                          {"Тип двигателя", "ВАЗ-21124 1,6 16V"},
                          {"Серийный номер контроллера", "0000054321"},
                          {"Версия программного обеспечения", "M7 - 05 - 01"},
                          {"Серийный номер программного обеспечения", "1037360000"},
                          {"Тип контроллера", "MP7.0H"},
                          {"Дата программирования", "25.12.2003"},
                      }));
    // At this address the six rows come without any 21 request, so no option rows are expected
    // either.
    for (const Bytes& r : ecu->Requests())
        EXPECT_NE(r.front(), 0x21);
    EXPECT_TRUE(messages.empty());

    // The four bytes are century, year, month and day, and each is printed as two hexadecimal
    // digits. 20 0A 01 0A therefore reads as day 0A, month 01, year 200A: the digits are passed on
    // without a check that they are decimal.
    ecu->SetIdentificationBytes(56, {0x20, 0x0A, 0x01, 0x0A});
    Read();
    EXPECT_EQ(Value("Дата программирования"), "0A.01.200A");
}

TEST_F(IdentificationTest, ARefusedRecordLeavesOnlyItsRowOut)
{
    StartWith({});
    PlugECU(Sim::TVariant::M154);
    Connect();
    // One of the three separately read records is refused. Its neighbours on both sides must still
    // appear, which leaves 10 of the 11 rows beside the 15 options.
    ecu->Refuse({0x21, 0xA2});
    Read();
    EXPECT_EQ(Value("Номер кузова"), "0123456");
    EXPECT_EQ(Value("Номер двигателя"), "(none)");
    EXPECT_EQ(Value("Дата изготовления автомобиля"), "25.12.2003");
    EXPECT_EQ(Rows().size(), 10u + 15u);
    // A refused 21 01 takes every option row.
    ecu->Refuse({0x21, 0x01});
    // The refusal of 21 A2 is still in force, so 10 identification rows remain and not 11.
    Read();
    EXPECT_EQ(Rows().size(), 10u);
}

TEST_F(IdentificationTest, OptionRowsFollowTheNormOfTheIdentification)
{
    StartWith({});
    PlugECU(Sim::TVariant::J5);
    Connect();
    EXPECT_EQ(Form()->FECUType, Main::etJanuary5);
    EXPECT_EQ(EngineParam::CONorm, EngineParam::cnRussia83);
    // Under this norm three of the fifteen options have no row at all, which leaves 12. They are
    // left out, not shown as "Нет".
    EXPECT_EQ(Value("Запрещение отсечки топлива"), "(none)");
    EXPECT_EQ(Value("Адаптация уставки ХХ"), "(none)");
    EXPECT_EQ(Value("Асинхронный впрыск при ускорении"), "(none)");
    EXPECT_EQ(Rows().size(), 11u + 12u);

    // The same session now reports another identifier. All fifteen options must appear in this
    // very read, so the rows have to be chosen after the new identifier is evaluated, not by the
    // values left from connecting.
    ecu->SetSoftwareId("M1", "05");
    ecu->SetOptionBytes(0x00, 0x00);
    Read();
    const TRows rows = Rows();
    ASSERT_EQ(rows.size(), 11u + 15u);
    // Options start after the eleven identification rows, so rows[11] pairs with the first option
    // caption.
    for (std::size_t i = 11; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first, OptionsOfDefaultLiveData[i - 11].first);
        EXPECT_EQ(rows[i].second, "Нет");
    }
}

TEST_F(IdentificationTest, UnknownFamilyOrConfigurationWarnsAndKeepsTheOldValues)
{
    // Family and configuration are judged apart, and each unknown one adds its own warning, the
    // family's first. M1 with X1 changes the type but keeps the norm; m1 with 13 keeps the type
    // but changes the norm, which also shows that the family's letter case matters.
    struct Case {
        std::string family, config;
        std::uint8_t type, norm;
        std::vector<std::string> warnings;
    } cases[] = {
        {"M8", "04", Main::etJanuary5, EngineParam::cnEuro3,
         {"Обнаружен неизвестный тип контроллера,\n\r- идентификатор ПО контроллера M8.04.01\n\r- идентификатор контроллера M8",
          "Обнаружен неизвестный идентификатор,\n\rкомплектации автомобиля:\n\r- идентификатор ПО контроллера M8.04.01\n\r- "
          "идентификатор комплектации 04"}},
        {"M1", "X1", Main::etBoschM154, EngineParam::cnEuro3,
         {"Обнаружен неизвестный идентификатор,\n\rкомплектации автомобиля:\n\r- идентификатор ПО контроллера M1.X1.01\n\r- "
          "идентификатор комплектации X1"}},
        {"m1", "13", Main::etJanuary5, EngineParam::cnRussia83,
         {"Обнаружен неизвестный тип контроллера,\n\r- идентификатор ПО контроллера m1.13.01\n\r- идентификатор контроллера m1"}},
        {"M7", "16", Main::etBoschMP7, EngineParam::cnEuro3, {}},
        {"J5", "03", Main::etJanuary5, EngineParam::cnEuro2, {}},
        {"M1", "20", Main::etBoschM154, EngineParam::cnEuro3, {}},
        {"M1", "21", Main::etBoschM154, EngineParam::cnEuro3, {}},
        {"M1", "08", Main::etBoschM154, EngineParam::cnEuro3, {}},
        {"M1", "07", Main::etBoschM154, EngineParam::cnRussia83, {}},
    };
    StartWith({});
    PlugECU(Sim::TVariant::M154);
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family + c.config);
        // These are the old values an unknown identifier must leave in place. Some known
        // configurations also end at cnEuro3; there the empty warning list is what shows that the
        // configuration was recognised.
        Form()->FECUType = Main::etJanuary5;
        EngineParam::CONorm = EngineParam::cnEuro3;
        ecu->SetSoftwareId(c.family, c.config);
        Read();
        EXPECT_EQ(Form()->FECUType, c.type);
        EXPECT_EQ(EngineParam::CONorm, c.norm);
        EXPECT_EQ(MessageTexts(), c.warnings);
        for (const auto& m : messages)
            EXPECT_EQ(m.Icon, Forms::TMsgIcon::Warning);
        EXPECT_EQ(Form()->FNextAction, Form()->TesterPresent);
    }
}

TEST_F(IdentificationTest, RefusedIdentificationLeavesAnEmptyListAndEverythingElse)
{
    StartWith({});
    PlugECU(Sim::TVariant::M154);
    Connect();
    const EngineParam::TSoftwareId before = Form()->FECUSoftwareId;
    // Giving the service byte alone is enough to refuse the 1A 80 request.
    ecu->Refuse({0x1A});
    // The type is set to one this ECU doesn't report, so an overwritten value would show.
    Form()->FECUType = Main::etJanuary5;
    Read();
    // An empty list keeps the header and one blank row, hence two rows and not one.
    EXPECT_EQ(Form()->DataGrid->RowCount(), 2);
    EXPECT_EQ(Form()->DataGrid->Cells(0, 1), "");
    EXPECT_EQ(Form()->DataGrid->Cells(1, 1), "");
    EXPECT_EQ(Form()->DataGrid->Tag, Main::gvIdentification);
    EXPECT_EQ(Form()->FECUType, Main::etJanuary5);
    EXPECT_EQ(Form()->FECUSoftwareId.Family, before.Family);
    // The refused request is the last one sent: the separate records and the options are not asked
    // for after it.
    EXPECT_EQ(ecu->Requests().back(), (Bytes{0x1A, 0x80}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(IdentificationTest, ShortAnswersGiveWhatTheyHold)
{
    StartWith({});
    PlugECU(Sim::TVariant::M154);
    Connect();
    // A positive answer that breaks off after seven characters of its first field. The VIN row
    // gets those characters and the seven rows after it stay empty.
    Bytes identification{0x5A, 0x80};
    for (char c : std::string("XTA2111"))
        identification.push_back(static_cast<std::uint8_t>(c));
    ecu->SetAnswer({0x1A, 0x80}, identification);
    ecu->SetAnswer({0x21, 0x01}, {0x61, 0x01, 0x0B});
    // An answer with no data behind its two leading bytes keeps the row with an empty value,
    // unlike a refusal, which removes the row.
    ecu->SetAnswer({0x21, 0xA1}, {0x61, 0xA1});
    Read();
    const TRows rows = Rows();
    ASSERT_EQ(rows.size(), 11u);  // no option rows without both option bytes
    EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"VIN", "XTA2111"}));
    for (std::size_t i = 1; i < 8; ++i)
        EXPECT_EQ(rows[i].second, "") << rows[i].first;
    EXPECT_EQ(Value("Номер кузова"), "");
    // The software version is empty here, so neither family nor configuration is recognised and
    // both warnings come up.
    EXPECT_EQ(messages.size(), 2u);

    DestroyForms();
    PlugECU(Sim::TVariant::MP70H);
    StartWith({{"ECUType", 2}});
    Connect();
    ecu->SetAnswer({0x1A, 0x80}, {0x5A, 0x80, 'V', 'A', 'Z'});
    Read();
    EXPECT_EQ(Value("Тип двигателя"), "VAZ");
    // The separators are written even when the date bytes are absent.
    EXPECT_EQ(Value("Дата программирования"), "..");
}

TEST_F(IdentificationTest, AWarningKeepsTheSessionAliveOnlyWhileItStands)
{
    struct Case {
        const char* name;
        bool linkFalls;
        bool fromConnection;
        // A pointer to member lets the table name an action before the form of that case exists;
        // it is resolved against the current form at the end of the loop.
        Forms::TAction* Main::TMainForm::*pending;
    } cases[] = {
        {"F3, the link stands", false, false, &Main::TMainForm::TesterPresent},
        {"F3, the link falls behind the box", true, false, &Main::TMainForm::StartCommunication},
        {"connecting, the link stands", false, true, &Main::TMainForm::TesterPresent},
        {"connecting, the link falls behind the box", true, true, &Main::TMainForm::StartCommunication},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith({{"ECUType", 1}, {"CONorm", 2}});
        PlugECU(Sim::TVariant::M154);
        // For F3 the session opens with a known identifier and the unknown one follows, so the
        // warning belongs to the manual read. Otherwise the identifier is already unknown when the
        // connection starts.
        if (!c.fromConnection)
            Connect();
        ecu->SetSoftwareId("M8", "05");
        // The box's own loop runs the timer behind it.
        bool fell = false;
        // The answer is worked out while the box stands, so ticks run in here happen inside the
        // command that raised the warning. Once the link has fallen, a further box doesn't silence
        // the ECU again.
        Forms::SetMessageAnswer([&](const Forms::TMessage&) {
            if (c.linkFalls && !fell) {
                ecu->SetSilent(true);
                fell = TickUntil([&] { return !Form()->FConnected; });
            }
            return Forms::idOK;
        });
        if (c.fromConnection) {
            Form()->Connection->Execute();
            Tick();
        } else {
            Form()->ReadECUIdentification->Execute();
        }
        EXPECT_EQ(fell, c.linkFalls);
        // The command goes on after the box closes. If the link fell meanwhile, it must leave the
        // reconnecting action pending and not put TesterPresent over it.
        EXPECT_EQ(Form()->FNextAction, Form()->*c.pending);
        DestroyForms();
    }
}

}  // namespace
