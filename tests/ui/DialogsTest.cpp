// The eight dialogs as the program creates them: caption, border, size and the components the
// commands address; F1 on the options' controls; Enter on each focused button, a held key's
// repeats, where the focus starts at each opening and the page the options reopen on.
#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <stdexcept>

#include "platform/NumberFormat.h"
#include "platform/forms/Help.h"
#include "tests/support/KeyStrokes.h"
#include "tests/support/TextFits.h"
#include "tests/ui/ControlFixture.h"
#include "tests/ui/ProgramFixture.h"
#include "ui/About.h"
#include "ui/CODlg.h"
#include "ui/IOControlDlg.h"
#include "ui/IdleSpeed.h"
#include "ui/MoreDTC.h"
#include "ui/Options.h"
#include "ui/WaitDlg.h"
#include "ui/WriteDataDlg.h"

namespace {

using DialogsTest = ProgramTest;

// Drives the program's dialogs with simulated keys and clicks and compares their texts, their
// focus and the requests the ECU receives. The DialogsTest cases look at the forms directly once
// Start has created them. The DialogKeysTest cases pick a TOpening by name, start a Session for it
// and call Open, which runs the test's body inside the modal loop and returns a TOutcome with the
// requests split at the moment the dialog ends. TWhenModal does the same for a window that is not
// known beforehand, such as a message box. The forms keep their state between the cases of one
// test, so cases set up whatever they depend on.
TEST_F(DialogsTest, CaptionsAndClientAreas)
{
    // This fixture does not start the program by itself, as ControlTest does. The table below
    // copies the form pointers, so Start has to come first.
    Start();
    struct Case {
        Forms::TDialog* dialog;
        std::string caption;
        QSize size;
    } cases[] = {
        {About::AboutForm, "О программе", {289, 224}},
        {Options::OptionsForm, "Настройки", {265, 172}},
        {IdleSpeed::IdleForm, "", {307, 176}},
        {WriteDataDlg::WriteDataForm, "Запись параметров идентификации", {316, 176}},
        {IOControlDlg::IOForm, "Прямое управление", {260, 90}},
        {CODlg::COForm, "Регулирвка CO", {181, 99}},
        {WaitDlg::WaitForm, "", {262, 111}},
        {MoreDTC::DetailForm, "Дополнительная информация", {297, 163}},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.dialog, nullptr);
        SCOPED_TRACE(c.dialog->objectName().toStdString());
        EXPECT_EQ(c.dialog->Caption(), c.caption);
        // The designed client area, larger only where this machine's fonts need the room; a
        // fixed dialog border.
        EXPECT_GE(c.dialog->width(), c.size.width());
        EXPECT_GE(c.dialog->height(), c.size.height());
        // The width may grow by a quarter at most: 289 allows up to 361 in integer arithmetic. The
        // height has only the lower bound.
        EXPECT_LE(c.dialog->width(), c.size.width() * 5 / 4);
        // Minimum and maximum both equal to the current size mean the user cannot resize the
        // dialog.
        EXPECT_EQ(c.dialog->minimumSize(), c.dialog->size());
        EXPECT_EQ(c.dialog->maximumSize(), c.dialog->size());
        EXPECT_FALSE(c.dialog->isVisible());
    }
    EXPECT_TRUE(WaitDlg::WaitForm->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(DialogsTest, ComponentsTheCommandsAddress)
{
    Start();
    auto* o = Options::OptionsForm;
    EXPECT_EQ(o->PageControl1->count(), 3);
    EXPECT_EQ(o->PageControl1->tabText(0).toStdString(), "Подключение");
    EXPECT_EQ(o->PageControl1->tabText(1).toStdString(), "Идентификация");
    EXPECT_EQ(o->PageControl1->tabText(2).toStdString(), "Прочие");
    // This holds for a program just started; later openings come up on the page last closed.
    EXPECT_EQ(o->PageControl1->currentWidget(), o->TabSheet1);
    EXPECT_TRUE(o->PortName->isEditable());
    EXPECT_EQ(o->PortName->currentText().toStdString(), "COM1");
    EXPECT_EQ(o->PortName->count(), 4);
    EXPECT_EQ(o->PortName->toolTip().toStdString(), "Имя последоватеного порта");
    EXPECT_EQ(o->NormalAdapter->text().toStdString(), "Стандартный &адаптер");
    EXPECT_EQ(o->RTS->text().toStdString(), "Сигнал &RTS");
    EXPECT_EQ(o->DTR->text().toStdString(), "Сигнал &DTR");
    EXPECT_EQ(o->ECUTypes->title().toStdString(), "Тип контроллера");
    EXPECT_EQ(o->CONorms->title().toStdString(), "Нормы токсичности");
    EXPECT_EQ(o->J5->text().toStdString(), "Январь 5.х");
    EXPECT_EQ(o->InquireInterval->singleStep(), 50);
    EXPECT_EQ(o->InquireInterval->maximum(), 1000);
    EXPECT_EQ(o->AutoConnect->text().toStdString(), "Устанавливать связь автоматически");
    EXPECT_EQ(o->ShowWaitBox->text().toStdString(), "Уведомление об отсутствии связи");
    // ModalResult is the value ShowModal returns once this button has closed the dialog.
    EXPECT_EQ(o->Button1->ModalResult, Forms::mrOk);
    EXPECT_TRUE(o->Button1->isDefault());
    // The cancel button is the one Esc presses.
    EXPECT_EQ(o->CancelButton, o->Button2);

    auto* w = WriteDataDlg::WriteDataForm;
    EXPECT_EQ(w->VIN->maxLength(), 19);
    EXPECT_EQ(w->RepairShopCode->maxLength(), 7);
    EXPECT_EQ(w->BodySN->maxLength(), 7);
    EXPECT_EQ(w->EngineSN->maxLength(), 7);
    EXPECT_EQ(w->Manufactured->maxLength(), 10);
    EXPECT_EQ(w->Label5->Caption(), "Дата выпуска автомобиля");
    EXPECT_EQ(w->OKButton->ModalResult, Forms::mrOk);

    auto* co = CODlg::COForm;
    // The range is that of a signed byte, so each position fits the single data byte of the write
    // request: -1 goes out as 0xFF and -128 as 0x80.
    EXPECT_EQ(co->UpDown->Min, -128);
    EXPECT_EQ(co->UpDown->Max, 127);
    // With Wrap a step up from 127 lands on -128.
    EXPECT_TRUE(co->UpDown->Wrap);
    // The design text differs from the formatted "0.0000" and stays until the position first
    // changes.
    EXPECT_EQ(co->COVal->text().toStdString(), "0");
    EXPECT_TRUE(co->COVal->isReadOnly());
    EXPECT_EQ(co->Label1->Caption(), "Текущее значение: ");

    auto* idle = IdleSpeed::IdleForm;
    EXPECT_EQ(idle->IdleSpeedInc->maximum(), 20);
    EXPECT_EQ(idle->IdleSpeed->value(), 850);
    // The form serves several commands, and none of them has attached its action before the first
    // opening.
    EXPECT_EQ(idle->ChangeAction, nullptr);
    EXPECT_EQ(idle->Button2->text().toStdString(), "Завершить тест");
    EXPECT_EQ(idle->Label3->Caption(), "Количество шагов регулатора ХХ");

    auto* io = IOControlDlg::IOForm;
    // The labels still hold their design texts, because no command has filled them yet.
    EXPECT_EQ(io->IOname->Caption(), "IOname");
    EXPECT_EQ(io->CurrentState->Caption(), "вкл.");
    EXPECT_EQ(io->Button4->text().toStdString(), "Завершить");

    EXPECT_EQ(About::AboutForm->Label7->Caption(), "Версия 1.2.0.1");
    EXPECT_EQ(About::AboutForm->Label2->Caption(), "Доступная память:");
    EXPECT_EQ(MoreDTC::DetailForm->Button1->text().toStdString(), "Закрыть");
    EXPECT_EQ(MoreDTC::DetailForm->CancelButton, MoreDTC::DetailForm->Button1);
    EXPECT_EQ(WaitDlg::WaitForm->Button3->text().toStdString(), "Справка");
    // Without a cancel button Esc has no button to press in the wait box.
    EXPECT_EQ(WaitDlg::WaitForm->CancelButton, nullptr);
}

TEST_F(DialogsTest, EveryValueBoxShowsItsLongestTextWhole)
{
    Start();
    // The expected texts are written with a point, so the separator must not depend on the
    // machine's locale.
    NumberFormat::DecimalSeparator = ".";
    auto* co = CODlg::COForm;
    auto* idle = IdleSpeed::IdleForm;
    auto* options = Options::OptionsForm;
    // A spin edit shows its maximum as the command sets the range.
    auto spin = [](Forms::TSpinEdit* Spin, int Min, int Max) {
        // The returned closure runs later, once its dialog is on screen; it copies the pointer and
        // the limits because the arguments are gone by then.
        return [=] {
            // The range goes first, since a spin box clamps its value to the current range: after
            // the 0 to 255 case, 2000 would be cut to 255.
            Spin->setRange(Min, Max);
            Spin->setValue(Max);
        };
    };
    // Text is kept as a bare pointer, which holds because the callers pass string literals.
    auto label = [](Forms::TLabel* Label, const char* Text) { return [=] { Label->SetCaption(Text); }; };
    struct Case {
        Forms::TDialog* dialog;
        QWidget* box;
        std::function<void()> show;  // puts the text in as the program does
        // The text is spelled out rather than read back from the box, so a wrong format shows too.
        // The new value is the position divided by 256: -128 gives -0.5000 and -127 gives -0.4961.
        // The current value divides by 255, hence -0.5020 for the same byte.
        std::string text;
    } cases[] = {
        {co, co->CurrentCO, label(co->CurrentCO, "-0.5020"), "-0.5020"},
        {co, co->CurrentCO, label(co->CurrentCO, "Нет данных"), "Нет данных"},
        {co, co->COVal, [co] { co->SetUpDownPosition(-128); }, "-0.5000"},
        {co, co->COVal, [co] { co->SetUpDownPosition(-127); }, "-0.4961"},
        {idle, idle->IdleSpeed, spin(idle->IdleSpeed, 500, 2000), "2000"},
        {idle, idle->IdleSpeed, spin(idle->IdleSpeed, 0, 255), "255"},
        {idle, idle->DesiredSpeed, label(idle->DesiredSpeed, "2550"), "2550"},
        {idle, idle->ActualSpeed, label(idle->ActualSpeed, "2550"), "2550"},
        {idle, idle->IdleRegPos, label(idle->IdleRegPos, "255"), "255"},
        {idle, idle->DesiredIdleRegPos, label(idle->DesiredIdleRegPos, "255"), "255"},
        // Until the first poll a value label shows its design text.
        {idle, idle->DesiredSpeed, label(idle->DesiredSpeed, "DesiredSpeed"), "DesiredSpeed"},
        {idle, idle->ActualSpeed, label(idle->ActualSpeed, "ActualSpeed"), "ActualSpeed"},
        {idle, idle->IdleRegPos, label(idle->IdleRegPos, "IdleRegPos"), "IdleRegPos"},
        {options, options->InquireInterval, spin(options->InquireInterval, 1, 1000), "1000"},
        {options, options->InquireInterval, spin(options->InquireInterval, 300, 1000), "1000"},
    };
    // InquireInterval lies on the third page, and a widget on a hidden page is not visible and
    // cannot be judged as shown.
    options->PageControl1->setCurrentWidget(options->TabSheet3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        c.dialog->show();
        // This is the case's own function that puts the text in, not the widget's show.
        c.show();
        // Pending layout and paint events have to be handled before the box is measured.
        QCoreApplication::processEvents();
        EXPECT_TRUE(TextFits::ShowsWhole(c.box, QString::fromStdString(c.text)))
            << c.box->width();
        c.dialog->hide();
    }
    // The up-down stays beside the new value; the buttons keep their places.
    EXPECT_EQ(co->UpDown->x(), co->COVal->geometry().right() + 1);
    EXPECT_GE(co->UpDown->x(), 149);
    // The buttons are compared exactly, although the value boxes above them may widen with the
    // font.
    EXPECT_EQ(co->Button1->geometry(), QRect(8, 68, 75, 25));
    EXPECT_EQ(co->Button2->geometry(), QRect(96, 68, 75, 25));
    // Only the top left corner is pinned, which leaves the box free to grow to the right.
    EXPECT_EQ(co->COVal->geometry().topLeft(), QPoint(112, 32));
    EXPECT_LE(co->UpDown->geometry().right(), co->width());
    EXPECT_LE(co->CurrentCO->geometry().right(), co->width());
}

TEST_F(DialogsTest, F1InTheOptionsOpensTheFocusedControlsTopic)
{
    Start();
    auto* o = Options::OptionsForm;
    struct Case {
        QWidget* control;
        int page;
        int context;
    } cases[] = {
        {o->PortName, 0, 200}, {o->NormalAdapter, 0, 201}, {o->RTS, 0, 202}, {o->DTR, 0, 203},
        {o->InquireInterval, 2, 204}, {o->AutoConnect, 2, 205}, {o->ShowWaitBox, 2, 206},
    };
    // The pages are collected inside the modal loop and compared once the dialog has closed.
    std::vector<std::string> pages;
    // The idle handler enables the line boxes only with the standard adapter ticked.
    o->NormalAdapter->SetChecked(true);
    // ShowModal blocks, so the work is queued beforehand and runs as soon as the dialog's own
    // event loop turns.
    QTimer::singleShot(0, o, [&] {
        for (const auto& c : cases) {
            // A control can take the focus only while its page is the current one.
            o->PageControl1->setCurrentIndex(c.page);
            c.control->setFocus();
            QTest::keyClick(c.control, Qt::Key_F1);
            // The page is noted at once, because the next F1 replaces it.
            pages.push_back(Help::CurrentPage());
        }
        // This click ends the modal loop; without it ShowModal below would not return.
        o->Button2->click();
    });
    EXPECT_EQ(o->ShowModal(), Forms::mrCancel);
    // The loop below indexes the cases by the number of pages, so the two lengths must agree
    // first. The topic number is the file name: PortName with 200 expects 200.html.
    ASSERT_EQ(pages.size(), std::size(cases));
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i], std::string(ZORVAT_HELP_DIR) + "/" + std::to_string(cases[i].context) + ".html");
}

