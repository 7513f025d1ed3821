/*
 * Checks on a real folder under /tmp that replacing a file ends with either the whole old content
 * or the whole new one. The tests swap in write functions that fail or stutter, throw from the
 * callback that runs just before the rename, and put links, folders and FIFOs where the file
 * should be; then they look at content, mode and the entries left in the folder. The substitute
 * write functions share one call counter, and the function given to FileReplace outlives a test,
 * so the fixture resets the counter before each test and the function after it.
 */
#include "platform/FileReplace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Counts the calls of whichever substitute is set. It stands outside the fixture because the
// substitutes are free functions and have no test object to reach.
int writeCalls = 0;

// The first call reports success with zero bytes and leaves errno alone, so the EIO the test
// expects has to come from FileReplace itself. A caller that tried again would get EFAULT, which
// ends the loop and differs from the expected error.
ssize_t WritesNothing(int, const void*, std::size_t)
{
    // A second call is the loop that must not be.
    return ++writeCalls == 1 ? 0 : (errno = EFAULT, -1);
}

// Fails on every call, and the counter then shows that the failure was not tried again.
ssize_t DiskFull(int, const void*, std::size_t)
{
    ++writeCalls;
    errno = ENOSPC;
    return -1;
}

// One byte at a time, every other call interrupted.
ssize_t Trickles(int fd, const void* data, std::size_t size)
{
    // The count goes up before it is tested, so the first call is already an interrupted one and
    // each byte costs two calls.
    if (++writeCalls % 2 == 1) {
        errno = EINTR;
        return -1;
    }
    return ::write(fd, data, std::min<std::size_t>(size, 1));
}

// Gives each test an empty folder of its own and a known umask, and puts the process-wide settings
// back afterwards.
class FileReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array and not a pointer to the literal, because mkdtemp writes the final name over
        // the X's.
        char name[] = "/tmp/zorvat-replace-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        file = (folder / "data.txt").string();
        // With 022 in force the expected modes of new files do not depend on who runs the tests.
        // umask returns the former value, which TearDown needs.
        oldUmask = ::umask(022);
        writeCalls = 0;
    }
    void TearDown() override
    {
        // A substitute left set would go on failing or slowing the writes of the tests that
        // follow.
        FileReplace::SetWriteFunction(nullptr);
        ::umask(oldUmask);
        fs::remove_all(folder);
    }

    // A file that cannot be opened reads as "", the same as an empty one. Where empty content is
    // expected, ModeOf is what notices that the file does not exist.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Follows links, so for a link it gives the mode of the target. The mask drops the file type
    // and keeps the permission bits with setuid, setgid and sticky.
    static unsigned ModeOf(const std::string& path)
    {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }
    // The stream would create the file with 0666 less the umask, that is 0644; chmod is not
    // subject to the umask and sets the exact mode.
    void WriteOld(mode_t mode) const
    {
        std::ofstream(file, std::ios::binary) << "old content";
        ::chmod(file.c_str(), mode);
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename());
        // The order in which a folder lists its entries is unspecified, and the tests compare
        // whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
    // SetUp only names this file; a test that needs an old one makes it with WriteOld.
    std::string file;
    mode_t oldUmask = 0;
};

