/*
 * Turns the fault bits of one answer into display texts. A constant table ties each bit to its
 * text and to the norms that know it; FaultTexts walks the table once, first deciding whether a
 * row applies and then testing its bit. The norm and the ECU type only choose rows and never
 * change which bit a row reads. Nothing is kept between calls, so the result depends on the
 * arguments alone.
 */
#include "model/CurrentFaults.h"

#include "model/EngineParam.h"

namespace CurrentFaults {

namespace {

// Decides a row under every norm but cnRussia83, cnNone included. J5Only also needs the caller's
// January5 flag; under cnRussia83 this value is not consulted.
enum class TOtherNorms { No, Yes, J5Only };

// Two rows may share a bit when their conditions exclude each other, as the two for byte 5, bit 3
// do. If both could be admitted, one set bit would give two texts.
struct TFault {
    std::uint8_t Byte;  // answer position
    std::uint8_t Bit;
    const char* Text;
    bool Russia83;
    TOtherNorms Other;  // every norm other than "Россия-83"
};

// In the order of the list.
constexpr TFault Faults[] = {
    {5, 0, "Ошибка датчика синхронизации коленвала", true, TOtherNorms::Yes},
    {5, 1, "Ошибка синхронизации времени", true, TOtherNorms::Yes},
    {5, 2, "Ошибка EEPROM", true, TOtherNorms::Yes},
    {5, 3, "Ошибка синхронизации фона", true, TOtherNorms::No},
    {5, 3, "Ошибка нагревателя датчика кислорода", false, TOtherNorms::J5Only},
    {5, 4, "Ошибка датчика фазы", true, TOtherNorms::Yes},
    {5, 5, "Ошибка сброса процессора", true, TOtherNorms::Yes},
    {5, 6, "Ошибка ОЗУ", true, TOtherNorms::Yes},
    {5, 7, "Ошибка ПЗУ", true, TOtherNorms::Yes},
    {6, 0, "Низкое бортовое напряжение", true, TOtherNorms::Yes},
    {6, 1, "Низкий уровень сигнала с потенциометра коррекции СО", true, TOtherNorms::No},
    {6, 2, "Низкий уровень сигнала с датчика температуры воздуха", true, TOtherNorms::No},
    {6, 3, "Низкий уровень сигнала с датчика темп. охл. жидкости", true, TOtherNorms::Yes},
    {6, 4, "Низкий уровень сигнала с кислородного датчика", true, TOtherNorms::Yes},
    {6, 5, "Низкий уровень сигнала с датчика положения дросселя", true, TOtherNorms::Yes},
    {6, 6, "Низкий уровень сигнала с датчика расхода воздуха", true, TOtherNorms::Yes},
    {6, 7, "Низкий уровень шума двигателя", true, TOtherNorms::Yes},
    {7, 0, "Высокое бортовое напряжение", true, TOtherNorms::Yes},
    {7, 1, "Высокий уровень сигнала с потенциометра коррекции СО", true, TOtherNorms::No},
    {7, 2, "Высокий уровень сигнала с датчика температуры воздуха", true, TOtherNorms::No},
    {7, 3, "Высокий уровень сигнала с датчика темп. охл. жидкости", true, TOtherNorms::Yes},
    {7, 4, "Высокий уровень сигнала с кислородного датчика", true, TOtherNorms::Yes},
    {7, 5, "Высокий уровень сигнала с датчика положения дросселя", true, TOtherNorms::Yes},
    {7, 6, "Высокий уровень сигнала с датчика расхода воздуха", true, TOtherNorms::Yes},
    {7, 7, "Высокий уровень шума двигателя", true, TOtherNorms::Yes},
    {8, 0, "Обрыв датчика детонации", true, TOtherNorms::Yes},
    {8, 1, "Нет связи с иммобилизатором", true, TOtherNorms::Yes},
    {8, 3, "Нет активности датчика кислорода", false, TOtherNorms::Yes},
    {8, 4, "Нет отклика датчика кислорода при обогащении", true, TOtherNorms::Yes},
    {8, 5, "Нет отклика датчика кислорода при обеднении", true, TOtherNorms::Yes},
    {8, 6, "Ошибка датчика скорости автомобиля", true, TOtherNorms::Yes},
    {8, 7, "Ошибка регулятора холостого хода", true, TOtherNorms::Yes},
};

// The highest answer position the fault bits occupy.
constexpr std::size_t LastFaultByte = 8;

}  // namespace

std::optional<std::vector<std::string>> FaultTexts(const Comm::TBuffer& Answer, std::uint8_t Norm, bool January5)
{
    // Position 8 needs at least nine bytes. This single check covers the unchecked
    // Answer[Position] below, because no row has a Byte above 8; a row with a higher one needs
    // LastFaultByte raised with it.
    if (Answer.size() <= LastFaultByte)
        return std::nullopt;
    const bool russia83 = Norm == EngineParam::cnRussia83;
    std::vector<std::string> texts;
    auto AddFaultIfSet = [&](std::size_t Position, int Bit, const char* Text) {
        if ((Answer[Position] >> Bit) & 1)
            texts.push_back(Text);
    };
    for (const TFault& fault : Faults) {
        // With Answer[5] = 0x08, cnRussia83 admits the first row of bit 3, another norm with
        // January5 admits the second, and another norm without it admits neither.
        const bool admitted = russia83 ? fault.Russia83
                                       : fault.Other == TOtherNorms::Yes || (fault.Other == TOtherNorms::J5Only && January5);
        if (admitted)
            AddFaultIfSet(fault.Byte, fault.Bit, fault.Text);
    }
    // An empty list means that no admitted fault is set, which callers can tell from nullopt, the
    // answer that is too short.
    return texts;
}

}  // namespace CurrentFaults
