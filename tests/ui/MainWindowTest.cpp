// The main window's make-up: the action list, the menus, the tool bar, the images, short-cuts
// and the menu help, against the window's design.
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "platform/Registry.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/Help.h"
#include "tests/ui/ProgramFixture.h"
#include "ui/Images.h"

namespace {

// One row of the design for one action. Empty text stands for no category, short-cut or hint.
struct TExpectedAction {
    const char* Name;
    const char* Category;
    const char* Caption;
    // In portable notation, such as "Ctrl+F2"; the test turns it into a key sequence before
    // comparing.
    const char* ShortCut;
    // The number of the help topic, which is also the name of its page: 100 opens 100.html.
    int HelpContext;
    const char* Hint;
    // Index into the program's pictures, with -1 for none. An index at or past Images::Count is
    // kept in the action but has no picture to draw.
    int ImageIndex;
};

// The rows stand in the order in which the form registers its actions, and the test compares them
// by position. A new action needs its row at the same place, or all rows after it fail. Texts are
// compared character for character.
const TExpectedAction expectedActions[] = {
    {"StartCommunication", "", "Установить связь", "", 100, "Установить связь", -1},
    {"TesterPresent", "", "TesterPresent", "", 0, "", -1},
    {"StopCommunication", "", "Завершить диагностику", "Ctrl+F2", 126, "Завершает сеанс диагностики", 11},
    {"ReadECUIdentification", "", "Параметры контроллера", "F3", 102, "Параметры контроллера", 3},
    {"ECUReset", "", "Сброс контроллера", "Ctrl+Alt+R", 107, "Сброс контроллера", 6},
    {"clearDiagnosticInformation", "", "Очистить коды", "Ctrl+F7", 104, "Очистить коды неисправностей", 1},
    {"readDTCByStatus", "", "Коды неисправностей", "F7", 103, "Коды неисправностей", 2},
    {"GetDTCodes", "", "GetDTCodes", "", 0, "", -1},
    {"ReadDataByLocalID", "", "ReadDataByLocalID", "", 0, "", -1},
    {"InquireEngineParams", "", "Параметры двигателя", "F9", 105, "Опрос параметров двигателя", 4},
    {"IdleRegTest", "Tests", "Регулятор холостого хода", "Ctrl+I", 115, "Тест регулятора холостого хода", -1},
    {"IdleRegTestResult", "Tests", "IdleRegTestResult", "", 0, "", -1},
    {"Injector1test", "Tests", "Форсунка 1", "Ctrl+1", 109, "Выключить форсунку цилиндра №1", -1},
    {"Injector2test", "Tests", "Форсунка 2", "Ctrl+2", 109, "Выключить форсунку цилиндра №2", -1},
    {"Injector3test", "Tests", "Форсунка 3", "Ctrl+3", 109, "Выключить форсунку цилиндра №3", -1},
    {"Injector4test", "Tests", "Форсунка 4", "Ctrl+4", 109, "Выключить форсунку цилиндра №4", -1},
    {"AdapterTest", "", "Проверка адаптера", "", 119, "Проверка адаптера", -1},
    {"showAbout", "", "О программе ...", "", 0, "О программе", -1},
    {"ShowOptions", "", "Настройка ...", "", 120, "Настройка программы", -1},
    {"ClearLearning", "", "Очистить рультаты самообучения..", "", 108, "Очистить параметры коррекции самообучением", -1},
    {"Ignition14", "Tests", "Катушка зажигания 1-4", "Alt+1", 113, "Тест катушки зажигания 1-4 цилидров", -1},
    {"Ignition23", "Tests", "Катушка зажигания 2-3", "Alt+3", 113, "Тест катушки зажигания 2-3 цилидров", -1},
    {"BattaryVoltage", "ADC", "Напряжение бортовой сети", "", 0, "Напряжение бортовой сети", -1},
    {"EngineTemperature", "ADC", "Датчик температуры ОЖ", "", 0, "Датчик температуры ОЖ", -1},
    {"AirMass", "ADC", "Датчик массового расхода воздуха", "", 0, "Датчик массового расхода воздуха", -1},
    {"ThrottlePosition", "ADC", "Датчик положения дроссельной заслонки", "", 0, "Датчик положения дроссельной заслонки", -1},
    {"LambdaSensor", "ADC", "Датчик кислорода до катализатора", "", 0, "Датчик кислорода", -1},
    {"LambdaSensorAfterCat", "ADC", "Датчик кислорода после катализатора", "", 0, "", -1},
    {"KnockControl", "ADC", "Датчик детонации", "", 0, "Датчик детонации", -1},
    {"InquireADC", "", "Каналы АЦП", "F8", 106, "Каналы АЦП", 5},
    {"EngineSpeedTest", "Tests", "Управление оборотами ...", "", 116, "Управление частотой вращения двигателя", -1},
    {"SetIdleSpeed", "Tests", "Установить", "", 0, "", -1},
    {"GetIdleSpeed", "Tests", "GetIdleSpeed", "", 0, "", -1},
    {"AbortConnection", "", "Прервать", "Esc", 0, "", -1},
    {"Read154ADC", "", "Read154ADC", "", 0, "", -1},
    {"FuelPumpRelay", "Tests", "Реле бензонасоса", "", 134, "Тест реле бензонасоса", -1},
    {"CoolingSytemFanRelay", "Tests", "Вентилятор радиатора", "", 133, "Тест вентилятора системы охлаждения", -1},
    {"AirConditionRelay", "Tests", "Кондиционер", "", 131, "Тест реле кондиционенра", -1},
    {"MalfunctionIndicationLamp", "Tests", "Контрольная лампа", "", 135, "Тест контрольной лампы", -1},
    {"CanisterPurgeValve", "Tests", "Клапан адсорбера", "", 132, "Тест клапана продувки адсорбера", -1},
    {"ECUDetect", "", "Определить тип ЭБУ", "", 127, "Определение типа контроллера", -1},
    {"WriteDataByLocalID", "", "Записать данные в ЭБУ...", "", 128, "", -1},
    {"StateOn", "", "Включить", "", 0, "", -1},
    {"StateOff", "", "Выключить", "", 0, "", -1},
    {"ReportCurrentState", "", "ReportCurrentState", "", 0, "", -1},
    {"COTrimming", "", "Регулироовка СО ...", "", 129, "", -1},
    {"SetIdleRegPos", "Tests", "Установить", "", 0, "", -1},
    {"IdleMotorControl", "Tests", "Управление РХХ ...", "", 117, "Управление регулятором ХХ", -1},
    {"ReadCurrentDTCodes", "", "Текущие неисправности", "Shift+F7", 130, "Текущие неисправности", -1},
    {"ConditionDTC", "", "Дополнително ...", "F4", 1031, "Дополнительная информация о коде неисправности", -1},
    {"Connection", "", "Установить связь", "F2", 100, "Установить связь", 0},
    {"DiagnosticCard", "", "Диагностическая карта", "Ctrl+F1", 304, "", -1},
    {"SaveDataLinesToFile", "", "Сохранить результаты ...", "", 308, "", -1},
    {"HelpContents", "", "Оглавление", "", 0, "Оглавление справки", 7},
    {"WaitForConnect", "", "Подождать", "", 0, "", -1},
    {"GetCurrentDTC", "", "GetCurrentDTC", "", 0, "", -1},
    {"AirTemperatureSensor", "ADC", "Датчик температуры воздуха", "", 0, "", -1},
    {"AcselerationSensor", "ADC", "Датчик неровности дороги", "", 0, "", -1},
    {"LSensorHeatingUpstream", "ADC", "Нагревательный элемент ДК до катализатора", "", 0, "", -1},
    {"LSensorHeatingDownstream", "ADC", "Нагревательный элемент ДК после катализатора", "", 0, "", -1},
    {"RelayCoolingFan2", "Tests", "Вентилятор радиатора №2", "", 1332, "Вентилятор радиатора №2", -1},
    {"EGRValve", "Tests", "Клапан EGR", "", 140, "Клапан EGR", -1},
    {"StartRecording", "Recording", "Запись результатов", "", 141, "Начать запись результатов", -1},
    {"StopRecording", "Recording", "Остановить запись", "", 142, "Останавливает запись результатов", -1},
};

// Names of a menu's items: actions by name, separators as "-", submenus as ">" and their name.
std::vector<std::string> Items(const QMenu* menu)
{
    std::vector<std::string> items;
    for (QAction* a : menu->actions()) {
        // Separators are told apart first, as they have no name worth listing. N18 is the
        // exception: the idle handler shows and hides it, so its place in the menu matters.
        if (a->isSeparator())
            items.push_back(a->objectName() == "N18" ? "-N18" : "-");
        else if (a->menu())
            items.push_back(">" + a->menu()->objectName().toStdString());
        else
            items.push_back(a->objectName().toStdString());
    }
    return items;
}

using MainWindowTest = ProgramTest;

// Checks the state before any idle call: all actions are enabled and visible, although the idle
// handler will soon disable or hide some of them.
TEST_F(MainWindowTest, ActionListAsDesigned)
{
    Start();
    const auto& actions = Form()->Actions.Actions();
    // Stops the test if the lengths differ, because the loop reads expectedActions with the index
    // of the form's list.
    ASSERT_EQ(actions.size(), std::size(expectedActions));
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Forms::TAction* a = actions[i];
        const TExpectedAction& e = expectedActions[i];
        SCOPED_TRACE(e.Name);
        EXPECT_EQ(a->Name(), e.Name);
        EXPECT_EQ(a->Category, e.Category);
        EXPECT_EQ(a->Caption(), e.Caption);
        // Compared as key sequences, so the way the text is written plays no part.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromUtf8(e.ShortCut)));
        EXPECT_EQ(a->HelpContext, e.HelpContext);
        EXPECT_EQ(a->Hint, e.Hint);
        EXPECT_EQ(a->ImageIndex, e.ImageIndex);
        // Only the eight pictures of the lists exist: index 11 draws nothing.
        EXPECT_EQ(a->icon().isNull(), e.ImageIndex < 0 || e.ImageIndex >= Images::Count);
        EXPECT_TRUE(a->Enabled());
        EXPECT_TRUE(a->Visible());
        // Without a handler the action would look usable and do nothing.
        EXPECT_TRUE(static_cast<bool>(a->OnExecute));
    }
    // Text that can't be parsed would give the same empty sequence on both sides of the check
    // above, so three short-cuts are also read back as text.
    EXPECT_EQ(Form()->Connection->shortcut().toString(QKeySequence::PortableText), "F2");
    EXPECT_EQ(Form()->Ignition14->shortcut().toString(QKeySequence::PortableText), "Alt+1");
    EXPECT_EQ(Form()->Ignition23->shortcut().toString(QKeySequence::PortableText), "Alt+3");
}

