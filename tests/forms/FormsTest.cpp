/*
 * Runs the Forms controls, dialogs, grid, timers and message boxes on real Qt widgets and checks
 * what a program built on them would see. The fixture takes the place of the person at the screen:
 * failures and questions land in a list, and a preset answer goes back at once. Tests that need a
 * modal window queue their actions with a zero timer first, since the call that shows the window
 * returns only after it closes. Tests of sizes compare with widths measured from the current font,
 * so they don't depend on the fonts installed.
 */
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Exception.h"
#include "platform/forms/Action.h"
#include "platform/forms/Application.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Fit.h"
#include "platform/forms/Form.h"
#include "platform/forms/Messages.h"
#include "platform/forms/SaveDialog.h"
#include "platform/forms/StringGrid.h"
#include "tests/support/KeyStrokes.h"
#include "tests/support/TextFits.h"

using namespace Forms;

namespace {

// Answers every message box and keeps what it was asked.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->SetTitle("Программа диагностики");
        // The handler reads the fixture through this, so a test may change the answer after SetUp.
        // It must be taken out again before the fixture is destroyed.
        SetMessageAnswer([this](const TMessage& m) {
            shown.push_back(m);
            return answer;
        });
    }
    void TearDown() override
    {
        SetMessageAnswer(nullptr);
        // An idle handler set by a test refers to that test's locals, which are gone by now. Left
        // in place, it would touch them in the next test's event loop.
        Application->SetOnIdle(nullptr);
    }
    // In the order asked. Tests that go through several cases clear it between them, so that the
    // size counts one case only.
    std::vector<TMessage> shown;
    int answer = idOK;
};

// A full stop is added when the last character sorts above '.' in the character table. "COM9" ends
// in '9' (0x39) and gets one; a dash (0x2D) lies just below '.' (0x2E) and gets none, while a
// slash (0x2F) just above does. Cyrillic endings must count as above too, though their UTF-8 bytes
// are negative where char is signed. Empty text stays empty.
TEST_F(FormsTest, EscapingFailureShowsItsMessageWithTheTitle)
{
    struct Case {
        std::string message, shown;
    } cases[] = {
        {"Невозможно инициализировать порт COM9", "Невозможно инициализировать порт COM9."},
        {"Ошибка записи в порт.", "Ошибка записи в порт."},
        {"Невозможно установить параметры порта", "Невозможно установить параметры порта."},
        {"Invalid data type for 'ECUType'", "Invalid data type for 'ECUType'"},  // a quote lies below
        {"ends with a blank ", "ends with a blank "},
        {"ends with a dash-", "ends with a dash-"},
        {"ends with a slash/", "ends with a slash/."},
        {"", ""},
    };
    for (const auto& c : cases) {
        shown.clear();
        Guard([&] { throw Exception(c.message); });
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Text, c.shown);
        EXPECT_EQ(shown[0].Caption, "Программа диагностики");
        EXPECT_EQ(shown[0].Icon, TMsgIcon::Error);
        EXPECT_EQ(shown[0].Buttons, TMsgButtons::OK);
    }
    shown.clear();
    // Something thrown that is no exception class must not escape either: one box still appears,
    // with no text.
    Guard([] { throw 42; });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, "");
}

TEST_F(FormsTest, ActionRunsOnlyWhileEnabled)
{
    TAction action(nullptr, "Connection");
    int runs = 0;
    TAction* sender = nullptr;
    // The handler gets the action itself, so one handler can serve several actions and tell them
    // apart.
    action.OnExecute = [&](TAction* s) {
        ++runs;
        sender = s;
    };
    EXPECT_TRUE(action.Execute());
    EXPECT_EQ(sender, &action);
    action.SetEnabled(false);
    EXPECT_FALSE(action.Execute());
    // Qt's own way in is closed as well: a disabled QAction emits nothing when triggered, so the
    // count stays at 1 after three attempts.
    action.trigger();
    EXPECT_EQ(runs, 1);
    action.SetEnabled(true);
    action.trigger();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(action.Name(), "Connection");
}

// An exception must not unwind through Qt's signal code. A failure that starts from trigger()
// therefore ends in a message box, while Execute() leaves it to its caller.
TEST_F(FormsTest, ActionFailureFromQtIsShownNotThrown)
{
    TAction action(nullptr, "Failing");
    action.OnExecute = [](TAction*) { throw Exception("Ошибка чтения из порта."); };
    action.trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, "Ошибка чтения из порта.");
    // The program's own call passes the failure on.
    EXPECT_THROW(action.Execute(), Exception);
}

