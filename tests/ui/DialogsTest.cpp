// The eight dialogs as the program creates them: caption, border, size and the components the
// commands address; F1 on the options' controls; Enter right after a dialog opens.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

#include "platform/NumberFormat.h"
#include "platform/forms/Help.h"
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

TEST_F(DialogsTest, CaptionsAndClientAreas)
{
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
        EXPECT_LE(c.dialog->width(), c.size.width() * 5 / 4);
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
    EXPECT_EQ(o->Button1->ModalResult, Forms::mrOk);
    EXPECT_TRUE(o->Button1->isDefault());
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
    EXPECT_EQ(co->UpDown->Min, -128);
    EXPECT_EQ(co->UpDown->Max, 127);
    EXPECT_TRUE(co->UpDown->Wrap);
    EXPECT_EQ(co->COVal->text().toStdString(), "0");
    EXPECT_TRUE(co->COVal->isReadOnly());
    EXPECT_EQ(co->Label1->Caption(), "Текущее значение: ");

    auto* idle = IdleSpeed::IdleForm;
    EXPECT_EQ(idle->IdleSpeedInc->maximum(), 20);
    EXPECT_EQ(idle->IdleSpeed->value(), 850);
    EXPECT_EQ(idle->ChangeAction, nullptr);
    EXPECT_EQ(idle->Button2->text().toStdString(), "Завершить тест");
    EXPECT_EQ(idle->Label3->Caption(), "Количество шагов регулатора ХХ");

    auto* io = IOControlDlg::IOForm;
    EXPECT_EQ(io->IOname->Caption(), "IOname");
    EXPECT_EQ(io->CurrentState->Caption(), "вкл.");
    EXPECT_EQ(io->Button4->text().toStdString(), "Завершить");

    EXPECT_EQ(About::AboutForm->Label7->Caption(), "Версия 1.2.0.1");
    EXPECT_EQ(About::AboutForm->Label2->Caption(), "Доступная память:");
    EXPECT_EQ(MoreDTC::DetailForm->Button1->text().toStdString(), "Закрыть");
    EXPECT_EQ(MoreDTC::DetailForm->CancelButton, MoreDTC::DetailForm->Button1);
    EXPECT_EQ(WaitDlg::WaitForm->Button3->text().toStdString(), "Справка");
    EXPECT_EQ(WaitDlg::WaitForm->CancelButton, nullptr);
}

TEST_F(DialogsTest, EveryValueBoxShowsItsLongestTextWhole)
{
    Start();
    NumberFormat::DecimalSeparator = ".";
    auto* co = CODlg::COForm;
    auto* idle = IdleSpeed::IdleForm;
    auto* options = Options::OptionsForm;
    // A spin edit shows its maximum as the command sets the range.
    auto spin = [](Forms::TSpinEdit* Spin, int Min, int Max) {
        return [=] {
            Spin->setRange(Min, Max);
            Spin->setValue(Max);
        };
    };
    auto label = [](Forms::TLabel* Label, const char* Text) { return [=] { Label->SetCaption(Text); }; };
    struct Case {
        Forms::TDialog* dialog;
        QWidget* box;
        std::function<void()> show;  // puts the text in as the program does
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
    options->PageControl1->setCurrentWidget(options->TabSheet3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        c.dialog->show();
        c.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(TextFits::ShowsWhole(c.box, QString::fromStdString(c.text)))
            << c.box->width();
        c.dialog->hide();
    }
    // The up-down stays beside the new value; the buttons keep their places.
    EXPECT_EQ(co->UpDown->x(), co->COVal->geometry().right() + 1);
    EXPECT_GE(co->UpDown->x(), 149);
    EXPECT_EQ(co->Button1->geometry(), QRect(8, 68, 75, 25));
    EXPECT_EQ(co->Button2->geometry(), QRect(96, 68, 75, 25));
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
    std::vector<std::string> pages;
    // The idle handler enables the line boxes only with the standard adapter ticked.
    o->NormalAdapter->SetChecked(true);
    QTimer::singleShot(0, o, [&] {
        for (const auto& c : cases) {
            o->PageControl1->setCurrentIndex(c.page);
            c.control->setFocus();
            QTest::keyClick(c.control, Qt::Key_F1);
            pages.push_back(Help::CurrentPage());
        }
        o->Button2->click();
    });
    EXPECT_EQ(o->ShowModal(), Forms::mrCancel);
    ASSERT_EQ(pages.size(), std::size(cases));
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i], std::string(ZORVAT_HELP_DIR) + "/" + std::to_string(cases[i].context) + ".html");
}

