#pragma once
// The engine-speed and idle-air dialog: a set value (track bar or spin edit with its button)
// and the desired and actual idle speed and regulator position as the ECU reports them.
#include <QFrame>
#include <QSlider>
#include <QSpinBox>

#include "platform/forms/Action.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace IdleSpeed {

// A spin edit that takes any whole number as typed: the value read is the text brought within
// the minimum and the maximum, the minimum for a text that is no whole number; leaving the
// field writes that value back.
class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* Parent);
    int Value() const;

protected:
    QValidator::State validate(QString& Input, int& Pos) const override;
    int valueFromText(const QString& Text) const override;
    void fixup(QString& Input) const override;
    void focusOutEvent(QFocusEvent* Event) override;
};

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
    TSpinEdit* IdleSpeed;
    Forms::TButton* SetButton;

    // Executed when the track bar moves and when the dialog is shown; none at start.
    Forms::TAction* ChangeAction = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
};

extern TIdleForm* IdleForm;

}  // namespace IdleSpeed
