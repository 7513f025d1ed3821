#pragma once
// Controls with the behaviour the program's code expects of them: buttons bound to actions or
// closing their dialog with a modal result, check boxes and radio buttons whose click handler
// also runs when the program changes them, an up-down control, the timer, the status bar with
// panels, flat tool buttons, labels that never read their text as markup, and a spin edit that
// takes a typed value to its nearer limit.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Action.h"

namespace Forms {

using TNotifyEvent = std::function<void(QObject* Sender)>;

// Modal results, as the system numbers them.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// The help topic of a control; F1 in a dialog opens that of the focused control (or of the
// nearest parent that has one).
void SetHelpContext(QWidget* Control, int Context);
int HelpContextOf(const QWidget* Control);

// Enter and Space click the focused button; with the focus elsewhere Enter clicks its dialog's
// named default (setDefault), and no other.
class TButton : public QPushButton {
    Q_OBJECT
public:
    TButton(const std::string& Caption, QWidget* Parent);

    // Binding shows the action's caption, enabled and visible state, and a click executes it. Binding
    // again replaces the former binding; nullptr unbinds.
    void SetAction(TAction* Action);
    TAction* Action() const { return FAction; }

    // Not mrNone: a click closes the dialog the button is on with this result.
    int ModalResult = mrNone;
    TNotifyEvent OnClick;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void Sync();
    void Clicked();

    QPointer<TAction> FAction;
    QMetaObject::Connection FChanged;
};

class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TCheckBox(const std::string& Caption, QWidget* Parent);
    bool Checked() const { return isChecked(); }
    // Runs OnClick when the state changes, as a click does.
    void SetChecked(bool Checked) { setChecked(Checked); }
    TNotifyEvent OnClick;
};

class TRadioButton : public QRadioButton {
    Q_OBJECT
public:
    TRadioButton(const std::string& Caption, QWidget* Parent);
    bool Checked() const { return isChecked(); }
    // Selecting runs OnClick, as a click does; deselecting may leave a group with none selected.
    void SetChecked(bool Checked);
    TNotifyEvent OnClick;
};

// Two arrows that step a whole number between Min and Max, wrapping around when asked to.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* Parent);
    int Min = 0;
    int Max = 100;
    bool Wrap = false;
    int Position() const { return FPosition; }
    void SetPosition(int Position);
    // Before every step: the value about to be taken; clearing AllowChange refuses it.
    // Direction is +1 upwards, -1 downwards.
    std::function<void(QObject* Sender, bool& AllowChange, int NewValue, int Direction)> OnChangingEx;
    void Step(int Direction);

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    int FPosition = 0;
};

// The window timer, created disabled: Enabled and Interval as the program sets them. Switching it on re-arms the
// full interval; switching an enabled timer on again changes nothing. Ticks are precise.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* Owner);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Enabled);
    int Interval() const { return FInterval; }
    // At least 1 ms: a zero interval would tick on every pass of the loop.
    void SetInterval(int Interval);
    TNotifyEvent OnTimer;

private:
    void Arm();
    QTimer FTimer;
    bool FEnabled = false;
    int FInterval = 1000;
};

// A status bar of panels; the last one takes the rest of the width.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    TStatusBar(QWidget* Parent, const std::vector<int>& Widths);
    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    std::string PanelText(int Index) const;
    // An unchanged text sends nothing to the screen.
    void SetPanelText(int Index, const std::string& Text);
    // Draws the panels at once, for a moment when the program is about to block.
    void Repaint();
    // Widens a panel to the longest of the texts it shows (FitWidth); never narrows it.
    void FitPanel(int Index, const std::vector<std::string>& Texts);
    // The width a panel takes at least; the last one takes the rest of the bar as well.
    int PanelWidth(int Index) const;

private:
    std::vector<QLabel*> FPanels;
};

// A flat tool button bound to an action, with its own icon for the three states.
class TToolButton : public QToolButton {
    Q_OBJECT
public:
    TToolButton(QWidget* Parent, TAction* Action, const QIcon& Icon);
    // The tool bar's handle of this button, which shows and hides it with its action.
    void SetBarAction(QAction* BarAction);

protected:
    void actionEvent(QActionEvent* Event) override;

private:
    void Sync();
    QIcon FIcon;
    QPointer<QAction> FBarAction;
};

// A label that shows its text as it stands, never as markup.
class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(const std::string& Caption, QWidget* Parent);
    std::string Caption() const { return text().toStdString(); }
    void SetCaption(const std::string& Caption);
};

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

}  // namespace Forms
