// The adapter test: 0xAA at 9600 baud and its echo, then the wake-up pulse's echo counted into
// the echo length; the port back at 10400 baud in every case.
#include <functional>

#include "link/Comm.h"
#include "platform/forms/Application.h"
#include "tests/ui/ProgramFixture.h"

namespace {

// The three outcomes: the probe byte came back and the pulse gave an echo; the probe came back but
// the pulse gave nothing; the probe did not come back as sent.
const std::string Working = "Адаптер функционирует нормально.";
const std::string NoPulse = "Не формируется импульс Wakeup. Проверьте схему адаптера.";
const std::string NotFound =
    "Адаптер не обнаружен, или не функционирует.\n\r\n\rПроверьте наличие питания адаптера, надежность\n\r"
    "подключения к последовательному порту, а также\n\rисправность самого адаптера.";

// Runs the adapter command on a simulated line and reads the line's event log to see what was done
// at which speed. Each test starts from an open program, an echo length of 3 and an empty log, so
// events from the program's start are not counted.
class AdapterCheckTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
        // None of the measured results expected below is 3, so this value still standing
        // afterwards means that the pulse's echo was not stored.
        Comm::WakeUpEchoLength = 3;
        line->ClearLog();
    }

    // Runs the command as the menu does: a failure shows as the program shows it.
    void RunTest()
    {
        Forms::Guard([this] { Form()->AdapterTest->Execute(); });
    }

    // A State event carries the new speed as its value, so the list shows each change in the order
    // it was made.
    std::vector<std::uint32_t> BaudChanges() const
    {
        std::vector<std::uint32_t> rates;
        for (const auto& e : line->Events(Sim::TKind::State))
            rates.push_back(e.Value);
        return rates;
    }

    // The bytes written while the port ran at 9600 baud.
    std::vector<std::uint32_t> WrittenAt9600() const
    {
        std::vector<std::uint32_t> bytes;
        // The log begins after the port was opened at the link speed, so writes before the first
        // State event do not count as slow ones.
        bool slow = false;
        for (const auto& e : line->Events()) {
            if (e.Kind == Sim::TKind::State)
                slow = e.Value == 9600;
            else if (e.Kind == Sim::TKind::Write && slow)
                bytes.push_back(e.Value);
        }
        return bytes;
    }
};

TEST_F(AdapterCheckTest, ReportsTheOutcomeAndMeasuresTheWakeUpEcho)
{
    // An echo of 12 bytes is stored as 8 and leaves 4 unread; an echo of none is stored as 1
    // together with the warning. Where the probe fails, the length stays 3 and no pulse is made.
    struct Case {
        const char* what;
        std::function<void(Sim::Line&)> adapter;
        std::string text;
        Forms::TMsgIcon icon;
        std::uint32_t echoLength;
        std::size_t pulses;
        bool probeWritten = true;
        std::size_t unread = 0;
    } cases[] = {
        {"two bytes for the pulse", [](Sim::Line& l) { l.Adapter.PulseEchoLength = 2; }, Working,
         Forms::TMsgIcon::Information, 2, 1},
        {"more than eight count as eight", [](Sim::Line& l) { l.Adapter.PulseEchoLength = 12; }, Working,
         Forms::TMsgIcon::Information, 8, 1, true, 4},
        {"nothing for the pulse", [](Sim::Line& l) { l.Adapter.PulseEchoLength = 0; }, NoPulse,
         Forms::TMsgIcon::Warning, 1, 1},
        {"no echo", [](Sim::Line& l) { l.Adapter.Echo = false; }, NotFound, Forms::TMsgIcon::Warning, 3, 0},
        {"another byte comes back",
         [](Sim::Line& l) {
             // With the echo off, the strange byte is the one thing to read. Sent earlier, it
             // would be dropped by the purge that ends the wait.
             l.Adapter.Echo = false;
             // After the 50 ms that the switch to 9600 baud waits.
             l.Deliver(l.Now() + 60, {0x55});
         },
         NotFound, Forms::TMsgIcon::Warning, 3, 0},
        {"the write fails", [](Sim::Line& l) { l.Fail(Sim::TOp::Write); }, NotFound, Forms::TMsgIcon::Warning, 3, 0,
         false},
        {"the read fails", [](Sim::Line& l) { l.Fail(Sim::TOp::Read); }, NotFound, Forms::TMsgIcon::Warning, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Comm::WakeUpEchoLength = 3;
        messages.clear();
        // The adapter goes back to its defaults before the case changes it, so that a disabled
        // echo does not carry over.
        line->Adapter = Sim::Line::TAdapter{};
        line->ClearLog();
        c.adapter(*line);
        RunTest();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Text, c.text);
        EXPECT_EQ(messages[0].Icon, c.icon);
        EXPECT_EQ(messages[0].Buttons, Forms::TMsgButtons::OK);
        EXPECT_EQ(Comm::WakeUpEchoLength, c.echoLength);
        EXPECT_EQ(line->Pulses().size(), c.pulses);
        EXPECT_EQ(WrittenAt9600(), c.probeWritten ? std::vector<std::uint32_t>{0xAA} : std::vector<std::uint32_t>{});
        // What the pulse brought beyond eight bytes is left for the next busy-line check.
        EXPECT_EQ(line->Unread(), c.unread);
        // Exactly two changes even when the write or read of the probe fails: the way back to
        // 10400 does not depend on the outcome.
        EXPECT_EQ(BaudChanges(), (std::vector<std::uint32_t>{9600, 10400}));
        EXPECT_EQ(line->State().BaudRate, 10400u);
    }
}

