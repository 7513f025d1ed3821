/*
 * Runs an idle speed or regulator test: live readings below, and above them a track bar or a panel
 * for setting a value. SetMode comes first and decides which controls show, their range and the
 * actions behind them. Showing the dialog, moving the track bar and releasing it all go through
 * IdleSpeedIncChange to ChangeAction, while the panel's button has its own action. ShowReadings
 * only writes labels and can be called for each new set of readings.
 */
#include "ui/IdleSpeed.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <string>

#include "platform/forms/Application.h"

namespace IdleSpeed {

TIdleForm* IdleForm = nullptr;

TIdleForm::TIdleForm(QWidget* Parent) : Forms::TDialog(Parent)
{
    setObjectName(QStringLiteral("IdleForm"));
    SetClientSize(307, 176);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->setSpacing(4);

    // The top band holds either the track bar or the panel; they overlap.
    auto* band = new QWidget(this);
    band->setFixedHeight(41);
    auto* bandLayout = new QGridLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    IdleSpeedInc = new QSlider(Qt::Horizontal, band);
    IdleSpeedInc->setRange(0, 20);
    IdleSpeedInc->setTickPosition(QSlider::TicksBelow);
    IdleSpeedInc->setTickInterval(1);
    // A click beside the handle thus moves the bar by one step, not by Qt's default of ten.
    IdleSpeedInc->setPageStep(1);
    IdleSpeedInc->setValue(0);
    M154Panel = new QWidget(band);
    auto* panel = new QHBoxLayout(M154Panel);
    panel->setContentsMargins(0, 0, 0, 0);
    IOName = new Forms::TLabel("IOName", M154Panel);
    IdleSpeed = new Forms::TSpinEdit(M154Panel);
    // Starting values only; SetMode replaces the range, step and value.
    IdleSpeed->setRange(500, 2000);
    IdleSpeed->setSingleStep(10);
    IdleSpeed->setValue(850);
    SetButton = new Forms::TButton("SetButton", M154Panel);
    SetButton->setFixedSize(75, 25);
    panel->addWidget(IOName, 1);
    panel->addWidget(IdleSpeed);
    panel->addWidget(SetButton);
    // Both widgets share one grid cell, so whichever SetMode makes visible fills the band and the
    // rows below do not shift.
    bandLayout->addWidget(IdleSpeedInc, 0, 0);
    bandLayout->addWidget(M154Panel, 0, 0);
    layout->addWidget(band);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    layout->addWidget(Bevel1);

    auto* values = new QGridLayout;
    values->setVerticalSpacing(2);
    Label1 = new Forms::TLabel("Желаемая частота вращения [об/мин]:", this);
    DesiredSpeed = new Forms::TLabel("DesiredSpeed", this);
    Label2 = new Forms::TLabel("Реальная частота вращения [об/мин]:", this);
    ActualSpeed = new Forms::TLabel("ActualSpeed", this);
    Label3 = new Forms::TLabel("Количество шагов регулатора ХХ", this);
    IdleRegPos = new Forms::TLabel("IdleRegPos", this);
    Label4 = new Forms::TLabel("Желаемое количество шагов регулатора ХХ", this);
    DesiredIdleRegPos = new Forms::TLabel("IdleRegPos", this);
    Forms::TLabel* rows[][2] = {{Label1, DesiredSpeed}, {Label2, ActualSpeed}, {Label3, IdleRegPos}, {Label4, DesiredIdleRegPos}};
    // Speeds are a byte times 10, positions a byte; until the first poll the design text shows.
    const char* const longest[] = {"2550", "2550", "255", "255"};
    // Each value label is made wide enough for both its design text and its longest reading, so
    // the columns don't move when the first readings replace the placeholders.
    for (int r = 0; r < 4; ++r) {
        values->addWidget(rows[r][0], r, 0);
        rows[r][1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows[r][1]->setMinimumWidth(45);
        Forms::FitWidth(rows[r][1], {rows[r][1]->Caption(), longest[r]});
        values->addWidget(rows[r][1], r, 1);
    }
    values->setColumnStretch(0, 1);
    layout->addLayout(values);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button2 = new Forms::TButton("Завершить тест", this);
    Button2->setFixedHeight(25);
    Button2->setMinimumWidth(100);
    Button2->ModalResult = Forms::mrCancel;
    CancelButton = Button2;
    // Never the track bar or the button that sets a speed or position.
    FocusOnOpen = {Button2};
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    // Connected after the initial setValue, so building the form runs no action. With Qt's default
    // tracking the signal also comes during a drag: from 3 to 5 the action may run for 4 and 5,
    // then for 5 again on release. It must therefore tolerate the same value twice.
    connect(IdleSpeedInc, &QSlider::valueChanged, this,
            [this] { Forms::Guard([this] { IdleSpeedIncChange(IdleSpeedInc); }); });
    // The end of a drag is a change too: the value goes out once more.
    connect(IdleSpeedInc, &QSlider::sliderReleased, this,
            [this] { Forms::Guard([this] { IdleSpeedIncChange(IdleSpeedInc); }); });
    FitClientSize();
}

TIdleForm::~TIdleForm()
{
    if (IdleForm == this)
        IdleForm = nullptr;
}

// The base class handles the event first; FormShow then runs the change action with the track
// bar's present value, without the user touching anything. ChangeAction must be in place by then.
void TIdleForm::showEvent(QShowEvent* Event)
{
    Forms::TDialog::showEvent(Event);
    Forms::Guard([this] { FormShow(this); });
}

void TIdleForm::IdleSpeedIncChange(QObject*)
{
    // A mode may have no change action; moving the bar or showing the form then does nothing.
    if (ChangeAction)
        ChangeAction->Execute();
}

void TIdleForm::FormShow(QObject*) { IdleSpeedIncChange(IdleSpeedInc); }

void TIdleForm::SetMode(const TIdleMode& Mode)
{
    // The range first: the value is taken within it.
    SetCaption(Mode.Caption);
    IOName->SetCaption(Mode.ValueName);
    // A value set before its range would be forced into the old one: going from 500..2000 to
    // 0..255, a value of 40 would become 500. Mode.Min must not exceed Mode.Max.
    IdleSpeed->setMaximum(Mode.Max);
    IdleSpeed->setMinimum(Mode.Min);
    IdleSpeed->setSingleStep(Mode.Step);
    IdleSpeed->setValue(Mode.Value);
    ChangeAction = Mode.Change;
    SetButton->SetAction(Mode.Set);
    // The track bar's own range and value are left as they are, so it keeps its position from one
    // mode to the next.
    IdleSpeedInc->setVisible(Mode.TrackBar);
    IdleSpeedInc->setEnabled(Mode.TrackBar);
    M154Panel->setVisible(Mode.Panel);
    // The label and its value are hidden together, or half a row would remain.
    Label4->setVisible(Mode.DesiredPosition);
    DesiredIdleRegPos->setVisible(Mode.DesiredPosition);
}

void TIdleForm::ShowReadings(const ControlReadings::TIdleSpeedReadings& Readings)
{
    DesiredSpeed->SetCaption(std::to_string(Readings.DesiredSpeed));
    ActualSpeed->SetCaption(std::to_string(Readings.ActualSpeed));
    IdleRegPos->SetCaption(std::to_string(Readings.RegulatorPosition));
    // Without a desired position the label keeps its last text; whether that row is visible is up
    // to SetMode, not to the readings.
    if (Readings.DesiredPosition)
        DesiredIdleRegPos->SetCaption(std::to_string(*Readings.DesiredPosition));
}

}  // namespace IdleSpeed
