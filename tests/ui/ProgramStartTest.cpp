// Program start and end on the simulated line: settings applied, port opened and its lines set,
// failures shown once, the session ended and the port closed at the end.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "app/Zorvat.h"
#include "link/Comm.h"
#include "platform/forms/Application.h"
#include "tests/ui/ProgramFixture.h"
#include "ui/Main.h"
#include "ui/MoreDTC.h"
#include "ui/Options.h"
#include "ui/WaitDlg.h"

namespace {

using ProgramStartTest = ProgramTest;

// Reduces events to their kinds, so that a test can compare their order without times or data.
std::vector<Sim::TKind> Kinds(const std::vector<Sim::TEvent>& events)
{
    std::vector<Sim::TKind> kinds;
    for (const auto& e : events)
        kinds.push_back(e.Kind);
    return kinds;
}

TEST_F(ProgramStartTest, WithoutAutoConnectNothingIsSent)
{
    Start();
    EXPECT_TRUE(line->Written().empty());
    EXPECT_TRUE(line->IsOpen());
    EXPECT_EQ(line->OpenName(), "COM3");
    // The form must hold the very handle the line gave out, not merely some open port.
    EXPECT_EQ(Form()->FPort, line->Handle());
    EXPECT_FALSE(Form()->InquireTimer->Enabled());
    EXPECT_EQ(Form()->FNextAction, Form()->StartCommunication);
    EXPECT_EQ(Form()->DataGrid->Tag, Main::gvNone);
    EXPECT_EQ(Form()->StatusBar->PanelText(0), "");
    EXPECT_EQ(Form()->StatusBar->PanelText(1), "");
    EXPECT_TRUE(Form()->Connection->Enabled());
    EXPECT_EQ(Form()->FLinkTimeout, 5000);
    // Holds because the line's clock has not moved since the form took its time.
    EXPECT_EQ(Form()->FLastRequestTime, line->Now());
    EXPECT_FALSE(Form()->FConnected);
    EXPECT_TRUE(Forms::Application->HasIdleHandler());
    EXPECT_EQ(Forms::Application->Title(), "Программа диагностики");
    EXPECT_EQ(Forms::Application->HelpFile(), "C:\\Diagnostic\\bin\\Zorvat.hlp");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProgramStartTest, EcuTypeChoosesAddressAndMinimumInterval)
{
    struct Case {
        int ecuType;
        std::uint8_t address;
        int interval;
    } cases[] = {{0, 0x10, 300}, {1, 0x10, 300}, {2, 0x11, 100}, {3, 0x10, 300}};
    // The stored interval of 100 is below what address 0x10 allows: types 0, 1 and 3 raise it to
    // 300, while type 2, at address 0x11, keeps 100.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ecuType);
        Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}, {"ECUType", c.ecuType}, {"InquireInterval", 100}});
        Start();
        EXPECT_EQ(Comm::ECUAddress, c.address);
        EXPECT_EQ(Form()->InquireTimer->Interval(), c.interval);
        // Ends this pass's program, so that the next Start creates new forms that read the newly
        // stored settings.
        DestroyForms();
    }
}

TEST_F(ProgramStartTest, PortThatCannotOpenIsShownOnceAndLeftAlone)
{
    // Both lines are stored as 1, so the missing DTR and RTS events below show that the step was
    // not reached, not that there was nothing to switch on.
    Store({{"AutoConnect", 1}, {"PortName", std::string("COM9")}, {"RTS", 1}, {"DTR", 1}});
    line->ClearLog();
    Start();
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Невозможно инициализировать порт COM9."}));
    EXPECT_EQ(messages[0].Icon, Forms::TMsgIcon::Error);
    EXPECT_EQ(messages[0].Caption, "Программа диагностики");
    EXPECT_EQ(Form()->FPort, -1);
    EXPECT_TRUE(line->Events(Sim::TKind::DTR).empty());
    EXPECT_TRUE(line->Events(Sim::TKind::RTS).empty());
    // The steps before the port were made all the same.
    EXPECT_TRUE(Forms::Application->HasIdleHandler());
    EXPECT_EQ(Form()->FNextAction, Form()->StartCommunication);
    DestroyForms();

    // And no connection is attempted.
    int connections = 0;
    // Made by hand instead of through Start, because the counting handler has to be in place
    // before FormCreate runs, and Start returns only after that. As the fixture's flag stays
    // false, TearDown will not destroy this form, and the test deletes it itself.
    Main::MainForm = new Main::TMainForm;
    Form()->Connection->OnExecute = [&](Forms::TAction*) { ++connections; };
    Forms::Guard([] { Main::MainForm->FormCreate(); });
    EXPECT_EQ(connections, 0);
    delete Main::MainForm;
}

