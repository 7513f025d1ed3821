// The About box: the system line in its three forms, the memory figure grouped in thousands,
// what the system tells, and the box shown and closed.
#include <QTest>
#include <QTimer>

#include "platform/NumberFormat.h"
#include "platform/SystemInfo.h"
#include "tests/ui/ProgramFixture.h"
#include "ui/About.h"

namespace {

using SystemInfo::TOSVersion;

// The text tests hand made-up values straight to the formatting and parsing functions, so they
// need no window and do not depend on the machine. The form test then compares the labels with the
// same functions applied to the real system. Without a known build number the line ends after the
// version, even if a description is present; with one, the description follows inside the
// parentheses when it is not empty.
TEST(AboutTexts, TheSystemLineTakesTheFormThatFitsWhatIsKnown)
{
    struct Case {
        TOSVersion version;
        std::string text;
    } cases[] = {
        {{"Windows 95", 4, 0, true, 950, ""}, "Windows 95 4.0 (Build 950)"},
        {{"Windows NT", 5, 1, true, 2600, "Service Pack 2"}, "Windows NT 5.1 (Build 2600: Service Pack 2)"},
        {{"Windows", 3, 10, false, 0, "ignored without a build"}, "Windows 3.10"},
        {{"Linux", 6, 1, true, 76, "Debian GNU/Linux 12 (bookworm)"}, "Linux 6.1 (Build 76: Debian GNU/Linux 12 (bookworm))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(About::VersionText(c.version), c.text);
}

TEST(AboutTexts, TheMemoryIsWholeKilobytesInThousands)
{
    // The separator is shared state. The checks in the loop do not end the test when they fail, so
    // the restoring line at the end is still reached.
    const std::string saved = NumberFormat::ThousandSeparator;
    // Bytes are divided by 1024 and the rest is dropped: 1024 * 999 + 1023 gives 999. Below one
    // kilobyte no digit is printed and " KB" remains.
    struct Case {
        std::uint64_t bytes;
        std::string separator, text;
    } cases[] = {
        {536870912, " ", "524 288 KB"},
        {536870912, ",", "524,288 KB"},
        {536870912, "", "524288 KB"},
        {536870912, "\u00A0", "524\u00A0288 KB"},
        // Beyond 32 bits: 16 GB.
        {17179869184ull, " ", "16 777 216 KB"},
        {1024 * 999 + 1023, " ", "999 KB"},
        {1024 * 1000, " ", "1 000 KB"},
        {1023, " ", " KB"},
    };
    for (const auto& c : cases) {
        NumberFormat::ThousandSeparator = c.separator;
        EXPECT_EQ(About::MemoryText(c.bytes), c.text) << c.bytes;
    }
    NumberFormat::ThousandSeparator = saved;
}

TEST(AboutTexts, TheVersionComesFromTheKernelReleaseAndTheDistribution)
{
    // The third number of the release is the build: "6.1.0-18-amd64" has build 0, which is known,
    // while "6.8" has none. An overlong number comes out as 999999999, which fits an int.
    // PRETTY_NAME is preferred to NAME; quotes, escapes and a carriage return are removed.
    struct Case {
        std::string release, osRelease;
        int major, minor;
        bool hasBuild;
        int build;
        std::string description;
    } cases[] = {
        {"6.1.0-18-amd64", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", 6, 1, true, 0,
         "Debian GNU/Linux 12 (bookworm)"},
        {"5.15.133.1-microsoft-standard-WSL2", "NAME=Ubuntu\r\n", 5, 15, true, 133, "Ubuntu"},
        {"6.8", "PRETTY_NAME='Fedora Linux 40'\n", 6, 8, false, 0, "Fedora Linux 40"},
        {"4.19.999999999999", "PRETTY_NAME=\"A \\\"quoted\\\" name\"\n", 4, 19, true, 999999999, "A \"quoted\" name"},
        {"", "", 0, 0, false, 0, ""},
        {"unknown", "ID=x\n", 0, 0, false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release);
        TOSVersion v = SystemInfo::ParseOSVersion("Linux", c.release, c.osRelease);
        EXPECT_EQ(v.Name, "Linux");
        EXPECT_EQ(v.Major, c.major);
        EXPECT_EQ(v.Minor, c.minor);
        EXPECT_EQ(v.HasBuild, c.hasBuild);
        EXPECT_EQ(v.Build, c.build);
        EXPECT_EQ(v.Description, c.description);
    }
}

TEST(AboutTexts, TheMemoryIsReadFromTheSystem)
{
    // The kB figure is multiplied by 1024 to give bytes. A text without the MemTotal line gives 0.
    EXPECT_EQ(SystemInfo::MemTotal("MemTotal:       16314784 kB\nMemFree:   1 kB\n"), 16314784ull * 1024);
    EXPECT_EQ(SystemInfo::MemTotal("MemFree:   1 kB\n"), 0u);
    EXPECT_GT(SystemInfo::PhysicalMemory(), 0u);
    EXPECT_EQ(SystemInfo::OSVersion().Name, "Linux");
}

using AboutTest = ProgramTest;

TEST_F(AboutTest, ShowsTheSystemAndClosesOnlyWithOK)
{
    Start();
    About::TAboutForm* a = About::AboutForm;
    EXPECT_EQ(a->WinInfo->Caption(), About::VersionText(SystemInfo::OSVersion()));
    EXPECT_EQ(a->PhysMem->Caption(), About::MemoryText(SystemInfo::PhysicalMemory()));
    bool stillOpen = false;
    // Queued before the box is opened, because Execute does not return until the box closes; the
    // lambda runs in the box's own event loop.
    QTimer::singleShot(0, a, [&] {
        // No button of the box answers Escape.
        QTest::keyClick(a, Qt::Key_Escape);
        stillOpen = a->isVisible();
        a->Button1->click();
    });
    EXPECT_TRUE(Form()->showAbout->Execute());
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(a->isVisible());
    // A quarter more than 289 is allowed, in whole numbers 361.
    EXPECT_LE(a->width(), 289 * 5 / 4);
}

}  // namespace
