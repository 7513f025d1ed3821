// The virtual ECU's fault switches, seen through the real link's result codes.
#include <gtest/gtest.h>

#include <functional>

#include "tests/vecu/EcuBench.h"

namespace {

using namespace VecuTest;
using Sim::TGarble;
using Sim::VirtualECU;

// Each row sets one switch or a short sequence on a connected M154 and sends one request. The
// timing rows lie on both sides of the link's 110 ms read time-out: 100 ms passes and 120 ms
// fails, for the wait before the answer as well as for the gaps within it.
TEST(VecuSwitches, EachFaultGivesTheLinkItsResult)
{
    using TSet = std::function<void(VirtualECU&)>;
    const struct {
        const char* Name;
        TSet Set;
        TBuffer Request;
        // Holds either a link error or, for a negative answer, the ECU's own code: 7F 3E 21 gives
        // 0x21.
        int Result;
        // A positive answer loses its service byte, so 61 01 07 arrives as 01 07, while a negative
        // one is kept whole from the 7F on. An empty list next to erOk means that the data is not
        // checked.
        TBuffer Data;
    } cases[] = {
        {"silence", [](VirtualECU& e) { e.SetSilent(true); }, {0x21, 0x01}, Comm::erNoResponse, {}},
        {"garbled format byte", [](VirtualECU& e) { e.SetGarble(TGarble::Format); }, {0x21, 0x01},
         Comm::erBadFormat, {}},
        {"garbled target", [](VirtualECU& e) { e.SetGarble(TGarble::Target); }, {0x21, 0x01},
         Comm::erBadTarget, {}},
        {"garbled source", [](VirtualECU& e) { e.SetGarble(TGarble::Source); }, {0x3E},
         Comm::erBadSource, {}},
        {"garbled checksum", [](VirtualECU& e) { e.SetGarble(TGarble::Checksum); }, {0x1A, 0x80},
         Comm::erBadChecksum, {}},
        {"garbling one service leaves the others",
         [](VirtualECU& e) { e.SetGarble(TGarble::Format, 0x21); }, {0x3E}, Comm::erOk, {}},
        {"garbling stopped", [](VirtualECU& e) {
             // A later call replaces the kind set before, so None ends the garbling of the target.
             e.SetGarble(TGarble::Target);
             e.SetGarble(TGarble::None);
         },
         {0x3E}, Comm::erOk, {}},
        {"negative answer to all", [](VirtualECU& e) { e.SetNegative(0x21); }, {0x3E},
         0x21, {0x7F, 0x3E, 0x21}},
        {"negative answer to one service", [](VirtualECU& e) { e.SetNegative(0x10, 0x3E); }, {0x3E},
         0x10, {0x7F, 0x3E, 0x10}},
        {"... and not to another", [](VirtualECU& e) { e.SetNegative(0x10, 0x3E); }, {0x21, 0x01},
         Comm::erOk, {}},
        {"response pending", [](VirtualECU& e) { e.SetNegative(0x78, 0x18); },
         {0x18, 0x00, 0xFF, 0x00}, 0x78, {0x7F, 0x18, 0x78}},
        {"refusing 21 A2", [](VirtualECU& e) { e.Refuse({0x21, 0xA2}, 0x12); }, {0x21, 0xA2},
         0x12, {0x7F, 0x21, 0x12}},
        {"... leaves 21 A1", [](VirtualECU& e) { e.Refuse({0x21, 0xA2}, 0x12); }, {0x21, 0xA1},
         Comm::erOk, {}},
        {"refusing a service", [](VirtualECU& e) { e.Refuse({0x1A}); }, {0x1A, 0x80}, 0x11,
         {0x7F, 0x1A, 0x11}},
        {"refusing with conditions not correct", [](VirtualECU& e) { e.Refuse({0x30}, 0x22); },
         {0x30, 0x0C, 0x06, 0x01}, 0x22, {0x7F, 0x30, 0x22}},
        {"faults cleared", [](VirtualECU& e) {
             // Three different faults hit the same service. If ClearFaults left one behind, 3E
             // would give 0x11, 0x22 or erBadChecksum in place of erOk.
             e.Refuse({0x3E});
             e.SetNegative(0x22);
             e.SetGarble(TGarble::Checksum);
             e.ClearFaults();
         },
         {0x3E}, Comm::erOk, {}},
        {"a raw answer in place of the service's",
         [](VirtualECU& e) { e.SetAnswer({0x21, 0x01}, {0x61, 0x01, 0x07}); }, {0x21, 0x01},
         Comm::erOk, {0x01, 0x07}},
        {"a raw answer of another shape", [](VirtualECU& e) { e.SetAnswer({0x3E}, {0x7F, 0x3E}); },
         {0x3E}, Comm::erBadNegativeLength, {0x7F, 0x3E}},
        {"answer 100 ms late", [](VirtualECU& e) { e.SetAnswerDelay(100); }, {0x3E}, Comm::erOk,
         {}},
        {"answer 120 ms late", [](VirtualECU& e) { e.SetAnswerDelay(120); }, {0x3E},
         Comm::erNoResponse, {}},
        {"100 ms between answer bytes", [](VirtualECU& e) { e.SetByteGap(100); }, {0x3E},
         Comm::erOk, {}},
        {"120 ms between answer bytes", [](VirtualECU& e) { e.SetByteGap(120); }, {0x3E},
         Comm::erNoResponse, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EcuBench bench(TVariant::M154);
        ASSERT_EQ(bench.Connect(), Comm::erOk);
        // The fault comes after Connect; silence or garbling set earlier would already spoil the
        // answer to 81.
        c.Set(bench.ecu);
        const TResult r = bench.Ask(c.Request);
        EXPECT_EQ(r.Code, c.Result);
        // Skips the comparison for a positive answer whose row lists no data, such as 21 A1. After
        // a failure an empty list is a real expectation: no data may come back.
        if (!c.Data.empty() || c.Result != Comm::erOk) {
            EXPECT_EQ(r.Data, c.Data);
        }
    }
}

// A refused service must not run: the trouble codes stay and the session stays open. Garbling and
// silence affect just the answer, so the ECU has already done the work when the link reports an
// error.
TEST(VecuSwitches, ARefusedRequestChangesNothingAndGarbledOnesStillAct)
{
    EcuBench bench(TVariant::M154);
    ASSERT_EQ(bench.Connect(), Comm::erOk);
    bench.ecu.Refuse({0x14});
    EXPECT_EQ(bench.Ask({0x14, 0xFF, 0x00}).Code, 0x11);
    EXPECT_EQ(bench.ecu.TroubleCodes().size(), 2u);
    // The second argument limits the negative answer to service 82. Without the refusal, 82 would
    // have ended the session.
    bench.ecu.SetNegative(0x22, 0x82);
    EXPECT_EQ(bench.Ask({0x82}).Code, 0x22);
    EXPECT_TRUE(bench.ecu.SessionStarted());
    // Needed before the second half: the refusal of 14 would otherwise still keep the codes from
    // being erased.
    bench.ecu.ClearFaults();

    bench.ecu.SetGarble(TGarble::Source, 0x14);
    EXPECT_EQ(bench.Ask({0x14, 0xFF, 0x00}).Code, Comm::erBadSource);
    EXPECT_TRUE(bench.ecu.TroubleCodes().empty());
    bench.ecu.SetSilent(true);
    EXPECT_EQ(bench.Ask({0x30, 0x0A, 0x06, 0x01}).Code, Comm::erNoResponse);
    // Non-null shows that the control took effect although the tester got no answer.
    EXPECT_NE(bench.ecu.Controlled(0x0A), nullptr);
    EXPECT_EQ(bench.ecu.Log().back().Outcome, Sim::TOutcome::Silenced);
    // The log keeps the answer the ECU would have sent, 70 being 30 + 40, so a silenced request
    // can still be examined.
    EXPECT_EQ(bench.ecu.Log().back().Answer, (Bytes{0x70, 0x0A, 0x06, 0x01}));
}

TEST(VecuSwitches, AGarbledAnswerToStartCommunicationStillOpensTheSession)
{
    // The connect command takes these results for another device on the line.
    const std::pair<TGarble, int> cases[] = {{TGarble::Format, Comm::erBadFormat},
                                             {TGarble::Target, Comm::erBadTarget},
                                             {TGarble::Source, Comm::erBadSource}};
    for (const auto& [kind, result] : cases) {
        SCOPED_TRACE(result);
        EcuBench bench(TVariant::M154);
        // Has to come before Connect, whose 81 is the request under test. Limiting it to 81 leaves
        // later services alone.
        bench.ecu.SetGarble(kind, 0x81);
        EXPECT_EQ(bench.Connect(), result);
        EXPECT_TRUE(bench.ecu.SessionStarted());
    }
}

TEST(VecuSwitches, TrafficMakesTheLineBusyAtItsTime)
{
    EcuBench bench(TVariant::M154);
    // The bytes are due 10, 60 and 110 ms from now. DrainLine reads on until the line stays quiet
    // for a whole read time-out, so one call collects the three.
    bench.ecu.Traffic(bench.line.Now() + 10, {0x55, 0xAA, 0x01}, 50);
    EXPECT_EQ(Comm::DrainLine(bench.port), 3);  // gaps below the 110 ms read time-out
    EXPECT_EQ(Comm::DrainLine(bench.port), 0);

    bench.ecu.Traffic(bench.line.Now() + 500, {0x80, 0x00});
    EXPECT_EQ(Comm::DrainLine(bench.port), 0);  // not yet
    // The drain above gave up long before the 500 ms were over. Sleeping 500 more from here surely
    // passes the due time, and both bytes can then be read.
    Clock::Sleep(500);
    EXPECT_EQ(Comm::DrainLine(bench.port), 2);
}

TEST(VecuSwitches, TrafficSetBeforeTheEcuIsOnTheLineWaitsForIt)
{
    Sim::Line line;
    VirtualECU ecu;
    ecu.Traffic(0, {0x01});
    // Declared last, so it is destroyed before the line and the ECU that it joins.
    Sim::ECUOnLine onLine(line, ecu);
    // The byte is due at time 0, so it may count as still coming or as arrived and unread. The sum
    // holds in both cases.
    EXPECT_EQ(line.Coming() + line.Unread(), 1u);
}

}  // namespace