TEST_F(ProgramStartTest, AutoConnectConnectsOnceThePortIsReady)
{
    Store({{"AutoConnect", 1}, {"PortName", std::string("COM2")}});
    Zorvat::InitializeApplication();
    Main::MainForm = new Main::TMainForm;
    bool portReady = false;
    // The port is compared while the command runs. A check after FormCreate would show that both
    // things happened, but not in which order. The flag also stays false if the command never
    // runs.
    Form()->Connection->OnExecute = [&](Forms::TAction*) { portReady = Form()->FPort == line->Handle(); };
    Forms::Guard([] { Main::MainForm->FormCreate(); });
    EXPECT_TRUE(portReady);
    delete Main::MainForm;
}

TEST_F(ProgramStartTest, StoredLinesAreSetDtrFirst)
{
    // Two different values, so that a mix-up of the lines would show.
    Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}, {"RTS", 1}, {"DTR", 0}});
    line->ClearLog();
    Start();
    EXPECT_TRUE(line->RTS());
    EXPECT_FALSE(line->DTR());
    std::vector<Sim::TKind> lines;
    // Opening the port logs other events too. With those filtered out, the exact comparison also
    // rules out a line being set twice.
    for (auto kind : Kinds(line->Events()))
        if (kind == Sim::TKind::DTR || kind == Sim::TKind::RTS)
            lines.push_back(kind);
    EXPECT_EQ(lines, (std::vector<Sim::TKind>{Sim::TKind::DTR, Sim::TKind::RTS}));
}

TEST_F(ProgramStartTest, PortOpenedBeforeALaterFailureIsClosed)
{
    // Opening still succeeds and each attempt to set a line fails. DTR is set first, so the single
    // message names DTR, and RTS is never reported.
    line->FailAlways(Sim::TOp::SetLine);
    Start();
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Ошибка установки сигнала DTR."}));
    EXPECT_EQ(Form()->FPort, -1);
    EXPECT_FALSE(line->IsOpen());
    EXPECT_EQ(line->Events(Sim::TKind::Close).size(), 1u);
    // The port's lock is gone: it opens again at once.
    line->FailAlways(Sim::TOp::SetLine, false);
    int again = Comm::OpenPort("COM3");
    EXPECT_NE(again, -1);
    // No form owns this second handle, so the test closes it.
    SerialPort::Current().Close(again);
}

TEST_F(ProgramStartTest, ClosingWhileConnectedSendsStopCommunicationBeforeThePortCloses)
{
    Start();
    // The flags start as false, so a handler that never runs fails the checks.
    struct Seen {
        bool waitBoxGone = false, detailGone = false, optionsGone = false;
        int result = 99;
    } seen;
    // What ending the session does; the dialogs are gone by now.
    Form()->StopCommunication->OnExecute = [&](Forms::TAction*) {
        seen.waitBoxGone = WaitDlg::WaitForm == nullptr;
        seen.detailGone = MoreDTC::DetailForm == nullptr;
        seen.optionsGone = Options::OptionsForm == nullptr;
        // No virtual ECU is plugged in, so the answer is queued by hand before the exchange that
        // reads it. 0xC2 is the positive answer to 0x82, the request code plus 0x40.
        line->Reply(Sim::Answer(0x10, {0xC2}), 25);
        Comm::TBuffer buffer{0x82};
        seen.result = Comm::Exchange(Form()->FPort, buffer);
    };
    // Set by hand: the flag alone makes closing go through StopCommunication, with no real session
    // needed.
    Form()->FConnected = true;
    line->ClearLog();
    Quit();
    EXPECT_EQ(seen.result, Comm::erOk);
    EXPECT_TRUE(seen.waitBoxGone);
    EXPECT_TRUE(seen.detailGone);
    EXPECT_TRUE(seen.optionsGone);
    ASSERT_FALSE(line->Frames().empty());
    EXPECT_EQ(line->Frames().back().Data, Sim::Bytes{0x82});
    const auto& events = line->Events();
    ASSERT_FALSE(events.empty());
    // The last event of all is the close, so the 0x82 frame checked above must have gone out
    // before it.
    EXPECT_EQ(events.back().Kind, Sim::TKind::Close);
    EXPECT_FALSE(line->IsOpen());
    EXPECT_EQ(Main::MainForm, nullptr);
    EXPECT_FALSE(Forms::Application->HasIdleHandler());
}

