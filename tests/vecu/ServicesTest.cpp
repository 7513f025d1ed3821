// Every service the program sends, answered by the virtual ECU through the real link, and the
// content a test sets showing up where the program reads it.
#include <gtest/gtest.h>

#include "tests/vecu/EcuBench.h"

namespace {

using namespace VecuTest;
using Sim::TField;

constexpr int NotSupported = 0x11;
constexpr int InvalidFormat = 0x12;
constexpr int ConditionsNotCorrect = 0x22;
constexpr int OutOfRange = 0x31;

struct TServiceCase {
    TVariant Variant;
    TBuffer Request;
    int Result;
    TBuffer Data;  // after the positive SID; the negative answer's three bytes otherwise
};

TEST(VecuServices, AnswerEachRequestInItsLayout)
{
    const auto M = TVariant::M154;
    const auto J = TVariant::J5;
    const auto P = TVariant::MP70H;
    const TServiceCase cases[] = {
        {M, {0x3E, 0x01}, 0, {}},
        {P, {0x3E}, 0, {}},
        {P, {0x3E, 0x02}, Comm::erNoResponse, {}},
        {P, {0x3E, 0x03}, InvalidFormat, {0x7F, 0x3E, 0x12}},
        {M, {0x82}, 0, {}},
        {P, {0x83, 0x03, 0x00, 0x50, 0x01, 0x14, 0x00}, 0, {0x03}},
        {M, {0x83, 0x02}, 0, {0x02, 0x32, 0x02, 0x6E, 0x14, 0x0A}},
        {P, {0x83, 0x00}, 0, {0x00, 0x00, 0xF0, 0x00, 0xFF, 0x00}},
        {P, {0x83, 0x01}, 0, {0x01}},
        {P, {0x83, 0x03, 0x00, 0xF1, 0x01, 0x14, 0x00}, OutOfRange, {0x7F, 0x83, 0x31}},
        {P, {0x83, 0x03, 0x00}, InvalidFormat, {0x7F, 0x83, 0x12}},
        {M, {0x1A, 0x81}, InvalidFormat, {0x7F, 0x1A, 0x12}},
        {M, {0x21, 0x03}, 0, {0x03, 0x1A, 0x4D, 0x33, 0xA1, 0x17, 0x1A, 0x00, 0x00, 0x00, 0x00}},
        {J, {0x21, 0xA0}, 0, {0xA0, 0x00}},
        {M, {0x21, 0xA3}, 0, {0xA3, '2', '5', '.', '1', '2', '.', '2', '0', '0', '3'}},
        {P, {0x21, 0x03}, OutOfRange, {0x7F, 0x21, 0x31}},
        {P, {0x21, 0xA1}, OutOfRange, {0x7F, 0x21, 0x31}},
        {M, {0x21}, InvalidFormat, {0x7F, 0x21, 0x12}},
        {P, {0x23, 0x40, 0x00, 0x05, 0x01}, 0, {0x17}},
        {P, {0x23, 0x40, 0x00, 0x02, 0x02}, 0, {0x4D, 0x33}},
        {P, {0x23, 0x41, 0x00, 0x05, 0x01}, OutOfRange, {0x7F, 0x23, 0x31}},
        {P, {0x23, 0x40, 0x00, 0xFF, 0x02}, OutOfRange, {0x7F, 0x23, 0x31}},
        {M, {0x23, 0x40, 0x00, 0x05, 0x01}, NotSupported, {0x7F, 0x23, 0x11}},
        {M, {0x3B, 0xA1, 'A', 'B', 'C', ' ', ' ', ' ', ' '}, 0, {0xA1}},
        {M, {0x3B, 0xA1, 'A', 'B', 'C'}, InvalidFormat, {0x7F, 0x3B, 0x12}},
        {M, {0x3B, 0x91, 'A'}, OutOfRange, {0x7F, 0x3B, 0x31}},
        {P, {0x3B, 0xA1, 'A', 'B', 'C', ' ', ' ', ' ', ' '}, NotSupported, {0x7F, 0x3B, 0x11}},
        {M, {0x30, 0x05, 0x06, 0x01}, 0, {0x05, 0x06, 0x01}},
        {M, {0x30, 0x0D, 0x01}, 0, {0x0D, 0x01, 0x00}},
        {M, {0x30, 0x0C, 0x00}, 0, {0x0C, 0x00}},
        {M, {0x30, 0x42, 0x07, 0x55}, 0, {0x42, 0x07, 0x55}},
        {M, {0x30, 0x41, 0x04}, 0, {0x41, 0x04, 0x00}},
        {J, {0x30, 0x61, 0x08, 0xFF}, 0, {0x61, 0x08, 0xFF}},
        {M, {0x30, 0x07, 0x01}, OutOfRange, {0x7F, 0x30, 0x31}},
        {M, {0x30, 0x05, 0x07, 0x01}, InvalidFormat, {0x7F, 0x30, 0x12}},
        {M, {0x30, 0x05, 0x06}, InvalidFormat, {0x7F, 0x30, 0x12}},
        {M, {0x30, 0x70, 0x07, 0x01}, OutOfRange, {0x7F, 0x30, 0x31}},
        {P, {0x30, 0x70, 0x07, 0x14}, 0, {0x70, 0x07, 0x14}},
        {P, {0x30, 0x31, 0x06}, 0, {0x31, 0x06}},
        {P, {0x30, 0x31, 0x01}, 0, {0x31, 0x01, 37, 37}},
        {P, {0x30, 0x05, 0x06, 0x01}, OutOfRange, {0x7F, 0x30, 0x31}},
        {P, {0x31, 0x10, 0x17}, 0, {0x10}},
        {P, {0x31, 0x10, 0x03, 0x64, 0x32}, 0, {0x10}},
        {P, {0x31, 0x11, 0x17}, OutOfRange, {0x7F, 0x31, 0x31}},
        {M, {0x31, 0x10, 0x17}, NotSupported, {0x7F, 0x31, 0x11}},
        {M, {0x11, 0x01}, 0, {0x01}},
        {P, {0x11, 0x90}, 0, {0x90}},
        {M, {0x11, 0x90}, InvalidFormat, {0x7F, 0x11, 0x12}},
        {M, {0x18, 0x00, 0xFF, 0x00}, 0, {0x02, 0x01, 0x02, 0xE0, 0x01, 0x17, 0xA0}},
        {M, {0x18, 0x00, 0x00, 0x00}, OutOfRange, {0x7F, 0x18, 0x31}},
        {P, {0x14, 0xFF, 0x00}, 0, {0xFF, 0x00}},
        {P, {0x17, 0x01, 0x02}, 0, {0x01, 0x01, 0x02, 0xE0, 0x00, 0x03, 20, 0x00, 0x00, 2}},
        {P, {0x17, 0x01, 0x17}, 0, {0x01, 0x01, 0x17, 0xA0, 0x00, 0x00, 0, 0x02, 0x05, 1}},
        {P, {0x17, 0x03, 0x00}, 0, {0x00}},
        {M, {0x17, 0x01, 0x02}, NotSupported, {0x7F, 0x17, 0x11}},
        {M, {0x22, 0x01}, NotSupported, {0x7F, 0x22, 0x11}},
    };
    for (const TServiceCase& c : cases) {
        std::string trace = Name(c.Variant);
        for (const std::uint8_t b : c.Request)
            trace += " " + std::to_string(b);
        SCOPED_TRACE(trace);
        EcuBench bench(c.Variant);
        ASSERT_EQ(bench.Connect(), Comm::erOk);
        const TResult r = bench.Ask(c.Request);
        EXPECT_EQ(r.Code, c.Result);
        EXPECT_EQ(r.Data, c.Data);
    }
}

TEST(VecuServices, LiveDataHasTheLengthAndOptionBytesTheDecodersRead)
{
    const struct {
        TVariant Variant;
        std::size_t Length;  // R[0] and the data
    } cases[] = {{TVariant::M154, 35}, {TVariant::J5, 35}, {TVariant::MP70H, 88}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.Variant));
        EcuBench bench(c.Variant);
        ASSERT_EQ(bench.Connect(), Comm::erOk);
        if (c.Variant != TVariant::MP70H)
            bench.ecu.SetOptionBytes(0x01, 0x80);
        bench.ecu.SetRecordBytes(0x01, 30, {0xAB, 0xCD});
        const TResult r = bench.Ask({0x21, 0x01});
        ASSERT_EQ(r.Code, Comm::erOk);
        ASSERT_EQ(r.Data.size(), c.Length);
        EXPECT_EQ(r.Data[0], 0x01);
        EXPECT_EQ((Bytes{r.Data[30], r.Data[31]}), (Bytes{0xAB, 0xCD}));
        if (c.Variant != TVariant::MP70H) {
            EXPECT_EQ((Bytes{r.Data[1], r.Data[2]}), (Bytes{0x01, 0x80}));
        }
    }
}

