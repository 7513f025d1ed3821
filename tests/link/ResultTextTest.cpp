// Result texts, ResponseText and the ECU code page.
#include <gtest/gtest.h>

#include "link/Comm.h"
#include "link/Decode.h"

namespace {

using Comm::TBuffer;

const char* const Undeclared = "Не декларированный ответ на запрос. Обратитесь к разработчику";

TEST(ResponseErrorText, EveryResultHasItsText)
{
    const struct {
        int Code;
        const char* Text;
    } cases[] = {
        {Comm::erNoResponse, "Ожидание ответа контроллера..."},
        {Comm::erBadFormat, "Получен ответ с неправильным форматом"},
        {Comm::erBadTarget, "Получен ответ с неправильным адресом приемника"},
        {Comm::erBadSource, "Получен ответ с неправильным адресом источника"},
        {Comm::erBadChecksum, "Неверная контрольная сумма полученного ответа"},
        {Comm::erUnknownResponse, "Получен неизвестный ответ на запрос"},
        {Comm::erBadNegativeLength, "Неправильная длина отрицательного ответа"},
        {Comm::erBadNegativeSID, "Неправильный идентификатор запроса в отрицательном ответе"},
        {Comm::erLineBusy, "Ожидание завершения сеанса обмена данными с АПС..."},
        {0x10, "Запрос отклонен по неизвестной причине"},
        {0x11, "Запрос не поддерживается"},
        {0x12, "Неподдерживаемые аргументы запроса или их формат"},
        {0x21, "Контроллер занят и не может выполнить запрос"},
        {0x22, "Неверные условия выполнения запроса"},
        {0x23, "Запрос принят, но действие еще не выполнено"},
        {0x31, "Недопустимые значения аргументов запроса"},
        {0x72, "Передача данных прервана по неизвестной причине"},
        {0x77, "Неверная контрольная сумма принятого запроса"},
        {0, Undeclared},
        {0x78, Undeclared},
        {0x33, Undeclared},
        {-10, Undeclared},
        {256, Undeclared},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Comm::ResponseErrorText(c.Code), c.Text) << c.Code;
}

TEST(ResponseText, TakesTheRangeThatTheBufferHolds)
{
    const TBuffer buffer{'A', 'B', 0x80, 0x00, ' ', 'Z'};
    const struct {
        std::uint16_t First;
        std::uint16_t Last;
        std::string Text;
    } cases[] = {
        {0, 1, "AB"},
        {2, 2, "\xC0"},                     // one character, converted
        {2, 4, std::string("\xC0\0 ", 3)},  // a zero byte and the blank stay
        {5, 4, ""},
        {4, 9, " Z"},                       // cut at the last byte
        {6, 9, ""},
        {65535, 65535, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Comm::ResponseText(buffer, c.First, c.Last), c.Text) << c.First << ".." << c.Last;
    EXPECT_EQ(Comm::ResponseText({}, 0, 0), "");
}

TEST(Decode, EcuCodePageToWindows1251)
{
    const struct {
        std::uint8_t Ecu;
        std::uint8_t Win;
    } cases[] = {
        {0x00, 0x00}, {0x41, 0x41}, {0x7F, 0x7F},
        {0x80, 0xC0}, {0x9F, 0xDF}, {0xA0, 0xE0}, {0xAF, 0xEF},  // А..Я, а..п
        {0xB0, '#'}, {0xB2, '#'}, {0xDB, '#'}, {0xDF, '#'},
        {0xB3, 0xA6}, {0xBA, 0xA6}, {0xC4, '-'}, {0xCD, '-'},
        {0xB4, '+'}, {0xB9, '+'}, {0xBB, '+'}, {0xC3, '+'}, {0xC5, '+'}, {0xCC, '+'}, {0xCE, '+'},
        {0xDA, '+'},
        {0xE0, 0xF0}, {0xEF, 0xFF},                              // р..я
        {0xF0, 0xA8}, {0xF1, 0xB8}, {0xF2, 0xAB}, {0xF3, 0xBB}, {0xF4, 0x93}, {0xF5, 0x94},
        {0xF6, '/'}, {0xF7, '~'}, {0xF8, 0xB0}, {0xFA, 0xB0},
        {0xFB, 0xFB}, {0xFE, 0xFE}, {0xFF, ' '},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode::ECUToWinTable[c.Ecu], c.Win) << std::hex << int(c.Ecu);
    EXPECT_EQ(Decode::ECUTextToWin("\x80\xA0\xE0\xF0"), "\xC0\xE0\xF0\xA8");
}

TEST(Decode, Windows1251ToEcuCodePage)
{
    const struct {
        std::uint8_t Win;
        std::uint8_t Ecu;
    } cases[] = {
        {0x00, 0x00}, {0x7F, 0x7F}, {0x80, 0x80}, {0xBF, 0xBF}, {0xAB, 0xAB},
        {0xA6, '|'}, {0xA8, 0xF0}, {0xB8, 0xF1},
        {0xC0, 0x80}, {0xEF, 0xAF}, {0xF0, 0xE0}, {0xFF, 0xEF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode::WinToECUTable[c.Win], c.Ecu) << std::hex << int(c.Win);
    EXPECT_EQ(Decode::WinTextToECU("\xA8\xB8\xA6"), "\xF0\xF1\x7C");
}

TEST(Decode, RoundTripKeepsAsciiAndLetters)
{
    for (unsigned b = 0; b < 256; ++b) {
        const bool letter = b < 0x80 || (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xF1);
        if (letter) {
            EXPECT_EQ(Decode::WinToECUTable[Decode::ECUToWinTable[b]], b) << std::hex << b;
        }
    }
    EXPECT_EQ(Decode::WinToECUTable[Decode::ECUToWinTable[0xB3]], 0x7C);
    const std::string text(std::string("Hello \x80\xE0\xF0", 9));
    EXPECT_EQ(Decode::WinTextToECU(Decode::ECUTextToWin(text)), text);
    EXPECT_EQ(Decode::ECUTextToWin(std::string("a\0b", 3)).size(), 3u);
}

}  // namespace
