// The virtual ECU's session through the real link: who it hears, when it answers, when the
// session ends.
#include <gtest/gtest.h>

#include <functional>

#include "tests/vecu/EcuBench.h"

namespace {

using namespace VecuTest;
using Sim::TOutcome;

// The table holds one row per variant, and a new bench per row keeps a session from leaking into
// the next. IdFirst and IdLast are both included: 88 to 95 gives the 8 characters of "M1.05.01",
// and 18 to 29 the 12 of "M7 - 05 - 01".
TEST(VecuSession, ConnectsAtItsAddressAfterAWakeUpPulseAndIdentifiesItself)
{
    const struct {
        TVariant Variant;
        std::uint8_t Address;
        std::size_t IdentificationLength;  // R[0] and the data
        std::uint16_t IdFirst, IdLast;
        const char* SoftwareId;
    } cases[] = {
        {TVariant::M154, 0x10, 96, 88, 95, "M1.05.01"},
        {TVariant::J5, 0x10, 96, 88, 95, "J5.13.01"},
        {TVariant::MP70H, 0x11, 60, 18, 29, "M7 - 05 - 01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.Variant));
        EcuBench bench(c.Variant);
        EXPECT_EQ(bench.ecu.Address(), c.Address);
        EXPECT_FALSE(bench.ecu.SessionStarted());
        ASSERT_EQ(bench.Connect(), Comm::erOk);
        EXPECT_TRUE(bench.ecu.SessionStarted());
        EXPECT_TRUE(bench.ecu.Log().back().WokenUp);
        // C1 is 81 + 40, the positive answer to StartCommunication. The log keeps the whole answer
        // with this service byte, while the data from Ask starts after it.
        EXPECT_EQ(bench.ecu.Log().back().Answer, (Bytes{0xC1, 0xEF, 0x8F}));

        const TResult id = bench.Ask({0x1A, 0x80});
        ASSERT_EQ(id.Code, Comm::erOk);
        // Must be an ASSERT, because the checks below index into the data and a short answer would
        // read past its end.
        ASSERT_EQ(id.Data.size(), c.IdentificationLength);
        EXPECT_EQ(id.Data[0], 0x80);
        EXPECT_EQ(EcuBench::Text(id.Data, c.IdFirst, c.IdLast), c.SoftwareId);
    }
}

// A row prepares the bench with its Before steps, sends one last request and checks two things:
// the link's result code and the ECU's own reason. The reason is needed because NotWokenUp and
// NoSession both reach the link as erNoResponse.
TEST(VecuSession, AnswersOnlyInsideASessionThatAPulseAndStartCommunicationOpened)
{
    using TStep = std::function<void(EcuBench&)>;
    const auto sleep = [](Clock::Millis ms) { return [ms](EcuBench&) { Clock::Sleep(ms); }; };
    // The result is dropped on purpose: some steps send to a silent ECU and get no answer. The
    // request is captured by value, since the step runs long after the parameter is gone.
    const auto send = [](TBuffer request) {
        return [request](EcuBench& b) { b.Ask(request); };
    };
    // ASSERT_EQ returns from this lambda alone, so after a failed connect the test goes on to the
    // row's next step, with the failure recorded.
    const auto connect = [](EcuBench& b) { ASSERT_EQ(b.Connect(), Comm::erOk); };
    const struct {
        const char* Name;
        TVariant Variant;
        // Steps run in order, and their sleeps are what the time-out rows measure. Two sleeps of
        // 3000 ms add up to 6000, more than P3max of 5000, so the silence row passes only if the
        // unanswered 3E 01 between them restarts the count. In the 83 request, the byte 04 is
        // P3max in steps of 250 ms, which makes 1000 ms.
        std::vector<TStep> Before;
        TBuffer Request;
        bool Pulse;
        int Result;
        TOutcome Outcome;
    } cases[] = {
        {"81 without the pulse", TVariant::M154, {}, {0x81}, false, Comm::erNoResponse,
         TOutcome::NotWokenUp},
        {"81 without the pulse in a session", TVariant::M154, {connect}, {0x81}, false,
         Comm::erNoResponse, TOutcome::NotWokenUp},
        {"81 after a pulse in a session starts it anew", TVariant::M154, {connect}, {0x81}, true,
         Comm::erOk, TOutcome::Answered},
        {"a request before any session", TVariant::MP70H, {}, {0x21, 0x01}, false,
         Comm::erNoResponse, TOutcome::NoSession},
        {"a pulse before another request opens nothing", TVariant::MP70H, {}, {0x3E}, true,
         Comm::erNoResponse, TOutcome::NoSession},
        {"the pulse arms the next frame only", TVariant::MP70H,
         {[](EcuBench& b) {
             // This pulse is used up by the 3E that follows, so the 81 of the row comes without
             // one and is refused.
             Comm::WakeUpPending = true;
             b.Ask({0x3E});
         }},
         {0x81}, false, Comm::erNoResponse, TOutcome::NotWokenUp},
        {"after StopCommunication", TVariant::M154, {connect, send({0x82})}, {0x3E, 0x01}, false,
         Comm::erNoResponse, TOutcome::NoSession},
        {"after ECUReset", TVariant::MP70H, {connect, send({0x11, 0x01})}, {0x3E}, false,
         Comm::erNoResponse, TOutcome::NoSession},
        {"reconnecting after ECUReset", TVariant::MP70H, {connect, send({0x11, 0x90})}, {0x81},
         true, Comm::erOk, TOutcome::Answered},
        {"4900 ms without a request", TVariant::M154, {connect, sleep(4900)}, {0x3E, 0x01}, false,
         Comm::erOk, TOutcome::Answered},
        {"more than P3max (5000 ms) without a request", TVariant::M154, {connect, sleep(5010)},
         {0x3E, 0x01}, false, Comm::erNoResponse, TOutcome::NoSession},
        {"P3max set to 1000 ms", TVariant::MP70H,
         {connect, send({0x83, 0x03, 0x00, 0x50, 0x01, 0x04, 0x00}), sleep(1010)}, {0x3E}, false,
         Comm::erNoResponse, TOutcome::NoSession},
        {"a new session has the default P3max again", TVariant::MP70H,
         {connect, send({0x83, 0x03, 0x00, 0x50, 0x01, 0x04, 0x00}), connect, sleep(1010)},
         {0x3E}, false, Comm::erOk, TOutcome::Answered},
        {"session timeout switched off", TVariant::M154,
         {connect, [](EcuBench& b) { b.ecu.SetSessionTimeout(false); }, sleep(60000)},
         {0x3E, 0x01}, false, Comm::erOk, TOutcome::Answered},
        {"silence does not end the session", TVariant::M154,
         {connect, [](EcuBench& b) { b.ecu.SetSilent(true); }, send({0x3E, 0x01}), sleep(3000),
          send({0x3E, 0x01}), sleep(3000), [](EcuBench& b) { b.ecu.SetSilent(false); }},
         {0x3E, 0x01}, false, Comm::erOk, TOutcome::Answered},
        {"a silent ECU still acts on what it hears", TVariant::M154,
         {connect, [](EcuBench& b) { b.ecu.SetSilent(true); }, send({0x82}),
          [](EcuBench& b) { b.ecu.SetSilent(false); }},
         {0x3E, 0x01}, false, Comm::erNoResponse, TOutcome::NoSession},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EcuBench bench(c.Variant);
        for (const TStep& step : c.Before)
            step(bench);
        // Set after the steps, because they exchange frames of their own and would use up or
        // change the flag. It goes straight to Exchange and not through Connect, so that an 81 can
        // be sent without a pulse and another request with one.
        Comm::WakeUpPending = c.Pulse;
        // The table is const, so the exchange gets a copy to work on.
        TBuffer request = c.Request;
        EXPECT_EQ(Comm::Exchange(bench.port, request), c.Result);
        // Guards back(), which is undefined on an empty log.
        ASSERT_FALSE(bench.ecu.Log().empty());
        EXPECT_EQ(bench.ecu.Log().back().Outcome, c.Outcome);
    }
}

// The address the link calls is a global, so the test sets it for each variant. M154 answers the
// first try at 0x10; MP70H hears that try, logs it as NotForMe and answers the second at 0x11.
TEST(VecuSession, DetectionFindsTheAddressThatAnswers)
{
    for (const TVariant variant : {TVariant::M154, TVariant::MP70H}) {
        SCOPED_TRACE(Name(variant));
        EcuBench bench(variant);
        Comm::ECUAddress = 0x10;
        int result = bench.Connect();
        if (variant == TVariant::MP70H) {
            EXPECT_EQ(result, Comm::erNoResponse);
            EXPECT_EQ(bench.ecu.Log().back().Outcome, TOutcome::NotForMe);
            Comm::ECUAddress = 0x11;
            result = bench.Connect();
        }
        EXPECT_EQ(result, Comm::erOk);
        // MP70H has seen two frames by now, yet Requests() holds a single 81: frames for another
        // address stay in the log but are not counted as requests.
        EXPECT_EQ(bench.ecu.Requests(), std::vector<Bytes>{{0x81}});
    }
}

// Feeds frames straight to the ECU, with no link or line, and gives the times by hand. The cases
// share one ECU and its session, so the 81 at 10 ms has to succeed first, and the frames at 100 ms
// come well within P3max.
TEST(VecuSession, HearsOnlyWholeFramesFromTheTesterToItsAddress)
{
    Sim::VirtualECU ecu(TVariant::M154);
    // The result of ParseFrame is dereferenced unchecked, so the raw bytes must form a frame. A
    // wrong checksum still parses; it is Receive that reports it.
    const auto frame = [](Bytes raw) { return *Sim::ParseFrame(raw); };
    ecu.WakeUp(0);
    EXPECT_TRUE(ecu.Receive(frame(Sim::Frame(0x10, 0xF1, {0x81})), 10).Frame.size() > 0);
    const struct {
        const char* Name;
        // Frame takes target, source and data. In the raw rows 0x82 is the short form with 2 data
        // bytes, and the checksum is the low byte of the sum: 82 + 10 + F1 + 3E + 01 = 1C2, so C2
        // is right and 00 is not.
        Bytes Raw;
        TOutcome Outcome;
    } cases[] = {
        {"from another tester", Sim::Frame(0x10, 0xF2, {0x3E, 0x01}), TOutcome::NotForMe},
        {"to the other address", Sim::Frame(0x11, 0xF1, {0x3E, 0x01}), TOutcome::NotForMe},
        {"an ECU's own answer", Sim::Frame(0xF1, 0x10, {0x7E}), TOutcome::NotForMe},
        {"wrong checksum", {0x82, 0x10, 0xF1, 0x3E, 0x01, 0x00}, TOutcome::BadChecksum},
        {"the same, right", {0x82, 0x10, 0xF1, 0x3E, 0x01, 0xC2}, TOutcome::Answered},
        {"long form with a small length", Sim::LongFrame(0x10, 0xF1, {0x3E, 0x01}),
         TOutcome::Answered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Sim::TReply reply = ecu.Receive(frame(c.Raw), 100);
        EXPECT_EQ(ecu.Log().back().Outcome, c.Outcome);
        EXPECT_EQ(reply.Frame.empty(), c.Outcome != TOutcome::Answered);
    }
    EXPECT_EQ(ecu.Requests().size(), 3u);  // 81 and the two good 3E 01
}

TEST(VecuSession, AnswerComesAfterItsDelayWithItsGaps)
{
    Sim::VirtualECU ecu(TVariant::MP70H);
    ecu.SetAnswerDelay(30);
    ecu.SetByteGap(2);
    ecu.WakeUp(0);
    const Sim::TReply reply = ecu.Receive(*Sim::ParseFrame(Sim::Frame(0x11, 0xF1, {0x81})), 60);
    EXPECT_EQ(reply.Frame, Sim::Answer(0x11, {0xC1, 0xEF, 0x8F}));
    const std::vector<Sim::TTimedByte> timed = reply.Timed();
    // Three header bytes, three data bytes and the checksum make 7. The ASSERT protects timed[6]
    // below.
    ASSERT_EQ(timed.size(), 7u);
    EXPECT_EQ(timed[0].After, 30);
    // After counts from the byte before, not from the request: measured from the request, the last
    // byte would stand at 30 + 6 * 2 = 42.
    EXPECT_EQ(timed[6].After, 2);
    // The log has the time the request arrived, without the answer delay; with it, this would be
    // 90.
    EXPECT_EQ(ecu.Log().back().Time, 60);
}

// The short form keeps the length in the low six bits of the format byte, so 63 is its limit. For
// 97 bytes those bits are zero and the length moves to its own byte after the two addresses, at
// index 3.
TEST(VecuSession, AnswersOfMoreThan63BytesGoInTheLongForm)
{
    for (const TVariant variant : {TVariant::M154, TVariant::MP70H}) {
        SCOPED_TRACE(Name(variant));
        Sim::VirtualECU ecu(variant);
        const auto send = [&ecu](const Bytes& data) {
            return ecu.Receive(*Sim::ParseFrame(Sim::Frame(ecu.Address(), 0xF1, data)), 0).Frame;
        };
        ecu.WakeUp(0);
        send({0x81});
        const Bytes id = send({0x1A, 0x80});
        // 97 data bytes at 0x10, 61 at 0x11
        if (variant == TVariant::M154)
            EXPECT_EQ((Bytes{id[0], id[3]}), (Bytes{0x80, 97}));
        else
            EXPECT_EQ(id[0], 0x80 + 61);
        // One more than the identification lengths seen through the link (96 and 60), because the
        // frame's data includes the service byte 5A.
        EXPECT_EQ(Sim::ParseFrame(id)->Data.size(), variant == TVariant::M154 ? 97u : 61u);
    }
}

TEST(VecuSession, LogKeepsEveryFrameInOrderWithItsTime)
{
    EcuBench bench(TVariant::M154);
    // The flag is global, so it is cleared here to make sure that the first 81 goes out without a
    // pulse.
    Comm::WakeUpPending = false;
    TBuffer b{0x81};
    Comm::Exchange(bench.port, b);
    bench.Connect();
    bench.Ask({0x21, 0x01});
    const auto& log = bench.ecu.Log();
    // Three exchanges, three entries: the refused 81 is logged too, and Connect adds one frame.
    // The ASSERT also protects the indexes below.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].Outcome, TOutcome::NotWokenUp);
    EXPECT_FALSE(log[0].WokenUp);
    EXPECT_TRUE(log[1].WokenUp);
    EXPECT_EQ(log[2].Data, (Bytes{0x21, 0x01}));
    EXPECT_EQ(log[2].Answer.size(), 36u);  // 61 01 and R[1..34]
    EXPECT_LT(log[0].Time, log[1].Time);
    EXPECT_LT(log[1].Time, log[2].Time);
    bench.ecu.ClearLog();
    EXPECT_TRUE(bench.ecu.Log().empty());
}

}  // namespace