TEST(VecuServices, EngineAndLockSwitchesSetTheBytesTheGuardsRead)
{
    const struct {
        TVariant Variant;
        TBuffer LockRequest;
        std::size_t LockByte;
        std::uint8_t LockMask;
    } cases[] = {{TVariant::M154, {0x21, 0xA0}, 1, 0x20},
                 {TVariant::MP70H, {0x21, 0x01}, 33, 0x01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.Variant));
        EcuBench bench(c.Variant);
        ASSERT_EQ(bench.Connect(), Comm::erOk);
        const auto running = [&bench, &c] {
            const TResult r = bench.Ask({0x21, 0x01});
            // at 0x11 answer byte 20 not 0; at 0x10 bit 0 of answer byte 3 clear
            return c.Variant == TVariant::MP70H ? r.Data.at(20) != 0 : !(r.Data.at(3) & 0x01);
        };
        const auto locked = [&bench, &c] {
            return (bench.Ask(c.LockRequest).Data.at(c.LockByte) & c.LockMask) != 0;
        };
        EXPECT_FALSE(running());
        EXPECT_FALSE(locked());
        bench.ecu.SetEngineRunning(true);
        bench.ecu.SetLocked(true);
        EXPECT_TRUE(running());
        EXPECT_TRUE(locked());
        // A locked ECU keeps its outputs to itself.
        const TBuffer control = c.Variant == TVariant::MP70H ? TBuffer{0x30, 0x31, 0x06}
                                                             : TBuffer{0x30, 0x09, 0x06, 0x01};
        EXPECT_EQ(bench.Ask(control).Code, ConditionsNotCorrect);
        if (c.Variant == TVariant::MP70H) {
            EXPECT_EQ(bench.Ask({0x31, 0x10, 0x17}).Code, ConditionsNotCorrect);
        }
        bench.ecu.SetEngineRunning(false);
        bench.ecu.SetLocked(false);
        EXPECT_FALSE(running());
        EXPECT_FALSE(locked());
        EXPECT_EQ(bench.Ask(control).Code, Comm::erOk);
    }
}