// Enter (the main key and the keypad's) as the user presses it: to the control that has the focus.
void PressEnter(QWidget* Dialog, Qt::Key Key)
{
    // focusWidget is the child that holds the dialog's focus even when the window is not the
    // active one. With no such child the key goes to the dialog itself.
    QWidget* target = Dialog->focusWidget() ? Dialog->focusWidget() : Dialog;
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter with the keypad
    // modifier, so the modifier has to follow the key.
    QTest::keyClick(target, Key, Key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
}

using Sim::Bytes;
// Marks an opening whose command keeps the modal result to itself, so there is nothing to compare.
constexpr int NotAsked = -1;

// Runs Body inside the modal loop of the next dialog or message box that comes up modally.
class TWhenModal : public QObject {
public:
    // The filter sits on the application and so sees the events of windows that do not exist yet,
    // which the ControlTest driver, tied to one known dialog, cannot do.
    explicit TWhenModal(std::function<void(QDialog*)> Body) : body(std::move(Body))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TWhenModal() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    // Watched can be any object, so the cast yields null for most events. A window shown without
    // modality is passed over and leaves the body armed for a later one.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        auto* dialog = qobject_cast<QDialog*>(Watched);
        if (Event->type() == QEvent::Show && dialog && dialog->isModal() && body) {
            // The show event arrives before the window's modal loop runs, so the body is put off
            // by a zero timer until that loop turns. The guarded pointer covers a window destroyed
            // in the meantime.
            QTimer::singleShot(0, dialog, [d = QPointer<QDialog>(dialog), b = std::move(body)] {
                if (d)
                    b(d);
            });
            // A moved-from function has no defined content, so it is cleared explicitly. This
            // disarms the filter, and a second dialog opened from inside the body does not run the
            // body again.
            body = nullptr;
        }
        // The event is only watched and still reaches its receiver.
        return false;
    }

private:
    // Also serves as the armed flag: empty means the body has been handed out.
    std::function<void(QDialog*)> body;
};

