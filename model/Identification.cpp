/*
 * Cuts identification answers into captioned rows by fixed byte positions and maps parts of the
 * software identifier to an ECU type and a norm. The row functions read through helpers that
 * tolerate a short answer, while OptionRows refuses one. OptionRows also goes through the shared
 * EngineParam::ECUOptions, whose names depend on CONorm, so the norm has to be known before it
 * runs.
 */
#include "model/Identification.h"

#include <cctype>
#include <cstdio>

#include "model/EngineParam.h"
#include "platform/Win1251.h"

namespace Identification {

const std::array<TVehicleRecord, 3> VehicleRecords = {{
    {0xA1, "Номер кузова", 7},
    {0xA2, "Номер двигателя", 7},
    {0xA3, "Дата изготовления автомобиля", 10},
}};

namespace {

// Bytes First..Last of the answer as display text; an answer that ends early gives what it holds.
std::string Text(const Comm::TBuffer& Answer, std::uint16_t First, std::uint16_t Last)
{
    return Win1251::ToUtf8(Comm::ResponseText(Answer, First, Last));
}

// Two upper-case hexadecimal digits; nothing for a byte the answer does not hold.
std::string Hex(const Comm::TBuffer& Answer, std::size_t Index)
{
    if (Index >= Answer.size())
        return {};
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", Answer[Index]);
    return digits;
}

// A whole number in decimal, with leading blanks and a sign allowed; -1 for anything else.
int ConfigNumber(const std::string& Text)
{
    // Only leading blanks are skipped: " 13" gives 13, while "13 " and a lone sign give -1.
    std::size_t i = 0;
    while (i < Text.size() && Text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-'))
        negative = Text[i++] == '-';
    if (i == Text.size())
        return -1;
    int value = 0;
    for (; i < Text.size(); ++i) {
        // Testing the size before multiplying keeps value at 1000009 or less, so a long run of
        // digits cannot overflow int.
        if (!std::isdigit(static_cast<unsigned char>(Text[i])) || value > 100000)
            return -1;
        value = value * 10 + (Text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

TIdentification IdentificationRows(const Comm::TBuffer& Answer, bool At11)
{
    TIdentification id;
    auto Add = [&id](const char* Name, std::string Value) { id.Rows.push_back({Name, std::move(Value)}); };
    if (At11) {
        // Twelve characters here and eight at address 0x10 match the positions that
        // ParseSoftwareId splits for each address.
        id.SoftwareId = Text(Answer, 18, 29);
        Add("Тип двигателя", Text(Answer, 1, 17));
        Add("Серийный номер контроллера", Text(Answer, 30, 39));
        Add("Версия программного обеспечения", id.SoftwareId);
        Add("Серийный номер программного обеспечения", Text(Answer, 40, 49));
        Add("Тип контроллера", Text(Answer, 50, 55));
        // The date comes as four bytes, year first, whose hexadecimal digits are shown as they
        // stand: 20 04 03 15 gives "15.03.2004". If the answer ends before byte 59, the dots
        // remain and the text is ".03.2004".
        Add("Дата программирования", Hex(Answer, 59) + "." + Hex(Answer, 58) + "." + Hex(Answer, 56) + Hex(Answer, 57));
    } else {
        id.SoftwareId = Text(Answer, 88, 95);
        Add("VIN", Text(Answer, 1, 19));
        Add("Номер по каталогу ВАЗ", Text(Answer, 20, 35));
        Add("Серийный номер", Text(Answer, 36, 45));
        Add("Серийный номер программного обеспечения", Text(Answer, 46, 55));
        Add("Тип двигателя", Text(Answer, 56, 70));
        Add("Код запасных частей", Text(Answer, 71, 77));
        Add("Дата программирования", Text(Answer, 78, 87));
        Add("Версия программного обеспечения", id.SoftwareId);
    }
    return id;
}

TInfoRow VehicleRecordRow(const TVehicleRecord& Record, const Comm::TBuffer& Answer)
{
    return {Record.Name, Text(Answer, 1, Record.Last)};
}

std::optional<std::vector<TInfoRow>> OptionRows(const Comm::TBuffer& Answer)
{
    // R[2] needs three bytes; leaving here keeps the options of the previous answer.
    if (Answer.size() <= 2)
        return std::nullopt;
    EngineParam::FillECUOptions(Answer[1], Answer[2]);
    std::vector<TInfoRow> rows;
    for (const EngineParam::TECUOptions& option : EngineParam::ECUOptions) {
        // Unnamed entries give no row, so a row's index is not its option's bit number.
        if (option.Name.empty())
            continue;
        std::string state;
        EngineParam::OptionStateText(option.State, state);
        rows.push_back({option.Name, state});
    }
    return rows;
}

std::uint8_t ECUTypeOfFamily(const std::string& Family)
{
    // The comparison is exact and case-sensitive: "m1" or "M1 " gives etUnknown.
    if (Family == "M1")
        return etBoschM154;
    if (Family == "J5")
        return etJanuary5;
    if (Family == "M7")
        return etBoschMP7;
    return etUnknown;
}

std::uint8_t NormOfConfig(const std::string& Config)
{
    // Comparing numbers makes "03" and "3" equal, both cnEuro2. Text that is no number arrives as
    // -1 and ends in the default, as does any negative number.
    switch (ConfigNumber(Config)) {
    case 3:
    case 5: return EngineParam::cnEuro2;
    case 7:
    case 13: return EngineParam::cnRussia83;
    case 8:
    case 16:
    case 20:
    case 21: return EngineParam::cnEuro3;
    default: return EngineParam::cnNone;
    }
}

}  // namespace Identification