TEST(VecuServices, IdentificationFieldsLieWhereTheIdentificationReadsThem)
{
    const struct {
        TVariant Variant;
        TField Field;
        TBuffer Request;
        std::uint16_t First, Last;
    } cases[] = {
        {TVariant::M154, TField::VIN, {0x1A, 0x80}, 1, 19},
        {TVariant::M154, TField::CatalogueNumber, {0x1A, 0x80}, 20, 35},
        {TVariant::M154, TField::SerialNumber, {0x1A, 0x80}, 36, 45},
        {TVariant::M154, TField::SoftwareSerialNumber, {0x1A, 0x80}, 46, 55},
        {TVariant::M154, TField::EngineType, {0x1A, 0x80}, 56, 70},
        {TVariant::M154, TField::SparePartsCode, {0x1A, 0x80}, 71, 77},
        {TVariant::J5, TField::ProgrammingDate, {0x1A, 0x80}, 78, 87},
        {TVariant::J5, TField::SoftwareVersion, {0x1A, 0x80}, 88, 95},
        {TVariant::J5, TField::BodyNumber, {0x21, 0xA1}, 1, 7},
        {TVariant::J5, TField::EngineNumber, {0x21, 0xA2}, 1, 7},
        {TVariant::M154, TField::ProductionDate, {0x21, 0xA3}, 1, 10},
        {TVariant::MP70H, TField::EngineType, {0x1A, 0x80}, 1, 17},
        {TVariant::MP70H, TField::SoftwareVersion, {0x1A, 0x80}, 18, 29},
        {TVariant::MP70H, TField::ECUSerialNumber, {0x1A, 0x80}, 30, 39},
        {TVariant::MP70H, TField::SoftwareSerialNumber, {0x1A, 0x80}, 40, 49},
        {TVariant::MP70H, TField::ECUKind, {0x1A, 0x80}, 50, 55},
    };
    // Cyrillic letters of every range of the code page, and a character it lacks.
    const std::string text = "Ёжик в тумане ЯЮЭ ёр №1 and more text than any field holds";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.Variant)) + " R[" + std::to_string(c.First) + "]");
        EcuBench bench(c.Variant);
        ASSERT_EQ(bench.Connect(), Comm::erOk);
        bench.ecu.SetText(c.Field, text);
        const TResult r = bench.Ask(c.Request);
        ASSERT_EQ(r.Code, Comm::erOk);
        const std::size_t width = c.Last - c.First + 1u;
        EXPECT_EQ(bench.ecu.Field(c.Field).size(), width);
        // The link's code page reads back what the ECU's own one wrote: the text cut to the
        // field, "№" (not in the code page) as "?".
        std::string expected;
        for (std::size_t chars = 0, i = 0; chars < width; ++chars) {
            const auto lead = static_cast<unsigned char>(text[i]);
            const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
            const std::string character = text.substr(i, n);
            expected += character == "№" ? "?" : character;
            i += n;
        }
        EXPECT_EQ(EcuBench::Text(r.Data, c.First, c.Last), expected);
        // A short text is padded with blanks.
        bench.ecu.SetText(c.Field, "7");
        EXPECT_EQ(EcuBench::Text(bench.Ask(c.Request).Data, c.First, c.Last),
                  "7" + std::string(width - 1, ' '));
    }
    Sim::VirtualECU ecu11(TVariant::MP70H);
    EXPECT_THROW(ecu11.SetText(TField::VIN, "X"), std::invalid_argument);
    EXPECT_THROW(ecu11.SetText(TField::ProgrammingDate, "25.12.2003"), std::invalid_argument);
    EXPECT_THROW(Sim::VirtualECU().SetText(TField::ECUKind, "X"), std::invalid_argument);
}