// Adds to ControlTest a table of ways to open each dialog and a call that measures one opening. A
// test takes an Opening, calls Session with its variant and norm, and then Open; Run relies on
// that session being in place.
class DialogKeysTest : public ControlTest {
protected:
    // A modal dialog opened the program's way: its session, and the command or call that runs it
    // (giving its modal result where the command does not swallow it).
    struct TOpening {
        const char* Name;
        Forms::TDialog* Dialog;
        // The variant decides which requests a command uses: the engine-speed test addresses 0x42
        // on M154 and 0x70 on MP70H.
        Sim::TVariant Variant;
        std::uint8_t Norm;
        // Returns only after the dialog has closed and the command has finished, so requests sent
        // by then belong to this opening.
        std::function<int(DialogKeysTest&)> Run;
    };

    // Built anew at each call, because the entries copy the form pointers that are current at that
    // moment.
    static std::vector<TOpening> Openings()
    {
        // Takes a pointer to member instead of an action, so the action is looked up in the main
        // form of the fixture that runs it.
        auto command = [](Forms::TAction* Main::TMainForm::*Action) {
            return [Action](DialogKeysTest& t) {
                EXPECT_TRUE((t.Form()->*Action)->Execute());
                return NotAsked;
            };
        };
        auto modal = [](Forms::TDialog* Dialog) { return [Dialog](DialogKeysTest&) { return Dialog->ShowModal(); }; };
        using Main::TMainForm;
        return {
            {"I/O control", IOControlDlg::IOForm, Sim::TVariant::M154, EngineParam::cnEuro2, command(&TMainForm::Injector1test)},
            {"engine speed", IdleSpeed::IdleForm, Sim::TVariant::M154, EngineParam::cnEuro2,
             [](DialogKeysTest& t) {
                 // Session has plugged in a new ECU just before, so the engine is set running
                 // here, ahead of the command.
                 t.ecu->SetEngineRunning(true);
                 EXPECT_TRUE(t.Form()->EngineSpeedTest->Execute());
                 return NotAsked;
             }},
            {"engine speed, track bar", IdleSpeed::IdleForm, Sim::TVariant::MP70H, EngineParam::cnEuro2,
             [](DialogKeysTest& t) {
                 t.ecu->SetEngineRunning(true);
                 EXPECT_TRUE(t.Form()->EngineSpeedTest->Execute());
                 return NotAsked;
             }},
            {"idle air", IdleSpeed::IdleForm, Sim::TVariant::M154, EngineParam::cnEuro2, command(&TMainForm::IdleMotorControl)},
            {"options", Options::OptionsForm, Sim::TVariant::M154, EngineParam::cnEuro2, command(&TMainForm::ShowOptions)},
            {"options, not connected", Options::OptionsForm, Sim::TVariant::M154, EngineParam::cnEuro2,
             [](DialogKeysTest& t) {
                 // The idle pass brings the commands' states up to date with the closed session
                 // before the action is executed.
                 t.Form()->ResetSession();
                 Forms::Application->DoIdle();
                 EXPECT_TRUE(t.Form()->ShowOptions->Execute());
                 return NotAsked;
             }},
            {"CO trim", CODlg::COForm, Sim::TVariant::J5, EngineParam::cnRussia83, command(&TMainForm::COTrimming)},
            {"write data", WriteDataDlg::WriteDataForm, Sim::TVariant::M154, EngineParam::cnEuro2,
             command(&TMainForm::WriteDataByLocalID)},
            {"trouble-code details", MoreDTC::DetailForm, Sim::TVariant::MP70H, EngineParam::cnEuro2, modal(MoreDTC::DetailForm)},
            {"about", About::AboutForm, Sim::TVariant::M154, EngineParam::cnEuro2, modal(About::AboutForm)},
        };
    }

