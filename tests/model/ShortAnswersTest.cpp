// Every decoder over its answer cut at every length from empty to whole: nothing is read past
// the end (the sanitizer builds see it), and a cut answer gives the decoder's no-reading.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "model/ControlReadings.h"

namespace {

// A decoder's outcome as text, so that the rows of every decoder compare alike.
std::string Shown(bool Value) { return Value ? "true" : "false"; }
std::string Shown(std::optional<bool> Value) { return Value ? Shown(*Value) : "none"; }
std::string Shown(std::optional<int> Value) { return Value ? std::to_string(*Value) : "none"; }
std::string Shown(const std::optional<ControlReadings::TIdleSpeedReadings>& Value)
{
    if (!Value)
        return "none";
    return std::to_string(Value->DesiredSpeed) + " " + std::to_string(Value->ActualSpeed) + " " +
           std::to_string(Value->RegulatorPosition) + " " + Shown(Value->DesiredPosition);
}
std::string Shown(const std::optional<ControlReadings::TIdleRegPositions>& Value)
{
    return Value ? std::to_string(Value->Desired) + " " + std::to_string(Value->Current) : "none";
}

struct TShortAnswerRow {
    const char* Decoder;
    // Exactly as long as the decoder reads, and giving a reading other than the no-reading.
    Comm::TBuffer Whole;
    std::function<std::string(const Comm::TBuffer&)> Decode;
    std::string NoReading;
};

// An answer of Length bytes of Fill.
Comm::TBuffer Filled(std::size_t Length, std::uint8_t Fill) { return Comm::TBuffer(Length, Fill); }

const TShortAnswerRow Rows[] = {
    {"EngineRunning at 0x11", Filled(21, 0x01),
     [](const Comm::TBuffer& A) { return Shown(ControlReadings::EngineRunning(A, true)); }, "false"},
    {"EngineRunning at 0x10", Filled(4, 0x00),
     [](const Comm::TBuffer& A) { return Shown(ControlReadings::EngineRunning(A, false)); }, "false"},
    {"ECULocked at 0x11", Filled(34, 0x01),
     [](const Comm::TBuffer& A) { return Shown(ControlReadings::ECULocked(A, true)); }, "false"},
    {"ECULocked at 0x10", Filled(2, 0x20),
     [](const Comm::TBuffer& A) { return Shown(ControlReadings::ECULocked(A, false)); }, "false"},
    {"OutputOn", Filled(3, 0x01), [](const Comm::TBuffer& A) { return Shown(ControlReadings::OutputOn(A)); }, "none"},
    {"IdleSpeedReadings at 0x11", Filled(24, 0x05),
     [](const Comm::TBuffer& A) { return Shown(ControlReadings::IdleSpeedReadings(A, true)); }, "none"},
    {"IdleSpeedReadings at 0x10", Filled(21, 0x05),
     [](const Comm::TBuffer& A) { return Shown(ControlReadings::IdleSpeedReadings(A, false)); }, "none"},
    {"IdleRegPositions", Filled(4, 0x25),
     [](const Comm::TBuffer& A) { return Shown(ControlReadings::IdleRegPositions(A)); }, "none"},
    {"COCorrection", Filled(11, 0x80), [](const Comm::TBuffer& A) { return Shown(ControlReadings::COCorrection(A)); },
     "none"},
};

TEST(ShortAnswersTest, EveryCutGivesTheNoReadingAndTheWholeAReading)
{
    for (const TShortAnswerRow& row : Rows) {
        for (std::size_t length = 0; length <= row.Whole.size(); ++length) {
            SCOPED_TRACE(testing::Message() << row.Decoder << ", " << length << " bytes");
            // A buffer of its own, no larger than the cut, so a read past it leaves the allocation.
            const Comm::TBuffer cut(row.Whole.begin(), row.Whole.begin() + static_cast<std::ptrdiff_t>(length));
            const std::string outcome = row.Decode(cut);
            if (length < row.Whole.size())
                EXPECT_EQ(outcome, row.NoReading);
            else
                EXPECT_NE(outcome, row.NoReading);
        }
    }
}

}  // namespace