TEST(VecuServices, SoftwareIdAndProgrammingDateInBothLayouts)
{
    EcuBench bench10(TVariant::M154);
    EcuBench* bench = &bench10;
    ASSERT_EQ(bench->Connect(), Comm::erOk);
    bench->ecu.SetSoftwareId("J5", "07", "02");
    bench->ecu.SetProgrammingDate(1, 2, 2004);
    TResult r = bench->Ask({0x1A, 0x80});
    EXPECT_EQ(EcuBench::Text(r.Data, 88, 95), "J5.07.02");
    EXPECT_EQ(EcuBench::Text(r.Data, 78, 87), "01.02.2004");

    EcuBench bench11(TVariant::MP70H);
    ASSERT_EQ(bench11.Connect(), Comm::erOk);
    r = bench11.Ask({0x1A, 0x80});
    // R[59] "." R[58] "." R[56] R[57] reads 25.12.2003.
    EXPECT_EQ((Bytes{r.Data[56], r.Data[57], r.Data[58], r.Data[59]}),
              (Bytes{0x20, 0x03, 0x12, 0x25}));
    bench11.ecu.SetSoftwareId("M7", "21");
    bench11.ecu.SetProgrammingDate(9, 10, 1999);
    r = bench11.Ask({0x1A, 0x80});
    EXPECT_EQ(EcuBench::Text(r.Data, 18, 29), "M7 - 21 - 01");
    EXPECT_EQ((Bytes{r.Data[56], r.Data[57], r.Data[58], r.Data[59]}),
              (Bytes{0x19, 0x99, 0x10, 0x09}));
    bench11.ecu.SetIdentificationBytes(56, {0x0A});
    EXPECT_EQ(bench11.Ask({0x1A, 0x80}).Data[56], 0x0A);
}