// The mode passed in, 0600, differs from the old file's 0640, so the result shows which of them
// was used.
TEST_F(FileReplaceTest, ReplacesTheFileKeepingItsMode)
{
    WriteOld(0640);
    EXPECT_EQ(FileReplace::ReplaceFile(file, "new", 0600), 0);
    EXPECT_EQ(Read(file), "new");
    EXPECT_EQ(ModeOf(file), 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
}

TEST_F(FileReplaceTest, NewFileTakesItsModeLessTheUmask)
{
    // The umask 022 takes the group and other write bits: 0666 becomes 0644, while 0600 has none
    // of them to lose. The last case makes sure that empty data still makes a file.
    struct Case {
        mode_t mode;
        unsigned made;
        std::string data;
    } cases[] = {{0600, 0600, "settings"}, {0666, 0644, "lines"}, {0666, 0644, ""}};
    for (const auto& c : cases) {
        // Otherwise the second case would find the first one's file and keep its 0600 instead of
        // getting 0644.
        fs::remove(file);
        EXPECT_EQ(FileReplace::ReplaceFile(file, c.data, c.mode), 0);
        EXPECT_EQ(Read(file), c.data);
        EXPECT_EQ(ModeOf(file), c.made) << std::oct << c.mode;
    }
}

TEST_F(FileReplaceTest, WritesGoOnAfterShortAndInterruptedWrites)
{
    FileReplace::SetWriteFunction(Trickles);
    EXPECT_EQ(FileReplace::ReplaceFile(file, "several bytes", 0600), 0);
    EXPECT_EQ(Read(file), "several bytes");
    // Thirteen bytes, each after one interrupted call: 13 * 2 = 26.
    EXPECT_EQ(writeCalls, 26);
}

TEST_F(FileReplaceTest, FailedWriteLeavesTheOldFileWhole)
{
    struct Case {
        const char* label;
        FileReplace::TWriteFunction write;
        int error;
    } cases[] = {{"a write that moves nothing", WritesNothing, EIO}, {"disk full", DiskFull, ENOSPC}};
    for (const auto& c : cases) {
        WriteOld(0640);
        writeCalls = 0;
        FileReplace::SetWriteFunction(c.write);
        // The steps are taken one by one instead of through ReplaceFile, so that the folder can be
        // looked at between the failed write and the commit.
        FileReplace::TReplacement replacement(file, 0600);
        EXPECT_EQ(replacement.Write("new"), c.error) << c.label;
        EXPECT_EQ(writeCalls, 1) << c.label;
        // The temporary file goes at once, and every later step keeps the first failure.
        EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"}) << c.label;
        // With WritesNothing a second real write would give EFAULT, so getting EIO again shows
        // that the stored error is returned.
        EXPECT_EQ(replacement.Write("more"), c.error) << c.label;
        EXPECT_EQ(replacement.Commit(), c.error) << c.label;
        EXPECT_EQ(Read(file), "old content") << c.label;
        EXPECT_EQ(ModeOf(file), 0640u) << c.label;
    }
}

TEST_F(FileReplaceTest, FailureJustBeforeTheRenameLeavesTheOldFileWhole)
{
    WriteOld(0640);
    std::vector<std::string> seen;
    // Stays 0 when the callback finds no second entry, and the check for 0640 below then fails.
    unsigned temporaryMode = 0;
    auto failing = [&] {
        seen = Entries();
        for (const auto& name : seen)
            if (name != "data.txt") {
                // The temporary file's name is not known here, so whatever is not data.txt is
                // taken for it.
                temporaryMode = ModeOf((folder / name).string());
                EXPECT_EQ(Read((folder / name).string()), "new");
            }
        throw std::runtime_error("power lost");
    };
    // The exception from the callback must come through ReplaceFile unchanged, and the temporary
    // file must be removed on the way out.
    EXPECT_THROW(FileReplace::ReplaceFile(file, "new", 0600, failing), std::runtime_error);
    // The new text was whole and had the old file's mode before it was to take its name.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(temporaryMode, 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
    EXPECT_EQ(Read(file), "old content");
}

TEST_F(FileReplaceTest, MissingFolderFailsAtOnce)
{
    const std::string missing = (folder / "none" / "data.txt").string();
    FileReplace::TReplacement replacement(missing, 0600);
    // The failure is known from construction on, before anything is written, and the later steps
    // repeat it.
    EXPECT_EQ(replacement.Error(), ENOENT);
    EXPECT_EQ(replacement.Write("new"), ENOENT);
    EXPECT_EQ(replacement.Commit(), ENOENT);
    EXPECT_EQ(FileReplace::ReplaceFile(missing, "new", 0600), ENOENT);
    // The folder "none" must not have been created to make the path work.
    EXPECT_TRUE(Entries().empty());
}

TEST_F(FileReplaceTest, LinkTargetFollowsTheChain)
{
    fs::create_directories(folder / "sub" / "deeper");
    std::ofstream(folder / "sub" / "deeper" / "real.txt") << "x";
    const std::string sub = (folder / "sub").string();
    // Each relative target is taken from its own link's folder, never from the working folder.
    fs::create_symlink("sub/hop", folder / "chain");
    // The ".." appears unchanged in the expected target: link texts are joined to the folder of
    // their link and not tidied up.
    fs::create_symlink("deeper/../deeper/real.txt", folder / "sub" / "hop");
    fs::create_symlink(folder / "sub" / "deeper" / "real.txt", folder / "absolute");
    // A target that does not exist is no error: the path it would have is returned, so that a new
    // file can be made there.
    fs::create_symlink("missing.txt", folder / "sub" / "dangling");
    fs::create_symlink("loop", folder / "loop");
    fs::create_symlink("sub/dangling", folder / "to-dangling");
    struct Case {
        std::string path;
        int error;
        std::string target;
    } cases[] = {
        {file, 0, file},
        {(folder / "chain").string(), 0, sub + "/deeper/../deeper/real.txt"},
        {(folder / "absolute").string(), 0, sub + "/deeper/real.txt"},
        {(folder / "to-dangling").string(), 0, sub + "/missing.txt"},
        {(folder / "loop").string(), ELOOP, "(unchanged)"},
    };
    for (const auto& c : cases) {
        // Set before each call so that the loop case can show that an error leaves the output
        // untouched.
        std::string target = "(unchanged)";
        EXPECT_EQ(FileReplace::LinkTarget(c.path, target), c.error) << c.path;
        EXPECT_EQ(target, c.target) << c.path;
    }

    // As many links as the system follows, and one more.
    std::string name = "real.txt";
    // l0 points to real.txt and each later link to the one before, so l39 passes through 40 links
    // and succeeds, while l40 passes through 41 and gives ELOOP.
    for (int i = 0; i < 41; ++i) {
        const std::string link = "l" + std::to_string(i);
        fs::create_symlink(name, folder / "sub" / "deeper" / link);
        name = link;
    }
    std::string target;
    EXPECT_EQ(FileReplace::LinkTarget(sub + "/deeper/l39", target), 0);
    EXPECT_EQ(target, sub + "/deeper/real.txt");
    EXPECT_EQ(FileReplace::LinkTarget(sub + "/deeper/l40", target), ELOOP);
}

TEST_F(FileReplaceTest, ReplacesThroughALinkWhichStays)
{
    fs::create_directories(folder / "real");
    const std::string target = (folder / "real" / "data.txt").string();
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0640);
    // The target is relative to the link's own folder, not to the working folder of the test.
    fs::create_symlink("real/data.txt", file);
    EXPECT_EQ(FileReplace::ReplaceFile(file, "new", 0600), 0);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(ModeOf(target), 0640u);
    // The temporary file was made beside the target and is gone.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"data.txt", "real"}));
    EXPECT_EQ(fs::directory_iterator(folder / "real")->path().filename(), "data.txt");

    fs::remove(file);
    // A link to itself has no target to replace. The error shows at construction, and the link is
    // still there after the refused commit.
    fs::create_symlink(file, file);
    FileReplace::TReplacement looped(file, 0600);
    EXPECT_EQ(looped.Error(), ELOOP);
    EXPECT_EQ(looped.Commit(), ELOOP);
    EXPECT_TRUE(fs::is_symlink(file));
}

