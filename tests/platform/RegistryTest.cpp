#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/zorvat-reg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        file = root + "/config/Marovell/user.reg";
    }
    void TearDown() override
    {
        TRegistry::SetBeforeReplaceHook(nullptr);
        fs::remove_all(root);
    }

    std::string ReadFile() const { return ReadFileAt(file); }
    static std::string ReadFileAt(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteFile(const std::string& text) const
    {
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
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

TEST_F(RegistryTest, FileFollowsXdgConfigHomeThenHome)
{
    EXPECT_EQ(TRegistry::FileName(), file);
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    EXPECT_EQ(TRegistry::FileName(), root + "/.config/Marovell/user.reg");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(TRegistry::FileName(), root + "/.config/Marovell/user.reg");
}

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
    EXPECT_EQ(ReadFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n\n");
    // A relative path goes below the open key.
    ASSERT_TRUE(reg.OpenKey("Sub", true));
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Marovell\\Sub");
    EXPECT_TRUE(reg.OpenKey("\\software\\marovell", false));
}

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

TEST_F(RegistryTest, StrayLinesAreNoValues)
{
    WriteFile("REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n[note\n[-x]\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", false));
    // Not even the unnamed value, whose name is as empty as theirs.
    EXPECT_FALSE(reg.ValueExists(""));
    EXPECT_EQ(ErrorOf([&] { reg.ReadString(""); }), "Failed to get data for ''");
    reg.WriteString("", "default");
    EXPECT_EQ(ReadFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n[note\n[-x]\n@=\"default\"\n\n");
}

TEST_F(RegistryTest, MalformedFilesNeverCrash)
{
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
        for (const char* name : {"A", "B", "C", "D", "E", "F", "Outside"})
            EXPECT_FALSE(reg.ValueExists(name)) << name;
        reg.WriteInteger("After", 1);
        EXPECT_EQ(reg.ReadInteger("After"), 1);
    }
}

TEST(RegistryText, ReadsTheSameAfterSaveAndReload)
{
    const std::string key = "[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]";
    const std::string ours = "REGEDIT4\n\n" + key + "\n\"Layout\"=hex:01,02,03\n\"PortName\"=\"pts/3\"\n\n";
    struct Case {
        const char* label;
        std::string text, saved;
    } cases[] = {
        {"backslash, then a blank", "REGEDIT4\n\n" + key + "\n\"Layout\"=hex:01,02,\\ \n  03\n\"PortName\"=\"pts/3\"\n", ours},
        {"backslash, then a TAB, CR LF",
         "REGEDIT4\r\n\r\n" + key + "\r\n\"Layout\"=hex:01,02,\\\t\r\n  03\r\n\"PortName\"=\"pts/3\"\r\n", ours},
        {"CR CR LF", "REGEDIT4\r\r\n\r\r\n" + key + "\r\r\n\"Layout\"=hex:01,02,\\\r\r\n  03\r\r\n\"PortName\"=\"pts/3\"\r\r\n",
         ours},
        {"CR only", "REGEDIT4\r\r" + key + "\r\"Layout\"=hex:01,02,\\\r  03\r\"PortName\"=\"pts/3\"\r", ours},
        {"LF only, over several lines", "REGEDIT4\n\n" + key + "\n\"Layout\"=hex:01,\\\n  02,\\\n\t03\n\"PortName\"=\"pts/3\"",
         ours},
        {"byte-order mark", "\xEF\xBB\xBFREGEDIT4\r\n\r\n" + key + "\r\n\"Layout\"=hex:01,02,03\r\n\"PortName\"=\"pts/3\"\r\n",
         ours},
        {"key header with trailing blanks", "REGEDIT4\n\n" + key + " \t \n\"Layout\"=hex:01,02,03\n\"PortName\"=\"pts/3\"\n",
         ours},
        {"comment ending in a backslash", "REGEDIT4\n\n" + key + "\n; hex=\\\n\"Layout\"=hex:01,02,03\n\"PortName\"=\"pts/3\"\n",
         ours},
        // Saved as read, the doubled backslash would join the next line: such data is dropped.
        {"doubled backslash before a blank line",
         "REGEDIT4\n\n" + key + "\n\"Odd\"=hex:01,\\\\\n\n\"Layout\"=hex:01,02,03\n\"PortName\"=\"pts/3\"\n", ours},
        {"continuation broken off by a key header",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n\"Cut\"=hex:01,\\\n" + key
             + "\n\"Layout\"=hex:01,02,03\n\"PortName\"=\"pts/3\"\n",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n\"Cut\"=hex:01,\n\n" + ours.substr(10)},
        {"dword over two lines", "REGEDIT4\n\n" + key + "\n\"ECUType\"=dword:0000\\ \n  0002\n\"PortName\"=\"pts/3\"\n",
         "REGEDIT4\n\n" + key + "\n\"ECUType\"=dword:00000002\n\"PortName\"=\"pts/3\"\n\n"},
        {"header with a comment", "REGEDIT4\n\n" + key + " ; my settings [x]\n\"Layout\"=hex:01,02,03\n\"PortName\"=\"pts/3\"\n",
         ours},
        // The values after a line that only begins like a header stay in their key, and so does it.
        {"stray lines in a key",
         "REGEDIT4\n\n" + key + "\n\"Layout\"=hex:01,\\\n[note: my car \\\n[-HKEY_CURRENT_USER\\SOFTWARE\\Other]\n[]\n"
             "[HKEY_CURRENT_USER\\SOFTWARE\\Other\n  [x] y ; z  \n\"PortName\"=\"pts/3\"\n",
         "REGEDIT4\n\n" + key + "\n\"Layout\"=hex:01,\n[note: my car \\\n[-HKEY_CURRENT_USER\\SOFTWARE\\Other]\n[]\n"
             "[HKEY_CURRENT_USER\\SOFTWARE\\Other\n[x] y ; z\n\"PortName\"=\"pts/3\"\n\n"},
        {"stray line before any key",
         "REGEDIT4\n[note\n\"Lost\"=dword:00000001\n" + key + "\n\"Layout\"=hex:01,02,03\n\"PortName\"=\"pts/3\"\n", ours},
        {"unknown values and keys, a wrong type",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n@=\"default\"\n\"Blob\"=hex(2):41,00\n\n" + key
             + "\n\"WakeUpEchoLength\"=\"one\"\n\"Extra\"=dword:00000007\n\"PortName\"=\"pts/3\"\n",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n@=\"default\"\n\"Blob\"=hex(2):41,00\n\n" + key
             + "\n\"WakeUpEchoLength\"=\"one\"\n\"Extra\"=dword:00000007\n\"PortName\"=\"pts/3\"\n\n"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Registry::Unreadable(c.text)) << c.label;
        std::string saved = Registry::Format(Registry::Parse(c.text));
        EXPECT_EQ(saved, c.saved) << c.label;
        EXPECT_EQ(Registry::Format(Registry::Parse(saved)), saved) << c.label;
    }
}

TEST_F(RegistryTest, UnreadableFileIsKeptBesideIt)
{
    std::string noise;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 512; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>(seed >> 24);
    }
    const std::string utf16("\xFF\xFER\0E\0G\0E\0D\0I\0T\0" "4\0\r\0\n\0", 22);
    const std::string key = "[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n\"PortName\"=\"pts/3\"\n";
    struct Case {
        const char* label;
        std::string text;
        bool unreadable;
    } cases[] = {
        {"random bytes", noise, true},
        {"no header", key, true},
        {"an empty file is no file", "", false},
        {"byte-order mark", "\xEF\xBB\xBFREGEDIT4\n" + key, false},
        {"header alone", "REGEDIT4\n\n", true},
        {"UTF-16", utf16, true},
        {"later header", "Windows Registry Editor Version 5.00\r\n\r\n" + key, false},
        {"blank lines first", "\n \nREGEDIT4\n" + key, false},
    };
    std::string bad = file + ".bad";
    EXPECT_EQ(TRegistry::BadFileName(), bad);
    for (const auto& c : cases) {
        WriteFile(c.text);
        std::string before = fs::exists(bad) ? ReadFileAt(bad) : "(none)";
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true)) << c.label;
        EXPECT_EQ(reg.FileUnreadable(), c.unreadable) << c.label;
        EXPECT_EQ(reg.ValueExists("PortName"), !c.unreadable && !c.text.empty()) << c.label;
        // One copy, byte for byte; a later unreadable file replaces it, a readable one leaves it.
        EXPECT_EQ(fs::exists(bad) ? ReadFileAt(bad) : "(none)", c.unreadable ? c.text : before) << c.label;
        EXPECT_FALSE(Registry::Unreadable(ReadFile())) << c.label;
    }

    // Without its copy the file must stay as it is.
    WriteFile(noise + "x");
    TRegistry::SetBeforeReplaceHook([] { throw std::runtime_error("disk full"); });
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
    EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("WindowState", 0); }), "Failed to set data for 'WindowState'");
    EXPECT_EQ(ReadFile(), noise + "x");
}

