/*
 * Opens help pages in the real viewer, by topic number, from the contents, from a dialog's focused
 * control and from a menu item. The fixture writes a small set of pages to a temporary folder and
 * points Help at it. Help keeps its folder and viewer in shared state, so each test puts them back
 * when it ends. Pages are checked by file path and, in some tests, by the text shown.
 */
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/forms/Action.h"
#include "platform/forms/Application.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Help.h"

namespace fs = std::filesystem;
using namespace Forms;

namespace {

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be a writable array: mkdtemp() puts the name it made in place of the X's.
        char tmpl[] = "/tmp/zorvat-help-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        Page("index.html", "Оглавление справки");
        Page("100.html", "Установить связь");
        Page("200.html", "Имя порта");
        Page("306.html", "О программе");
        Help::SetFolder(folder);
    }
    void TearDown() override
    {
        // The viewer is closed before its pages are deleted, and the empty folder brings back the
        // default place for the next test.
        Help::Quit();
        Help::SetFolder("");
        fs::remove_all(folder);
    }
    void Page(const std::string& name, const std::string& title)
    {
        // The charset is needed for the Cyrillic titles to be read as UTF-8. The stream is a
        // temporary, so the file is complete and closed when the statement ends.
        std::ofstream(folder + "/" + name) << "<html><head><meta charset=\"utf-8\"></head><body><h1>" << title
                                           << "</h1></body></html>";
    }
    bool Showing(const std::string& name) const
    {
        // There may be no viewer until the first page is opened, so that is tested first.
        return Help::Viewer() && Help::Viewer()->isVisible() && Help::CurrentPage() == folder + "/" + name;
    }
    std::string folder;
};

TEST_F(HelpTest, ContextContentsAndQuit)
{
    EXPECT_TRUE(Help::Context(100));
    EXPECT_TRUE(Showing("100.html"));
    EXPECT_NE(Help::CurrentText().find("Установить связь"), std::string::npos);
    EXPECT_TRUE(Help::Contents());
    EXPECT_TRUE(Showing("index.html"));
    EXPECT_NE(Help::CurrentText().find("Оглавление справки"), std::string::npos);
    Help::Quit();
    // Quit() hides the viewer but keeps it, so it can still be asked here.
    EXPECT_FALSE(Help::Viewer()->isVisible());
}

TEST_F(HelpTest, MissingTopicSaysSo)
{
    // Neither number has a page in the folder. The call still succeeds, because the notice itself
    // is shown as a page.
    for (int context : {101020, 999}) {
        EXPECT_TRUE(Help::Context(context));
        EXPECT_NE(Help::CurrentText().find("Раздел справки с номером " + std::to_string(context) + " не найден."),
                  std::string::npos)
            << context;
    }
}

TEST_F(HelpTest, ContextZeroOpensTheContents)
{
    // With a page 0 there as well: context 0 names no topic.
    Page("0.html", "Раздел 0");
    // Opens another page first, so that the contents must really replace it.
    EXPECT_TRUE(Help::Context(100));
    EXPECT_TRUE(Help::Context(0));
    EXPECT_TRUE(Showing("index.html"));
    EXPECT_NE(Help::CurrentText().find("Оглавление справки"), std::string::npos);
}

TEST_F(HelpTest, FolderBesideTheProgramByDefault)
{
    Help::SetFolder("");
    // The folder in this path plays no part: the expected place comes from where the program runs.
    // A help folder beside it wins, and otherwise the shared one is used, with its ".." resolved
    // even if it doesn't exist.
    Application->SetHelpFile("C:\\Diagnostic\\bin\\Zorvat.hlp");
    std::string appDir = QCoreApplication::applicationDirPath().toStdString();
    std::string expected = fs::is_directory(appDir + "/help")
                               ? appDir + "/help"
                               : fs::weakly_canonical(appDir + "/../share/zorvat/help").string();
    EXPECT_EQ(Help::Folder(), expected);
}

TEST_F(HelpTest, F1InADialogOpensTheFocusedControlsTopic)
{
    TDialog dialog(nullptr);
    auto* port = new QComboBox(&dialog);
    port->setEditable(true);
    SetHelpContext(port, 200);
    auto* plain = new TButton("ОК", &dialog);
    plain->ModalResult = mrOk;
    QTimer::singleShot(0, &dialog, [&] {
        // A control without a topic comes first: F1 on it must not open the viewer.
        plain->setFocus();
        QTest::keyClick(&dialog, Qt::Key_F1);
        EXPECT_FALSE(Help::Viewer() && Help::Viewer()->isVisible());
        port->setFocus();
        QTest::keyClick(port, Qt::Key_F1);
        EXPECT_TRUE(Showing("200.html"));
        // A dialog running modally blocks other windows: the viewer goes with it.
        EXPECT_EQ(Help::Viewer()->window()->parentWidget(), &dialog);
        plain->click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
}

TEST_F(HelpTest, F1OnAMenuItemOpensItsTopic)
{
    QMenu menu;
    TAction connection(&menu, "Connection");
    connection.SetCaption("Установить связь");
    // A topic can be given in two ways, by this field or by SetMenuHelpContext() below, and
    // MenuHelpContext() reads both.
    connection.HelpContext = 100;
    TAction about(&menu, "showAbout");
    about.SetCaption("О программе ...");
    QAction quit(QStringLiteral("Выход"), &menu);
    menu.addAction(&connection);
    menu.addAction(&about);
    menu.addAction(&quit);
    SetMenuHelpContext(&about, 306);
    InstallMenuHelp(&menu);
    menu.popup(QPoint(10, 10));
    struct Case {
        QAction* item;
        std::string page;
    } cases[] = {{&connection, "100.html"}, {&about, "306.html"}, {&quit, "index.html"}};
    // Each item leads to a different page, so one left over from the step before would fail. The
    // last item has no topic and gets the contents.
    for (const auto& c : cases) {
        menu.setActiveAction(c.item);
        QTest::keyClick(&menu, Qt::Key_F1);
        EXPECT_TRUE(Showing(c.page)) << c.page;
    }
    EXPECT_EQ(MenuHelpContext(&connection), 100);
    EXPECT_EQ(MenuHelpContext(&about), 306);
    menu.close();
}

}  // namespace
