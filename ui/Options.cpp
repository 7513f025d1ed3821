#include "ui/Options.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "model/EngineParam.h"
#include "ui/Main.h"

namespace Options {

TOptionsForm* OptionsForm = nullptr;

TOptionsForm::TOptionsForm(QWidget* Parent) : Forms::TDialog(Parent)
{
    setObjectName(QStringLiteral("OptionsForm"));
    SetCaption("Настройки");
    SetClientSize(265, 172);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    PageControl1 = new QTabWidget(this);
    // The three page names fit the narrow dialog only with slim tabs.
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    PageControl1->setUsesScrollButtons(false);
    layout->addWidget(PageControl1, 1);

    // Connection.
    TabSheet1 = new QWidget;
    auto* page1 = new QVBoxLayout(TabSheet1);
    page1->setContentsMargins(6, 4, 6, 2);
    page1->setSpacing(2);
    Label1 = new Forms::TLabel("Имя порта", TabSheet1);
    PortName = new QComboBox(TabSheet1);
    PortName->setEditable(true);
    PortName->addItems({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")});
    PortName->setEditText(QStringLiteral("COM1"));
    PortName->setInsertPolicy(QComboBox::NoInsert);
    // A name is taken as typed: leaving the field must not turn "com3" into the item "COM3".
    PortName->completer()->setCaseSensitivity(Qt::CaseSensitive);
    PortName->setToolTip(QStringLiteral("Имя последоватеного порта"));
    Forms::SetHelpContext(PortName, 200);
    Label1->setBuddy(PortName);
    page1->addWidget(Label1);
    page1->addWidget(PortName);
    NormalAdapter = new Forms::TCheckBox("Стандартный &адаптер", TabSheet1);
    Forms::SetHelpContext(NormalAdapter, 201);
    RTS = new Forms::TCheckBox("Сигнал &RTS", TabSheet1);
    Forms::SetHelpContext(RTS, 202);
    DTR = new Forms::TCheckBox("Сигнал &DTR", TabSheet1);
    Forms::SetHelpContext(DTR, 203);
    page1->addWidget(NormalAdapter);
    page1->addWidget(RTS);
    page1->addWidget(DTR);
    page1->addStretch(1);
    PageControl1->addTab(TabSheet1, QStringLiteral("Подключение"));

    // Identification.
    TabSheet2 = new QWidget;
    auto* page2 = new QHBoxLayout(TabSheet2);
    page2->setContentsMargins(4, 2, 4, 4);
    page2->setSpacing(4);
    ECUTypes = new QGroupBox(QStringLiteral("Тип контроллера"), TabSheet2);
    auto* types = new QVBoxLayout(ECUTypes);
    types->setContentsMargins(4, 2, 2, 2);
    types->setSpacing(0);
    BoschMP7 = new Forms::TRadioButton("BOSCH MP7.0H", ECUTypes);
    BoschM154 = new Forms::TRadioButton("BOSCH M1.5.4", ECUTypes);
    J5 = new Forms::TRadioButton("Январь 5.х", ECUTypes);
    types->addWidget(BoschMP7);
    types->addWidget(BoschM154);
    types->addWidget(J5);
    CONorms = new QGroupBox(QStringLiteral("Нормы токсичности"), TabSheet2);
    auto* norms = new QVBoxLayout(CONorms);
    norms->setContentsMargins(4, 2, 2, 2);
    norms->setSpacing(0);
    CORus = new Forms::TRadioButton("Россия-83", CONorms);
    COEvro2 = new Forms::TRadioButton("Евро-2", CONorms);
    COEvro3 = new Forms::TRadioButton("Евро-3", CONorms);
    norms->addWidget(CORus);
    norms->addWidget(COEvro2);
    norms->addWidget(COEvro3);
    page2->addWidget(ECUTypes, 1);
    page2->addWidget(CONorms, 1);
    PageControl1->addTab(TabSheet2, QStringLiteral("Идентификация"));

    // Other settings.
    TabSheet3 = new QWidget;
    auto* page3 = new QVBoxLayout(TabSheet3);
    page3->setContentsMargins(4, 4, 2, 2);
    page3->setSpacing(2);
    Label2 = new Forms::TLabel("Интервал между запросами (ms)", TabSheet3);
    InquireInterval = new Forms::TSpinEdit(TabSheet3);
    InquireInterval->setSingleStep(50);
    InquireInterval->setRange(1, 1000);
    InquireInterval->setToolTip(QStringLiteral("Интервал между запросами (ms)"));
    Forms::SetHelpContext(InquireInterval, 204);
    Label2->setBuddy(InquireInterval);
    InquireInterval->setMinimumWidth(70);
    page3->addWidget(Label2);
    page3->addWidget(InquireInterval, 0, Qt::AlignLeft);
    AutoConnect = new Forms::TCheckBox("Устанавливать связь автоматически", TabSheet3);
    Forms::SetHelpContext(AutoConnect, 205);
    ShowWaitBox = new Forms::TCheckBox("Уведомление об отсутствии связи", TabSheet3);
    Forms::SetHelpContext(ShowWaitBox, 206);
    page3->addWidget(AutoConnect);
    page3->addWidget(ShowWaitBox);
    page3->addStretch(1);
    PageControl1->addTab(TabSheet3, QStringLiteral("Прочие"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new Forms::TButton("ОК", this);
    Button1->setDefault(true);
    Button1->ModalResult = Forms::mrOk;
    Button2 = new Forms::TButton("Отмена", this);
    Button2->ModalResult = Forms::mrCancel;
    CancelButton = Button2;
    for (auto* b : {Button1, Button2}) {
        b->setFixedSize(75, 25);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    PageControl1->setCurrentWidget(TabSheet1);
    // The tab of the page the dialog was left on, which it keeps from one opening to the next;
    // a tab acts on nothing.
    FocusOnOpen = {PageControl1->tabBar()};

    NormalAdapter->OnClick = [this](QObject* sender) { NormalAdapterClick(sender); };
    BoschM154->OnClick = [this](QObject* sender) { BoschM154Click(sender); };
    J5->OnClick = [this](QObject* sender) { BoschM154Click(sender); };
    BoschMP7->OnClick = [this](QObject* sender) { BoschMP7Click(sender); };
    FitClientSize();
}

TOptionsForm::~TOptionsForm()
{
    if (OptionsForm == this)
        OptionsForm = nullptr;
}

// The lines are the standard adapter's to set; the RTS adapter pulses RTS itself.
void TOptionsForm::NormalAdapterClick(QObject*)
{
    if (NormalAdapter->Checked())
        return;
    RTS->SetChecked(false);
    DTR->SetChecked(false);
}

// "Евро-3" is for "BOSCH MP7.0H" only.
void TOptionsForm::BoschM154Click(QObject*)
{
    if (!COEvro3->Checked())
        return;
    COEvro3->SetChecked(false);
    COEvro2->SetChecked(true);
}

// "Россия-83" is for the address-0x10 types only.
void TOptionsForm::BoschMP7Click(QObject*)
{
    if (!CORus->Checked())
        return;
    CORus->SetChecked(false);
    COEvro2->SetChecked(true);
}

void TOptionsForm::SetValues(const TOptionsValues& Values)
{
    // The spin edit holds the interval within its range.
    InquireInterval->setMinimum(Values.MinInterval);
    InquireInterval->setValue(Values.Interval);
    PortName->setEditText(QString::fromStdString(Values.PortName));
    BoschMP7->SetChecked(Values.ECUType == Main::etBoschMP7);
    BoschM154->SetChecked(Values.ECUType == Main::etBoschM154);
    J5->SetChecked(Values.ECUType == Main::etJanuary5);
    // After the types, whose click handlers may have moved the norm.
    CORus->SetChecked(Values.CONorm == EngineParam::cnRussia83);
    COEvro2->SetChecked(Values.CONorm == EngineParam::cnEuro2);
    COEvro3->SetChecked(Values.CONorm == EngineParam::cnEuro3);
    NormalAdapter->SetChecked(Values.NormalAdapter);
    // After the adapter kind, whose click handler may have cleared them.
    RTS->SetChecked(Values.RTS);
    DTR->SetChecked(Values.DTR);
    AutoConnect->SetChecked(Values.AutoConnect);
    ShowWaitBox->SetChecked(Values.ShowWaitBox);
}

TOptionsValues TOptionsForm::Values() const
{
    TOptionsValues values;
    // As typed, brought within the range, whether or not the field has been left.
    values.Interval = InquireInterval->Value();
    values.MinInterval = InquireInterval->minimum();
    values.PortName = PortName->currentText().toStdString();
    values.NormalAdapter = NormalAdapter->Checked();
    values.RTS = RTS->Checked();
    values.DTR = DTR->Checked();
    if (BoschMP7->Checked())
        values.ECUType = Main::etBoschMP7;
    if (BoschM154->Checked())
        values.ECUType = Main::etBoschM154;
    if (J5->Checked())
        values.ECUType = Main::etJanuary5;
    if (CORus->Checked())
        values.CONorm = EngineParam::cnRussia83;
    if (COEvro2->Checked())
        values.CONorm = EngineParam::cnEuro2;
    if (COEvro3->Checked())
        values.CONorm = EngineParam::cnEuro3;
    values.AutoConnect = AutoConnect->Checked();
    values.ShowWaitBox = ShowWaitBox->Checked();
    return values;
}

namespace {

void SetEnabled(QWidget* Control, bool Enabled)
{
    // The control's own state: a disabled parent must not make it look changed.
    if (Control->testAttribute(Qt::WA_ForceDisabled) == Enabled)
        Control->setEnabled(Enabled);
}

}  // namespace

// While connected the port and the ECU type stay as the session uses them; the lines are the
// standard adapter's; "Россия-83" is for the address-0x10 types, "Евро-3" for "BOSCH MP7.0H".
void TOptionsForm::UpdateEnabled(bool Connected)
{
    SetEnabled(PortName, !Connected);
    SetEnabled(ECUTypes, !Connected);
    SetEnabled(NormalAdapter, !Connected);
    const bool lines = !Connected && NormalAdapter->Checked();
    SetEnabled(RTS, lines);
    SetEnabled(DTR, lines);
    SetEnabled(COEvro3, BoschMP7->Checked());
    SetEnabled(CORus, !BoschMP7->Checked());
}

}  // namespace Options
