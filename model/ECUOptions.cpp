// ECU option flags and the software identifier.
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "model/EngineParam.h"
#include "model/EngineParamParts.h"
#include "platform/Utf8.h"

namespace EngineParam {

// Shared state: names and states date from the last FillECUOptions call, so a later change of
// CONorm shows only after the next fill.
std::array<TECUOptions, 16> ECUOptions;

namespace {

struct TOptionName {
    const char* Name;
    bool ShownUnderRussia83;
};

// The index is the bit number, 0-7 in the first option byte and 8-15 in the second, so reordering
// rows would attach names to the wrong bits.
constexpr TOptionName OptionNames[16] = {
    {"Датчик кислорода", true},
    {"Адсорбер", true},
    {"Клапан рециркуляции", true},
    {"Датчик детонации", true},
    {"Датчик температуры воздуха", true},
    {"Датчик фазы", true},
    {"Запрещение отсечки топлива", false},
    {"Адаптация уставки ХХ", false},
    {"Потенциометр корректировки CO", true},
    {"Адаптация нуля дросселя", true},
    {"Асинхронная подача топлива при пуске", true},
    {"Постоянное хранение ошибок", true},
    {"Датчик скорости", true},
    {"Одновременный впрыск", true},
    {"Асинхронный впрыск при ускорении", false},
    {"", false},
};

// Characters First..Last (1-based) of text, as far as the text reaches.
std::string Characters(std::string_view text, std::size_t first, std::size_t last)
{
    std::string part;
    std::size_t position = 1;
    // Here i counts bytes and position counts characters. A two-byte Cyrillic letter moves i by 2
    // but position by 1, so a part never starts or ends inside a well-formed character.
    for (std::size_t i = 0; i < text.size() && position <= last; ++position) {
        // A malformed byte counts as one character.
        std::size_t length = std::max<std::size_t>(Utf8::SequenceLength(text, i), 1);
        if (position >= first)
            part.append(text.substr(i, length));
        i += length;
    }
    return part;
}

}  // namespace

void InitializeOptions()
{
    ECUOptions = {};
}

void FillECUOptions(std::uint8_t First, std::uint8_t Second)
{
    for (std::size_t i = 0; i < ECUOptions.size(); ++i) {
        const TOptionName& option = OptionNames[i];
        // CONorm must be set before the call. A hidden entry loses only its name; its State is
        // still filled in below.
        ECUOptions[i].Name = (CONorm != cnRussia83 || option.ShownUnderRussia83) ? option.Name : "";
        std::uint8_t byte = i < 8 ? First : Second;
        // The shift binds tighter than the mask. Entry 10 takes bit 2 of Second, so Second = 0x04
        // turns on that entry alone among 8-15.
        ECUOptions[i].State = (byte >> (i % 8) & 1) != 0;
    }
}

void OptionStateText(bool State, std::string& Text)
{
    Text = State ? "Да" : "Нет";
}

void ParseSoftwareId(const std::string& Text, TSoftwareId& Id)
{
    // Address 0x11 spaces the parts out, and the characters at 3, 5, 8 and 10 are dropped. At
    // address 0x10 they are adjacent: "J5V13L05" gives "J5", "V", "13", "L" and "05".
    if (Comm::IsAddress11()) {
        Id.Family = Characters(Text, 1, 2);
        Id.Separator1 = Characters(Text, 4, 4);
        Id.Config = Characters(Text, 6, 7);
        Id.Separator2 = Characters(Text, 9, 9);
        Id.Third = Characters(Text, 11, 12);
    } else {
        Id.Family = Characters(Text, 1, 2);
        Id.Separator1 = Characters(Text, 3, 3);
        Id.Config = Characters(Text, 4, 5);
        Id.Separator2 = Characters(Text, 6, 6);
        Id.Third = Characters(Text, 7, 8);
    }
}

}  // namespace EngineParam
