// Recording of data lines and their export file.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "ModelTest.h"

namespace {

namespace fs = std::filesystem;
using EngineParam::DataLines;
using EngineParam::Params;

// Time stands still until a test sets now or something sleeps, so recorded times can be compared
// exactly and Sleep returns at once.
class TestClock final : public Clock::Source {
public:
    Clock::Millis Now() override { return now; }
    void Sleep(Clock::Millis ms) override { now += ms; }
    Clock::Millis now = 0;
};

// Each test gets its own clock at 0 and its own temporary folder, so the folder's contents can be
// compared as a whole.
class DataLinesTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The clock is a member of the fixture, and the source is held by address. TearDown
        // therefore has to take it out again before the fixture is destroyed.
        Clock::SetSource(&clock);
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/zorvat-model-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }

    void TearDown() override
    {
        Clock::SetSource(nullptr);
        fs::remove_all(folder);
        ModelTest::TearDown();
    }

    static std::string Read(const fs::path& path)
    {
        // Binary mode and no conversion: the tests compare CR LF and the code page's bytes as they
        // are in the file. A file that can't be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Only CR LF ends a line. "a\r\nb\r\n" gives two lines and leaves start at 6, the size of
        // the text; a last line without its ending would leave start short of it and fail the
        // check below.
        for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "text after the last CR LF";
        return lines;
    }

    static std::vector<std::string> Fields(const std::string& line)
    {
        std::vector<std::string> fields;
        std::stringstream in(line);
        for (std::string field; std::getline(in, field, '\t');)
            fields.push_back(field);
        // getline gives no field after a closing tab: "a\t" yields just "a". The empty last field
        // is added here, so the number of fields is the number of tabs plus one.
        if (!line.empty() && line.back() == '\t')
            fields.emplace_back();
        return fields;
    }

    // A mask other than 0 makes the record a flag; the default 0 leaves it a number shown by its
    // format.
    static EngineParam::TParam Record(const char* name, const char* format, double value, std::uint8_t mask = 0)
    {
        EngineParam::TParam record;
        record.Name = name;
        record.Format = format;
        record.Value = value;
        record.Mask = mask;
        return record;
    }

    // Starts a recording as the main window does.
    static void Start() { DataLines.assign(100, {}); }

    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename());
        // The directory iterator promises no order, so the names are sorted before they are
        // compared. The full list also shows any temporary file that a save left behind.
        std::sort(names.begin(), names.end());
        return names;
    }

    TestClock clock;
    fs::path folder;
};

TEST_F(DataLinesTest, GrowsByOneHundredLines)
{
    Build(0x11, EngineParam::cnEuro2);
    Start();
    int count = 0;
    for (int i = 0; i < 100; ++i)
        EngineParam::RecordDataLine(count, 0);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(DataLines.size(), 100u);
    // The table has 29 records, and the elapsed time follows them as the 30th value.
    EXPECT_EQ(DataLines[99].size(), 30u);
    // Start made 100 empty lines, and they are now used up. The 101st record adds the next
    // hundred; count tells how many lines are filled, while size() also counts the prepared ones.
    EngineParam::RecordDataLine(count, 0);
    EXPECT_EQ(count, 101);
    EXPECT_EQ(DataLines.size(), 200u);
    EXPECT_EQ(DataLines[100].size(), 30u);
    EXPECT_TRUE(DataLines[101].empty());
    EXPECT_TRUE(DataLines[199].empty());
    // Every line is allocated once, with its exact length.
    EXPECT_EQ(DataLines[100].capacity(), 30u);
}

TEST_F(DataLinesTest, RecordsWithoutAStartedRecording)
{
    int count = 0;
    EngineParam::RecordDataLine(count, 0);
    // Without Start there is no line to fill, so the first record adds the first hundred itself.
    EXPECT_EQ(DataLines.size(), 100u);
    EXPECT_EQ(count, 1);
}

TEST_F(DataLinesTest, RecordingGrowsPastTheSixteenBitLimit)
{
    Start();
    int count = 0;
    // 65600 lies above 65535, where a 16-bit counter would have wrapped, and is a multiple of 100,
    // so the size of the list ends equal to the count.
    for (int i = 0; i < 65600; ++i) {
        // Each line's time is its own index, which shows whether a line landed in its place.
        clock.now = i;
        EngineParam::RecordDataLine(count, 0);
    }
    EXPECT_EQ(count, 65600);
    EXPECT_EQ(DataLines.size(), 65600u);
    // No table is built here, so a line is the time alone. An index cut to 16 bits would have put
    // 65599 at 63.
    ASSERT_EQ(DataLines[65599].size(), 1u);
    EXPECT_EQ(DataLines[65599][0], 65599.0);
}