// Nothing but a regular file is replaced, also through a link and also when the file is swapped
// for something else while the new one is written: the old entry stays as it was.
TEST_F(FileReplaceTest, ReplacesOnlyARegularFile)
{
    const std::string pipe = (folder / "pipe").string();
    struct Case {
        const char* label;
        // Returns nothing because ASSERT_EQ can only be used in a function returning void.
        std::function<void()> make;
        // Runs inside ReplaceFile once the new text is written; only the last case sets one.
        std::function<void()> beforeReplace;
        int error;
    } cases[] = {
        {"a folder", [&] { fs::create_directories(file + "/inside"); }, {}, EISDIR},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, {}, EACCES},
        {"a link to a folder",
         [&] {
             fs::create_directories(folder / "real");
             fs::create_symlink("real", file);
         },
         {}, EISDIR},
        {"a link to a FIFO",
         [&] {
             ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
             fs::create_symlink("pipe", file);
         },
         {}, EACCES},
        {"a FIFO by the time of the rename", [&] { WriteOld(0600); },
         [&] {
             // The file was regular when the replacement began, so its kind has to be looked at
             // again right before the rename: a plain rename would replace a FIFO without
             // complaint.
             fs::remove(file);
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         EACCES},
    };
    for (const auto& c : cases) {
        // What an earlier case made under the same names would make the next mkfifo or
        // create_symlink fail.
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.make();
        EXPECT_EQ(FileReplace::ReplaceFile(file, "new", 0600, c.beforeReplace), c.error) << c.label;
        struct stat st {};
        // stat follows a link, so for the link cases this looks at the folder or FIFO behind it.
        ASSERT_EQ(::stat(file.c_str(), &st), 0) << c.label;
        EXPECT_FALSE(S_ISREG(st.st_mode)) << c.label;
        // No temporary file is left behind.
        for (const auto& name : Entries())
            EXPECT_EQ(name.find(".zorvat-"), std::string::npos) << c.label;
    }
}

// What is set aside takes the first name that no entry has, a dangling link's included.
TEST_F(FileReplaceTest, SetsAsideUnderAFreeName)
{
    WriteOld(0640);
    const std::string base = file + ".bad";
    std::ofstream(base) << "first";
    // A check that follows links would call this name free, since its target does not exist, and
    // the move would then overwrite the link.
    fs::create_symlink("gone", base + ".1");
    FileReplace::TTarget target;
    ASSERT_EQ(FileReplace::FindTarget(file, target), 0);
    EXPECT_EQ(target.Kind, FileReplace::TKind::Regular);
    std::string kept;
    ASSERT_EQ(FileReplace::MoveAside(target, base, kept), 0);
    EXPECT_EQ(kept, base + ".2");
    EXPECT_EQ(Read(kept), "old content");
    EXPECT_EQ(ModeOf(kept), 0640u);
    // A copy is a new file and takes the mode given, 0600, whereas the moved file above kept its
    // own 0640.
    ASSERT_EQ(FileReplace::CopyAside("copy", base, 0600, kept), 0);
    EXPECT_EQ(kept, base + ".3");
    EXPECT_EQ(Read(kept), "copy");
    EXPECT_EQ(ModeOf(kept), 0600u);
    EXPECT_EQ(Read(base), "first");
    EXPECT_TRUE(fs::is_symlink(base + ".1"));
    // A file that is no longer the one looked at stays.
    WriteOld(0640);
    ASSERT_EQ(FileReplace::FindTarget(file, target), 0);
    // The target was found as a regular file and is swapped for a folder before the move.
    // MoveAside must notice this from the stored target and leave the folder alone.
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_EQ(FileReplace::MoveAside(target, base, kept), EISDIR);
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"data.txt", "data.txt.bad", "data.txt.bad.1", "data.txt.bad.2",
                                                   "data.txt.bad.3"}));
}

}  // namespace
