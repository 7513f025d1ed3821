// Option flags of an address-0x10 ECU and the splitting of the software identifier.
#include <string>

#include "ModelTest.h"

namespace {

using EngineParam::ECUOptions;

// Checks that a fill writes names and states into the shared ECUOptions array, the names chosen by
// the norm and the states by two option bytes, and that a software identifier is cut into five
// parts by position. CONorm must be set before FillECUOptions, and ECUAddress before
// ParseSoftwareId, because both calls depend on these globals. ModelTest resets the unit state
// before each test.
class ECUOptionsTest : public ModelTest {};

int NamedCount()
{
    int named = 0;
    for (const auto& option : ECUOptions)
        named += option.Name.empty() ? 0 : 1;
    return named;
}

TEST_F(ECUOptionsTest, NamesUnderEveryNormButRussia83)
{
    const char* const names[16] = {
        "Датчик кислорода", "Адсорбер", "Клапан рециркуляции", "Датчик детонации",
        "Датчик температуры воздуха", "Датчик фазы", "Запрещение отсечки топлива", "Адаптация уставки ХХ",
        "Потенциометр корректировки CO", "Адаптация нуля дросселя", "Асинхронная подача топлива при пуске",
        "Постоянное хранение ошибок", "Датчик скорости", "Одновременный впрыск",
        "Асинхронный впрыск при ускорении", ""};
    for (std::uint8_t norm : {0, 2, 3}) {
        EngineParam::CONorm = norm;
        EngineParam::FillECUOptions(0xFF, 0xFF);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(ECUOptions[i].Name, names[i]) << int(norm) << " " << i;
            EXPECT_TRUE(ECUOptions[i].State) << i;
        }
        EXPECT_EQ(NamedCount(), 15);
    }
}

TEST_F(ECUOptionsTest, Russia83HidesFourEntries)
{
    EngineParam::CONorm = EngineParam::cnRussia83;
    EngineParam::FillECUOptions(0xFF, 0xFF);
    // Of the fifteen names, entries 6, 7 and 14 lose theirs, which leaves 12; entry 15 has none
    // under the other norms either.
    EXPECT_EQ(NamedCount(), 12);
    for (int i : {6, 7, 14, 15}) {
        EXPECT_EQ(ECUOptions[i].Name, "") << i;
        EXPECT_TRUE(ECUOptions[i].State) << i;
    }
    // A later fill under another norm names them again.
    EngineParam::CONorm = EngineParam::cnEuro2;
    // With both bytes zero the names still return, so they don't depend on the bits.
    EngineParam::FillECUOptions(0, 0);
    EXPECT_EQ(NamedCount(), 15);
}

TEST_F(ECUOptionsTest, EachEntryTakesItsOwnBit)
{
    EngineParam::FillECUOptions(0x01, 0x80);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ECUOptions[i].State, i == 0 || i == 15) << i;
    EXPECT_EQ(ECUOptions[15].Name, "");
    for (int bit = 0; bit < 16; ++bit) {
        // The first byte feeds entries 0 to 7 and the second 8 to 15, lowest bit first: bit 9
        // gives the bytes 0x00 and 0x02 and must set entry 9 alone.
        EngineParam::FillECUOptions(static_cast<std::uint8_t>(bit < 8 ? 1 << bit : 0),
                                    static_cast<std::uint8_t>(bit >= 8 ? 1 << (bit - 8) : 0));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(ECUOptions[i].State, i == bit) << bit << " " << i;
    }
}

TEST_F(ECUOptionsTest, OptionStateText)
{
    std::string text = "x";
    EngineParam::OptionStateText(true, text);
    EXPECT_EQ(text, "Да");
    EngineParam::OptionStateText(false, text);
    EXPECT_EQ(text, "Нет");
}

struct TIdCase {
    std::uint8_t Address;
    const char* Text;
    EngineParam::TSoftwareId Id;
};

TEST_F(ECUOptionsTest, ParseSoftwareIdByAddress)
{
    // At 0x11 the parts stand at characters 0-1, 3, 5-6, 8 and 10-11; at 0x10 they follow without
    // gaps at 0-1, 2, 3-4, 5 and 6-7, so the rest of a longer text is left out.
    const TIdCase cases[] = {
        // The same 12 characters at both addresses.
        {0x11, "M7_-_05_-_12", {"M7", "-", "05", "-", "12"}},
        {0x10, "M7_-_05_-_12", {"M7", "_", "-_", "0", "5_"}},
        {0x10, "J5_13_02", {"J5", "_", "13", "_", "02"}},
        // Short texts give short or empty parts.
        {0x11, "M7_-_05_", {"M7", "-", "05", "", ""}},
        {0x11, "M7_-_0", {"M7", "-", "0", "", ""}},
        {0x10, "M1", {"M1", "", "", "", ""}},
        {0x10, "", {"", "", "", "", ""}},
        // Positions count characters, not bytes.
        {0x10, "Я5-Ж3-ЮЮ", {"Я5", "-", "Ж3", "-", "ЮЮ"}},
    };
    for (const TIdCase& c : cases) {
        Comm::ECUAddress = c.Address;
        // Old text in every part shows that the parser clears those the text doesn't reach, such
        // as all but Family for "M1".
        EngineParam::TSoftwareId id{"old", "o", "old", "o", "old"};
        EngineParam::ParseSoftwareId(c.Text, id);
        SCOPED_TRACE(std::string(c.Text) + " at " + std::to_string(c.Address));
        EXPECT_EQ(id.Family, c.Id.Family);
        EXPECT_EQ(id.Separator1, c.Id.Separator1);
        EXPECT_EQ(id.Config, c.Id.Config);
        EXPECT_EQ(id.Separator2, c.Id.Separator2);
        EXPECT_EQ(id.Third, c.Id.Third);
    }
}

}  // namespace
