// The identification write: five 3B requests with the texts padded and in the ECU's code page.
#include <QTimer>

#include <algorithm>

#include "link/Comm.h"
#include "tests/ui/ProgramFixture.h"
#include "ui/WriteDataDlg.h"

namespace {

using Sim::Bytes;

class WriteDataTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
        PlugECU(Sim::TVariant::M154);
        Connect();
        // No keep-alive tick comes between the requests a test expects.
        Form()->InquireTimer->SetInterval(24 * 3600 * 1000);
        ecu->ClearLog();
    }

    // Types the five texts (in edit order) and closes the dialog with OK or Cancel.
    void Write(const std::vector<std::string>& texts, bool ok = true)
    {
        auto* w = WriteDataDlg::WriteDataForm;
        QTimer::singleShot(0, w, [=] {
            QLineEdit* edits[] = {w->VIN, w->RepairShopCode, w->BodySN, w->EngineSN, w->Manufactured};
            for (std::size_t i = 0; i < texts.size(); ++i)
                edits[i]->setText(QString::fromStdString(texts[i]));
            (ok ? w->OKButton : w->Button2)->click();
        });
        Form()->WriteDataByLocalID->Execute();
    }

    static Bytes Request(std::uint8_t id, const std::string& utf8, std::size_t length)
    {
        const Bytes text = Sim::ECUText(utf8);
        Bytes request(length + 2, ' ');
        request[0] = 0x3B;
        request[1] = id;
        std::copy_n(text.begin(), std::min(text.size(), length), request.begin() + 2);
        return request;
    }

    static std::vector<std::string> EditTexts()
    {
        auto* w = WriteDataDlg::WriteDataForm;
        std::vector<std::string> texts;
        for (QLineEdit* e : {w->VIN, w->RepairShopCode, w->BodySN, w->EngineSN, w->Manufactured})
            texts.push_back(e->text().toStdString());
        return texts;
    }
};

TEST_F(WriteDataTest, SendsTheFiveItemsPaddedWithBlanksInTheECUsCodePage)
{
    Write({"", "2108-01", "ABC", "Ёж двг", "01.02.2003"});
    EXPECT_EQ(ecu->Requests(), (std::vector<Bytes>{
                                   Request(0x90, "", 19),
                                   Request(0x98, "2108-01", 7),
                                   Request(0xA1, "ABC", 7),
                                   Request(0xA2, "Ёж двг", 7),
                                   Request(0xA3, "01.02.2003", 10),
                               }));
    EXPECT_EQ(ecu->Requests()[2].size(), 9u);
    // One byte per Cyrillic letter, in CP866 positions.
    EXPECT_EQ(ecu->Requests()[3], (Bytes{0x3B, 0xA2, 0xF0, 0xA6, ' ', 0xA4, 0xA2, 0xA3, ' '}));
    // The edits keep the blanks that were added; the next opening shows them.
    EXPECT_EQ(EditTexts(), (std::vector<std::string>{std::string(19, ' '), "2108-01", "ABC    ", "Ёж двг ",
                                                     "01.02.2003"}));
    // The ECU took them where the identification reads them back.
    EXPECT_EQ(ecu->Field(Sim::TField::BodyNumber), Sim::ECUText("ABC    "));
    EXPECT_EQ(Form()->FLastResult, Comm::erOk);
}

TEST_F(WriteDataTest, AFullVINIsSentUnchanged)
{
    const std::string vin = "XTA21099012345678AB";
    Write({vin});
    ASSERT_EQ(ecu->Requests().size(), 5u);
    EXPECT_EQ(ecu->Requests()[0], Request(0x90, vin, 19));
    EXPECT_EQ(EditTexts()[0], vin);
}

TEST_F(WriteDataTest, CancellingSendsNothingAndLeavesTheEdits)
{
    Write({"VIN1", "", "12"}, false);
    EXPECT_TRUE(ecu->Requests().empty());
    EXPECT_EQ(EditTexts(), (std::vector<std::string>{"VIN1", "", "12", "", ""}));
}

TEST_F(WriteDataTest, ARefusedWriteDoesNotStopTheOthers)
{
    ecu->Refuse({0x3B, 0x98}, 0x31);
    ecu->Refuse({0x3B, 0xA3}, 0x22);
    Write({"A", "B", "C", "D", "E"});
    ASSERT_EQ(ecu->Requests().size(), 5u);
    EXPECT_EQ(ecu->Requests()[4], Request(0xA3, "E", 10));
    // The last result stays for the status bar.
    EXPECT_EQ(Form()->FLastResult, 0x22);
}

TEST_F(WriteDataTest, APortFailureEndsTheSequence)
{
    // The second request's purge fails.
    line->Fail(Sim::TOp::Purge, 2);
    auto* w = WriteDataDlg::WriteDataForm;
    QTimer::singleShot(0, w, [w] { w->OKButton->click(); });
    EXPECT_THROW(Form()->WriteDataByLocalID->Execute(), Exception);
    EXPECT_EQ(ecu->Requests().size(), 1u);
    EXPECT_FALSE(Form()->FConnected);
    EXPECT_FALSE(Form()->InquireTimer->Enabled());
}

}  // namespace