TEST_F(FormsTest, UnchangedActionStateSendsNothing)
{
    TAction action(nullptr, "Quiet");
    action.SetCaption("Установить связь");
    // The spy is set up after the first caption, so that change is not counted.
    QSignalSpy changed(&action, &QAction::changed);
    for (int i = 0; i < 3; ++i) {
        action.SetEnabled(true);
        action.SetVisible(true);
        action.SetCaption("Установить связь");
    }
    EXPECT_EQ(changed.count(), 0);
    // Only the first of the two calls changes the state, hence a single signal.
    action.SetEnabled(false);
    action.SetEnabled(false);
    EXPECT_EQ(changed.count(), 1);
}

// Five assignments make two changes: a new dialog's title is already empty, the first real title
// counts one, its repeat none, clearing it counts the second, and clearing it again none.
TEST_F(FormsTest, UnchangedCaptionIsNotAssignedAgain)
{
    TDialog dialog(nullptr);
    QSignalSpy changed(&dialog, &QWidget::windowTitleChanged);
    dialog.SetCaption("");
    dialog.SetCaption("Программа диагностики");
    dialog.SetCaption("Программа диагностики");
    SetWindowCaption(&dialog, "");
    SetWindowCaption(&dialog, "");
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(FormsTest, ButtonFollowsItsActionAndExecutesIt)
{
    TDialog dialog(nullptr);
    // The actions are children of the dialog and locals as well. Declared after it, they are
    // destroyed first and leave its list of children, so the dialog doesn't delete them a second
    // time.
    TAction abort(&dialog, "AbortConnection"), wait(&dialog, "WaitForConnect");
    abort.SetCaption("Прервать");
    wait.SetCaption("Подождать");
    int aborts = 0, waits = 0;
    abort.OnExecute = [&](TAction*) { ++aborts; };
    wait.OnExecute = [&](TAction*) { ++waits; };
    TButton button("Button1", &dialog);
    button.SetAction(&abort);
    EXPECT_EQ(button.text().toStdString(), "Прервать");
    abort.SetEnabled(false);
    EXPECT_FALSE(button.isEnabled());
    abort.SetEnabled(true);
    EXPECT_TRUE(button.isEnabled());
    abort.SetVisible(false);
    // isHidden() tells the button's own state. The dialog is never shown here, so isVisible()
    // would be false in either case.
    EXPECT_TRUE(button.isHidden());
    abort.SetVisible(true);
    EXPECT_FALSE(button.isHidden());
    button.click();
    EXPECT_EQ(aborts, 1);
    // Binding again replaces the former binding.
    button.SetAction(&wait);
    EXPECT_EQ(button.text().toStdString(), "Подождать");
    // A change in the former action must no longer reach the button, and the click below must run
    // the new action's handler alone.
    abort.SetEnabled(false);
    EXPECT_TRUE(button.isEnabled());
    button.click();
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(waits, 1);
}

// Each way of ending a modal dialog has to give its result and leave the dialog hidden. One dialog
// serves all five cases, so a result kept from an earlier run, such as mrOk from the first, would
// show up in the next.
TEST_F(FormsTest, ModalResultButtonsAndEscape)
{
    TDialog dialog(nullptr);
    TButton ok("ОК", &dialog), cancel("Отмена", &dialog);
    ok.ModalResult = mrOk;
    cancel.ModalResult = mrCancel;
    struct Case {
        std::function<void()> act;
        int result;
    } cases[] = {
        {[&] { ok.click(); }, mrOk},
        {[&] { cancel.click(); }, mrCancel},
        {[&] { dialog.close(); }, mrCancel},  // the title bar's close box
        {[&] { dialog.Close(); }, mrCancel},  // link supervision closing it
        {[&] { QTest::keyClick(&dialog, Qt::Key_Escape); }, mrCancel},
    };
    // Escape takes effect through this button. The next test leaves it unset and the key then does
    // nothing.
    dialog.CancelButton = &cancel;
    for (const auto& c : cases) {
        // Queued before the dialog is shown, the action runs inside the loop of ShowModal().
        // Called directly, it would come before there is anything to close.
        QTimer::singleShot(0, &dialog, c.act);
        EXPECT_EQ(dialog.ShowModal(), c.result);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(FormsTest, EscapeWithoutCancelButtonDoesNothing)
{
    TDialog dialog(nullptr);
    TButton ok("ОК", &dialog);
    ok.ModalResult = mrOk;
    // The checks stand inside the callback because ShowModal() returns only once the OK click has
    // ended it. The mrOk result then also shows that Escape had not closed the dialog first.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        ok.click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    // Closing a hidden dialog has no effect.
    dialog.Close();
    EXPECT_FALSE(dialog.isVisible());
}

// A press is one of the keyboard's repeats when Qt marked it, or when it carries the time of the
// same key's release just before it, as X11 hands the repeats to a busy program; a person's own
// release and next press never share a time, and events that programs make carry none.
TEST_F(FormsTest, AKeyPressIsARepeatWhenMarkedOrTimedAsTheReleaseBeforeIt)
{
    // Times are in milliseconds. A release at 5000 and a press at 5001 are two strokes; both at
    // 5000 are a repeat, but only for the same key: Enter on the keypad and Return count as
    // different. Two times of 0 are equal too, yet mean that no time was given, so they prove
    // nothing.
    struct Case {
        const char* What;
        Qt::Key Released;
        quint64 ReleasedAt;
        Qt::Key Pressed;
        quint64 PressedAt;
        bool Marked;
        bool Repeat;
    } cases[] = {
        {"marked", Qt::Key_Return, 5000, Qt::Key_Return, 5040, true, true},
        {"unmarked, the release's time", Qt::Key_Return, 5000, Qt::Key_Return, 5000, false, true},
        {"unmarked, the keypad's Enter", Qt::Key_Enter, 5000, Qt::Key_Enter, 5000, false, true},
        {"unmarked, Esc", Qt::Key_Escape, 5000, Qt::Key_Escape, 5000, false, true},
        {"let go and pressed again", Qt::Key_Return, 5000, Qt::Key_Return, 5001, false, false},
        {"another key's release", Qt::Key_Enter, 5000, Qt::Key_Return, 5000, false, false},
        {"made by a program", Qt::Key_Return, 0, Qt::Key_Return, 0, false, false},
    };
    QWidget window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QKeyEvent release(QEvent::KeyRelease, c.Released, Qt::NoModifier);
        release.setTimestamp(c.ReleasedAt);
        // The release is really sent, so that Application can note its key and time. The press is
        // only asked about and never delivered. Each case sends its own release, which takes the
        // place of the one before.
        QApplication::sendEvent(&window, &release);
        QKeyEvent press(QEvent::KeyPress, c.Pressed, Qt::NoModifier, QString(), c.Marked);
        press.setTimestamp(c.PressedAt);
        EXPECT_EQ(Application->IsRepeat(press), c.Repeat);
    }
}

// The file dialog answers a held key neither by its default nor by Esc, whether Qt marked the
// repeats or not; a fresh Esc, after a real release, cancels it.
TEST_F(FormsTest, AHeldKeyLeavesTheSaveDialogOpen)
{
    for (KeyStrokes::TRepeats how : {KeyStrokes::TRepeats::Marked, KeyStrokes::TRepeats::Unmarked}) {
        SCOPED_TRACE(KeyStrokes::Name(how));
        TSaveDialog save(nullptr);
        save.Filter = "Текстовые файлы (*.txt)|*.txt";
        save.DefaultExt = "txt";
        save.FileName = (QDir::tempPath() + "/zorvat-held-key.txt").toStdString();
        // Kept outside the callback, because the dialog can be looked at only while Execute() is
        // running.
        bool openAfterRepeats = false;
        // Fires within the loop of Execute(), when Running() has a dialog to give.
        QTimer::singleShot(0, [&] {
            QFileDialog* dialog = save.Running();
            ASSERT_NE(dialog, nullptr);
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                KeyStrokes::Held(dialog, key, how);
                // The real release ends the held key, so the next key starts afresh and the last
                // Esc counts as a new stroke.
                KeyStrokes::Up(dialog, key);
            }
            openAfterRepeats = dialog->isVisible();
            KeyStrokes::Stroke(dialog, Qt::Key_Escape);
            // Should the stroke leave the dialog open, this ends it; otherwise Execute() would
            // wait for ever.
            if (dialog->isVisible())
                dialog->reject();
        });
        EXPECT_FALSE(save.Execute());
        EXPECT_TRUE(openAfterRepeats);
    }
}

// The click handler runs when a check from the program changes the state, not when it repeats it:
// true, true, false gives two clicks.
TEST_F(FormsTest, ProgrammaticChecksRunTheClickHandler)
{
    QWidget parent;
    TCheckBox box("Стандартный &адаптер", &parent);
    int boxClicks = 0;
    box.OnClick = [&](QObject*) { ++boxClicks; };
    box.SetChecked(true);
    box.SetChecked(true);
    box.SetChecked(false);
    EXPECT_EQ(boxClicks, 2);

    TRadioButton a("BOSCH MP7.0H", &parent), b("BOSCH M1.5.4", &parent);
    int aClicks = 0, bClicks = 0;
    a.OnClick = [&](QObject*) { ++aClicks; };
    b.OnClick = [&](QObject*) { ++bClicks; };
    a.SetChecked(true);
    // Both buttons share a parent and so form a group. Checking b takes the mark off a without
    // running a's handler, which stays at one call.
    b.SetChecked(true);
    EXPECT_FALSE(a.Checked());
    EXPECT_EQ(aClicks, 1);
    EXPECT_EQ(bClicks, 1);
    // A group may be left with none selected.
    b.SetChecked(false);
    // Qt by itself refuses to uncheck the checked button of an exclusive group, so
    // SetChecked(false) has to get round that. Unlike a check box, a radio button runs no click
    // handler when it loses its mark.
    EXPECT_FALSE(a.Checked());
    EXPECT_FALSE(b.Checked());
    EXPECT_EQ(bClicks, 1);
}

// The handler is asked with the value after wrapping. From 127 a step up asks for -128, not 128,
// and a step down from there asks for 127 again. The last step asks for 126 and is refused, so the
// position stays at 127 although the question was recorded.
TEST_F(FormsTest, UpDownWrapsAndAsksFirst)
{
    TUpDown upDown(nullptr);
    upDown.Min = -128;
    upDown.Max = 127;
    upDown.Wrap = true;
    upDown.SetPosition(127);
    std::vector<int> asked;
    bool allow = true;
    upDown.OnChangingEx = [&](QObject*, bool& allowChange, int newValue, int) {
        asked.push_back(newValue);
        allowChange = allow;
    };
    upDown.Step(+1);
    EXPECT_EQ(upDown.Position(), -128);
    upDown.Step(-1);
    EXPECT_EQ(upDown.Position(), 127);
    allow = false;
    upDown.Step(-1);
    EXPECT_EQ(upDown.Position(), 127);
    EXPECT_EQ(asked, (std::vector<int>{-128, 127, 126}));
}

// Zero and negative intervals are both raised to 1, and a new timer stays off until it is enabled.
TEST_F(FormsTest, TimerIntervalIsAtLeastOneMillisecond)
{
    TTimer timer(nullptr);
    EXPECT_FALSE(timer.Enabled());
    timer.SetInterval(0);
    EXPECT_EQ(timer.Interval(), 1);
    timer.SetInterval(-5);
    EXPECT_EQ(timer.Interval(), 1);
    timer.SetInterval(300);
    EXPECT_EQ(timer.Interval(), 300);
}

TEST_F(FormsTest, TimerFailureIsShownNotThrown)
{
    TTimer timer(nullptr);
    int ticks = 0;
    timer.OnTimer = [&](QObject*) {
        ++ticks;
        // Switched off before the throw, the timer ticks once in the 50 ms of the loop. If it ran
        // on at 1 ms, each tick would add another box.
        timer.SetEnabled(false);
        throw Exception("Ошибка записи в порт.");
    };
    timer.SetInterval(1);
    timer.SetEnabled(true);
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ticks, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, "Ошибка записи в порт.");
}