TEST_F(AdapterCheckTest, TheLinesAreSetAgainAfterEachSpeedChange)
{
    Form()->FRTS = true;
    Form()->FDTR = true;
    RunTest();
    // One setting of DTR for each of the two speed changes.
    EXPECT_EQ(line->Events(Sim::TKind::DTR).size(), 2u);
    EXPECT_TRUE(line->DTR());
    EXPECT_TRUE(line->RTS());
    // Each change of speed waits 50 ms and drops what arrived meanwhile.
    const auto changes = line->Events(Sim::TKind::State);
    const auto purges = line->Events(Sim::TKind::Purge);
    ASSERT_EQ(changes.size(), 2u);
    // The last two purges close the waits after the two speed changes; the first belongs to
    // neither, so the comparison starts at index 1.
    ASSERT_EQ(purges.size(), 3u);
    EXPECT_EQ(purges[1].Time - changes[0].Time, 50);
    EXPECT_EQ(purges[2].Time - changes[1].Time, 50);
}

TEST_F(AdapterCheckTest, WithTheRTSAdapterThePulseIsMadeOnRTS)
{
    // The other adapter kind takes its wake-up pulse on the RTS line; the rest of the test,
    // including the message, stays the same.
    Comm::NormalAdapter = false;
    line->Adapter.PulseEchoLength = 2;
    RunTest();
    ASSERT_EQ(line->Pulses().size(), 1u);
    EXPECT_EQ(line->Pulses()[0].Line, Sim::TKind::RTS);
    // The line must be released after the pulse.
    EXPECT_FALSE(line->RTS());
    EXPECT_EQ(Comm::WakeUpEchoLength, 2u);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{Working});
}

TEST_F(AdapterCheckTest, APortFailureEndsTheTestWithItsMessageAndTheLinkSpeedBack)
{
    // nth is the number of the call that fails. Each speed change sets RTS and then DTR, so the
    // fourth SetLine is DTR on the way back. The first read fetches the probe's echo and the
    // second belongs to the pulse; a failure of the first is reported as a missing adapter
    // instead.
    struct Case {
        Sim::TOp op;
        unsigned nth;
        std::string message;
    } cases[] = {
        {Sim::TOp::Purge, 1, "Оибка при очистке буфера обмена данными."},
        {Sim::TOp::SetState, 1, "Невозможно установить скорость передачи данных."},
        {Sim::TOp::SetLine, 1, "Ошибка установки сигнала RTS."},
        {Sim::TOp::SetLine, 4, "Ошибка установки сигнала DTR."},  // while going back to 10400
        {Sim::TOp::Read, 2, "Ошибка чтения из порта."},           // the pulse's echo
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        messages.clear();
        line->Fail(c.op, c.nth);
        RunTest();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Text, c.message);
        EXPECT_EQ(messages[0].Icon, Forms::TMsgIcon::Error);
        // The length is not reset between the cases, so 3 also shows that no earlier case changed
        // it.
        EXPECT_EQ(Comm::WakeUpEchoLength, 3u);
        // The speed has to be restored on the error path too, or the next exchange with the
        // controller would run at 9600.
        EXPECT_EQ(line->State().BaudRate, 10400u);
    }
}

TEST_F(AdapterCheckTest, TheMeasuredLengthIsSavedAtClosing)
{
    line->Adapter.PulseEchoLength = 2;
    RunTest();
    Quit();
    // The length is stored as a 32-bit integer; std::get throws if the entry has another type. The
    // value 2 differs from the 3 set at the start, so it must come from the measurement.
    EXPECT_EQ(std::get<std::int32_t>(Stored()["WakeUpEchoLength"]), 2);
}

}  // namespace