// What stands as user.reg: what is read, what is kept aside (renamed, or copied byte for byte)
// and where the save goes. A symbolic link stays and its target is replaced; a file made afresh
// is the user's alone.
TEST_F(RegistryTest, WhatStandsInPlaceOfTheFile)
{
    const std::string dir = root + "/config/Marovell";
    const std::string settings = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n\"PortName\"=\"pts/3\"\n";
    const std::string head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n";
    auto plain = [&](const std::string& name, const std::string& text, mode_t mode) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
        ::chmod((dir + "/" + name).c_str(), mode);
    };
    auto link = [&](const std::string& name, const std::string& to) { fs::create_symlink(to, dir + "/" + name); };
    enum TAside { None, Renamed, Copied };
    struct Case {
        const char* label;
        std::function<void()> make;
        bool root;  // false: only permission bits stop the read, and they do not stop root
        int error;
        bool unreadable, opens;
        std::string portName;  // "" when none is read
        TAside aside;
        std::string bad;      // where it is kept, from dir
        std::string savedTo;  // from dir; "" when the save fails
        unsigned mode;
        std::string kept = "";  // the lines a save keeps before its own
    } cases[] = {
        {"a folder", [&] { fs::create_directories(dir + "/user.reg/inside"); }, true, EISDIR, false, true, "", Renamed,
         "user.reg.bad", "user.reg", 0600},
        {"no right to read", [&] { plain("user.reg", settings, 0); }, false, EACCES, false, true, "", Renamed,
         "user.reg.bad", "user.reg", 0600},
        {"write only", [&] { plain("user.reg", settings, 0200); }, false, EACCES, false, true, "", Renamed,
         "user.reg.bad", "user.reg", 0600},
        {"link through a link to a file",
         [&] {
             plain("../Elsewhere/mine.reg", settings, 0640);
             link("hop", "../Elsewhere/mine.reg");
             link("user.reg", "hop");
         },
         true, 0, false, true, "pts/3", None, "", "../Elsewhere/mine.reg", 0640},
        {"dangling link", [&] { link("user.reg", "../Elsewhere/new.reg"); }, true, 0, false, true, "", None, "",
         "../Elsewhere/new.reg", 0600},
        {"link to a folder",
         [&] {
             fs::create_directories(dir + "/../Elsewhere/taken");
             link("user.reg", "../Elsewhere/taken");
         },
         true, EISDIR, false, true, "", Renamed, "../Elsewhere/taken.bad", "../Elsewhere/taken", 0600},
        {"link to a file of no settings",
         [&] {
             plain("../Elsewhere/mine.reg", "garbage", 0640);
             link("user.reg", "../Elsewhere/mine.reg");
         },
         true, 0, true, true, "", Copied, "../Elsewhere/mine.reg.bad", "../Elsewhere/mine.reg", 0640},
        {"link to itself", [&] { link("user.reg", "user.reg"); }, true, ELOOP, false, false, "", None, "", "", 0},
        {"a note in brackets",
         [&] {
             plain("user.reg", head + "[note: my car\n\"PortName\"=\"pts/3\"\n", 0640);
         },
         true, 0, false, true, "pts/3", None, "", "user.reg", 0640, "[note: my car\n"},
        {"a header with a comment",
         [&] {
             plain("user.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell] ; mine\n\"PortName\"=\"pts/3\"\n", 0640);
         },
         true, 0, false, true, "pts/3", None, "", "user.reg", 0640},
    };
    for (const auto& c : cases) {
        if (!c.root && ::geteuid() == 0)
            continue;
        fs::remove_all(root + "/config");
        fs::create_directories(dir);
        fs::create_directories(root + "/config/Elsewhere");
        c.make();
        const bool wasLink = fs::is_symlink(file);
        struct stat before {};
        ::stat(file.c_str(), &before);
        const std::string text = c.aside == Copied ? ReadFile() : "";
        if (c.aside != None) {
            EXPECT_EQ(TRegistry::BadFileName(), dir + "/" + c.bad) << c.label;
        }

        TRegistry reg;
        EXPECT_EQ(reg.OpenKey("\\SOFTWARE\\Marovell", true), c.opens) << c.label;
        EXPECT_EQ(reg.FileError(), c.error) << c.label;
        EXPECT_EQ(reg.FileUnreadable(), c.unreadable) << c.label;
        EXPECT_EQ(reg.ValueExists("PortName") ? reg.ReadString("PortName") : "", c.portName) << c.label;
        struct stat bad {};
        const std::string badName = c.aside == None ? TRegistry::BadFileName() : dir + "/" + c.bad;
        EXPECT_EQ(::lstat(badName.c_str(), &bad) == 0, c.aside != None) << c.label;
        EXPECT_EQ(fs::exists(file + ".bad"), c.bad == "user.reg.bad") << c.label;
        if (c.aside == Renamed) {
            EXPECT_EQ(bad.st_ino, before.st_ino) << c.label;
        } else if (c.aside == Copied) {
            EXPECT_EQ(ReadFileAt(dir + "/" + c.bad), text) << c.label;
        }

        if (c.savedTo.empty()) {
            EXPECT_EQ(ErrorOf([&] { reg.WriteString("PortName", "COM5"); }), "Failed to set data for 'PortName'")
                << c.label;
        } else {
            reg.WriteString("PortName", "COM5");
            EXPECT_EQ(ReadFileAt(dir + "/" + c.savedTo), head + c.kept + "\"PortName\"=\"COM5\"\n\n") << c.label;
            struct stat st {};
            ASSERT_EQ(::lstat((dir + "/" + c.savedTo).c_str(), &st), 0) << c.label;
            EXPECT_TRUE(S_ISREG(st.st_mode)) << c.label;
            EXPECT_EQ(st.st_mode & 07777, c.mode) << c.label;
        }
        EXPECT_EQ(fs::is_symlink(file), wasLink) << c.label;
    }
}