// A width set by the program is a design size that is scaled to the font in use. The same 40 is
// set under a 6 pixel and a 20 pixel font, and only the column on screen may differ.
TEST_F(FormsTest, GridColumnsGrowWithAWiderFont)
{
    TStringGrid grid(nullptr);
    grid.SetColCount(2);
    QFont narrow = grid.font();
    narrow.setPixelSize(6);
    grid.setFont(narrow);
    grid.SetColWidths(0, 40);
    const int designed = grid.columnWidth(0);
    QFont wide = grid.font();
    wide.setPixelSize(20);
    grid.setFont(wide);
    // Set once more after the change of font, so that the width is worked out with the new one.
    grid.SetColWidths(0, 40);
    EXPECT_GT(grid.columnWidth(0), designed);
    // The program reads back the width it set.
    EXPECT_EQ(grid.ColWidths(0), 40);
    EXPECT_GE(grid.columnWidth(0), QFontMetrics(wide).horizontalAdvance("P0102"));
}

using TextFits::CellFits;
using TextFits::HeaderFits;

TEST_F(FormsTest, GridColumnsGrowToTheirTextsWhileThereIsRoomToTheRight)
{
    TStringGrid grid(nullptr);
    grid.resize(400, 200);
    grid.SetColCount(2);
    grid.SetRowCount(3);
    grid.show();
    // Lets the shown grid settle, so that the viewport has its real width before anything is
    // measured against it.
    QCoreApplication::processEvents();
    grid.SetColWidths(0, 60);
    grid.SetColWidths(1, 60);
    const int designed0 = grid.columnWidth(0);
    const int designed1 = grid.columnWidth(1);
    // The most that column 0 can take without pushing column 1 out of sight. Worked out at each
    // call, since both the grid and column 1 change size during the test.
    auto room = [&] { return grid.viewport()->width() - grid.columnWidth(1); };

    // Texts that fit keep the widths set.
    grid.SetCells(0, 1, "ab");
    EXPECT_EQ(grid.columnWidth(0), designed0);
    // A header that does not fit grows its column.
    const QString stored = QStringLiteral("Сохраненная");
    // Checks the test's own ground: if the header fitted at the width set, the growth below would
    // prove nothing.
    ASSERT_FALSE(HeaderFits(grid, 1, stored));
    grid.SetCells(1, 0, stored.toStdString());
    EXPECT_TRUE(HeaderFits(grid, 1, stored));
    EXPECT_GT(grid.columnWidth(1), designed1);
    EXPECT_EQ(grid.columnWidth(0), designed0);
    // So does a cell, as far as the grid has room.
    const QString name = QStringLiteral("Датчик детонации");
    grid.SetCells(0, 2, name.toStdString());
    EXPECT_TRUE(CellFits(grid, 0, name));
    EXPECT_LE(grid.columnWidth(0), room());
    const QString longName = QStringLiteral("Управление реле вентилятора системы охлаждения, вентилятор 2");
    grid.SetCells(0, 2, longName.toStdString());
    // This text is too long even for all the room there is. The column then takes exactly that
    // room and stops, and column 1 keeps the width its header needs.
    ASSERT_FALSE(CellFits(grid, 0, longName));
    EXPECT_EQ(grid.columnWidth(0), room());
    EXPECT_TRUE(HeaderFits(grid, 1, stored));
    // A wider grid gives it the room; a narrow one takes it back, never below the width set.
    grid.resize(1000, 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(CellFits(grid, 0, longName));
    EXPECT_LT(grid.columnWidth(0), room());
    // With the grid only as wide as both set widths together, frame included, no room is left over
    // for growth. Column 0 falls back to its set width and goes no lower, even if the columns then
    // don't fit.
    grid.resize(designed0 + designed1, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(0), designed0);
    // The program reads back what it set.
    EXPECT_EQ(grid.ColWidths(0), 60);
    EXPECT_EQ(grid.ColWidths(1), 60);
    // A column the user sized by hand keeps that width.
    grid.horizontalHeader()->resizeSection(0, designed0 + 5);
    // The long text is still in the cell, so a column without a width set by hand would grow to it
    // here, as it did at this size before.
    grid.resize(1000, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(0), designed0 + 5);
    // Until the program lays the columns out anew.
    grid.SetColWidths(0, 60);
    grid.SetCells(0, 2, longName.toStdString());
    EXPECT_TRUE(CellFits(grid, 0, longName));
}

TEST_F(FormsTest, WithoutQtsTranslationQtKeepsItsEnglish)
{
    EXPECT_FALSE(Application->LoadQtTranslation("xx"));
    QLineEdit edit;
    // Qt hands the menu over to the caller, so the test has to delete it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    // Qt puts the shortcut after a tab in the same text. The words and the key names both stay
    // English when no translation was loaded.
    EXPECT_EQ(menu->actions().front()->text().toStdString(), "&Undo\tCtrl+Z");
}

// The widths given to the bar, 40 and 50, are the least its panels can have. Fitting takes the
// longest of the texts a panel may show, so that it doesn't jump about as they change.
TEST_F(FormsTest, StatusPanelGrowsToItsLongestTextButNeverShrinks)
{
    TStatusBar bar(nullptr, {40, 50});
    bar.FitPanel(0, {"ab"});
    EXPECT_EQ(bar.PanelWidth(0), 40);
    const std::string longest = "Определение типа ЭБУ ...";
    bar.FitPanel(0, {"ab", longest, "Соединение"});
    // Measures the text in the bar's font, without the panel's own surroundings. The panel has to
    // be wider than this, not just equal.
    QLabel probe(QString::fromStdString(longest));
    probe.setFont(bar.font());
    EXPECT_GT(bar.PanelWidth(0), probe.sizeHint().width());
    bar.SetPanelText(0, longest);
    bar.resize(400, 20);
    bar.show();
    QCoreApplication::processEvents();
    // Qt lists children in the order they were created, so the front one is panel 0.
    QLabel* panel = bar.findChildren<QLabel*>().front();
    EXPECT_EQ(panel->width(), bar.PanelWidth(0));
    EXPECT_LE(panel->sizeHint().width(), panel->width());
    EXPECT_EQ(bar.PanelWidth(1), 50);
}

// A dialog placed by hand at its given sizes, as the program's are: a caption with a value
// beside it, and a button below that keeps to the middle of the box.
struct HandPlacedDialog {
    // Stands first because the controls below take it as their parent while they are being
    // initialised. It owns them and deletes them, hence the plain pointers.
    TDialog dialog{nullptr};
    TLabel* caption = new TLabel("", &dialog);
    TLabel* value = new TLabel("", &dialog);
    TButton* button = new TButton("ОК", &dialog);

    HandPlacedDialog()
    {
        // The numbers depend on one another. The caption ends at 8 + 60 = 68, and 2 more gives the
        // value's x of 70. The value ends at 120, which leaves 80 to the right edge, and the
        // button's middle is at 60 + 40 = 100, half of 200.
        dialog.SetClientSize(200, 100);
        caption->setGeometry(8, 8, 60, 16);
        value->setGeometry(70, 8, 50, 16);
        button->setGeometry(60, 68, 80, 25);
        FollowGrowth(button, Qt::AlignHCenter | Qt::AlignBottom);
    }
    // The order matters: the value can be placed only once the caption has its final width, and
    // the dialog can be sized only once the value has its own. CaptionLimit caps the caption's
    // growth; INT_MAX means no cap.
    void Fit(const std::string& Caption, const std::string& Value, int CaptionLimit = INT_MAX)
    {
        caption->SetCaption(Caption);
        value->SetCaption(Value);
        FitWidth(caption, {Caption}, CaptionLimit);
        FitBeside(value, caption, 2);
        FitWidth(value, {Value});
        dialog.FitClientSize();
    }
};

TEST_F(FormsTest, AWindowPlacedByHandGrowsToItsTextsNeverBelowItsGivenSize)
{
    const std::string wide = "Желаемое количество шагов";
    struct Case {
        const char* name;
        std::string caption, value;
        int captionLimit;
    } cases[] = {
        {"texts that fit", "ab", "1", INT_MAX},
        {"a long caption", wide, "1", INT_MAX},
        {"a long value", "ab", wide, INT_MAX},
        {"a caption held by its limit", wide, "1", 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandPlacedDialog d;
        d.Fit(c.caption, c.value, c.captionLimit);
        // Each control keeps its given place and size, grown to its text; the value stays
        // beside the caption.
        EXPECT_EQ(d.caption->pos(), QPoint(8, 8));
        // Traced for the limit of 90, with "1" fitting in its 50: the caption ends at 98, the
        // value moves to 100 and ends at 150, the box becomes 150 + 80 = 230 wide, and the button
        // moves by half of the extra 30, from 60 to 75.
        EXPECT_EQ(d.caption->width(), c.captionLimit < INT_MAX ? c.captionLimit : std::max(60, TextWidth(d.caption, {c.caption})));
        EXPECT_EQ(d.value->x(), std::max(70, d.caption->x() + d.caption->width() + 2));
        EXPECT_EQ(d.value->width(), std::max(50, TextWidth(d.value, {c.value})));
        // A caption held by its limit may be cut off, so nothing is asked about its text being
        // whole.
        if (c.captionLimit == INT_MAX) {
            EXPECT_TRUE(TextFits::ShowsWhole(d.caption, QString::fromStdString(c.caption)));
            EXPECT_TRUE(TextFits::ShowsWhole(d.value, QString::fromStdString(c.value)));
        }
        // The box keeps the value's given distance to its right edge; the button keeps to the
        // middle.
        const int width = std::max(200, d.value->x() + d.value->width() + 80);
        EXPECT_EQ(d.dialog.size(), QSize(width, 100));
        // Equal limits mean that the user can't resize the dialog.
        EXPECT_EQ(d.dialog.minimumSize(), d.dialog.maximumSize());
        EXPECT_EQ(d.button->geometry(), QRect(60 + (width - 200) / 2, 68, 80, 25));
        // Fitting again changes nothing.
        d.Fit(c.caption, c.value, c.captionLimit);
        // Fitting has to start from the given geometry, not from the present one; otherwise a
        // second call would add the same growth again.
        EXPECT_EQ(d.dialog.width(), width);
        EXPECT_EQ(d.button->x(), 60 + (width - 200) / 2);
    }
}

TEST_F(FormsTest, AWrappedLabelGrowsInHeightAndWhatFollowsMovesDown)
{
    HandPlacedDialog d;
    d.caption->setWordWrap(true);
    const std::string lines = "Контроллер не отвечает более 10 секунд.\nПрервать процесс?";
    d.caption->SetCaption(lines);
    FitWidth(d.caption, {lines});
    d.dialog.FitClientSize();
    EXPECT_GE(d.caption->height(), d.caption->heightForWidth(d.caption->width()));
    EXPECT_GT(d.caption->height(), 16);
    // The text has a line break of its own. Each of its lines must fit in the width without being
    // wrapped further.
    for (const QString& line : d.caption->text().split(QLatin1Char('\n')))
        EXPECT_TRUE(TextFits::ShowsWhole(d.caption, line)) << line.toStdString();
    // All growth is counted from the given 200 by 100. Were the caption to grow from 16 to 32
    // high, the dialog would become 116 high and the button would move from 68 to 84, keeping its
    // distance to the bottom edge.
    const QSize growth = d.dialog.size() - QSize(200, 100);
    EXPECT_EQ(growth.height(), d.caption->height() - 16);
    EXPECT_EQ(d.button->pos(), QPoint(60 + growth.width() / 2, 68 + growth.height()));
}

TEST_F(FormsTest, ALaidOutDialogGrowsToItsLayoutNeverBelowItsGivenSize)
{
    // The short text lets the given size decide, the long one the layout's. expandedTo() below
    // takes the larger of the two for width and height separately.
    for (const std::string& text : {std::string("ab"), std::string("Устанавливать связь автоматически")}) {
        SCOPED_TRACE(text);
        TDialog dialog(nullptr);
        dialog.SetClientSize(120, 40);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new TLabel(text, &dialog));
        dialog.FitClientSize();
        EXPECT_EQ(dialog.size(), QSize(120, 40).expandedTo(layout->minimumSize()));
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    }
}

TEST_F(FormsTest, GridShownTakesNewColumnsAndDropsThem)
{
    // The first header, or a scroll bar that comes or goes, resizes the grid in the middle of
    // the change of its column count.
    TStringGrid grid(nullptr);
    grid.resize(200, 100);
    grid.show();
    QCoreApplication::processEvents();
    grid.SetColCount(3);
    // Gives the last column a width and then drops that column, so a resize during the change
    // meets a width whose column is going.
    grid.SetColWidths(2, 60);
    grid.SetColCount(1);
    grid.SetColCount(4);
    EXPECT_EQ(grid.ColCount(), 4);
}

// Cells are addressed by column first, then row, and row 0 is the header. RowCount() includes it
// while Qt's rowCount() doesn't, so cell (0, 1) here is Qt's row 0.
TEST_F(FormsTest, GridCountsTheHeaderRow)
{
    TStringGrid grid(nullptr);
    grid.SetColCount(3);
    grid.SetRowCount(2);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.rowCount(), 1);
    grid.SetCells(0, 0, "Параметр");
    grid.SetCells(1, 0, "Значение");
    grid.SetCells(0, 1, "Обороты");
    grid.SetObjects(0, 1, 42);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text().toStdString(), "Параметр");
    EXPECT_EQ(grid.Cells(0, 0), "Параметр");
    EXPECT_EQ(grid.Cells(0, 1), "Обороты");
    EXPECT_EQ(grid.Objects(0, 1), 42);
    EXPECT_EQ(grid.Objects(1, 1), 0);  // none kept
    // The kind of a kept number tells one layout's values from another's.
    EXPECT_EQ(grid.ObjectKind(0, 1), 0);
    // The fourth argument is the kind. Left out, as above, it is 0; writing again replaces the
    // kind and keeps the number.
    grid.SetObjects(0, 1, 42, 2);
    EXPECT_EQ(grid.Objects(0, 1), 42);
    EXPECT_EQ(grid.ObjectKind(0, 1), 2);
    // Outside the grid: empty, and writes change nothing.
    EXPECT_EQ(grid.Cells(5, 1), "");
    EXPECT_EQ(grid.Cells(0, 7), "");
    EXPECT_EQ(grid.Objects(0, 7), 0);
    grid.SetCells(0, 7, "x");
    EXPECT_EQ(grid.RowCount(), 2);
    // Header only.
    grid.SetRowCount(1);
    EXPECT_EQ(grid.RowCount(), 1);
    // With the header alone there is no row to select, yet Row() still gives 1. Code that uses it
    // as an index then gets empty text from Cells(), not an error.
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Cells(0, 1), "");
    grid.SetRowCount(0);
    // The header can't be removed: a count of 0 is raised to 1.
    EXPECT_EQ(grid.RowCount(), 1);
    // Growing keeps what was there.
    grid.SetRowCount(3);
    grid.SetCells(2, 2, "об/мин");
    // Dropping a column loses its contents for good. Cell (2, 2) comes back empty when the column
    // returns, while column 0 keeps its header.
    grid.SetColCount(2);
    grid.SetColCount(3);
    EXPECT_EQ(grid.Cells(0, 0), "Параметр");
    EXPECT_EQ(grid.Cells(2, 2), "");
    grid.Tag = 4;
    EXPECT_EQ(grid.Tag, 4);
}