    // The forms are this test's own: a later test has others.
    static TOpening Opening(const char* Name)
    {
        for (const TOpening& o : Openings())
            if (std::string(o.Name) == Name)
                return o;
        // A name that is not in the table stops the test instead of letting it run with no dialog.
        throw std::logic_error(Name);
    }

    // What one opening gave: the requests sent from the key press until the dialog ended, those
    // its command sent after it ended, whether the key closed it, its result.
    struct TOutcome {
        // Stays false when the command never showed the dialog; the other fields then say nothing
        // about the key.
        bool Shown = false;
        QWidget* FocusAtOpening = nullptr;
        std::vector<Bytes> WhileOpen;
        std::vector<Bytes> AfterClose;
        bool Closed = false;
        int Result = NotAsked;
    };

    // Opens the dialog; Body runs inside its modal loop, as the user's hands do.
    TOutcome Open(const TOpening& O, const std::function<void()>& Body)
    {
        // The outcome is filled in two stages: the closure writes the part seen inside the modal
        // loop, the code after Run adds the rest.
        TOutcome out;
        std::size_t pressed = 0;
        // Armed before Run, since the dialog is shown inside it. Capturing locals by reference
        // holds because Run does not return before the modal loop has ended.
        WhenShown(O.Dialog, [&] {
            out.Shown = true;
            out.FocusAtOpening = O.Dialog->focusWidget();
            // Requests the command sent to prepare the dialog, such as the CO trim's 21 01, are
            // counted here and so kept out of WhileOpen.
            pressed = Sent().size();
            Body();
            // Read before the driver closes a dialog that is still open, so true means that Body
            // itself closed it.
            out.Closed = !O.Dialog->isVisible();
            const std::vector<Bytes> sent = Sent();
            out.WhileOpen.assign(sent.begin() + static_cast<std::ptrdiff_t>(pressed), sent.end());
            // Moves the mark to the end of the body; whatever follows is what the command sent
            // after it. With 1 request at opening and 2 at this point, WhileOpen gets the second
            // and AfterClose starts at the third.
            pressed = sent.size();
        });
        const std::size_t before = Sent().size();
        out.Result = O.Run(*this);
        const std::vector<Bytes> sent = Sent();
        // For a dialog that never came up pressed is still 0 and would take in the whole log, so
        // the mark from before Run is used.
        if (out.Shown)
            out.AfterClose.assign(sent.begin() + static_cast<std::ptrdiff_t>(pressed), sent.end());
        else
            out.AfterClose.assign(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end());
        return out;
    }
};

// The expected log where no request may go out.
const std::vector<Bytes> Nothing;

