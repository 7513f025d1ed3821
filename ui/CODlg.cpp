/*
 * Shows the present CO correction beside a new value that the user picks with an up-down.
 * ShowCorrection loads both from one reading, and Position then gives the choice as a raw signed
 * byte. The text of the new value follows the up-down's changing event, raised by the arrows and
 * by SetUpDownPosition alike, so both paths share one formatter.
 */
#include "ui/CODlg.h"

#include "platform/NumberFormat.h"

namespace CODlg {

TCOForm* COForm = nullptr;

TCOForm::TCOForm(QWidget* Parent) : Forms::TDialog(Parent)
{
    setObjectName(QStringLiteral("COForm"));
    SetCaption("Регулирвка CO");
    SetClientSize(181, 99);

    Label1 = new Forms::TLabel("Текущее значение: ", this);
    Label1->move(8, 8);
    Label1->adjustSize();
    CurrentCO = new Forms::TLabel("", this);
    CurrentCO->setGeometry(112, 8, 60, Label1->height());
    Label3 = new Forms::TLabel("Новое значение", this);
    Label3->move(8, 36);
    Label3->adjustSize();
    COVal = new QLineEdit(QStringLiteral("0"), this);
    COVal->setGeometry(112, 32, 37, 21);
    COVal->setReadOnly(true);
    COVal->setFocusPolicy(Qt::NoFocus);
    UpDown = new Forms::TUpDown(this);
    UpDown->setGeometry(149, 32, 16, 21);
    // The range of a signed byte. With Wrap on, a step up from 127 leads to -128.
    UpDown->Min = -128;
    UpDown->Max = 127;
    UpDown->Wrap = true;
    UpDown->SetPosition(0);
    Button1 = new Forms::TButton("ОК", this);
    Button1->setGeometry(8, 68, 75, 25);
    Button1->setDefault(true);
    Button1->ModalResult = Forms::mrOk;
    Button2 = new Forms::TButton("Отмена", this);
    Button2->setGeometry(96, 68, 75, 25);
    Button2->ModalResult = Forms::mrCancel;
    CancelButton = Button2;
    // The arrows only choose a value; nothing is sent before "ОК".
    FocusOnOpen = {UpDown};
    FitValueBoxes();

    UpDown->OnChangingEx = [this](QObject* sender, bool& allow, int value, int direction) {
        UpDownChangingEx(sender, allow, value, direction);
    };
}

TCOForm::~TCOForm()
{
    if (COForm == this)
        COForm = nullptr;
}

void TCOForm::FitValueBoxes()
{
    // Order matters: the up-down is placed against COVal's final width, and the dialog is sized
    // once all boxes have theirs.
    Forms::FitBeside(CurrentCO, Label1, 1);
    // The longest texts: a negative value has its sign, and there may be no reading at all.
    Forms::FitWidth(CurrentCO, {NumberFormat::FormatFloat("0.0000", -128 / 255.0), "Нет данных"});
    Forms::FitWidth(COVal, {NumberFormat::FormatFloat("0.0000", -128 / 256.0)});
    Forms::FitBeside(UpDown, COVal, 0);
    FitClientSize();
}

void TCOForm::UpDownChangingEx(QObject*, bool&, int NewValue, int)
{
    // The up-down reports the position it takes, wrapped already at the ends of its range.
    COVal->setText(QString::fromStdString(NumberFormat::FormatFloat("0.0000", NewValue / 256.0)));
}

// The event runs before the position is stored, so a handler must use the value passed to it;
// UpDown->Position() is still the old one. Position 64 puts 64 / 256 = 0.25 into COVal.
void TCOForm::SetUpDownPosition(int Position)
{
    if (Position == UpDown->Position())
        return;
    bool allow = true;
    if (UpDown->OnChangingEx)
        UpDown->OnChangingEx(UpDown, allow, Position, 0);
    // A handler can refuse the change by clearing the flag, and the old position then stays.
    if (allow)
        UpDown->SetPosition(Position);
}

// No reading and a correction of 0 both end at position 0; only the caption of CurrentCO tells
// them apart.
void TCOForm::ShowCorrection(std::optional<int> Correction)
{
    if (Correction) {
        CurrentCO->SetCaption(NumberFormat::FormatFloat("0.0000", *Correction / 255.0));
        SetUpDownPosition(*Correction);
    } else {
        CurrentCO->SetCaption("Нет данных");
        SetUpDownPosition(0);
    }
}

}  // namespace CODlg