// A file read or saved before is not read again while its bytes stay the same; any change of
// them is seen, however soon it comes and whatever its size.
TEST_F(RegistryTest, EveryOpenSeesTheFileAsItNowIs)
{
    const std::string key = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n";
    for (const char* port : {"COM1", "COM2", "COM1"}) {
        WriteFile(key + "\"PortName\"=\"" + port + "\"\n");
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", false));
        EXPECT_EQ(reg.ReadString("PortName"), port);
    }
    // What a save leaves is read back as a fresh read of its text, even where the names written
    // would not survive it.
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
        reg.WriteInteger("Two\nLines", 1);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell\n[Forged]", true));
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", false));
    EXPECT_TRUE(reg.ValueExists("PortName"));
    EXPECT_FALSE(reg.ValueExists("Two\nLines"));
    EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\Marovell\n[Forged]", false));
}

TEST_F(RegistryTest, KeyThatCannotBeCreatedFailsEveryWrite)
{
    // A regular file where the folder should be: not even root can create the key there.
    std::ofstream(root + "/config") << "x";
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
    EXPECT_FALSE(reg.ValueExists("WindowState"));
    EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("WindowState", 0); }), "Failed to set data for 'WindowState'");
}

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
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
    EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("ECUType", 2); }), "Failed to set data for 'ECUType'");
    EXPECT_EQ(reg.ReadInteger("ECUType"), 1);
    EXPECT_EQ(ReadFile(), before);
    EXPECT_EQ(FilesInConfigDir(), 1);  // no temporary file left behind
}