TEST_F(DialogKeysTest, EnterPressesTheFocusedButtonAndOnlyThat)
{
    struct Case {
        const char* Opening;
        const char* Button;
        // A function, since the details and about buttons are looked up only when the case runs.
        std::function<Forms::TButton*()> Focused;
        std::function<void()> Prepare;  // what the user did in the dialog before
        std::vector<Bytes> WhileOpen;
        bool Closes;
        std::optional<std::vector<Bytes>> AfterClose;  // what the command sent once the key closed the dialog
        std::function<void(const TOutcome&)> Check;
    };
    auto* io = IOControlDlg::IOForm;
    auto* idle = IdleSpeed::IdleForm;
    auto* options = Options::OptionsForm;
    auto* co = CODlg::COForm;
    auto* write = WriteDataDlg::WriteDataForm;
    // Makes the two ways out distinguishable: after the OK button the option must be off, after
    // the cancel button it must still be on.
    auto untick = [options] { options->ShowWaitBox->SetChecked(false); };
    // The correction stands at 0, so one step up makes the OK button write 0x01.
    auto step = [co] { co->UpDown->Step(+1); };
    auto type = [write] { write->VIN->setText(QStringLiteral("XTA")); };
    const Case cases[] = {
        {"I/O control", "Включить", [io] { return io->ButtonOn; }, {}, {{0x30, 0x01, 0x06, 0x01}}, false, {}, {}},
        {"I/O control", "Выключить", [io] { return io->ButtonOff; }, {}, {{0x30, 0x01, 0x06, 0x00}}, false, {}, {}},
        {"I/O control", "Завершить", [io] { return io->Button4; }, {}, Nothing, true, std::vector<Bytes>{{0x30, 0x01, 0x00}},
         [this](const TOutcome&) { EXPECT_EQ(ecu->Controlled(0x01), nullptr); }},
        {"idle air", "set", [idle] { return idle->SetButton; }, {}, {{0x30, 0x41, 0x07, 60}}, false, {}, {}},
        {"idle air", "Завершить тест", [idle] { return idle->Button2; }, {}, Nothing, true,
         std::vector<Bytes>{{0x30, 0x41, 0x04}, {0x30, 0x41, 0x00}}, {}},
        {"engine speed", "set", [idle] { return idle->SetButton; }, {}, {{0x30, 0x42, 0x07, 85}}, false, {}, {}},
        {"options", "ОК", [options] { return options->Button1; }, untick, Nothing, true, Nothing,
         [this](const TOutcome&) { EXPECT_FALSE(Form()->FShowWaitBox); }},
        {"options", "Отмена", [options] { return options->Button2; }, untick, Nothing, true, Nothing,
         [this](const TOutcome&) { EXPECT_TRUE(Form()->FShowWaitBox); }},
        {"CO trim", "ОК", [co] { return co->Button1; }, step, Nothing, true,
         std::vector<Bytes>{{0x30, 0x61, 0x08, 0x01}, {0x30, 0x61, 0x00}}, {}},
        {"CO trim", "Отмена", [co] { return co->Button2; }, step, Nothing, true, Nothing, {}},
        {"write data", "ОК", [write] { return write->OKButton; }, type, Nothing, true, std::nullopt,
         [](const TOutcome& o) {
             // The count is asserted before the five entries are indexed. Only service and
             // identifier are compared, in the order sent; the written data is left open.
             ASSERT_EQ(o.AfterClose.size(), 5u);
             const std::uint8_t ids[] = {0x90, 0x98, 0xA1, 0xA2, 0xA3};
             for (std::size_t i = 0; i < 5; ++i)
                 EXPECT_EQ((std::vector<std::uint8_t>{o.AfterClose[i][0], o.AfterClose[i][1]}),
                           (std::vector<std::uint8_t>{0x3B, ids[i]}));
         }},
        {"write data", "Отмена", [write] { return write->Button2; }, type, Nothing, true, Nothing, {}},
        {"trouble-code details", "Закрыть", [] { return MoreDTC::DetailForm->Button1; }, {}, Nothing, true, Nothing,
         [](const TOutcome& o) { EXPECT_EQ(o.Result, Forms::mrCancel); }},
        {"about", "ОК", [] { return About::AboutForm->Button1; }, {}, Nothing, true, Nothing,
         [](const TOutcome& o) { EXPECT_EQ(o.Result, Forms::mrOk); }},
    };
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Opening << ": " << c.Button << (key == Qt::Key_Enter ? ", keypad Enter" : ", Enter"));
            const TOpening o = Opening(c.Opening);
            Session(o.Variant, o.Norm);
            // An earlier case with the OK button leaves this off, and both options cases start
            // from it being on.
            Form()->FShowWaitBox = true;
            const TOutcome out = Open(o, [&] {
                // Calling an empty std::function would throw, and most cases have nothing to
                // prepare.
                if (c.Prepare)
                    c.Prepare();
                Forms::TButton* button = c.Focused();
                button->setFocus();
                // A hidden or disabled button does not take the focus, and the key would then test
                // another control.
                ASSERT_EQ(o.Dialog->focusWidget(), button);
                PressEnter(o.Dialog, key);
            });
            ASSERT_TRUE(out.Shown);
            EXPECT_EQ(out.WhileOpen, c.WhileOpen);
            EXPECT_EQ(out.Closed, c.Closes);
            // After a case that leaves the dialog open the driver closes it, so what the command
            // sends then is no result of the key. An empty optional leaves the comparison to
            // Check.
            if (c.Closes && c.AfterClose) {
                EXPECT_EQ(out.AfterClose, *c.AfterClose);
            }
            if (c.Check)
                c.Check(out);
        }
    }
}

// A held key: the repeats of Enter and Esc press no button, neither the focused one nor the default
// or the cancel one, and the dialog stays as it was, whether Qt marked them as repeats or handed
// them over unmarked (a release and a press with one timestamp, as when the program is busy);
// the next fresh Enter, after a real release, does as ever.
TEST_F(DialogKeysTest, AKeysRepeatsPressNoButton)
{
    auto* io = IOControlDlg::IOForm;
    auto* options = Options::OptionsForm;
    auto* co = CODlg::COForm;
    auto* write = WriteDataDlg::WriteDataForm;
    struct Case {
        const char* Opening;
        // A fixed pointer will do here, as the forms stay the same for the whole test.
        QWidget* Focused;  // nullptr: where the opening puts the focus
        std::vector<Bytes> FreshEnter;  // what the fresh Enter sent while the dialog was open
        bool Closes;
    } cases[] = {
        {"options", nullptr, Nothing, true},  // the page's tab
        {"options", options->Button1, Nothing, true},
        {"options, not connected", options->PortName, Nothing, true},  // an editable combo box
        {"CO trim", nullptr, Nothing, true},  // the up-down
        {"CO trim", co->Button1, Nothing, true},
        {"write data", nullptr, Nothing, true},  // the VIN
        {"write data", write->OKButton, Nothing, true},
        {"about", nullptr, Nothing, true},  // its default button
        {"trouble-code details", nullptr, Nothing, true},  // "Закрыть"
        {"I/O control", nullptr, Nothing, true},  // "Завершить"
        {"I/O control", io->ButtonOn, {{0x30, 0x01, 0x06, 0x01}}, false},
        {"I/O control", io->ButtonOff, {{0x30, 0x01, 0x06, 0x00}}, false},
        {"idle air", nullptr, Nothing, true},  // "Завершить тест"
    };
    for (KeyStrokes::TRepeats how : {KeyStrokes::TRepeats::Marked, KeyStrokes::TRepeats::Unmarked}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Opening << (c.Focused ? ", the focus moved" : "") << ", "
                                            << KeyStrokes::Name(how));
            const TOpening o = Opening(c.Opening);
            Session(o.Variant, o.Norm);
            // Starts as false, so a body that stops early at its assertion fails the expectation
            // below.
            bool openAfterRepeats = false;
            std::size_t sentByRepeats = 0;
            const TOutcome out = Open(o, [&] {
                if (c.Focused) {
                    c.Focused->setFocus();
                    ASSERT_EQ(o.Dialog->focusWidget(), c.Focused);
                }
                // Counted inside the body, after the opening's own requests, so the difference
                // holds just what the repeats caused.
                const std::size_t before = Sent().size();
                for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                    // Held delivers repeats without a first press, as if the key had gone down
                    // before the dialog opened.
                    KeyStrokes::Held(o.Dialog, key, how);
                    // Each key is let go before the next one; the last release is also what makes
                    // the Enter below a fresh press.
                    KeyStrokes::Up(o.Dialog, key);
                }
                openAfterRepeats = o.Dialog->isVisible();
                sentByRepeats = Sent().size() - before;
                // A dialog that the repeats had closed gets no further key; the expectation below
                // reports that case.
                if (openAfterRepeats)
                    KeyStrokes::Stroke(o.Dialog, Qt::Key_Return);
            });
            ASSERT_TRUE(out.Shown);
            EXPECT_TRUE(openAfterRepeats);
            EXPECT_EQ(sentByRepeats, 0u);
            // The repeats sent nothing, so the whole list must come from the one fresh Enter.
            EXPECT_EQ(out.WhileOpen, c.FreshEnter);
            EXPECT_EQ(out.Closed, c.Closes);
        }
    }
}