TEST(VecuServices, WritesAreReadBackWhereTheIdentificationLooks)
{
    const struct {
        std::uint8_t LocalId;
        std::size_t Width;
        TBuffer ReadRequest;
        std::uint16_t First;
    } cases[] = {
        {0x90, 19, {0x1A, 0x80}, 1},
        {0x98, 7, {0x1A, 0x80}, 71},
        {0xA1, 7, {0x21, 0xA1}, 1},
        {0xA2, 7, {0x21, 0xA2}, 1},
        {0xA3, 10, {0x21, 0xA3}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.LocalId);
        EcuBench bench(TVariant::J5);
        ASSERT_EQ(bench.Connect(), Comm::erOk);
        TBuffer write{0x3B, c.LocalId};
        for (std::size_t i = 0; i < c.Width; ++i)
            write.push_back(i == 0 ? 0x80 : static_cast<std::uint8_t>('0' + i % 10));  // "А1234.."
        ASSERT_EQ(bench.Ask(write).Code, Comm::erOk);
        const TResult r = bench.Ask(c.ReadRequest);
        ASSERT_EQ(r.Code, Comm::erOk);
        const auto first = r.Data.begin() + c.First;
        EXPECT_EQ(TBuffer(first, first + static_cast<long>(c.Width)),
                  TBuffer(write.begin() + 2, write.end()));
        EXPECT_EQ(EcuBench::Text(r.Data, c.First, c.First), "А");
    }
}

TEST(VecuServices, OutputsStayUnderControlUntilReturnedOrReset)
{
    EcuBench bench(TVariant::M154);
    ASSERT_EQ(bench.Connect(), Comm::erOk);
    EXPECT_EQ(bench.ecu.Controlled(9), nullptr);
    EXPECT_EQ(bench.Ask({0x30, 0x09, 0x06, 0x01}).Data, (TBuffer{0x09, 0x06, 0x01}));
    ASSERT_NE(bench.ecu.Controlled(9), nullptr);
    EXPECT_EQ(*bench.ecu.Controlled(9), Bytes{0x01});
    EXPECT_EQ(bench.Ask({0x30, 0x09, 0x01}).Data, (TBuffer{0x09, 0x01, 0x01}));
    EXPECT_EQ(bench.Ask({0x30, 0x09, 0x00}).Data, (TBuffer{0x09, 0x00}));
    EXPECT_EQ(bench.ecu.Controlled(9), nullptr);
    EXPECT_EQ(bench.Ask({0x30, 0x09, 0x01}).Data, (TBuffer{0x09, 0x01, 0x00}));

    // A long-term CO adjustment stays in the live data.
    EXPECT_EQ(bench.Ask({0x30, 0x61, 0x08, 0xF6}).Code, Comm::erOk);
    EXPECT_EQ(bench.Ask({0x21, 0x01}).Data.at(10), 0xF6);

    bench.Ask({0x30, 0x42, 0x07, 0x55});
    ASSERT_NE(bench.ecu.Controlled(0x42), nullptr);
    bench.Ask({0x11, 0x01});
    EXPECT_EQ(bench.ecu.Controlled(0x42), nullptr);
    EXPECT_EQ(bench.ecu.Controlled(0x61), nullptr);
    EXPECT_FALSE(bench.ecu.SessionStarted());
}

TEST(VecuServices, IdleRegulatorTestReportsTheScriptedPositions)
{
    EcuBench bench(TVariant::MP70H);
    ASSERT_EQ(bench.Connect(), Comm::erOk);
    bench.ecu.IdleRegulatorTest = {45, {10, 20, 30, 30, 40, 40}};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(bench.Ask({0x30, 0x31, 0x06}).Code, Comm::erOk);
        EXPECT_TRUE(bench.ecu.IdleRegulatorTestRunning());
        std::vector<int> current;
        for (int i = 0; i < 7; ++i) {
            const TResult r = bench.Ask({0x30, 0x31, 0x01});
            ASSERT_EQ(r.Data.size(), 4u);
            EXPECT_EQ(r.Data[2], 45);
            current.push_back(r.Data[3]);
        }
        EXPECT_EQ(current, (std::vector<int>{10, 20, 30, 30, 40, 40, 40}));
        EXPECT_EQ(bench.Ask({0x30, 0x31, 0x00}).Data, (TBuffer{0x31, 0x00}));
        EXPECT_FALSE(bench.ecu.IdleRegulatorTestRunning());
    }
}

