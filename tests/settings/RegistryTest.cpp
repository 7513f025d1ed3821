/*
 * Checks TRegistry, which keeps registry keys and values in a REGEDIT4 text file, against real
 * files in a fresh temporary folder. The environment variables set by the fixture lead the class
 * to that folder, so a test can write the file by hand and read it through the class, or the
 * reverse. Later tests cover damaged files and saves that fail or are cut off before the new file
 * replaces the old.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the X's, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/zorvat-reg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        // Both variables must be set before a TRegistry is used, or the test would work on the
        // user's own file.
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        file = root + "/config/Marovell/user.reg";
    }
    void TearDown() override
    {
        // The hook is static and would outlive the test, breaking the saves of the next one.
        TRegistry::SetBeforeReplaceHook(nullptr);
        fs::remove_all(root);
    }

    // Reads in binary so that line ends compare exactly. A missing file gives an empty string.
    std::string ReadFile() const
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteFile(const std::string& text) const
    {
        fs::create_directories(fs::path(file).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on file before a
        // TRegistry opens it. Earlier contents are replaced.
        std::ofstream(file, std::ios::binary) << text;
    }
    // Turns the expected exception into its message, so that a read or write that wrongly succeeds
    // shows up as a mismatch. Other exception types pass through and fail the test.
    std::string ErrorOf(const std::function<void()>& f) const
    {
        try {
            f();
        } catch (const ERegistryException& e) {
            return e.what();
        }
        return "(no error)";
    }
    int FilesInConfigDir() const
    {
        int n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(fs::path(file).parent_path()))
            ++n;
        return n;
    }

    std::string root, file;
};

// The name is worked out anew at each call, so changes to the environment count at once. A
// relative XDG_CONFIG_HOME is ignored as if it were unset.
TEST_F(RegistryTest, FileFollowsXdgConfigHomeThenHome)
{
    EXPECT_EQ(TRegistry::FileName(), file);
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    EXPECT_EQ(TRegistry::FileName(), root + "/.config/Marovell/user.reg");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(TRegistry::FileName(), root + "/.config/Marovell/user.reg");
}

// Integers are stored as 32-bit hexadecimal: 300 becomes 0000012c, and -10 becomes fffffff6 in
// two's complement and must come back negative. Quotes and backslashes in text each get a
// backslash in front.
TEST_F(RegistryTest, WritesRegedit4AndKeepsTypes)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
        reg.WriteInteger("InquireInterval", 300);
        reg.WriteBool("RTS", true);
        reg.WriteString("PortName", "COM1");
        reg.WriteInteger("WindowLeft", -10);
        reg.WriteString("Quoted", "a\"b\\c");
    }
    EXPECT_EQ(ReadFile(),
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n"
              "\"InquireInterval\"=dword:0000012c\n"
              "\"RTS\"=dword:00000001\n"
              "\"PortName\"=\"COM1\"\n"
              "\"WindowLeft\"=dword:fffffff6\n"
              "\"Quoted\"=\"a\\\"b\\\\c\"\n\n");

    // A second object, so that the values come from the file and not from the one that wrote them.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", false));
    EXPECT_EQ(reg.ReadInteger("InquireInterval"), 300);
    EXPECT_TRUE(reg.ReadBool("RTS"));
    EXPECT_EQ(reg.ReadString("PortName"), "COM1");
    EXPECT_EQ(reg.ReadInteger("WindowLeft"), -10);
    EXPECT_EQ(reg.ReadString("Quoted"), "a\"b\\c");
    // Names are compared as the system does, without regard to case.
    EXPECT_TRUE(reg.ValueExists("portname"));
    EXPECT_EQ(reg.ReadInteger("INQUIREINTERVAL"), 300);
    EXPECT_FALSE(reg.ValueExists("Missing"));
}

TEST_F(RegistryTest, OpenKeyCreatesOnlyWhenAllowed)
{
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\Marovell", false));
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
    // Creating a key saves it at once, before it has any value.
    EXPECT_EQ(ReadFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n\n");
    // A relative path goes below the open key.
    ASSERT_TRUE(reg.OpenKey("Sub", true));
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Marovell\\Sub");
    // The leading backslash starts again from the root; without it the path would be sought below
    // Sub.
    EXPECT_TRUE(reg.OpenKey("\\software\\marovell", false));
}

// A value of another type gives "Invalid data type"; one that is missing or whose data is damaged
// gives "Failed to get data". Short declares a dword, hex(4), but has two of its four bytes. The
// damaged lines do not stop the key from opening; each shows only when its value is read.
TEST_F(RegistryTest, ReadErrorsNameTheValue)
{
    WriteFile("REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n"
              "\"ECUType\"=\"two\"\n"
              "\"PortName\"=dword:00000001\n"
              "\"Broken\"=dword:xyz\n"
              "\"TooLong\"=dword:123456789\n"
              "\"Binary\"=hex:01,02\n"
              "\"Short\"=hex(4):01,02\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", false));
    struct Case {
        std::function<void()> read;
        std::string message;
    } cases[] = {
        {[&] { reg.ReadInteger("ECUType"); }, "Invalid data type for 'ECUType'"},
        {[&] { reg.ReadBool("ECUType"); }, "Invalid data type for 'ECUType'"},
        {[&] { reg.ReadString("PortName"); }, "Invalid data type for 'PortName'"},
        {[&] { reg.ReadInteger("Broken"); }, "Failed to get data for 'Broken'"},
        {[&] { reg.ReadInteger("TooLong"); }, "Failed to get data for 'TooLong'"},
        {[&] { reg.ReadInteger("Binary"); }, "Invalid data type for 'Binary'"},
        {[&] { reg.ReadString("Binary"); }, "Invalid data type for 'Binary'"},
        {[&] { reg.ReadInteger("Short"); }, "Failed to get data for 'Short'"},
        {[&] { reg.ReadInteger("Missing"); }, "Failed to get data for 'Missing'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.read), c.message);
}

// The hex forms list raw bytes, lowest first for a dword: 2c,01,00,00 is 0x12c = 300. In the text,
// 43 4f 4d 32 spells COM2 and the closing 00 is not part of the result. The backslash carries the
// list over to the next line.
TEST_F(RegistryTest, ReadsOtherFormsOfTheSameTypes)
{
    WriteFile("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\r\n"
              "\"Dword\"=hex(4):2c,01,00,00\r\n"
              "\"Text\"=hex(1):43,4f,\\\r\n  4d,32,00\r\n"
              "\"Upper\"=DWORD:0000FFFF\r\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", false));
    EXPECT_EQ(reg.ReadInteger("Dword"), 300);
    EXPECT_EQ(reg.ReadString("Text"), "COM2");
    EXPECT_EQ(reg.ReadInteger("Upper"), 0xFFFF);
}

// Written as it stands, the line break in this text would start a second line that reads as a
// value of its own. It has to come back unchanged and as one value.
TEST_F(RegistryTest, TextWithLineBreaksCannotForgeValues)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
        reg.WriteString("PortName", "x\"\n\"ECUType\"=dword:00000002");
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", false));
    EXPECT_FALSE(reg.ValueExists("ECUType"));
    EXPECT_EQ(reg.ReadString("PortName"), "x\"\n\"ECUType\"=dword:00000002");
}

// A save writes the whole file again, so other keys and values must be carried over too, even a
// binary one that ReadInteger and ReadString refuse. The new value goes after the old ones of its
// key.
TEST_F(RegistryTest, KeepsWhatItDoesNotOwn)
{
    WriteFile("REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n\"Keep\"=hex:01,02\n\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n\"Old\"=\"yes\"\n");
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
        reg.WriteInteger("New", 5);
    }
    EXPECT_EQ(ReadFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n\"Keep\"=hex:01,02\n\n"
                          "[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n\"Old\"=\"yes\"\n"
                          "\"New\"=dword:00000005\n\n");
}

TEST_F(RegistryTest, MalformedFilesNeverCrash)
{
    // The third text gives its length because a plain literal would end at its leading zero byte;
    // the 7 takes in the closing zero as well.
    const std::string texts[] = {
        "",
        "garbage",
        std::string("\0\xff\xfe[\n\"", 7),
        "[HKEY_CURRENT_USER\\SOFTWARE\\Marovell",
        "[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n\"A\n\"B\"=\n=\"x\"\n\"C\"=\"open\n\"D\"hex:1,\\",
        "[]\n[-HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n\"E\"=dword:1\n",
        "\"Outside\"=dword:00000001\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n\"F\"=\"ok\" trailing\n",
    };
    for (const auto& text : texts) {
        WriteFile(text);
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
        // None of the fragments may turn into a value: not an unclosed string, one with text after
        // it, a value outside a key, nor one below a [-key] line.
        for (const char* name : {"A", "B", "C", "D", "E", "F", "Outside"})
            EXPECT_FALSE(reg.ValueExists(name)) << name;
        reg.WriteInteger("After", 1);
        EXPECT_EQ(reg.ReadInteger("After"), 1);
    }
}

TEST_F(RegistryTest, KeyThatCannotBeCreatedFailsEveryWrite)
{
    // A regular file where the folder should be: not even root can create the key there.
    std::ofstream(root + "/config") << "x";
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
    EXPECT_FALSE(reg.ValueExists("WindowState"));
    // After a failed open a write has to throw; otherwise the caller would take the setting as
    // saved.
    EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("WindowState", 0); }), "Failed to set data for 'WindowState'");
}

// The hook runs just before the new file takes the old one's place, so throwing there stands for a
// failed save. The error reaches the caller as the usual write error, and the value in memory goes
// back to 1 to agree with the file.
TEST_F(RegistryTest, FailedSaveLeavesTheOldFileWhole)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
        reg.WriteInteger("ECUType", 1);
    }
    std::string before = ReadFile();
    TRegistry::SetBeforeReplaceHook([] { throw std::runtime_error("disk full"); });
    TRegistry reg;
    // The key exists already, so opening it has nothing to create and must succeed with the hook
    // in place.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
    EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("ECUType", 2); }), "Failed to set data for 'ECUType'");
    EXPECT_EQ(reg.ReadInteger("ECUType"), 1);
    EXPECT_EQ(ReadFile(), before);
    EXPECT_EQ(FilesInConfigDir(), 1);  // no temporary file left behind
}

TEST_F(RegistryTest, CrashDuringSaveLeavesTheOldFileWhole)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
        reg.WriteString("PortName", "COM3");
    }
    std::string before = ReadFile();
    // The block runs in a child process, so its hook and its death do not touch this one. _exit
    // skips destructors and so leaves no chance to tidy up, and code 3 proves that the save got as
    // far as the hook.
    EXPECT_EXIT(
        {
            TRegistry::SetBeforeReplaceHook([] { _exit(3); });
            TRegistry reg;
            reg.OpenKey("\\SOFTWARE\\Marovell", true);
            reg.WriteString("PortName", "COM4");
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(ReadFile(), before);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", false));
    EXPECT_EQ(reg.ReadString("PortName"), "COM3");
}

}  // namespace
