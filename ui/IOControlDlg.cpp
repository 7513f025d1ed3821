/*
 * Lets the user switch one ECU output through two buttons that carry out actions supplied by the
 * caller. One dialog serves any output: SetOutput gives it a name and its pair of actions, and
 * ShowState sets the state text. The dialog itself does no switching and keeps no record of the
 * state.
 */
#include "ui/IOControlDlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace IOControlDlg {

TIOForm* IOForm = nullptr;

TIOForm::TIOForm(QWidget* Parent) : Forms::TDialog(Parent)
{
    setObjectName(QStringLiteral("IOForm"));
    SetCaption("Прямое управление");
    SetClientSize(260, 90);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(4);
    QFont bold = font();
    bold.setBold(true);
    // A placeholder, like the captions of the two switching buttons; SetOutput should run before
    // the dialog is shown.
    IOname = new Forms::TLabel("IOname", this);
    IOname->setFont(bold);
    layout->addWidget(IOname);
    auto* state = new QHBoxLayout;
    Label2 = new Forms::TLabel("Текущее состояние:", this);
    CurrentState = new Forms::TLabel("вкл.", this);
    CurrentState->setFont(bold);
    state->addWidget(Label2);
    state->addWidget(CurrentState, 1);
    layout->addLayout(state);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    ButtonOn = new Forms::TButton("ButtonOn", this);
    ButtonOff = new Forms::TButton("ButtonOff", this);
    Button4 = new Forms::TButton("Завершить", this);
    Button4->ModalResult = Forms::mrCancel;
    CancelButton = Button4;
    // Never a button that switches the output.
    FocusOnOpen = {Button4};
    // Equal stretch gives the three buttons the same share of the row, whatever their captions.
    for (auto* b : {ButtonOn, ButtonOff, Button4}) {
        b->setFixedHeight(25);
        buttons->addWidget(b, 1);
    }
    layout->addLayout(buttons);
    FitClientSize();
}

TIOForm::~TIOForm()
{
    if (IOForm == this)
        IOForm = nullptr;
}

void TIOForm::SetOutput(const std::string& Name, Forms::TAction* On, Forms::TAction* Off)
{
    IOname->SetCaption(Name);
    ButtonOn->SetAction(On);
    ButtonOff->SetAction(Off);
}

// Pressing a button does not change this text by itself; the caller has to pass in the state after
// a switch.
void TIOForm::ShowState(bool On) { CurrentState->SetCaption(On ? "Вкл." : "Выкл."); }

}  // namespace IOControlDlg