TEST(VecuServices, TroubleCodesAreListedDetailedAndCleared)
{
    EcuBench bench(TVariant::MP70H);
    ASSERT_EQ(bench.Connect(), Comm::erOk);
    Sim::TTroubleCode lamp{0x0335, 0xE0};
    lamp.LampCountdown = 0x1F;
    lamp.ActiveTime = 255;
    lamp.Occurrences = 12;
    bench.ecu.SetTroubleCodes({{0xC123, 0x60}, lamp, {0x0202, 0xA0}});
    EXPECT_EQ(bench.Ask({0x18, 0x00, 0xFF, 0x00}).Data,
              (TBuffer{0x03, 0xC1, 0x23, 0x60, 0x03, 0x35, 0xE0, 0x02, 0x02, 0xA0}));
    EXPECT_EQ(bench.Ask({0x17, 0x03, 0x35}).Data,
              (TBuffer{0x01, 0x03, 0x35, 0xE0, 0x00, 0x1F, 255, 0x00, 0x00, 12}));
    EXPECT_EQ(bench.Ask({0x14, 0xFF, 0x00}).Code, Comm::erOk);
    EXPECT_TRUE(bench.ecu.TroubleCodes().empty());
    EXPECT_EQ(bench.Ask({0x18, 0x00, 0xFF, 0x00}).Data, TBuffer{0x00});
    EXPECT_EQ(bench.Ask({0x17, 0x03, 0x35}).Data, TBuffer{0x00});

    // The longest list fits one frame of 255 data bytes.
    bench.ecu.SetTroubleCodes(std::vector<Sim::TTroubleCode>(84, {0x0102, 0x60}));
    const TResult full = bench.Ask({0x18, 0x00, 0xFF, 0x00});
    EXPECT_EQ(full.Code, Comm::erOk);
    EXPECT_EQ(full.Data.size(), 1u + 3 * 84);
    EXPECT_THROW(bench.ecu.SetTroubleCodes(std::vector<Sim::TTroubleCode>(85)), std::length_error);
}

TEST(VecuServices, AdcChannelsAndRecordsTakeRawBytes)
{
    EcuBench bench11(TVariant::MP70H);
    ASSERT_EQ(bench11.Connect(), Comm::erOk);
    bench11.ecu.SetADCChannel(0x12, 0xFF);
    EXPECT_EQ(bench11.Ask({0x23, 0x40, 0x00, 0x12, 0x01}).Data, TBuffer{0xFF});
    EXPECT_THROW(bench11.ecu.Record(0x03), std::invalid_argument);

    EcuBench bench10(TVariant::M154);
    ASSERT_EQ(bench10.Connect(), Comm::erOk);
    bench10.ecu.SetRecordBytes(0x03, 9, {0x05, 0x02});
    EXPECT_EQ(bench10.Ask({0x21, 0x03}).Data.at(9), 0x05);
    bench10.ecu.Record(0x03).resize(4);  // a short answer
    EXPECT_EQ(bench10.Ask({0x21, 0x03}).Data.size(), 5u);
    bench10.ecu.SetRecordBytes(0x03, 12, {0x01});  // grows, zeros between
    EXPECT_EQ(bench10.Ask({0x21, 0x03}).Data,
              (TBuffer{0x03, 0x1A, 0x4D, 0x33, 0xA1, 0, 0, 0, 0, 0, 0, 0, 0x01}));
    EXPECT_THROW(bench10.ecu.SetRecordBytes(0x03, 0, {0x01}), std::invalid_argument);
}

}  // namespace