// Enter (the main key and the keypad's) as the user presses it: to the control that has the focus.
void PressEnter(QWidget* Dialog, Qt::Key Key)
{
    QWidget* target = Dialog->focusWidget() ? Dialog->focusWidget() : Dialog;
    QTest::keyClick(target, Key, Key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
}

using DialogKeysTest = ControlTest;

TEST_F(DialogKeysTest, EnterRightAfterOpeningClicksOnlyANamedDefaultButton)
{
    constexpr int NotAsked = -1;
    struct Case {
        const char* Name;
        Forms::TDialog* Dialog;
        // Opens the dialog the program's way; its modal result where the command gives it.
        std::function<int()> Run;
        bool HasDefault;
    } cases[] = {
        {"I/O control", IOControlDlg::IOForm, [this] { Form()->Injector1test->Execute(); return NotAsked; }, false},
        {"engine speed", IdleSpeed::IdleForm,
         [this] {
             ecu->SetEngineRunning(true);
             Form()->EngineSpeedTest->Execute();
             return NotAsked;
         },
         false},
        {"idle air", IdleSpeed::IdleForm, [this] { Form()->IdleMotorControl->Execute(); return NotAsked; }, false},
        {"trouble-code details", MoreDTC::DetailForm, [] { return MoreDTC::DetailForm->ShowModal(); }, false},
        {"about", About::AboutForm, [] { return About::AboutForm->ShowModal(); }, true},
        {"options", Options::OptionsForm, [] { return Options::OptionsForm->ShowModal(); }, true},
        {"CO trim", CODlg::COForm, [] { return CODlg::COForm->ShowModal(); }, true},
        {"write data", WriteDataDlg::WriteDataForm, [] { return WriteDataDlg::WriteDataForm->ShowModal(); }, true},
    };
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << (key == Qt::Key_Enter ? ", keypad Enter" : ", Enter"));
            Session(Sim::TVariant::M154);
            bool shown = false;
            bool open = false;
            std::vector<Sim::Bytes> sentByEnter;
            WhenShown(c.Dialog, [&] {
                shown = true;
                const std::size_t before = Sent().size();
                PressEnter(c.Dialog, key);
                open = c.Dialog->isVisible();
                const std::vector<Sim::Bytes> sent = Sent();
                sentByEnter.assign(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end());
            });
            const int result = c.Run();
            ASSERT_TRUE(shown);
            if (c.HasDefault) {
                EXPECT_FALSE(open);
                EXPECT_EQ(result, Forms::mrOk);
            } else {
                EXPECT_TRUE(open) << "Enter closed the dialog";
                EXPECT_EQ(sentByEnter, std::vector<Sim::Bytes>{});
                EXPECT_EQ(ecu->Controlled(0x01), nullptr);
            }
        }
    }

    // The wait box, shown without modality while connecting: Enter does not abort connecting.
    Session(Sim::TVariant::M154);
    Form()->ResetSession();
    Forms::Application->DoIdle();
    ASSERT_TRUE(Form()->Connection->Execute());
    Forms::Application->DoIdle();
    ASSERT_TRUE(Form()->AbortConnection->Enabled());
    WaitDlg::WaitForm->Show();
    PressEnter(WaitDlg::WaitForm, Qt::Key_Return);
    EXPECT_TRUE(WaitDlg::WaitForm->isVisible());
    EXPECT_TRUE(Form()->InquireTimer->Enabled());
    EXPECT_EQ(Form()->FNextAction, Form()->StartCommunication);
    WaitDlg::WaitForm->Close();
}

}  // namespace
