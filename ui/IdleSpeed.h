#pragma once
// The engine-speed and idle-air dialog: a set value (track bar or spin edit with its button)
// and the desired and actual idle speed and regulator position as the ECU reports them.
#include <QFrame>
#include <QSlider>

#include "platform/forms/Action.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace IdleSpeed {

class TIdleForm : public Forms::TDialog {
    Q_OBJECT
public:
    explicit TIdleForm(QWidget* Parent);
    ~TIdleForm() override;

    void IdleSpeedIncChange(QObject* Sender);
    void FormShow(QObject* Sender);

    Forms::TButton* Button2;
    QSlider* IdleSpeedInc;
    Forms::TLabel* DesiredSpeed;
    Forms::TLabel* ActualSpeed;
    Forms::TLabel* IdleRegPos;
    Forms::TLabel* Label1;
    Forms::TLabel* Label2;
    Forms::TLabel* Label3;
    QFrame* Bevel1;
    Forms::TLabel* Label4;
    Forms::TLabel* DesiredIdleRegPos;
    QWidget* M154Panel;
    Forms::TLabel* IOName;
    Forms::TSpinEdit* IdleSpeed;
    Forms::TButton* SetButton;

    // Executed when the track bar moves and when the dialog is shown; none at start.
    Forms::TAction* ChangeAction = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
};

extern TIdleForm* IdleForm;

}  // namespace IdleSpeed