// Space held on a button clicks it once, however the repeats come: an output is switched once,
// a check box ticked once.
TEST_F(DialogKeysTest, AHeldSpaceClicksTheFocusedButtonOnce)
{
    auto* io = IOControlDlg::IOForm;
    auto* options = Options::OptionsForm;
    struct Case {
        const char* Opening;
        QAbstractButton* Focused;
        std::vector<Bytes> Sent;
        // Counted instead of reading the final state, because an even number of clicks would leave
        // the box as it was and go unnoticed.
        int Toggles;  // of the focused check box
    } cases[] = {
        {"I/O control", io->ButtonOn, {{0x30, 0x01, 0x06, 0x01}}, 0},
        {"I/O control", io->ButtonOff, {{0x30, 0x01, 0x06, 0x00}}, 0},
        {"options", options->AutoConnect, Nothing, 1},
    };
    for (KeyStrokes::TRepeats how : {KeyStrokes::TRepeats::Marked, KeyStrokes::TRepeats::Unmarked}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Opening << ", " << c.Focused->text().toStdString() << ", "
                                            << KeyStrokes::Name(how));
            const TOpening o = Opening(c.Opening);
            Session(o.Variant, o.Norm);
            int toggles = 0;
            const TOutcome out = Open(o, [&] {
                // The check box is on the third page and cannot take the focus while another page
                // is current.
                if (c.Focused == options->AutoConnect)
                    options->PageControl1->setCurrentWidget(options->TabSheet3);
                c.Focused->setFocus();
                ASSERT_EQ(o.Dialog->focusWidget(), c.Focused);
                // The connection is kept so that it can be ended below: the closure refers to a
                // local counter, while the button lives on after this case.
                const QMetaObject::Connection counted =
                    QObject::connect(c.Focused, &QAbstractButton::toggled, [&] { ++toggles; });
                // A Qt button clicks when Space is released. Unmarked repeats come as a release
                // and a press, so if each one counted, 5 repeats and the final release would make
                // 6 clicks instead of 1.
                KeyStrokes::Down(o.Dialog, Qt::Key_Space);
                KeyStrokes::Held(o.Dialog, Qt::Key_Space, how, 5);
                KeyStrokes::Up(o.Dialog, Qt::Key_Space);
                QObject::disconnect(counted);
                // Space on these buttons must not end the dialog either.
                EXPECT_TRUE(o.Dialog->isVisible());
            });
            ASSERT_TRUE(out.Shown);
            EXPECT_EQ(out.WhileOpen, c.Sent);
            EXPECT_EQ(toggles, c.Toggles);
        }
    }
}

// Enter held on a menu item: its press opens the dialog or the box, and the keyboard's repeats
// that follow, marked or not, answer nothing there, however long it took to come up; once the key
// is let go, a fresh Enter answers it as ever.
TEST_F(DialogKeysTest, AHeldEnterOnAMenuItemAnswersNothingInWhatItOpens)
{
    using Main::TMainForm;
    using Sim::TVariant;
    struct Case {
        const char* Item;
        // Pointer to member, resolved on the main form when the case runs.
        Forms::TAction* TMainForm::*Action;
        TVariant Variant;
        std::uint8_t Norm;
        // The adapter test is run without a session; for it the connection made by Session is
        // dropped again.
        bool Connected;
        bool EngineRunning;
        // The fresh Enter's requests, until the command ended: each begins with these bytes.
        std::vector<Bytes> FreshEnter;
    };
    const Case cases[] = {
        {"write data", &TMainForm::WriteDataByLocalID, TVariant::M154, EngineParam::cnEuro2, true, false,
         {{0x3B, 0x90}, {0x3B, 0x98}, {0x3B, 0xA1}, {0x3B, 0xA2}, {0x3B, 0xA3}}},
        {"CO trim", &TMainForm::COTrimming, TVariant::J5, EngineParam::cnRussia83, true, false,
         {{0x30, 0x61, 0x08}, {0x30, 0x61, 0x00}}},
        {"clearing of self-learnt values", &TMainForm::ClearLearning, TVariant::MP70H, EngineParam::cnEuro2, true, false,
         {{0x11, 0x90}, {0x81}, {0x83}, {0x1A, 0x80}}},
        {"ECU reset, engine running", &TMainForm::ECUReset, TVariant::M154, EngineParam::cnEuro2, true, true, Nothing},
        {"options at 0x10", &TMainForm::ShowOptions, TVariant::M154, EngineParam::cnEuro2, true, false, Nothing},
        {"options at 0x11", &TMainForm::ShowOptions, TVariant::MP70H, EngineParam::cnEuro2, true, false, Nothing},
        {"injector 1", &TMainForm::Injector1test, TVariant::M154, EngineParam::cnEuro2, true, false, {{0x30, 0x01, 0x00}}},
        {"idle air", &TMainForm::IdleMotorControl, TVariant::M154, EngineParam::cnEuro2, true, false,
         {{0x30, 0x41, 0x04}, {0x30, 0x41, 0x00}}},
        {"about", &TMainForm::showAbout, TVariant::M154, EngineParam::cnEuro2, true, false, Nothing},
        {"adapter test", &TMainForm::AdapterTest, TVariant::M154, EngineParam::cnEuro2, false, false, Nothing},
    };
    for (KeyStrokes::TRepeats how : {KeyStrokes::TRepeats::Marked, KeyStrokes::TRepeats::Unmarked}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Item << ", " << KeyStrokes::Name(how));
            // The engine state belongs to the ECU that Session has just plugged in, so it is set
            // on the returned reference.
            Session(c.Variant, c.Norm).SetEngineRunning(c.EngineRunning);
            if (!c.Connected) {
                Form()->ResetSession();
                Forms::Application->DoIdle();
            }
            // With no prepared answer a command's question comes up as a real box that the keys
            // can reach.
            Forms::SetMessageAnswer(nullptr);
            Forms::TAction* action = Form()->*c.Action;
            // A disabled item would ignore Enter, and the test would wait for a window that does
            // not come.
            ASSERT_TRUE(action->isEnabled());
            QMenu* menu = nullptr;
            // The menu is found by its content, so the test does not depend on where an item is
            // placed.
            for (QMenu* m : Form()->findChildren<QMenu*>())
                if (m->actions().contains(action))
                    menu = m;
            ASSERT_NE(menu, nullptr);

            bool shown = false;
            bool openAfterRepeats = false;
            std::size_t sentByRepeats = 0;
            bool closedByFreshEnter = false;
            std::size_t beforeFresh = 0;
            // Installed before the key press, because the press does not return until the opened
            // window has closed. The closure writes its findings to the locals above.
            TWhenModal whenModal([&](QDialog* window) {
                shown = true;
                const std::size_t before = Sent().size();
                // The repeats come first, while the key that chose the menu item still counts as
                // down.
                KeyStrokes::Held(window, Qt::Key_Return, how);
                // Besides staying open, the window must still be the topmost modal one: the
                // repeats may not have raised another box above it.
                openAfterRepeats = window->isVisible() && QApplication::activeModalWidget() == window;
                sentByRepeats = Sent().size() - before;
                KeyStrokes::Up(window, Qt::Key_Return);
                // Marked just before the fresh key, so the requests compared later include those
                // the command sends after the window has closed.
                beforeFresh = Sent().size();
                KeyStrokes::Stroke(window, Qt::Key_Return);
                closedByFreshEnter = !window->isVisible();
                // Ends the modal loop even when Enter had no effect, so a failure is reported
                // instead of hanging the run.
                if (!closedByFreshEnter)
                    window->reject();
            });
            // popup returns at once, unlike exec, which leaves the test free to send the key
            // itself.
            menu->popup(QPoint(0, 0));
            menu->setActiveAction(action);
            // Only the press is sent here; the release follows inside the opened window, as with a
            // key that is held. The call comes back when the command is done.
            KeyStrokes::Down(menu, Qt::Key_Return);
            ASSERT_TRUE(shown);
            // Choosing the item must have closed the menu.
            EXPECT_FALSE(menu->isVisible());
            EXPECT_TRUE(openAfterRepeats);
            EXPECT_EQ(sentByRepeats, 0u);
            EXPECT_TRUE(closedByFreshEnter);
            const std::vector<Bytes> sent = Sent();
            const std::vector<Bytes> fresh(sent.begin() + static_cast<std::ptrdiff_t>(beforeFresh), sent.end());
            // The lengths are asserted first, as the loop indexes both lists.
            ASSERT_EQ(fresh.size(), c.FreshEnter.size()) << testing::PrintToString(fresh);
            // Only the leading bytes are compared: a request that starts with 3B 90 matches
            // whatever data follows. Taking the smaller length keeps a request shorter than
            // expected from being read past its end; it then fails as unequal.
            for (std::size_t i = 0; i < fresh.size(); ++i)
                EXPECT_EQ(Bytes(fresh[i].begin(), fresh[i].begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                       fresh[i].size(), c.FreshEnter[i].size()))),
                          c.FreshEnter[i]);
        }
    }
}