TEST_F(RegistryTest, HeldWritesAreSavedInOneReplacement)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
        reg.WriteInteger("ECUType", 1);
    }
    const std::string before = ReadFile();
    std::vector<std::string> replaced;
    TRegistry::SetBeforeReplaceHook([&] { replaced.push_back(ReadFile()); });
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
    reg.Flush();  // nothing held: nothing saved
    reg.HoldWrites();
    reg.WriteInteger("ECUType", 2);
    reg.WriteString("PortName", "COM4");
    reg.WriteBool("RTS", true);
    EXPECT_EQ(reg.ReadInteger("ECUType"), 2);
    EXPECT_EQ(ReadFile(), before);
    reg.Flush();
    EXPECT_EQ(replaced, std::vector<std::string>{before});
    EXPECT_EQ(ReadFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n"
                          "\"ECUType\"=dword:00000002\n\"PortName\"=\"COM4\"\n\"RTS\"=dword:00000001\n\n");
    // The holding has ended: the next write saves at once.
    reg.WriteInteger("DTR", 1);
    EXPECT_EQ(replaced.size(), 2u);
}

TEST_F(RegistryTest, FailedFlushTakesBackEveryHeldWriteAndNamesTheFirst)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
        reg.WriteInteger("ECUType", 1);
    }
    const std::string before = ReadFile();
    TRegistry::SetBeforeReplaceHook([] { throw std::runtime_error("disk full"); });
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
    reg.HoldWrites();
    reg.WriteInteger("WindowState", 0);
    reg.WriteInteger("ECUType", 2);
    reg.WriteString("PortName", "COM4");
    EXPECT_EQ(ErrorOf([&] { reg.Flush(); }), "Failed to set data for 'WindowState'");
    EXPECT_EQ(reg.ReadInteger("ECUType"), 1);
    EXPECT_FALSE(reg.ValueExists("WindowState"));
    EXPECT_FALSE(reg.ValueExists("PortName"));
    EXPECT_EQ(ReadFile(), before);
    EXPECT_EQ(FilesInConfigDir(), 1);
}

TEST_F(RegistryTest, CrashDuringSaveLeavesTheOldFileWhole)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
        reg.WriteString("PortName", "COM3");
    }
    std::string before = ReadFile();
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
