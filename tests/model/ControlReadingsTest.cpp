// The readings of the answers that the guards, the output state, the idle-speed poll, the
// idle-regulator test and the CO trimming decide by: positions and bits. Cut answers are the
// sweep's (ShortAnswersTest).
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <utility>

#include "model/ControlReadings.h"

namespace {

using namespace ControlReadings;

constexpr bool At11 = true;
constexpr bool At10 = false;

// An answer of Length bytes, all Fill but the given ones: a reading from a wrong position
// shows as the fill.
Comm::TBuffer Answer(std::size_t Length, std::uint8_t Fill,
                     std::initializer_list<std::pair<std::size_t, std::uint8_t>> Bytes)
{
    Comm::TBuffer answer(Length, Fill);
    for (auto [position, value] : Bytes)
        answer.at(position) = value;
    return answer;
}

TEST(ControlReadingsTest, GuardsReadTheirBit)
{
    struct Case {
        bool At11;
        Comm::TBuffer Answer;
        bool Running;  // as EngineRunning reads it (answer to 21 01)
        bool Locked;   // as ECULocked reads it (21 01 at 0x11, 21 A0 at 0x10)
    } cases[] = {
        // Address 0x11: the idle speed R[20], the lock bit 0 of R[33].
        {At11, Answer(34, 0xFF, {{20, 0x00}, {33, 0xFE}}), false, false},
        {At11, Answer(34, 0x00, {{20, 0x01}, {33, 0x01}}), true, true},
        {At11, Answer(34, 0x00, {{20, 0xFF}, {33, 0xFF}}), true, true},
        // Address 0x10: "engine off" bit 0 of R[3] clear means running; the lock bit 5 of R[1].
        {At10, Answer(4, 0x00, {{3, 0x01}, {1, 0x20}}), false, true},
        {At10, Answer(4, 0xFF, {{3, 0xFE}, {1, 0xDF}}), true, false},
        {At10, Answer(4, 0xFF, {{3, 0xFF}, {1, 0xFF}}), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(EngineRunning(c.Answer, c.At11), c.Running);
        EXPECT_EQ(ECULocked(c.Answer, c.At11), c.Locked);
    }
}

TEST(ControlReadingsTest, OutputIsOnOnlyForStateOne)
{
    struct Case {
        Comm::TBuffer Answer;
        bool On;
    } cases[] = {
        {{0x01, 0x01, 0x01}, true},
        {{0x01, 0x06, 0x00}, false},
        {{0x01, 0x01, 0x02}, false},
        {{0x01, 0x01, 0xFF, 0x01}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(OutputOn(c.Answer), c.On);
    }
}

TEST(ControlReadingsTest, IdleSpeedsAndPositionsByAddress)
{
    struct Case {
        bool At11;
        Comm::TBuffer Answer;
        int Desired, Actual, Position;
        std::optional<int> DesiredPosition;
    } cases[] = {
        {At11, Answer(24, 0x01, {{23, 85}, {20, 80}, {19, 30}}), 850, 800, 30, std::nullopt},
        {At11, Answer(24, 0xFF, {}), 2550, 2550, 255, std::nullopt},
        {At10, Answer(21, 0x01, {{20, 85}, {13, 80}, {15, 30}, {14, 31}}), 850, 800, 30, 31},
        {At10, Answer(21, 0x00, {}), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const std::optional<TIdleSpeedReadings> readings = IdleSpeedReadings(c.Answer, c.At11);
        ASSERT_TRUE(readings.has_value());
        EXPECT_EQ(readings->DesiredSpeed, c.Desired);
        EXPECT_EQ(readings->ActualSpeed, c.Actual);
        EXPECT_EQ(readings->RegulatorPosition, c.Position);
        EXPECT_EQ(readings->DesiredPosition, c.DesiredPosition);
    }
}

TEST(ControlReadingsTest, IdleRegulatorPositions)
{
    struct Case {
        Comm::TBuffer Answer;
        int Desired, Current;
    } cases[] = {
        {{0x31, 0x01, 45, 47}, 45, 47},
        {{0x31, 0x01, 0xFF, 0x00, 0x10}, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const std::optional<TIdleRegPositions> positions = IdleRegPositions(c.Answer);
        ASSERT_TRUE(positions.has_value());
        EXPECT_EQ(positions->Desired, c.Desired);
        EXPECT_EQ(positions->Current, c.Current);
    }
}

TEST(ControlReadingsTest, COCorrectionIsASignedByte)
{
    struct Case {
        std::uint8_t Raw;
        int Correction;
    } cases[] = {{0x00, 0}, {0x0A, 10}, {0x7F, 127}, {0x80, -128}, {0xFF, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Raw));
        EXPECT_EQ(COCorrection(Answer(11, 0x55, {{10, c.Raw}})), c.Correction);
    }
}

}  // namespace