// Menus are compared as lists of names, so both a missing item and a changed order fail. Actions
// that appear in none of these lists are reached by a short-cut, a dialog or the timer.
TEST_F(MainWindowTest, MenusInTheirOrder)
{
    Start();
    QList<QAction*> top = Form()->menuBar()->actions();
    ASSERT_EQ(top.size(), 3);
    // The ampersand marks the letter that opens the menu with Alt; it isn't shown as a character.
    EXPECT_EQ(top[0]->text().toStdString(), "&Диагностика");
    EXPECT_EQ(top[1]->text().toStdString(), "&Сервис");
    EXPECT_EQ(top[2]->text().toStdString(), "С&правка");
    // N4, the exit, ends the list. It is a plain menu item and not one of the form's actions, so
    // expectedActions has no row for it.
    EXPECT_EQ(Items(Form()->DiagnosticsMenu),
              (std::vector<std::string>{"Connection", "-", "ReadECUIdentification", "readDTCByStatus", "ConditionDTC",
                                        "ReadCurrentDTCodes", "clearDiagnosticInformation", "InquireEngineParams",
                                        "InquireADC", ">IOTestSubMenu", "-", "ECUReset", "ClearLearning",
                                        "StopCommunication", "-", "N4"}));
    EXPECT_EQ(Form()->IOTestSubMenu->title().toStdString(), "Тест исполнительных механизмов");
    // RelayCoolingFan2 and EGRValve are listed although they are hidden at address 0x10: the list
    // holds all items, whether visible or not.
    EXPECT_EQ(Items(Form()->IOTestSubMenu),
              (std::vector<std::string>{"Ignition14", "Ignition23", "-", "Injector1test", "Injector2test",
                                        "Injector3test", "Injector4test", "-", "AirConditionRelay",
                                        "CanisterPurgeValve", "CoolingSytemFanRelay", "RelayCoolingFan2", "EGRValve",
                                        "FuelPumpRelay", "MalfunctionIndicationLamp", "-N18", "IdleRegTest",
                                        "IdleMotorControl", "EngineSpeedTest"}));
    EXPECT_EQ(Items(Form()->ServiceMenu),
              (std::vector<std::string>{"AdapterTest", "ECUDetect", "WriteDataByLocalID", "COTrimming", "-",
                                        "StartRecording", "StopRecording", "SaveDataLinesToFile", "-",
                                        "ShowOptions"}));
    EXPECT_EQ(Items(Form()->HelpMenu), (std::vector<std::string>{"HelpContents", "DiagnosticCard", "-", "showAbout"}));
    EXPECT_EQ(Form()->N4->text().toStdString(), "Выход");
    // The action itself has help context 0. The topic 306 belongs to its menu item, so the help
    // must ask the menu item and not the action.
    EXPECT_EQ(Forms::MenuHelpContext(Form()->showAbout), 306);
    // The submenu has no topic of its own, which is reported as -1 and not as 0.
    EXPECT_EQ(Forms::MenuHelpContext(Form()->IOTestSubMenu->menuAction()), -1);
    EXPECT_EQ(Items(Form()->DTCPopupMenu), (std::vector<std::string>{"clearDiagnosticInformation", "ConditionDTC"}));
    EXPECT_EQ(Form()->DTCPopupMenu->defaultAction(), Form()->clearDiagnosticInformation);
}