TEST_F(FormsTest, GridSelectCellComesBeforeTheMove)
{
    TStringGrid grid(nullptr);
    grid.SetColCount(2);
    grid.SetRowCount(5);
    EXPECT_EQ(grid.Row(), 1);
    struct Move {
        int fromCol, fromRow, toCol, toRow;
    };
    std::vector<Move> moves;
    bool allow = true;
    grid.OnSelectCell = [&](QObject*, int col, int row, bool& canSelect) {
        // Col() and Row() still give the old place while the handler is being asked, which is what
        // the program relies on to save the row it is leaving.
        moves.push_back({grid.Col(), grid.Row(), col, row});
        canSelect = allow;
    };
    grid.SetRow(3);
    EXPECT_EQ(grid.Row(), 3);
    grid.SetCol(1);  // the other cell of the same row
    allow = false;
    // Refused, but asked all the same: the list gets its third move while the row stays at 3.
    grid.SetRow(4);
    EXPECT_EQ(grid.Row(), 3);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].fromRow, 1);
    EXPECT_EQ(moves[0].toRow, 3);
    EXPECT_EQ(moves[1].fromCol, 0);
    EXPECT_EQ(moves[1].toCol, 1);
    EXPECT_EQ(moves[1].toRow, 3);
    EXPECT_EQ(moves[2].toRow, 4);
    // Shrinking below the selected row moves the selection into the grid.
    grid.SetRowCount(2);
    // The handler still refuses moves at this point, but row 3 no longer exists. The selection
    // goes to row 1, the last one left.
    EXPECT_EQ(grid.Row(), 1);
}

