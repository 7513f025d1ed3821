/*
 * Checks a store of keys and typed values kept as REGEDIT4 text in user.reg. Most tests write a
 * file, open a key and compare either the values read or the whole text saved; the text functions
 * Parse, Format and Unreadable are also run without a file. Further tests cover files that cannot
 * be used, what is then kept beside them, saves that fail midway and writes held until a flush.
 * The fixture points HOME and XDG_CONFIG_HOME into a fresh folder, and because the hooks and
 * substitute functions outlive a test, it clears them afterwards.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/FileReplace.h"
#include "tests/support/OpenFaults.h"
#include "tests/support/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

// Binary, so that CR and NUL bytes come back as they are. A file that cannot be opened reads as
// "".
std::string ReadFileAt(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Catches only the store's own exception; any other type goes on and fails the test. Without an
// exception the result is a text that none of the expected messages equals.
std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ERegistryException& e) {
        return e.what();
    }
    return "(no error)";
}

ssize_t DiskFull(int, const void*, std::size_t)
{
    errno = ENOSPC;
    return -1;
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/zorvat-reg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        // Both variables are set, because the file name falls back to HOME when XDG_CONFIG_HOME is
        // of no use.
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        // Only the expected name; neither the file nor its folders exist until a test or the store
        // makes them.
        file = root + "/config/Marovell/user.reg";
    }
    void TearDown() override
    {
        // A hook may refer to local variables of the test that set it, so it must be gone before
        // another test saves.
        TRegistry::SetBeforeReplaceHook(nullptr);
        FileReplace::SetOpenFunction(nullptr);
        FileReplace::SetWriteFunction(nullptr);
        fs::remove_all(root);
    }

    std::string ReadFile() const { return ReadFileAt(file); }
    // Replaces the whole text and makes the folders first, because the store may not have run yet.
    void WriteFile(const std::string& text) const
    {
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Counts everything beside user.reg as well, which is how a leftover temporary file or an
    // unexpected copy shows up. The folder must exist, or the iterator throws.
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
    // The XDG convention accepts only absolute paths, so a relative one is treated as if the
    // variable were not set.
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
        // Integers are written as eight hex digits: 300 is 0x12c and becomes 0000012c, and -10
        // becomes its 32-bit two's complement fffffff6, which must read back as -10. A bool is
        // stored as the dword 0 or 1.
        reg.WriteInteger("InquireInterval", 300);
        reg.WriteBool("RTS", true);
        reg.WriteString("PortName", "COM1");
        reg.WriteInteger("WindowLeft", -10);
        // A quote and a backslash each get a backslash in front in the file and lose it again on
        // reading.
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

    // A second store, so that the values come from the saved text and not from the memory of the
    // first one.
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
    // Creating the key saves at once: the file below has the header and the empty key although no
    // value was written.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
    EXPECT_EQ(ReadFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n\n");
    // A relative path goes below the open key.
    ASSERT_TRUE(reg.OpenKey("Sub", true));
    // The path is kept without the leading backslash that marks an absolute one.
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Marovell\\Sub");
    // With a leading backslash the path starts from the root again and not below Sub. Keys, like
    // values, are found in any case.
    EXPECT_TRUE(reg.OpenKey("\\software\\marovell", false));
}

// Two messages are told apart. A value stored with another type than the one asked for gives
// "Invalid data type"; a value that does not exist, or whose type fits but whose data is no good,
// gives "Failed to get data". So a nine-digit dword and a hex(4) of two bytes are failures of
// data, while plain hex is a wrong type for both readers.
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

// The hex forms carry the same types as raw bytes. hex(4) has the low byte first, so 2c,01,00,00
// is 0x12c or 300. hex(1) is text, whose closing zero byte is dropped and which may go on over a
// line ending in a backslash. Type names are read in any case, and CR LF ends a line as LF does.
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
        // Written as it stands, this text would close its own quotes, and its second line would be
        // read back as a value of its own.
        reg.WriteString("PortName", "x\"\n\"ECUType\"=dword:00000002");
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", false));
    EXPECT_FALSE(reg.ValueExists("ECUType"));
    EXPECT_EQ(reg.ReadString("PortName"), "x\"\n\"ECUType\"=dword:00000002");
}

// A key and a value the test never touches must come back byte for byte and in their old order,
// and a new value goes after the last one of its key.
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

// Lines in a key that are no values are kept with it so that they can be written back, but a
// lookup by name must pass them over.
TEST_F(RegistryTest, StrayLinesAreNoValues)
{
    WriteFile("REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n[note\n[-x]\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", false));
    // Not even the unnamed value, whose name is as empty as theirs.
    EXPECT_FALSE(reg.ValueExists(""));
    EXPECT_EQ(ErrorOf([&] { reg.ReadString(""); }), "Failed to get data for ''");
    reg.WriteString("", "default");
    // The format writes the value without a name as @. It goes after the stray lines, which stay
    // in their places.
    EXPECT_EQ(ReadFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n[note\n[-x]\n@=\"default\"\n\n");
}

// None of the names may turn into a value of the key: their quotes are left open, the equals sign
// or the data is lacking, text follows the closing quote, or the line stands outside the key.
// After each text the store must still take a write and read it back.
TEST_F(RegistryTest, MalformedFilesNeverCrash)
{
    // The text that begins with a NUL is given its length, because a plain literal would end
    // there.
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
        // Creation is allowed, so opening must succeed even where the text has no such key or is
        // not settings at all.
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
        for (const char* name : {"A", "B", "C", "D", "E", "F", "Outside"})
            EXPECT_FALSE(reg.ValueExists(name)) << name;
        reg.WriteInteger("After", 1);
        EXPECT_EQ(reg.ReadInteger("After"), 1);
    }
}

// Works on strings alone and so needs no folder. Each text goes through Parse and Format, and the
// result is compared byte by byte.
TEST(RegistryText, ReadsTheSameAfterSaveAndReload)
{
    const std::string key = "[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]";
    // The form that most cases must come down to: LF line ends, a blank line after the key, and
    // hex data that was spread over several lines joined into one. Where a case uses
    // ours.substr(10), that drops the ten characters of the header line and the blank line after
    // it.
    const std::string ours = "REGEDIT4\n\n" + key + "\n\"Layout\"=hex:01,02,03\n\"PortName\"=\"pts/3\"\n\n";
    // A backslash still continues a value when blanks, a TAB or CRs follow it, but not at the end
    // of a comment or a stray line. A key header or a stray bracket line breaks a continuation
    // off, and the value keeps the data it had, such as "hex:01,".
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
         "REGEDIT4\n\n" + key + "\n; hex=\\\n\"Layout\"=hex:01,02,03\n\"PortName\"=\"pts/3\"\n\n"},
        // Saved as read, the doubled backslash would join the next line: such data is dropped.
        {"doubled backslash before a blank line",
         "REGEDIT4\n\n" + key + "\n\"Odd\"=hex:01,\\\\\n\n\"Layout\"=hex:01,02,03\n\"PortName\"=\"pts/3\"\n", ours},
        {"continuation broken off by a key header",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n\"Cut\"=hex:01,\\\n" + key
             + "\n\"Layout\"=hex:01,02,03\n\"PortName\"=\"pts/3\"\n",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n\"Cut\"=hex:01,\n\n" + ours.substr(10)},
        {"dword over two lines", "REGEDIT4\n\n" + key + "\n\"ECUType\"=dword:0000\\ \n  0002\n\"PortName\"=\"pts/3\"\n",
         "REGEDIT4\n\n" + key + "\n\"ECUType\"=dword:00000002\n\"PortName\"=\"pts/3\"\n\n"},
        {"header with a comment", "REGEDIT4\n\n" + key + " ; my settings [x] \n\"Layout\"=hex:01,02,03\n\"PortName\"=\"pts/3\"\n",
         "REGEDIT4\n\n" + key + " ; my settings [x]\n\"Layout\"=hex:01,02,03\n\"PortName\"=\"pts/3\"\n\n"},
        // The values after a line that only begins like a header stay in their key, and so does it.
        {"stray lines in a key",
         "REGEDIT4\n\n" + key + "\n\"Layout\"=hex:01,\\\n[note: my car \\\n[-HKEY_CURRENT_USER\\SOFTWARE\\Other]\n[]\n"
             "[HKEY_CURRENT_USER\\SOFTWARE\\Other\n  [x] y ; z  \n\"PortName\"=\"pts/3\"\n",
         "REGEDIT4\n\n" + key + "\n\"Layout\"=hex:01,\n[note: my car \\\n[-HKEY_CURRENT_USER\\SOFTWARE\\Other]\n[]\n"
             "[HKEY_CURRENT_USER\\SOFTWARE\\Other\n  [x] y ; z  \n\"PortName\"=\"pts/3\"\n\n"},
        // Comments, notes and lines that cannot be read stay where they were, as they were.
        {"lines that are no values",
         "REGEDIT4\n\n" + key + "\n  ; COM3: the blue adapter\n\"Layout\"=hex:01,02,03\n\"Half\"=\"open\n\"Gone\"=-\n\n"
             "\"PortName\"=\"pts/3\"\n;end\n",
         "REGEDIT4\n\n" + key + "\n  ; COM3: the blue adapter\n\"Layout\"=hex:01,02,03\n\"Half\"=\"open\n\"Gone\"=-\n"
             "\"PortName\"=\"pts/3\"\n;end\n\n"},
        {"lines before any key",
         "REGEDIT4\n; by hand\n[note\n\"Outside\"=hex:01,\\\n  02\n" + key + "\n\"Layout\"=hex:01,02,03\n\"PortName\"=\"pts/3\"\n",
         "REGEDIT4\n\n; by hand\n[note\n\"Outside\"=hex:01,\\\n  02\n\n" + ours.substr(10)},
        {"unknown values and keys, a wrong type",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n@=\"default\"\n\"Blob\"=hex(2):41,00\n\n" + key
             + "\n\"WakeUpEchoLength\"=\"one\"\n\"Extra\"=dword:00000007\n\"PortName\"=\"pts/3\"\n",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n@=\"default\"\n\"Blob\"=hex(2):41,00\n\n" + key
             + "\n\"WakeUpEchoLength\"=\"one\"\n\"Extra\"=dword:00000007\n\"PortName\"=\"pts/3\"\n\n"},
    };
    for (const auto& c : cases) {
        // However odd its lines, each text has its header line and a key, and that is enough to
        // count as settings.
        EXPECT_FALSE(Registry::Unreadable(c.text)) << c.label;
        std::string saved = Registry::Format(Registry::Parse(c.text));
        EXPECT_EQ(saved, c.saved) << c.label;
        // What was saved must be a fixed point: read and saved again it stays the same. Otherwise
        // every save would change the file a little more.
        EXPECT_EQ(Registry::Format(Registry::Parse(saved)), saved) << c.label;
    }
}

TEST_F(RegistryTest, UnreadableFileIsKeptBesideIt)
{
    std::string noise;
    // A fixed seed gives the same noise in every run, so a failure can be repeated. The arithmetic
    // wraps at 32 bits, and the top byte is taken because the low bits of such a generator repeat
    // after short periods.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 512; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>(seed >> 24);
    }
    // The length covers the two bytes of the byte-order mark and ten characters of two bytes each,
    // 22 in all; it has to be given because of the NULs. The literal is split before the 4, since
    // "\04" would be read as a single octal escape.
    const std::string utf16("\xFF\xFER\0E\0G\0E\0D\0I\0T\0" "4\0\r\0\n\0", 22);
    const std::string key = "[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n\"PortName\"=\"pts/3\"\n";
    // A file counts as settings when it has a known header line and a key after it; blank lines or
    // a UTF-8 byte-order mark may come first. A header without a key is refused, but an empty file
    // is treated like none and leaves no copy.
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
    // Each copy under a name of its own: a later unreadable file costs no earlier one its copy.
    std::vector<std::pair<std::string, std::string>> copies;
    for (const auto& c : cases) {
        WriteFile(c.text);
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true)) << c.label;
        EXPECT_EQ(reg.FileState() == TRegistry::TFileState::NotSettings, c.unreadable) << c.label;
        // The old value may be seen only where the file was readable and had one; after an
        // unreadable file the store starts empty.
        EXPECT_EQ(reg.ValueExists("PortName"), !c.unreadable && !c.text.empty()) << c.label;
        // The first copy is user.reg.bad and the next ones .bad.1, .bad.2 and so on. The number is
        // the count of copies made before this one, so it is taken before the new entry is added.
        if (c.unreadable)
            copies.emplace_back(file + ".bad" + (copies.empty() ? "" : "." + std::to_string(copies.size())), c.text);
        EXPECT_EQ(reg.KeptAs(), c.unreadable ? copies.back().first : "") << c.label;
        // Goes over the earlier copies as well, which shows that a later one did not overwrite
        // them.
        for (const auto& [name, text] : copies)
            EXPECT_EQ(ReadFileAt(name), text) << c.label << ": " << name;
        EXPECT_EQ(FilesInConfigDir(), 1 + static_cast<int>(copies.size())) << c.label;
        // Opening with creation has already put a proper file in place of the unreadable one.
        EXPECT_FALSE(Registry::Unreadable(ReadFile())) << c.label;
    }

    // Without its copy the file must stay as it is.
    WriteFile(noise + "x");
    // Now the copy itself cannot be written, so opening must fail instead of replacing the only
    // text there is.
    FileReplace::SetWriteFunction(DiskFull);
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
    // Writing works again from here, and yet the write below must fail: the store remembers that
    // the file it opened was not kept.
    FileReplace::SetWriteFunction(nullptr);
    EXPECT_EQ(reg.KeptAs(), "");
    EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("WindowState", 0); }), "Failed to set data for 'WindowState'");
    EXPECT_EQ(ReadFile(), noise + "x");
    // The half-made copy is gone too, so the count is the same as after the last case.
    EXPECT_EQ(FilesInConfigDir(), 1 + static_cast<int>(copies.size()));
}

// What stands as user.reg, and what the store makes of it: what it reads, what it sets aside
// and where, and where a save goes. Nothing but a regular file is ever opened, moved or replaced;
// a link stays and its target is read and replaced; a file made afresh is the user's alone; the
// lines that are no values are written back where they were.
struct TPlaceCase {
    const char* label;
    // Makes what stands there, in the settings folder Dir; false when it cannot be made here.
    std::function<bool(const std::string& Dir)> make;
    bool unprivileged;  // rights to read count: run as a user without privileges
    // The state expected once the key has been opened with creation allowed.
    TRegistry::TFileState state;
    // The errno that belongs to the state. It is 0 where no call failed, as for a folder or for
    // text that is no settings.
    int error;
    // What OpenKey must return. It is true after a file has been set aside, since a fresh one
    // takes its place.
    bool opens;
    std::string portName;  // as read; "" for none
    std::string keptAs;    // from the folder; "" when nothing is set aside
    std::string savedTo;   // from the folder; "" when every save fails and all stays as it was
    // The default is that of a fresh file. A case whose old file is replaced where it stands gives
    // that file's mode instead.
    unsigned mode = 0600;
    std::string saved = "";  // the text saved, when not the key with the one value written
};

// What a folder holds, to tell that nothing in it changed: names, kinds, inodes, sizes and texts.
std::string Scene(const std::string& Folder)
{
    std::vector<std::string> entries;
    // By default the iterator does not enter folders through links, so a link to a folder or to
    // itself is listed once and not followed.
    for (const auto& entry : fs::recursive_directory_iterator(Folder)) {
        // lstat describes the link itself, so one that was replaced by a file shows up as a
        // change.
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        std::string text;
        // Only regular files are opened, because opening a FIFO would wait for a writer. Those
        // without the owner's read bit are left out, and their inode and size must do.
        if (S_ISREG(st.st_mode) && (st.st_mode & 0400))
            text = ReadFileAt(entry.path());
        // The inode number reveals a file replaced by another with the very same text.
        entries.push_back(entry.path().string() + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_ino)
                          + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_rdev) + " " + text);
    }
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (const auto& e : entries)
        out += e + "\n";
    return out;
}

// Builds one scene, opens the store on it, checks what it reports and what it set aside, and then
// writes one value to see where the save goes or that it fails. Only base is used as a folder, so
// the same code can run under another user.
void RunPlaceCase(const TPlaceCase& c, const std::string& base)
{
    // Copies and links left by the case before would change which names are free.
    fs::remove_all(base + "/config");
    const std::string dir = base + "/config/Marovell";
    const std::string file = dir + "/user.reg";
    fs::create_directories(dir);
    // The folder that links in the cases point to, beside the settings folder.
    fs::create_directories(base + "/config/Elsewhere");
    // Set here because base is not the same for every case.
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    // The case is passed over where the scene cannot be made, for instance a device node without
    // the privilege for it.
    if (!c.make(dir))
        return;
    const bool wasLink = fs::is_symlink(file);
    // Taken before the key is opened, so the comparison after the refused save covers the opening
    // too.
    const std::string before = Scene(base + "/config");
    // stat follows links, so this describes the file finally reached, and it must be taken before
    // opening moves that file away. For a dangling link it stays zero.
    struct stat target {};
    ::stat(file.c_str(), &target);

    // The count starts afresh with each case, before the store makes its first open.
    OpenFaults::calls = 0;
    TRegistry reg;
    EXPECT_EQ(reg.OpenKey("\\SOFTWARE\\Marovell", true), c.opens) << c.label;
    // Taken out before the save, so that a refused save is due to what the store remembers and not
    // to an open that still fails.
    FileReplace::SetOpenFunction(nullptr);
    EXPECT_EQ(reg.FileState(), c.state) << c.label;
    EXPECT_EQ(reg.FileError(), c.error) << c.label;
    // ReadString throws for a value that does not exist, hence the question first.
    EXPECT_EQ(reg.ValueExists("PortName") ? reg.ReadString("PortName") : "", c.portName) << c.label;
    EXPECT_EQ(reg.KeptAs(), c.keptAs.empty() ? "" : dir + "/" + c.keptAs) << c.label;
    if (!c.keptAs.empty()) {
        struct stat kept {};
        ASSERT_EQ(::lstat((dir + "/" + c.keptAs).c_str(), &kept), 0) << c.label;
        EXPECT_TRUE(S_ISREG(kept.st_mode)) << c.label;
        // A rename keeps the very file, a copy its bytes.
        if (c.state == TRegistry::TFileState::NoRightToRead) {
            // A file that cannot be read cannot be copied either, so it must have been renamed,
            // and the same inode under the new name proves it.
            EXPECT_EQ(kept.st_ino, target.st_ino) << c.label;
        }
    }

    // Such a file was neither read nor set aside, so saving over it would lose it. The write must
    // fail, and the folder must be the same as before the opening.
    if (c.savedTo.empty()) {
        EXPECT_EQ(ErrorOf([&] { reg.WriteString("PortName", "COM5"); }), "Failed to set data for 'PortName'")
            << c.label;
        EXPECT_EQ(Scene(base + "/config"), before) << c.label;
    } else {
        reg.WriteString("PortName", "COM5");
        const std::string saved = dir + "/" + c.savedTo;
        EXPECT_EQ(ReadFileAt(saved),
                  c.saved.empty() ? "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n\"PortName\"=\"COM5\"\n\n" : c.saved)
            << c.label;
        struct stat st {};
        // lstat, because what was written has to be a regular file itself and not a link to one.
        ASSERT_EQ(::lstat(saved.c_str(), &st), 0) << c.label;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.label;
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.label;
    }
    // A save through a link must not put a file in the link's place.
    EXPECT_EQ(fs::is_symlink(file), wasLink) << c.label;
}

TEST_F(RegistryTest, WhatStandsInPlaceOfTheFile)
{
    using S = TRegistry::TFileState;
    const std::string head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n";
    const std::string settings = head + "\"PortName\"=\"pts/3\"\n";
    // The mode is set after writing, since it may forbid opening the file, and by chmod, so that
    // the umask takes nothing off. It returns true so that several steps can be joined with &&.
    auto plain = [](const std::string& path, const std::string& text, mode_t mode) {
        std::ofstream(path, std::ios::binary) << text;
        ::chmod(path.c_str(), mode);
        return true;
    };
    // Takes the link first and its target second, the other way round from create_symlink.
    auto link = [](const std::string& path, const std::string& to) {
        fs::create_symlink(to, path);
        return true;
    };
    // Making a device node needs privileges; without them this is false and the case is passed
    // over.
    auto device = [](const std::string& path) { return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; };
    auto socketAt = [](const std::string& path) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // A socket address has little room for its path. One that would fill it to the end is
        // refused, as no zero would be left to close the string.
        if (fd < 0 || path.size() >= sizeof address.sun_path)
            return false;
        path.copy(address.sun_path, path.size());
        // The entry stays in the folder after the descriptor is closed, and that entry is all the
        // case needs.
        bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    };
    const TPlaceCase cases[] = {
        // Not regular files: never read, moved or replaced; every save fails.
        {"a folder", [](const std::string& d) { return fs::create_directories(d + "/user.reg/inside"); }, false,
         S::NotRegular, 0, false, "", "", ""},
        {"a link to a folder",
         [&](const std::string& d) {
             // The settings folder is config/Marovell, so ".." leads from it to config/Elsewhere.
             // The link's own text is likewise taken from the folder the link is in.
             fs::create_directories(d + "/../Elsewhere/Documents/mine");
             return link(d + "/user.reg", "../Elsewhere/Documents");
         },
         false, S::NotRegular, 0, false, "", "", ""},
        {"a FIFO", [](const std::string& d) { return ::mkfifo((d + "/user.reg").c_str(), 0600) == 0; }, false,
         S::NotRegular, 0, false, "", "", ""},
        {"a UNIX socket", [&](const std::string& d) { return socketAt(d + "/user.reg"); }, false, S::NotRegular, 0,
         false, "", "", ""},
        // Only where the test may make a device node of its own.
        {"a link to a device node",
         [&](const std::string& d) { return device(d + "/../Elsewhere/null") && link(d + "/user.reg", "../Elsewhere/null"); },
         false, S::NotRegular, 0, false, "", "", ""},
        // A passing failure to read a good file: left as it is, and no save replaces it.
        {"an open that fails once",
         [&](const std::string& d) {
             // plain writes through std::ofstream and does not meet this substitute; it is there
             // for the store's open, and RunPlaceCase removes it afterwards.
             FileReplace::SetOpenFunction(OpenFaults::TooManyOpenFilesOnce);
             return plain(d + "/user.reg", settings, 0640);
         },
         false, S::ReadFailed, EMFILE, false, "", "", ""},
        {"a link to itself", [&](const std::string& d) { return link(d + "/user.reg", "user.reg"); }, false,
         S::ReadFailed, ELOOP, false, "", "", ""},
        // Set aside under a name no file has yet, then replaced by a fresh file.
        {"no right to read", [&](const std::string& d) { return plain(d + "/user.reg", settings, 0); }, true,
         S::NoRightToRead, EACCES, true, "", "user.reg.bad", "user.reg"},
        {"write only", [&](const std::string& d) { return plain(d + "/user.reg", settings, 0200); }, true,
         S::NoRightToRead, EACCES, true, "", "user.reg.bad", "user.reg"},
        {"no right to read, with copies kept before",
         [&](const std::string& d) {
             // Both .bad and .bad.1 are taken, the latter by a link whose target does not exist,
             // so the next free name is .bad.2.
             return plain(d + "/user.reg.bad", "first", 0600) && link(d + "/user.reg.bad.1", "gone")
                    && plain(d + "/user.reg", settings, 0);
         },
         true, S::NoRightToRead, EACCES, true, "", "user.reg.bad.2", "user.reg"},
        {"no settings, with a copy kept before",
         [&](const std::string& d) {
             // Text that can be read is copied and then replaced where it stands, so the new file
             // keeps 0640. In the cases without the right to read, the old file is moved away and
             // the fresh one gets 0600.
             return plain(d + "/user.reg.bad", "first", 0600) && plain(d + "/user.reg", "garbage", 0640);
         },
         false, S::NotSettings, 0, true, "", "user.reg.bad.1", "user.reg", 0640},
        // A link is read and written through, and stays; what is set aside goes beside its target.
        {"a link through a link to a file",
         [&](const std::string& d) {
             // The save must reach the file at the end of both links, keep its mode and leave the
             // two links as they are.
             return plain(d + "/../Elsewhere/mine.reg", settings, 0640) && link(d + "/hop", "../Elsewhere/mine.reg")
                    && link(d + "/user.reg", "hop");
         },
         false, S::Read, 0, true, "pts/3", "", "../Elsewhere/mine.reg", 0640},
        {"a dangling link", [&](const std::string& d) { return link(d + "/user.reg", "../Elsewhere/new.reg"); }, false,
         S::Read, 0, true, "", "", "../Elsewhere/new.reg"},
        {"a link to a file of no settings",
         [&](const std::string& d) {
             // The copy takes its name and folder from the target, mine.reg.bad in Elsewhere, and
             // not from the link.
             return plain(d + "/../Elsewhere/mine.reg", "garbage", 0640) && link(d + "/user.reg", "../Elsewhere/mine.reg");
         },
         false, S::NotSettings, 0, true, "", "../Elsewhere/mine.reg.bad", "../Elsewhere/mine.reg", 0640},
        {"a link to a file its user may not read",
         [&](const std::string& d) {
             // Moving the target away leaves the link dangling; the fresh file is then made at the
             // place the link names.
             return plain(d + "/../Elsewhere/mine.reg", settings, 0) && link(d + "/user.reg", "../Elsewhere/mine.reg");
         },
         true, S::NoRightToRead, EACCES, true, "", "../Elsewhere/mine.reg.bad", "../Elsewhere/mine.reg"},
        // Lines that are no values stay where they were.
        {"comments and notes",
         [&](const std::string& d) {
             // The value is changed where it stands between the notes, instead of being removed
             // and added at the end.
             return plain(d + "/user.reg", head + "; COM3: the blue adapter\n[note: my car\n\"PortName\"=\"pts/3\"\n  ; last\n",
                          0640);
         },
         false, S::Read, 0, true, "pts/3", "", "user.reg", 0640,
         head + "; COM3: the blue adapter\n[note: my car\n\"PortName\"=\"COM5\"\n  ; last\n\n"},
        {"a header with a comment",
         [&](const std::string& d) {
             return plain(d + "/user.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell] ; mine\n\"PortName\"=\"pts/3\"\n",
                          0640);
         },
         false, S::Read, 0, true, "pts/3", "", "user.reg", 0640,
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell] ; mine\n\"PortName\"=\"COM5\"\n\n"},
        {"lines before the first key",
         [&](const std::string& d) {
             // Without its first ten characters, settings begins at the key, which puts the notes
             // between the header and that key.
             return plain(d + "/user.reg", "REGEDIT4\n; by hand\n[note\n\n" + settings.substr(10), 0640);
         },
         false, S::Read, 0, true, "pts/3", "", "user.reg", 0640,
         "REGEDIT4\n\n; by hand\n[note\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n\"PortName\"=\"COM5\"\n\n"},
    };
    for (const auto& c : cases) {
        if (!c.unprivileged) {
            RunPlaceCase(c, root);
            continue;
        }
        // Root can read a file whatever its mode says, so these cases only mean something under a
        // user without privileges.
        Unprivileged::Run([&] {
            // A folder made by that user: mkdtemp gives its folders mode 0700, so the fixture's
            // own folder may be closed to them.
            char scratch[] = "/tmp/zorvat-reg-user-XXXXXX";
            ASSERT_NE(mkdtemp(scratch), nullptr);
            RunPlaceCase(c, scratch);
            fs::remove_all(scratch);
        });
        // RunPlaceCase points the variable at the scratch folder, which has been removed by now.
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    }
}

// Every open reads the file as it now is, however soon after the last one.
TEST_F(RegistryTest, EveryOpenSeesTheFileAsItNowIs)
{
    const std::string key = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n";
    // The three texts are equally long and written one right after the other, so neither the size
    // nor a coarse time stamp would show the change. The last one brings the first text back.
    for (const char* port : {"COM1", "COM2", "COM1"}) {
        WriteFile(key + "\"PortName\"=\"" + port + "\"\n");
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", false));
        EXPECT_EQ(reg.ReadString("PortName"), port);
    }
    // What a save leaves is read back as its text reads, even where the names written would not
    // survive it.
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
        // The line break gives a value name, and below it a key path, that the text format cannot
        // carry over a save and a new read.
        reg.WriteInteger("Two\nLines", 1);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell\n[Forged]", true));
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", false));
    // The value from the loop has outlived the saves with the odd names, while neither of those
    // names is found again.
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
    // Asking for a value without an open key gives false and no exception; only the write reports
    // the failure.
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
    // The hook runs when the new file is ready to take the old one's name, so this stands for a
    // failure at the last moment. The store turns the exception into its own error, which names
    // the value.
    TRegistry::SetBeforeReplaceHook([] { throw std::runtime_error("disk full"); });
    TRegistry reg;
    // The key exists already, so opening it saves nothing and does not run into the hook.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
    EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("ECUType", 2); }), "Failed to set data for 'ECUType'");
    // The value in memory is taken back as well; otherwise the store would report something the
    // file does not hold.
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
    // Notes the file's text before each replacement. The number of entries is the number of saves,
    // and their content shows that the old file was still in place.
    TRegistry::SetBeforeReplaceHook([&] { replaced.push_back(ReadFile()); });
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
    reg.Flush();  // nothing held: nothing saved
    reg.HoldWrites();
    reg.WriteInteger("ECUType", 2);
    reg.WriteString("PortName", "COM4");
    reg.WriteBool("RTS", true);
    // A held write is seen at once by readers of the same store, while the file stays unchanged
    // until the flush.
    EXPECT_EQ(reg.ReadInteger("ECUType"), 2);
    EXPECT_EQ(ReadFile(), before);
    reg.Flush();
    // Three writes gave one replacement, and the flush before the holding added none.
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
    // The first of the held writes, and so the one the error must name, although the save fails
    // for all three together.
    reg.WriteInteger("WindowState", 0);
    reg.WriteInteger("ECUType", 2);
    reg.WriteString("PortName", "COM4");
    EXPECT_EQ(ErrorOf([&] { reg.Flush(); }), "Failed to set data for 'WindowState'");
    // A value that existed goes back to what it was, and the two that were new disappear again.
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
    // Runs in a child process, so the hook set there does not reach this one. _exit ends the child
    // without running destructors, as a crash would, and the code 3 proves that a save had got as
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
    // A new store in the surviving process must find the old value, whatever the child left beside
    // the file.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", false));
    EXPECT_EQ(reg.ReadString("PortName"), "COM3");
}

}  // namespace