TEST_F(DataLinesTest, ElapsedTimeIsAMonotonicDuration)
{
    // A start at 23:59:59.000 as milliseconds of the day: 2 s later is 2000, not 86 398 000.
    const Clock::Millis start = 86'399'000;
    Start();
    int count = 0;
    // The clock runs on to 86 401 000, past the length of a day, instead of starting again at 0.
    clock.now = start + 2000;
    EngineParam::RecordDataLine(count, start);
    clock.now += 1500;
    EngineParam::RecordDataLine(count, start);
    // The time is the last value of a line and is counted from the start handed in, not from the
    // line before: 2000, then 3500.
    EXPECT_EQ(DataLines[0].back(), 2000.0);
    EXPECT_EQ(DataLines[1].back() - DataLines[0].back(), 1500.0);
}

TEST_F(DataLinesTest, StoresValuesAsTheyStand)
{
    Build(0x10, EngineParam::cnRussia83);
    // R[29] and R[30] at 0xFF mark record 16 as unavailable, R[31] and R[32] form the word 0x1A2B,
    // and bit 0 of R[3] sets the first flag.
    EngineParam::DecodeParameters(Answer(33, {{3, 0x01}, {29, 0xFF}, {30, 0xFF}, {31, 0x2B}, {32, 0x1A}}));
    ASSERT_TRUE(Params[16].NoValue);
    Start();
    int count = 0;
    EngineParam::RecordDataLine(count, 0);
    const auto& line = DataLines[0];
    // 34 records and the time.
    ASSERT_EQ(line.size(), 35u);
    for (std::size_t i = 0; i < Params.size(); ++i)
        EXPECT_EQ(line[i], Params[i].Value) << i;
    // The line keeps the number 65535 / 128 although the record is marked NoValue and would be
    // shown as "-".
    EXPECT_EQ(line[16], 511.9921875);
    EXPECT_EQ(line[17], 0x1A2B);
    EXPECT_EQ(line[18], 1.0);
    EXPECT_EQ(line[19], 0.0);
}

TEST_F(DataLinesTest, ExportFileBytes)
{
    // One record for each kind of column: a whole number, a rounded one, a flag, a hexadecimal one
    // and an unavailable one.
    Params = {Record("Обороты", "0", 800), Record("Напряжение", "0.00", 13.755),
              Record("Холостой ход", "", 1, 0x02), Record("Контрольная сумма ПЗУ", "0", 4660),
              Record("Путевой расход топлива", "0.00", 511.9921875)};
    // HexView and NoValue act on the display and not on the file: 4660 is expected rather than
    // 1234h, and 511.99 rather than "-".
    Params[3].HexView = true;
    Params[4].NoValue = true;
    Start();
    int count = 0;
    clock.now = 1250;
    EngineParam::RecordDataLine(count, 1000);
    // The table changes after the first line was recorded. That line must keep its own numbers, as
    // the file is written from the recorded values and not from the table.
    Params[0].Value = 10200;
    Params[1].Value = 5.2;
    Params[2].Value = 0;
    Params[3].Value = 255;
    Params[4].Value = 2;
    clock.now = 1750;
    EngineParam::RecordDataLine(count, 1000);

    // The names are in Windows-1251, given as bytes so that the check does not depend on the
    // converter. Each name ends with a tab, and the time column closes the line.
    const std::string header =
        "\xCE\xE1\xEE\xF0\xEE\xF2\xFB\t"                                    // Обороты
        "\xCD\xE0\xEF\xF0\xFF\xE6\xE5\xED\xE8\xE5\t"                        // Напряжение
        "\xD5\xEE\xEB\xEE\xF1\xF2\xEE\xE9 \xF5\xEE\xE4\t"                   // Холостой ход
        "\xCA\xEE\xED\xF2\xF0\xEE\xEB\xFC\xED\xE0\xFF \xF1\xF3\xEC\xEC\xE0 \xCF\xC7\xD3\t"  // Контрольная сумма ПЗУ
        "\xCF\xF3\xF2\xE5\xE2\xEE\xE9 \xF0\xE0\xF1\xF5\xEE\xE4 \xF2\xEE\xEF\xEB\xE8\xE2\xE0\t"  // Путевой расход топлива
        "\xC2\xF0\xE5\xEC\xFF, ms\r\n";                                    // Время, ms
    const fs::path file = folder / "lines.txt";
    EngineParam::SaveDataLines(file);
    // The times are 1250 - 1000 = 250 and 1750 - 1000 = 750. 13.755 is rounded to 13.76, and the
    // flag is written as 1 or 0.
    EXPECT_EQ(Read(file), header + "800\t13.76\t1\t4660\t511.99\t250\r\n"
                                   "10200\t5.20\t0\t255\t2.00\t750\r\n");

    // The same recorded lines are saved again. The separator is applied while saving, so they
    // change from 13.76 to 13,76 without a new recording.
    NumberFormat::DecimalSeparator = ",";
    EngineParam::SaveDataLines(file);
    EXPECT_EQ(Read(file), header + "800\t13,76\t1\t4660\t511,99\t250\r\n"
                                   "10200\t5,20\t0\t255\t2,00\t750\r\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"lines.txt"});
}

TEST_F(DataLinesTest, FieldCountsOfTheLargestTable)
{
    Build(0x11, EngineParam::cnNone);
    Start();
    int count = 0;
    // R[11] = 70 gives 70 x 0.75 - 48 = 4.5, and 0xFF in R[31] sets the flags read from that byte.
    // The next answer is all zeros, so the same flags must go back to 0.
    EngineParam::DecodeParameters(Answer(88, {{31, 0xFF}, {11, 70}}));
    EngineParam::RecordDataLine(count, 0);
    EngineParam::DecodeParameters(Answer(88));
    EngineParam::RecordDataLine(count, 0);
    const fs::path file = folder / "b.txt";
    EngineParam::SaveDataLines(file);
    auto lines = Lines(Read(file));
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 69) << line;
    auto first = Fields(lines[1]);
    auto second = Fields(lines[2]);
    EXPECT_EQ(first[0], "04.50");
    // 69 tabs make 70 fields: records 0 to 68 and the time. Record 61 is the first flag.
    EXPECT_EQ(first[61], "1");  // a set flag
    EXPECT_EQ(second[61], "0");
    EXPECT_EQ(first[66], "0");
}