TEST_F(FormsTest, MessageBoxesGoThroughTheSeamWithTheTitle)
{
    answer = idNo;
    EXPECT_EQ(MessageBox("Очистить?", TMsgIcon::Warning, TMsgButtons::YesNo), idNo);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Caption, "Программа диагностики");
    EXPECT_EQ(shown[0].Text, "Очистить?");
    EXPECT_EQ(shown[0].Icon, TMsgIcon::Warning);
    EXPECT_EQ(shown[0].Buttons, TMsgButtons::YesNo);
    // A pair in either order, \n\r or \r\n, is one line break, and so is a lone \r. Replacing each
    // character by itself would give empty lines in between.
    EXPECT_EQ(DisplayText("строка 1\n\rстрока 2\r\nстрока 3\rконец"), "строка 1\nстрока 2\nстрока 3\nконец");
}

TEST_F(FormsTest, RealMessageBoxShowsPlainText)
{
    SetMessageAnswer(nullptr);
    std::string caption;
    // Starts with a value other than the expected one, so the test fails if the callback never
    // reads the box.
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    // The box runs its own loop, and the timer fires inside it. Everything is read before the
    // click, since the box can't be relied on after it closes.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle().toStdString();
        format = box->textFormat();
        text = box->text();
        box->buttons().front()->click();
    });
    EXPECT_EQ(MessageBox("<b>VIN</b>\n\rXTA", TMsgIcon::Information), idOK);
    EXPECT_EQ(caption, "Программа диагностики");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(text.toStdString(), "<b>VIN</b>\nXTA");
}