TEST_F(ProgramStartTest, ClosingWhileNotConnectedSendsNothing)
{
    Start();
    int stops = 0;
    // Replaces the real action, so a wrongly sent stop is counted here even if it would write
    // nothing.
    Form()->StopCommunication->OnExecute = [&](Forms::TAction*) { ++stops; };
    line->ClearLog();
    Quit();
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(line->Written().empty());
    EXPECT_FALSE(line->IsOpen());
}

TEST_F(ProgramStartTest, FormsCreatedInOrderAndWaitBoxBound)
{
    Start();
    EXPECT_EQ(Forms::Application->MainForm(), Form());
    ASSERT_NE(WaitDlg::WaitForm, nullptr);
    int aborts = 0, waits = 0;
    // Counting handlers stand in for the real ones, so the clicks below neither abort nor prolong
    // anything.
    Form()->AbortConnection->OnExecute = [&](Forms::TAction*) { ++aborts; };
    Form()->WaitForConnect->OnExecute = [&](Forms::TAction*) { ++waits; };
    EXPECT_EQ(WaitDlg::WaitForm->Button1->Action(), Form()->AbortConnection);
    EXPECT_EQ(WaitDlg::WaitForm->Button2->Action(), Form()->WaitForConnect);
    EXPECT_EQ(WaitDlg::WaitForm->Button1->text().toStdString(), "Прервать");
    EXPECT_EQ(WaitDlg::WaitForm->Button2->text().toStdString(), "Подождать");
    WaitDlg::WaitForm->Button1->click();
    WaitDlg::WaitForm->Button2->click();
    // Disabling the action must reach the button bound to it. Qt ignores click() on a disabled
    // button, so two clicks on Button1 leave the count at 1.
    Form()->AbortConnection->SetEnabled(false);
    EXPECT_FALSE(WaitDlg::WaitForm->Button1->isEnabled());
    WaitDlg::WaitForm->Button1->click();
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(waits, 1);
}

TEST_F(ProgramStartTest, QtsOwnDialogsAndMenusSpeakRussian)
{
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // A missing translation is a matter of the installation, so the test is skipped, not failed.
    if (!QFileInfo::exists(translations + QStringLiteral("/qtbase_ru.qm")))
        GTEST_SKIP() << "Qt's Russian translation is not installed in " << translations.toStdString();
    Start();
    // The export's save dialog, as the user meets it.
    std::vector<std::string> seen;
    // Queued before Execute, which blocks in the dialog's own loop; the timer fires inside that
    // loop. The reject at the end is what lets Execute return.
    QTimer::singleShot(0, Form(), [&] {
        QFileDialog* dialog = Form()->SaveDialog->Running();
        ASSERT_NE(dialog, nullptr);
        seen.push_back(dialog->windowTitle().toStdString());
        // Object names from Qt's own file dialog. A label that is not found is passed over here,
        // but the exact list at the end then comes out too short.
        for (const char* name : {"fileNameLabel", "fileTypeLabel", "lookInLabel"})
            if (auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name)))
                seen.push_back(label->text().toStdString());
        for (QPushButton* button : dialog->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
            seen.push_back(button->text().toStdString());
        dialog->reject();
    });
    Form()->SaveDialog->Execute();
    // And an edit field's menu.
    QLineEdit edit;
    // The caller owns this menu. Declared after the edit field, it is destroyed before it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    for (QAction* item : menu->actions())
        if (!item->isSeparator())
            seen.push_back(item->text().toStdString());
    // The texts stand in the order they were gathered: window title, labels, buttons, then the
    // menu's entries without separators.
    EXPECT_EQ(seen, (std::vector<std::string>{"Сохранить как", "&Имя файла:", "Типы файлов:", "Перейти к:",
                                               "&Сохранить", "Отмена", "&Отменить действие\tCtrl+Z",
                                               "&Повторить действие\tCtrl+Y", "&Вырезать\tCtrl+X",
                                               "&Копировать\tCtrl+C", "В&ставить\tCtrl+V", "Удалить",
                                               "Выделить всё\tCtrl+A"}));
}

}  // namespace
