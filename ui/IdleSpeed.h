#pragma once
// The engine-speed and idle-air dialog: a set value (track bar or spin edit with its button)
// and the desired and actual idle speed and regulator position as the ECU reports them.
#include <QFrame>
#include <QSlider>

#include <string>

#include "model/ControlReadings.h"

#include "platform/forms/Action.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace IdleSpeed {

// What a command sets before it shows the dialog.
struct TIdleMode {
    std::string Caption;
    std::string ValueName;  // beside the spin edit
    int Max = 0, Min = 0, Step = 0, Value = 0;  // of the spin edit
    Forms::TAction* Change = nullptr;  // executed when the track bar moves and when the dialog is shown
    Forms::TAction* Set = nullptr;     // the set button's action
    bool TrackBar = false;             // the track bar visible and enabled
    bool Panel = false;                // the spin edit's panel visible
    bool DesiredPosition = false;      // the desired regulator position's line visible
};

class TIdleForm : public Forms::TDialog {
    Q_OBJECT
public:
    explicit TIdleForm(QWidget* Parent);
    ~TIdleForm() override;

    void IdleSpeedIncChange(QObject* Sender);
    void FormShow(QObject* Sender);

    // Sets the dialog up for one of its two modes.
    void SetMode(const TIdleMode& Mode);
    // The values of a poll as decimal numbers; the desired position's label only when given.
    void ShowReadings(const ControlReadings::TIdleSpeedReadings& Readings);
    // The set value: the track bar's position, or the spin edit's value.
    int TrackBarPosition() const { return IdleSpeedInc->value(); }
    int SpinValue() const { return IdleSpeed->Value(); }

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