TEST_F(DataLinesTest, HeaderAloneWithoutRecordedLines)
{
    Build(0x11, EngineParam::cnEuro2);
    Start();
    const fs::path file = folder / "empty.txt";
    EngineParam::SaveDataLines(file);
    // Start prepared a hundred lines, but none was filled, and unfilled lines must not reach the
    // file.
    auto lines = Lines(Read(file));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), '\t'), 29);
}

TEST_F(DataLinesTest, EmptyTableGivesTheTimeColumnAlone)
{
    // No parameter table exists for this pair of address and norm, so a line holds nothing but its
    // time.
    Build(0x10, EngineParam::cnEuro3);
    Start();
    int count = 0;
    clock.now = 42;
    EngineParam::RecordDataLine(count, 0);
    const fs::path file = folder / "time.txt";
    EngineParam::SaveDataLines(file);
    EXPECT_EQ(Read(file), "\xC2\xF0\xE5\xEC\xFF, ms\r\n42\r\n");
}

TEST_F(DataLinesTest, LinesOfAnotherTableKeepTheHeaderFieldCount)
{
    Start();
    int count = 0;
    Params = {Record("a", "0", 1), Record("b", "0", 2), Record("c", "0", 3)};
    clock.now = 10;
    EngineParam::RecordDataLine(count, 0);
    Params = {Record("a", "0", 4)};
    clock.now = 20;
    EngineParam::RecordDataLine(count, 0);
    // The table at the time of saving sets the names, the formats and the number of columns,
    // whatever table the lines were recorded with.
    Params = {Record("x", "0.0", 0), Record("y", "0.0", 0)};
    const fs::path file = folder / "mixed.txt";
    EngineParam::SaveDataLines(file);
    // The first line has one value too many: 3 is dropped, and the time is still taken from the
    // line's end. The second has one too few, so its y stays blank and 20 remains under the time.
    EXPECT_EQ(Read(file), "x\ty\t\xC2\xF0\xE5\xEC\xFF, ms\r\n"
                          "1.0\t2.0\t10\r\n"
                          "4.0\t\t20\r\n");
}

TEST_F(DataLinesTest, ReplacesAnExistingFileKeepingItsMode)
{
    const fs::path file = folder / "old.txt";
    // The temporary stream is closed at the end of this statement, so the old text is on disk
    // before the save starts.
    std::ofstream(file) << "old content";
    ::chmod(file.c_str(), 0640);
    Start();
    EngineParam::SaveDataLines(file);
    EXPECT_EQ(Read(file), "\xC2\xF0\xE5\xEC\xFF, ms\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type from st_mode and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(DataLinesTest, WritesThroughASymbolicLink)
{
    // A dangling link gets its target made; the folder holds only the link and its target.
    struct Case {
        const char* label;
        bool targetExists;
    } cases[] = {{"link to a file", true}, {"dangling link", false}};
    Start();
    for (const auto& c : cases) {
        // Each case starts from an empty folder; otherwise the first case's target would still
        // exist for the dangling link.
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path target = folder / "target.txt";
        if (c.targetExists)
            std::ofstream(target) << "old";
        // The target is relative and is resolved from the link's own folder, not from the working
        // directory.
        fs::create_symlink("target.txt", folder / "link.txt");
        EngineParam::SaveDataLines(folder / "link.txt");
        // is_symlink looks at the link itself. A new file renamed over the link's path would fail
        // here even with the right content.
        EXPECT_TRUE(fs::is_symlink(folder / "link.txt")) << c.label;
        EXPECT_EQ(Read(target), "\xC2\xF0\xE5\xEC\xFF, ms\r\n") << c.label;
        EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"link.txt", "target.txt"})) << c.label;
    }
}

