// CO trimming: the correction read from the live data, shown on two scales, written with 30 61 08
// and handed back with 30 61 00 on OK only.
#include <QTimer>

#include <functional>

#include "link/Comm.h"
#include "platform/NumberFormat.h"
#include "tests/ui/ProgramFixture.h"
#include "ui/CODlg.h"

namespace {

using CODlg::TCOForm;
using Sim::Bytes;

class COTrimTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
        NumberFormat::DecimalSeparator = ".";
        PlugECU(Sim::TVariant::J5);
        Connect();
        // No keep-alive tick comes between the requests a test expects.
        Form()->InquireTimer->SetInterval(24 * 3600 * 1000);
    }

    // The live data's correction byte R[10].
    void SetCorrection(std::uint8_t raw) { ecu->SetRecordBytes(0x01, 10, {raw}); }

    // Runs the command; Body sees the dialog as it opens and may step the up-down.
    void Trim(const std::function<void(TCOForm*)>& Body, bool Ok)
    {
        TCOForm* co = CODlg::COForm;
        QTimer::singleShot(0, co, [=] {
            Body(co);
            (Ok ? co->Button1 : co->Button2)->click();
        });
        ecu->ClearLog();
        Form()->COTrimming->Execute();
    }
};

TEST_F(COTrimTest, OpensWithTheCurrentCorrectionOnBothScales)
{
    struct Case {
        std::uint8_t raw;
        std::string current;
        int position;
        std::string newValue;     // as the dialog opens
        int step;                 // then one step
        std::string afterStep;
    } cases[] = {
        {0x0A, "0.0392", 10, "0.0391", -1, "0.0352"},
        {0x80, "-0.5020", -128, "-0.5000", +1, "-0.4961"},
        // The step past the top wraps round; the box shows the position taken.
        {0x7F, "0.4980", 127, "0.4961", +1, "-0.5000"},
        {0x00, "0.0000", 0, "0.0000", -1, "-0.0039"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.raw));
        SetCorrection(c.raw);
        std::vector<std::string> seen;
        Trim(
            [&](TCOForm* co) {
                seen = {co->CurrentCO->Caption(), std::to_string(co->UpDown->Position()), co->COVal->text().toStdString()};
                co->UpDown->Step(c.step);
                seen.push_back(co->COVal->text().toStdString());
            },
            false);
        EXPECT_EQ(seen, (std::vector<std::string>{c.current, std::to_string(c.position), c.newValue, c.afterStep}));
        // Only the read went out.
        EXPECT_EQ(ecu->Requests(), (std::vector<Bytes>{{0x21, 0x01}}));
    }
}

TEST_F(COTrimTest, TheFirstOpeningAtZeroLeavesTheNewValueAtItsInitialText)
{
    SetCorrection(0x00);
    std::string newValue;
    Trim([&](TCOForm* co) { newValue = co->COVal->text().toStdString(); }, false);
    EXPECT_EQ(newValue, "0");
    EXPECT_EQ(CODlg::COForm->CurrentCO->Caption(), "0.0000");
}

TEST_F(COTrimTest, ConfirmingWritesThePositionThenHandsControlBack)
{
    struct Case {
        std::uint8_t raw;
        int steps;
        std::uint8_t sent;
    } cases[] = {
        {0x00, -1, 0xFF},
        {0x00, 0, 0x00},
        {0x81, -1, 0x80},
        {0x7F, +1, 0x80},
        {0x05, +2, 0x07},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.raw));
        SetCorrection(c.raw);
        Trim(
            [&](TCOForm* co) {
                for (int i = 0; i < std::abs(c.steps); ++i)
                    co->UpDown->Step(c.steps > 0 ? +1 : -1);
            },
            true);
        EXPECT_EQ(ecu->Requests(), (std::vector<Bytes>{{0x21, 0x01}, {0x30, 0x61, 0x08, c.sent}, {0x30, 0x61, 0x00}}));
        EXPECT_EQ(ecu->Controlled(0x61), nullptr);
    }
}

TEST_F(COTrimTest, WithoutAReadingTheDialogShowsNoDataAndStartsAtZero)
{
    struct Case {
        const char* what;
        std::function<void(Sim::VirtualECU&)> fault;
    } cases[] = {
        {"refused", [](Sim::VirtualECU& e) { e.Refuse({0x21, 0x01}, 0x22); }},
        {"silent", [](Sim::VirtualECU& e) { e.SetSilent(true); }},
        // An answer too short to hold R[10] is no reading either.
        {"short answer", [](Sim::VirtualECU& e) { e.SetAnswer({0x21, 0x01}, {0x61, 0x01, 0x00, 0x00}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetCorrection(0x20);
        Trim([](TCOForm*) {}, false);  // a known position to start from
        c.fault(*ecu);
        std::string current;
        int position = -1;
        Trim(
            [&](TCOForm* co) {
                current = co->CurrentCO->Caption();
                position = co->UpDown->Position();
                ecu->ClearFaults();
                ecu->SetSilent(false);
            },
            true);
        EXPECT_EQ(current, "Нет данных");
        EXPECT_EQ(position, 0);
        EXPECT_EQ(CODlg::COForm->COVal->text().toStdString(), "0.0000");
        // Confirming still writes the position chosen.
        ASSERT_GE(ecu->Requests().size(), 2u);
        EXPECT_EQ(ecu->Requests()[ecu->Requests().size() - 2], (Bytes{0x30, 0x61, 0x08, 0x00}));
    }
}

TEST_F(COTrimTest, LosingTheLinkWhileOpenClosesTheDialogAndWritesNothing)
{
    SetCorrection(0x10);
    TCOForm* co = CODlg::COForm;
    QTimer::singleShot(0, co, [this] {
        ecu->SetSilent(true);
        Comm::TBuffer request;
        while (Form()->FConnected) {
            request = {0x3E, 0x01};
            Form()->ExecuteRequest(request);
        }
    });
    ecu->ClearLog();
    Form()->COTrimming->Execute();
    EXPECT_FALSE(co->isVisible());
    for (const Bytes& r : ecu->Requests())
        EXPECT_NE(r[0], 0x30);
    EXPECT_EQ(Form()->FNextAction, Form()->StartCommunication);
}

}  // namespace