// The wait box, shown without modality while connecting: its buttons answer Enter when focused.
TEST_F(DialogKeysTest, TheWaitBoxsFocusedButtonAnswersEnter)
{
    auto* wait = WaitDlg::WaitForm;
    struct Case {
        Forms::TButton* Button;
        // Read from the main form's timer, which runs on while the program is still trying to
        // connect.
        bool StillConnecting;
        bool BoxShown;
        std::string HelpPage;
    } cases[] = {
        {wait->Button1, false, false, ""},  // "Прервать"
        {wait->Button2, true, false, ""},   // "Подождать"
        {wait->Button3, true, true, std::string(ZORVAT_HELP_DIR) + "/101.html"},  // "Справка"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button->text().toStdString());
        Session(Sim::TVariant::M154);
        // The wait box belongs to connecting, so the session is dropped and a new connection
        // started; the idle passes update the commands in between.
        Form()->ResetSession();
        Forms::Application->DoIdle();
        ASSERT_TRUE(Form()->Connection->Execute());
        Forms::Application->DoIdle();
        // A help window left by an earlier case would otherwise count as opened by this button.
        Help::Quit();
        // Show returns at once, so the key can be sent directly, without a hook into a modal loop.
        wait->Show();
        c.Button->setFocus();
        ASSERT_EQ(wait->focusWidget(), c.Button);
        PressEnter(wait, Qt::Key_Return);
        EXPECT_EQ(Form()->InquireTimer->Enabled(), c.StillConnecting);
        EXPECT_EQ(wait->isVisible(), c.BoxShown);
        // The viewer may not exist, so it is tested before its visibility; no visible viewer
        // counts as an empty page name.
        EXPECT_EQ(Help::Viewer() && Help::Viewer()->isVisible() ? Help::CurrentPage() : "", c.HelpPage);
        // The help button leaves the box open, and the next case needs it closed.
        wait->Close();
    }
}