TEST_F(DataLinesTest, AFolderInPlaceOfTheFileFailsAndKeepsTheLines)
{
    Build(0x10, EngineParam::cnRussia83);
    Start();
    int count = 0;
    EngineParam::RecordDataLine(count, 0);
    // A copy, so that the recording can be compared after the failed save: the user can still save
    // it elsewhere.
    const EngineParam::TDataLines before = DataLines;
    fs::create_directory(folder / "taken");
    try {
        EngineParam::SaveDataLines(folder / "taken");
        // Without this a save that raised nothing would pass the test.
        FAIL() << "no error";
    } catch (const EngineParam::EInOutError& e) {
        EXPECT_STREQ(e.what(), "File access denied");
    }
    EXPECT_EQ(DataLines, before);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"taken"});
}

TEST_F(DataLinesTest, OnlyARegularFileIsReplaced)
{
    const fs::path pipe = folder / "pipe";
    // Opening a pipe for writing normally waits for a reader, and there is none here, so the kind
    // of file has to be found out before such an open.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Start();
    EXPECT_THROW(EngineParam::SaveDataLines(pipe), EngineParam::EInOutError);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"pipe"});
}

TEST_F(DataLinesTest, MissingFolderFails)
{
    Start();
    try {
        EngineParam::SaveDataLines(folder / "none" / "lines.txt");
        FAIL() << "no error";
    } catch (const EngineParam::EInOutError& e) {
        // An error code without a text of its own is kept as it is and appears as a number in the
        // message.
        EXPECT_EQ(e.ErrorCode, ENOENT);
        EXPECT_EQ(std::string(e.what()), "I/O error " + std::to_string(ENOENT));
    }
    EXPECT_THROW(EngineParam::SaveDataLines(""), EngineParam::EInOutError);
}

// A write that fails half-way (here the file-size limit) leaves the old file whole.
TEST_F(DataLinesTest, FailedWriteLeavesTheOldFileWhole)
{
    Build(0x11, EngineParam::cnNone);
    Start();
    int count = 0;
    // 2000 lines of 70 fields take at least 141 bytes each, 282 000 in all, so the limit of 4096
    // is reached long before the end.
    for (int i = 0; i < 2000; ++i)
        EngineParam::RecordDataLine(count, 0);
    const fs::path file = folder / "kept.txt";
    std::ofstream(file) << "old content";

    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, which the
    // save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int code = 0;
    try {
        EngineParam::SaveDataLines(file);
    } catch (const EngineParam::EInOutError& e) {
        code = e.ErrorCode;
    }
    // The limit holds for the whole process, including the test's own output to a file, so it is
    // lifted before the checks run.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(code, EFBIG);
    // The old text must still be there, so the new content can't have been written over it in
    // place; the folder list shows that the unfinished file was removed too.
    EXPECT_EQ(Read(file), "old content");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"kept.txt"});
    EXPECT_EQ(count, 2000);
    EXPECT_EQ(DataLines.size(), 2000u);
}

TEST_F(DataLinesTest, InOutErrorTexts)
{
    EXPECT_STREQ(EngineParam::EInOutError(EACCES).what(), "File access denied");
    EXPECT_STREQ(EngineParam::EInOutError(ENOSPC).what(), "Disk full");
    EXPECT_STREQ(EngineParam::EInOutError(EIO).what(), "I/O error 5");
    // The reference keeps the temporary alive, and the text must be the same when read through the
    // base class.
    const Exception& base = EngineParam::EInOutError(ENOSPC);
    EXPECT_STREQ(base.what(), "Disk full");
}

TEST_F(DataLinesTest, InitializeDropsTheLines)
{
    Start();
    // A changed separator shows that Initialize restores the tab as well as dropping the lines.
    EngineParam::Separator = ';';
    EngineParam::Initialize();
    EXPECT_TRUE(DataLines.empty());
    EXPECT_EQ(EngineParam::Separator, '\t');
}

}  // namespace
