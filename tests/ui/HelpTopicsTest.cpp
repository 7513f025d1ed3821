// The help topics installed beside the program: every context the program asks for has its
// page, and the pages' links lead somewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "model/DTcodes.h"
#include "tests/ui/ProgramFixture.h"

namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty string, so the searches in its text fail as plain
// expectations.
std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using HelpTopicsTest = ProgramTest;

TEST_F(HelpTopicsTest, EveryContextHasItsPage)
{
    Start();
    // Numbers written here, positive action contexts and the trouble code table merge in a set, so
    // a page shared by several sources is checked once.
    std::set<int> contexts = {101, 306, 200, 201, 202, 203, 204, 205, 206};
    for (const Forms::TAction* a : Form()->Actions.Actions())
        if (a->HelpContext > 0)
            contexts.insert(a->HelpContext);
    for (const auto& code : DTcodes::DTCodeTable)
        contexts.insert(code.HelpContext);
    for (int context : contexts) {
        fs::path page = fs::path(ZORVAT_HELP_DIR) / (std::to_string(context) + ".html");
        // A missing page ends the test here, before its text is read.
        ASSERT_TRUE(fs::is_regular_file(page)) << page;
        std::string text = Read(page);
        EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos) << page;
        EXPECT_NE(text.find("<h2>"), std::string::npos) << page;
    }
    EXPECT_TRUE(fs::is_regular_file(fs::path(ZORVAT_HELP_DIR) / "index.html"));
}

TEST(HelpTopics, TroubleCodePagesNameTheirCodes)
{
    for (const auto& code : DTcodes::DTCodeTable) {
        std::string text = Read(fs::path(ZORVAT_HELP_DIR) / (std::to_string(code.HelpContext) + ".html"));
        // The table holds codes without their letter, so an entry "0201" is looked up as "P0201".
        EXPECT_NE(text.find("P" + std::string(code.Code)), std::string::npos) << code.Code;
        EXPECT_NE(text.find(std::string(code.Description)), std::string::npos) << code.Code;
    }
    // Codes sharing a topic share its page.
    std::string shared = Read(fs::path(ZORVAT_HELP_DIR) / "102010.html");
    for (const char* code : {"P0201", "P0202", "P0203", "P0204"})
        EXPECT_NE(shared.find(code), std::string::npos) << code;
}

TEST(HelpTopics, LinksLeadToPagesThatExist)
{
    // The capture stops at a quote or a hash: "a.html#b" is checked as "a.html", and a link that
    // begins with a hash doesn't match.
    std::regex href("href=\"([^\"#]+)");
    int links = 0;
    for (const auto& entry : fs::directory_iterator(ZORVAT_HELP_DIR)) {
        if (entry.path().extension() != ".html")
            continue;
        std::string text = Read(entry.path());
        // The iterator refers into the text, so the text must be a named string that outlives the
        // loop.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), href); it != std::sregex_iterator(); ++it) {
            ++links;
            EXPECT_TRUE(fs::is_regular_file(fs::path(ZORVAT_HELP_DIR) / (*it)[1].str()))
                << entry.path().filename() << " -> " << (*it)[1];
        }
    }
    // Without a lower bound, a pattern that matched nothing would let the test pass.
    EXPECT_GT(links, 100);
}

}  // namespace