// The menu item and the tool button both hang on the one action, so a change to it must reach both
// without further code.
TEST_F(MainWindowTest, HiddenActionHidesItsMenuItemAndToolButton)
{
    Start();
    // A child widget counts as visible only when its window is shown, so without this the first
    // check could not hold.
    Form()->show();
    // The tool buttons are named after their action with "Button" added.
    QWidget* button = Form()->ToolBar1->findChild<QWidget*>("ReadECUIdentificationButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    Form()->ReadECUIdentification->SetVisible(false);
    QCoreApplication::processEvents();  // the tool bar lays itself out afresh
    EXPECT_FALSE(button->isVisible());
    // The action is the menu item as well, so its own flag answers for the menu.
    EXPECT_FALSE(Form()->ReadECUIdentification->isVisible());
    Form()->ReadECUIdentification->SetVisible(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(button->isVisible());
    Form()->ReadECUIdentification->SetEnabled(false);
    // Unlike hiding, disabling needs no new layout, so it is checked without letting the event
    // loop run.
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(MainWindowTest, ToolBarInItsOrder)
{
    Start();
    std::vector<std::string> names;
    for (QAction* item : Form()->ToolBar1->actions()) {
        // The bar holds items that carry button widgets, so the button has to be fetched first and
        // the real action read from it.
        auto* button = qobject_cast<QToolButton*>(Form()->ToolBar1->widgetForAction(item));
        ASSERT_NE(button, nullptr);
        names.push_back(button->defaultAction()->objectName().toStdString());
        EXPECT_EQ(button->size(), QSize(36, 25));
        EXPECT_TRUE(button->autoRaise());
        // As on every tool bar: the keyboard stays in the grid.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        // Valid because the buttons are given the form's own actions, which derive from QAction.
        auto* action = static_cast<Forms::TAction*>(button->defaultAction());
        EXPECT_EQ(button->toolTip().toStdString(), action->Hint);
        // Grey at rest, coloured under the mouse, the outline while disabled.
        QImage normal = button->icon().pixmap(16, QIcon::Normal).toImage();
        QImage active = button->icon().pixmap(16, QIcon::Active).toImage();
        // The expected picture is converted to the icon's format first, because two images of
        // different formats don't compare as equal even when they look the same.
        EXPECT_EQ(normal, Images::ToGrey(Images::Picture(action->ImageIndex)).convertToFormat(normal.format()));
        EXPECT_EQ(active, Images::Picture(action->ImageIndex).convertToFormat(active.format()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Connection", "ReadECUIdentification", "ECUReset", "readDTCByStatus",
                                               "clearDiagnosticInformation", "InquireEngineParams", "InquireADC",
                                               "HelpContents"}));
}

// The three lists must hold the same pictures at the same indexes, for an action has one
// ImageIndex that serves all of them. The pixels are counted to show what each list does to a
// picture.
TEST_F(MainWindowTest, ImageListsHoldTheSamePicturesThreeWays)
{
    Start();
    for (const Forms::TImageList* list : {&Form()->ColorImages, &Form()->GreyImages, &Form()->DisabledImages})
        ASSERT_EQ(list->Count(), Images::Count);
    for (int i = 0; i < Images::Count; ++i) {
        SCOPED_TRACE(i);
        // One common format for all three, so that colour and alpha are read alike below.
        QImage color = Form()->ColorImages.Image(i).toImage().convertToFormat(QImage::Format_ARGB32);
        QImage grey = Form()->GreyImages.Image(i).toImage().convertToFormat(QImage::Format_ARGB32);
        QImage outline = Form()->DisabledImages.Image(i).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(color.size(), QSize(16, 16));
        int coloured = 0, opaque = 0, greyOpaque = 0, outlined = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                QRgb c = color.pixel(x, y), g = grey.pixel(x, y);
                // Faint pixels at the edge are left out, and the grey picture is measured with the
                // same limit, so the two counts can be compared.
                if (qAlpha(c) > 110) {
                    ++opaque;
                    // The comparison adds 1 for a pixel whose red, green and blue are not all
                    // equal, that is one with real colour.
                    coloured += qRed(c) != qGreen(c) || qGreen(c) != qBlue(c);
                }
                // Checked for all 256 pixels, the transparent ones included.
                EXPECT_TRUE(qRed(g) == qGreen(g) && qGreen(g) == qBlue(g));
                greyOpaque += qAlpha(g) > 110;
                // Any alpha above 0 counts here, a wider limit than the 110 used for the other two
                // lists.
                outlined += qAlpha(outline.pixel(x, y)) > 0;
            }
        // An empty or nearly empty picture would pass several of the other checks, so at least 41
        // of the 256 pixels must be covered.
        EXPECT_GT(opaque, 40);
        EXPECT_GT(coloured, 0);
        // Turning a picture grey may change its colours but not its shape.
        EXPECT_EQ(greyOpaque, opaque);
        EXPECT_GT(outlined, 10);
        // The outline has to leave part of the picture out, or it would be a filled copy.
        EXPECT_LT(outlined, opaque);
    }
    // 11 is the index StopCommunication carries; asking for it must give an empty image and not
    // fail.
    EXPECT_TRUE(Form()->ColorImages.Image(11).isNull());
    EXPECT_FALSE(Form()->windowIcon().isNull());
}

TEST_F(MainWindowTest, LayoutAsDesigned)
{
    Start();
    EXPECT_EQ(Form()->size(), QSize(558, 366));
    EXPECT_EQ(Form()->minimumSize(), QSize(370, 260));
    EXPECT_EQ(Form()->centralWidget(), Form()->DataGrid);
    EXPECT_EQ(Form()->DataGrid->ColCount(), 3);
    EXPECT_EQ(Form()->DataGrid->RowCount(), 2);
    EXPECT_EQ(Form()->DataGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(Form()->StatusBar->PanelCount(), 2);
    EXPECT_EQ(Form()->InquireTimer->Interval(), 300);  // 200 raised at address 0x10
    // No polling before a connection has been asked for.
    EXPECT_FALSE(Form()->InquireTimer->Enabled());
    EXPECT_EQ(Form()->SaveDialog->DefaultExt, "txt");
    EXPECT_EQ(Form()->SaveDialog->Filter, "Текстовые файлы (*.txt)|*.txt|Все файлы|*.*");
    EXPECT_EQ(Form()->SaveDialog->FilterIndex, 1);
    // The filter is stored as text and pattern in pairs, divided by bars, while Qt wants the
    // pattern in brackets. The pattern "*.*" becomes "*", which also covers names without a dot.
    EXPECT_EQ(Form()->SaveDialog->NameFilters(),
              (QStringList{QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*)")}));
}

// The texts have different lengths and the font depends on the machine, so the panel is measured
// against each text instead of against a fixed width.
TEST_F(MainWindowTest, FirstPanelShowsEveryConnectionStateWhole)
{
    Start();
    const Forms::TStatusBar* bar = Form()->StatusBar;
    // Designed 140 and 50 wide; the first grows where this machine's font needs more room.
    EXPECT_GE(bar->PanelWidth(0), 140);
    EXPECT_EQ(bar->PanelWidth(1), 50);
    // The third state is neither connected nor detecting; together with the running timer it gives
    // the text shown while connecting.
    const struct {
        bool connected, detecting;
    } states[] = {{true, false}, {false, true}, {false, false}};
    for (const auto& s : states) {
        Form()->FConnected = s.connected;
        Form()->FDetecting = s.detecting;
        // With the timer stopped the third state would count as idle and leave the panel empty.
        Form()->InquireTimer->SetEnabled(true);
        bool done = true;
        // Called directly, so that this one pass sets the panel's text before it is measured.
        Form()->ApplicationIdle(nullptr, done);
        SCOPED_TRACE(bar->PanelText(0));
        ASSERT_FALSE(bar->PanelText(0).empty());
        QLabel* panel = nullptr;
        // The panel's label is looked up by the text it shows, which is why an empty text has to
        // be ruled out beforehand.
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (label->text().toStdString() == bar->PanelText(0))
                panel = label;
        ASSERT_NE(panel, nullptr);
        // sizeHint is the width the text needs in the current font; a wider hint would mean a text
        // cut off on the screen.
        EXPECT_LE(panel->sizeHint().width(), bar->PanelWidth(0));
    }
    // Left running, the timer could fire with the state made up above.
    Form()->InquireTimer->SetEnabled(false);
}

// Sends real key presses to the shown window. Handlers are replaced by counters, so a test learns
// which action a key reaches without any request going to an ECU.
class ShortCutTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
        Form()->show();
        // Qt delivers window short-cuts only in the active window, so showing it is not enough.
        // Activation may take a while, hence the wait, and if it fails the test body doesn't run.
        QApplication::setActiveWindow(Form());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form()));
    }
    // From here on the action no longer does its work; running it only raises its number in
    // counts.
    void Count(Forms::TAction* action)
    {
        // Indexing creates the entry with 0. The address stays good when more actions are added,
        // since a std::map doesn't move its elements; a container that does would leave the
        // handlers with dangling pointers.
        int* runs = &counts[action];
        action->OnExecute = [runs](Forms::TAction*) { ++*runs; };
    }
    std::map<Forms::TAction*, int> counts;
};

TEST_F(ShortCutTest, TheKeyboardStartsInTheGridAndTheArrowsChooseARow)
{
    PlugECU(Sim::TVariant::M154);
    Connect();
    // The grid stays hidden until the idle handler sees the connection, so this pass has to come
    // before the focus is checked.
    Forms::Application->DoIdle();
    ASSERT_TRUE(Form()->DataGrid->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Form()->DataGrid);
    ASSERT_TRUE(Form()->InquireEngineParams->Execute());
    // Makes sure there is a row below the current one for the Down key to move to.
    ASSERT_GT(Form()->DataGrid->RowCount(), 3);
    const int row = Form()->DataGrid->Row();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(Form()->DataGrid->Row(), row + 1);
    // Lost and found again, the session gives the grid the keyboard once more.
    Form()->ResetSession();
    // This pass sees the lost session and hides the grid, so the focus really has to be given back
    // after the next connection.
    Forms::Application->DoIdle();
    Connect();
    Forms::Application->DoIdle();
    EXPECT_EQ(QApplication::focusWidget(), Form()->DataGrid);
}

// The second half is needed as well: with the action enabled the same key counts 1, which shows
// that the 0 before came from the disabled state and not from a key that got lost.
TEST_F(ShortCutTest, F2DoesNothingWhileConnectionIsDisabled)
{
    Count(Form()->Connection);
    Form()->Connection->SetEnabled(false);
    QTest::keyClick(Form(), Qt::Key_F2);
    EXPECT_EQ(counts[Form()->Connection], 0);
    Form()->Connection->SetEnabled(true);
    QTest::keyClick(Form(), Qt::Key_F2);
    EXPECT_EQ(counts[Form()->Connection], 1);
}

// The digit 1 serves two actions that differ only in the modifier: Alt for the ignition coil and
// Ctrl for the injector. The last two checks make sure that one doesn't set off the other.
TEST_F(ShortCutTest, IgnitionTestsOnAlt1AndAlt3)
{
    Count(Form()->Ignition14);
    Count(Form()->Ignition23);
    Count(Form()->Injector1test);
    QTest::keyClick(Form(), Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(counts[Form()->Ignition14], 1);
    EXPECT_EQ(counts[Form()->Ignition23], 0);
    QTest::keyClick(Form(), Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(counts[Form()->Ignition23], 1);
    QTest::keyClick(Form(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(counts[Form()->Injector1test], 1);
    EXPECT_EQ(counts[Form()->Ignition14], 1);
}

// A short-cut works only for an action attached to a visible widget. This one is in no menu and on
// no tool bar, so it must belong to the window itself.
TEST_F(ShortCutTest, EscAbortsWithoutAMenuItem)
{
    Count(Form()->AbortConnection);
    Form()->DataGrid->setFocus();
    // Sent to the grid, which has the keyboard in normal use and must not keep the key for itself.
    QTest::keyClick(Form()->DataGrid, Qt::Key_Escape);
    EXPECT_EQ(counts[Form()->AbortConnection], 1);
}

TEST_F(ShortCutTest, F1OnAMenuItemOpensItsActionsTopic)
{
    QMenu* menu = Form()->DiagnosticsMenu;
    // popup returns at once, so the keys can be sent afterwards; exec would block until the menu
    // closed.
    menu->popup(QPoint(0, 0));
    struct Case {
        QAction* item;
        std::string page;
    } cases[] = {
        {Form()->Connection, "100.html"},
        {Form()->ReadECUIdentification, "102.html"},
        {Form()->ConditionDTC, "1031.html"},
    };
    for (const auto& c : cases) {
        // F1 asks about the highlighted item, so the highlight is moved as the arrow keys would do
        // it.
        menu->setActiveAction(c.item);
        QTest::keyClick(menu, Qt::Key_F1);
        EXPECT_EQ(Help::CurrentPage(), std::string(ZORVAT_HELP_DIR) + "/" + c.page);
    }
    menu->close();
    Form()->HelpMenu->popup(QPoint(0, 0));
    // 306 comes from the menu item, since the action's own help context is 0.
    Form()->HelpMenu->setActiveAction(Form()->showAbout);
    QTest::keyClick(Form()->HelpMenu, Qt::Key_F1);
    EXPECT_EQ(Help::CurrentPage(), std::string(ZORVAT_HELP_DIR) + "/306.html");
    Form()->HelpMenu->close();
}

TEST_F(MainWindowTest, ExitRunsTheCloseSequence)
{
    Start();
    Form()->show();
    // The help is opened first, so that the check below can show that leaving the program closes
    // it too.
    Help::Contents();
    Form()->N4->trigger();
    EXPECT_FALSE(Form()->isVisible());
    EXPECT_FALSE(Help::Viewer()->isVisible());
    // The settings were saved on the way out.
    EXPECT_EQ(Stored().size(), 15u);
    // A save that succeeds says nothing to the user.
    EXPECT_TRUE(messages.empty());
}

// A save that fails at the close is told on the screen however the window is closed: its close
// request, "Выход", or a close that comes while the program is already quitting. The real box,
// not the test's answer: it must show.
TEST_F(MainWindowTest, AFailedSaveIsShownOnTheScreenInEveryWayOfClosing)
{
    enum class TWay { CloseRequest, Exit, WhileQuitting };
    for (TWay way : {TWay::CloseRequest, TWay::Exit, TWay::WhileQuitting}) {
        SCOPED_TRACE(static_cast<int>(way));
        // Each way of closing gets a fresh set of forms, since the round before destroyed them.
        Start();
        // The fixture's prepared answer is removed, so the program has to bring up its real
        // message box.
        Forms::SetMessageAnswer(nullptr);
        Form()->show();
        // Makes the save fail at the moment the stored data would be replaced.
        TRegistry::SetBeforeReplaceHook([] { throw std::runtime_error("disk full"); });
        std::vector<std::string> shown;
        QTimer answer;
        // The box is modal and holds up the code that opened it, so it has to be answered from a
        // timer that runs inside its own event loop. The visibility check keeps a box that was
        // created but never shown from counting.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
                shown.push_back(box->text().toStdString());
                box->accept();
            }
        });
        answer.start(1);
        // Queued with no delay, so the closing begins only once Run below has started the event
        // loop.
        QTimer::singleShot(0, Form(), [this, way] {
            if (way == TWay::Exit) {
                Form()->N4->trigger();
                return;
            }
            // The loop has been told to quit before the close request comes, which is the hard
            // case: the box must still be able to appear and wait for its answer.
            if (way == TWay::WhileQuitting)
                QCoreApplication::exit(0);
            // Goes through the native window, as a close request from the window system would.
            // That window exists only because the form was shown.
            Form()->windowHandle()->close();
        });
        // Comes back once the program has quit, after the box has been answered.
        Forms::Application->Run();
        answer.stop();
        // One box in each of the three ways, neither missing nor repeated, and it names the value
        // that could not be stored.
        EXPECT_EQ(shown, std::vector<std::string>{"Failed to set data for 'WindowState'"});
        EXPECT_FALSE(Form()->isVisible());
        // Removed before the forms are destroyed and the next round starts, or the failure would
        // carry over into them.
        TRegistry::SetBeforeReplaceHook(nullptr);
        DestroyForms();
    }
}

TEST_F(MainWindowTest, HelpContentsShowsTheContents)
{
    Start();
    EXPECT_TRUE(Form()->HelpContents->Execute());
    EXPECT_EQ(Help::CurrentPage(), std::string(ZORVAT_HELP_DIR) + "/index.html");
}

// Three ticks and one run: the first finds an enabled action and executes it, the second finds it
// disabled, and the third finds nothing pending and must cope with the null pointer.
TEST_F(MainWindowTest, TimerTickExecutesThePendingActionWhileEnabled)
{
    Start();
    int runs = 0;
    // The replaced handler counts the runs and checks that the action passes itself as the sender.
    Form()->TesterPresent->OnExecute = [&](Forms::TAction* sender) {
        EXPECT_EQ(sender, Form()->TesterPresent);
        ++runs;
    };
    Form()->FNextAction = Form()->TesterPresent;
    // The tick is called by hand, so the timer doesn't have to run and the number of ticks is
    // exact.
    Form()->InquireTimerTimer(Form()->InquireTimer);
    Form()->TesterPresent->SetEnabled(false);
    Form()->InquireTimerTimer(Form()->InquireTimer);
    Form()->FNextAction = nullptr;
    Form()->InquireTimerTimer(Form()->InquireTimer);
    EXPECT_EQ(runs, 1);
}

}  // namespace