// Every opening starts the focus on the same harmless place, wherever the last one left it, and
// Enter right then gives the named default or the focused finishing button, never an output.
TEST_F(DialogKeysTest, EveryOpeningStartsTheFocusOnAHarmlessPlace)
{
    auto* io = IOControlDlg::IOForm;
    auto* idle = IdleSpeed::IdleForm;
    auto* options = Options::OptionsForm;
    auto* co = CODlg::COForm;
    auto* write = WriteDataDlg::WriteDataForm;
    auto* details = MoreDTC::DetailForm;
    auto* about = About::AboutForm;
    struct Case {
        const char* Opening;
        QWidget* Harmless;
        // A function, because one case has to turn to the third page before its control can take
        // the focus.
        std::function<QWidget*()> LeftOn;  // where the user leaves the focus at the opening before
        int Result;       // Enter right after opening: the dialog's result, where the call gives it
        // An empty optional leaves the requests unchecked, as for the write dialog. The CO trim
        // writes 0x00 here, because Enter confirms the untouched position.
        std::optional<std::vector<Bytes>> AfterClose;
    } cases[] = {
        {"I/O control", io->Button4, [io] { return io->ButtonOn; }, NotAsked, std::vector<Bytes>{{0x30, 0x01, 0x00}}},
        {"engine speed", idle->Button2, [idle] { return idle->SetButton; }, NotAsked,
         std::vector<Bytes>{{0x30, 0x42, 0x04}, {0x30, 0x42, 0x00}}},
        {"engine speed, track bar", idle->Button2, [idle] { return idle->IdleSpeedInc; }, NotAsked,
         std::vector<Bytes>{{0x30, 0x70, 0x04}, {0x30, 0x70, 0x00}}},
        {"idle air", idle->Button2, [idle] { return idle->SetButton; }, NotAsked,
         std::vector<Bytes>{{0x30, 0x41, 0x04}, {0x30, 0x41, 0x00}}},
        {"options", options->PageControl1->tabBar(), [options] { return options->Button2; }, NotAsked, Nothing},
        {"options, not connected", options->PageControl1->tabBar(),
         [options] {
             options->PageControl1->setCurrentWidget(options->TabSheet3);
             return options->InquireInterval;
         },
         NotAsked, Nothing},
        {"CO trim", co->UpDown, [co] { return co->Button1; }, NotAsked,
         std::vector<Bytes>{{0x30, 0x61, 0x08, 0x00}, {0x30, 0x61, 0x00}}},
        {"write data", write->VIN, [write] { return write->OKButton; }, NotAsked, std::nullopt},
        {"trouble-code details", details->Button1, [details] { return details->InfoBox; }, Forms::mrCancel, Nothing},
        {"about", about->Button1, [about] { return about->Button1; }, Forms::mrOk, Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Opening);
        const TOpening o = Opening(c.Opening);
        // The first opening shows the starting focus, the second moves it away and closes with
        // Esc, and the third proves that the move left no trace.
        for (int opening = 1; opening <= 3; ++opening) {
            SCOPED_TRACE(testing::Message() << "opening " << opening);
            Session(o.Variant, o.Norm);
            const bool leave = opening == 2;
            const TOutcome out = Open(o, [&] {
                if (leave) {
                    QWidget* left = c.LeftOn();
                    left->setFocus();
                    ASSERT_EQ(o.Dialog->focusWidget(), left);
                    // Esc closes the dialog without pressing the control the focus was left on,
                    // which may be one that switches an output.
                    QTest::keyClick(left, Qt::Key_Escape);
                } else {
                    PressEnter(o.Dialog, Qt::Key_Return);
                }
            });
            ASSERT_TRUE(out.Shown);
            // Checked at all three openings, while the checks after the next condition apply to
            // the first and third, where Enter was pressed.
            EXPECT_EQ(out.FocusAtOpening, c.Harmless);
            if (leave)
                continue;
            EXPECT_TRUE(out.Closed);
            EXPECT_EQ(out.WhileOpen, Nothing);
            // No control of 0x01 may remain, neither from this Enter nor from a hand-back that did
            // not take effect.
            EXPECT_EQ(ecu->Controlled(0x01), nullptr);
            if (c.Result != NotAsked) {
                EXPECT_EQ(out.Result, c.Result);
            }
            if (c.AfterClose) {
                EXPECT_EQ(out.AfterClose, *c.AfterClose);
            }
        }
    }
}

// The options live for the whole run: an opening shows the page the last one was closed on,
// however it was closed, with the focus on that page's tab, and Enter there sends nothing.
TEST_F(DialogKeysTest, TheOptionsReopenOnThePageTheyWereClosedOn)
{
    auto* options = Options::OptionsForm;
    // The tab bar takes the focus at opening, so it serves both as the place to click and as the
    // focus to expect.
    QTabBar* tabs = options->PageControl1->tabBar();
    // The Esc and Enter entries send their key to whatever has the focus, which after the click on
    // a tab is a place that is no button.
    const std::pair<const char*, std::function<void()>> closings[] = {
        {"ОК", [options] { options->Button1->click(); }},
        {"Esc", [options] { QTest::keyClick(options->focusWidget(), Qt::Key_Escape); }},
        {"Enter", [options] { PressEnter(options, Qt::Key_Return); }},
    };
    for (const char* name : {"options", "options, not connected"}) {
        const TOpening o = Opening(name);
        for (const auto& [closing, close] : closings) {
            // Starting at 2 and counting down makes each page differ from the one shown before,
            // also when the next closing starts again at 2 after 0. An opening that fell back to
            // the first page would be caught at once.
            for (const int page : {2, 1, 0}) {
                SCOPED_TRACE(testing::Message() << name << ", closed with " << closing << " on page " << page);
                Session(o.Variant, o.Norm);
                // The user picks the page by its tab.
                ASSERT_TRUE(Open(o, [&] {
                                // The click goes to the middle of the tab's rectangle in the bar's
                                // own coordinates.
                                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
                                ASSERT_EQ(tabs->currentIndex(), page);
                                close();
                            }).Closed);
                // No page has the index -1, so an opening that never ran its body cannot pass.
                int shown = -1;
                const TOutcome out = Open(o, [&] {
                    // Read before Enter, while the dialog is as the opening left it.
                    shown = tabs->currentIndex();
                    PressEnter(options, Qt::Key_Return);
                });
                EXPECT_EQ(shown, page);
                EXPECT_EQ(out.FocusAtOpening, tabs);
                EXPECT_TRUE(out.Closed);
                EXPECT_EQ(out.WhileOpen, Nothing);
                // Confirming the options unchanged must not send a request even in a live session.
                EXPECT_EQ(out.AfterClose, Nothing);
            }
        }
    }
}

// The wait box opens on "Прервать", each time.
TEST_F(DialogKeysTest, TheWaitBoxOpensOnItsFirstButton)
{
    auto* wait = WaitDlg::WaitForm;
    Session(Sim::TVariant::M154);
    // The box is opened here in the state it is meant for: not connected, with a connection
    // attempt under way.
    Form()->ResetSession();
    Forms::Application->DoIdle();
    ASSERT_TRUE(Form()->Connection->Execute());
    Forms::Application->DoIdle();
    // The second round is the real check: the first one ends with the focus on another button.
    for (int opening = 1; opening <= 2; ++opening) {
        wait->Show();
        EXPECT_EQ(wait->focusWidget(), wait->Button1);
        // Closing from the help button would carry the focus over to the next opening if Show did
        // not set it again.
        wait->Button3->setFocus();
        wait->Close();
    }
}

}  // namespace