TEST_F(FormsTest, LabelsNeverReadMarkup)
{
    // Qt's default format guesses from the text and would show this as italics without its tags.
    TLabel label("<i>IOname</i>", nullptr);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.Caption(), "<i>IOname</i>");
}

TEST_F(FormsTest, IdleHandlerRunsWhenTheLoopWaits)
{
    int calls = 0;
    Application->SetOnIdle([&](QObject* sender, bool& done) {
        // There is no sender for idle calls, and done is already true on entry, so a handler that
        // doesn't touch it asks for no further calls.
        EXPECT_EQ(sender, nullptr);
        EXPECT_TRUE(done);
        ++calls;
    });
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GT(calls, 0);
    int before = calls;
    // Can also be called directly and then runs the handler exactly once, without an event loop.
    Application->DoIdle();
    EXPECT_EQ(calls, before + 1);
}

// The handler throws, its failure opens a box, and the box's answer calls DoIdle() again. That
// inner call has to return without running the handler, or each failure would open the next box
// without end.
TEST_F(FormsTest, IdleHandlerIsNotReenteredByItsOwnMessageBox)
{
    int calls = 0;
    SetMessageAnswer([&](const TMessage&) {
        Application->DoIdle();  // what the nested loop of a real box would do
        return idOK;
    });
    Application->SetOnIdle([&](QObject*, bool&) {
        ++calls;
        throw Exception("Сбой");
    });
    Application->DoIdle();
    EXPECT_EQ(calls, 1);
}

}  // namespace
