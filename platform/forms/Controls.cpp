/*
 * Puts program code behind Qt widgets: clicks, key steps and timer ticks that Qt delivers pass
 * through Guard and end in a handler, a bound action or a dialog result. State flows the other way
 * through Sync, which copies caption, enabling, visibility or tip from the action to its button.
 * Sync and the text setters compare before they assign, so calling them repeatedly with nothing
 * changed schedules no paint. Status panels leave their measuring to FitWidth.
 */
#include "platform/forms/Controls.h"

#include <QActionEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "platform/forms/Application.h"
#include "platform/forms/Fit.h"

namespace Forms {
namespace {

const char* const helpContextProperty = "zorvatHelpContext";

}  // namespace

void SetHelpContext(QWidget* Control, int Context) { Control->setProperty(helpContextProperty, Context); }

int HelpContextOf(const QWidget* Control)
{
    // An unset property reads as 0, which means no topic here, so the search goes on to the
    // parent. A null control gives 0 at once.
    for (const QWidget* w = Control; w; w = w->parentWidget()) {
        int context = w->property(helpContextProperty).toInt();
        if (context != 0)
            return context;
        // The window's own topic has been read by now. Stopping here keeps a dialog from taking
        // the topic of the window that owns it.
        if (w->isWindow())
            break;
    }
    return 0;
}

// --- TButton

TButton::TButton(const std::string& Caption, QWidget* Parent) : QPushButton(QString::fromStdString(Caption), Parent)
{
    // Qt would make the first button of a dialog without a named default answer Enter with the
    // focus anywhere: in the I/O control dialog that switched an output on. The focused button
    // answers Enter itself (keyPressEvent).
    setAutoDefault(false);
    // Mouse, Space and the Enter handled in keyPressEvent all arrive as this one signal, so
    // Clicked is the only place that acts on a click.
    connect(this, &QPushButton::clicked, this, [this] { Guard([this] { Clicked(); }); });
}

void TButton::SetAction(TAction* Action)
{
    // The old connection goes first; otherwise a former action would keep calling Sync, and
    // binding the same action twice would sync twice for each change.
    disconnect(FChanged);
    FAction = Action;
    if (Action)
        FChanged = connect(Action, &QAction::changed, this, &TButton::Sync);
    Sync();
}

void TButton::Sync()
{
    // After unbinding, or once the action is destroyed and the QPointer reads null, the button
    // keeps the state it last showed.
    if (!FAction)
        return;
    if (text() != FAction->text())
        setText(FAction->text());
    if (isEnabled() != FAction->isEnabled())
        setEnabled(FAction->isEnabled());
    // Equal values here mean disagreement: hidden is true and visible is true, or both are false.
    // isHidden is asked because isVisible of the button also depends on its parents being shown.
    if (isHidden() == FAction->isVisible())
        setVisible(FAction->isVisible());
}

void TButton::keyPressEvent(QKeyEvent* Event)
{
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    // Enter on the numeric pad carries KeypadModifier. Without the mask it would not count as
    // plain Enter; Ctrl+Enter and the like still go to QPushButton.
    const auto modifiers = Event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier) {
        // A held key clicks once: a repeat must not switch an output again and again, nor reach
        // the dialog's default.
        if (!Application->IsRepeat(*Event) && isEnabled())
            click();
        return;
    }
    QPushButton::keyPressEvent(Event);
}

// A bound action takes the place of OnClick; the two never both run for one click.
void TButton::Clicked()
{
    if (FAction)
        FAction->Execute();
    else if (OnClick)
        OnClick(this);
    // Read after the handler, so OnClick can still set the result, or keep the dialog open by
    // setting mrNone. An exception leaving OnClick skips this step, and the dialog stays up.
    if (ModalResult != mrNone) {
        QWidget* w = window();
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->done(ModalResult);
    }
}

// --- TCheckBox, TRadioButton

TCheckBox::TCheckBox(const std::string& Caption, QWidget* Parent) : QCheckBox(QString::fromStdString(Caption), Parent)
{
    // toggled comes only with a real change, so setting the state the box already has does not run
    // OnClick.
    connect(this, &QCheckBox::toggled, this, [this] {
        if (OnClick)
            Guard([this] { OnClick(this); });
    });
}

TRadioButton::TRadioButton(const std::string& Caption, QWidget* Parent)
    : QRadioButton(QString::fromStdString(Caption), Parent)
{
    // Moving the selection from one button to another toggles both; the test on the new state lets
    // only the newly selected one run its handler.
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on && OnClick)
            Guard([this] { OnClick(this); });
    });
}

void TRadioButton::SetChecked(bool Checked)
{
    // Only clearing a selected button needs the detour below.
    if (Checked || !isChecked()) {
        setChecked(Checked);
        return;
    }
    // An exclusive button refuses to be cleared by itself.
    setAutoExclusive(false);
    setChecked(false);
    // Restored at once; otherwise selecting this button later would not clear its neighbours.
    setAutoExclusive(true);
}

// --- TUpDown

TUpDown::TUpDown(QWidget* Parent) : QWidget(Parent)
{
    // The control takes the focus and its arrows refuse it, so the Up and Down keys arrive in
    // keyPressEvent here even after a click on an arrow.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int direction : {+1, -1}) {
        auto* arrow = new QToolButton(this);
        arrow->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        // Holding an arrow down repeats its clicked signal, and each repeat goes through Step with
        // the same checks as a single click.
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(arrow, &QToolButton::clicked, this, [this, direction] { Guard([this, direction] { Step(direction); }); });
        layout->addWidget(arrow);
    }
}

// Does not ask OnChangingEx. Min must not exceed Max, as std::clamp requires. Changing either
// limit later leaves the stored position alone until the next call or step.
void TUpDown::SetPosition(int Position) { FPosition = std::clamp(Position, Min, Max); }

void TUpDown::Step(int Direction)
{
    // With limits 0 and 100, a step up from 100 gives 101, which becomes 0 with Wrap and 100
    // without. In the second case nothing changes, so the handler is not asked.
    int next = FPosition + Direction;
    if (next > Max)
        next = Wrap ? Min : Max;
    if (next < Min)
        next = Wrap ? Max : Min;
    if (next == FPosition)
        return;
    // While the handler runs, Position() still gives the old value. A position the handler sets
    // itself is overwritten when it allows the step.
    bool allow = true;
    if (OnChangingEx)
        OnChangingEx(this, allow, next, Direction);
    if (allow)
        FPosition = next;
}

void TUpDown::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Up)
        Guard([this] { Step(+1); });
    else if (Event->key() == Qt::Key_Down)
        Guard([this] { Step(-1); });
    else
        QWidget::keyPressEvent(Event);
}

// --- TTimer

TTimer::TTimer(QObject* Owner) : QObject(Owner)
{
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        if (OnTimer)
            Guard([this] { OnTimer(this); });
    });
}

// Starting a running QTimer restarts it, so the wait counts from this call.
void TTimer::Arm()
{
    if (FEnabled)
        FTimer.start(FInterval);
    else
        FTimer.stop();
}

void TTimer::SetEnabled(bool Enabled)
{
    if (Enabled == FEnabled)
        return;
    FEnabled = Enabled;
    Arm();
}

void TTimer::SetInterval(int Interval)
{
    Interval = std::max(Interval, 1);
    if (Interval == FInterval)
        return;
    FInterval = Interval;
    // A new interval drops the time already waited: 900 ms into 1000, a change to 500 ticks 500 ms
    // from now. A disabled timer just keeps the number for later.
    if (FEnabled)
        Arm();
}

// --- TStatusBar

TStatusBar::TStatusBar(QWidget* Parent, const std::vector<int>& Widths) : QStatusBar(Parent)
{
    setSizeGripEnabled(true);
    for (std::size_t i = 0; i < Widths.size(); ++i) {
        auto* panel = new QLabel(this);
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setContentsMargins(2, 0, 2, 0);
        bool last = i + 1 == Widths.size();
        if (last) {
            panel->setMinimumWidth(Widths[i]);
            addWidget(panel, 1);
        } else {
            // Minimum and maximum are now equal, by which FitWidth knows the panel as fixed and
            // keeps it so when widening.
            panel->setFixedWidth(Widths[i]);
            addWidget(panel);
        }
        FPanels.push_back(panel);
    }
}

std::string TStatusBar::PanelText(int Index) const
{
    // An index out of range throws std::out_of_range. A negative one turns into a huge unsigned
    // number in the cast and throws as well.
    return FPanels.at(static_cast<std::size_t>(Index))->text().toStdString();
}

void TStatusBar::SetPanelText(int Index, const std::string& Text)
{
    QLabel* panel = FPanels.at(static_cast<std::size_t>(Index));
    QString text = QString::fromStdString(Text);
    if (panel->text() != text)
        panel->setText(text);
}

void TStatusBar::Repaint()
{
    if (isVisible())
        repaint();
}

void TStatusBar::FitPanel(int Index, const std::vector<std::string>& Texts)
{
    FitWidth(FPanels.at(static_cast<std::size_t>(Index)), Texts);
}

int TStatusBar::PanelWidth(int Index) const
{
    return FPanels.at(static_cast<std::size_t>(Index))->minimumWidth();
}

// --- TToolButton

TToolButton::TToolButton(QWidget* Parent, TAction* Action, const QIcon& Icon) : QToolButton(Parent), FIcon(Icon)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // As on every tool bar: the keyboard stays where the user works.
    setFocusPolicy(Qt::NoFocus);
    setDefaultAction(Action);
    // Setting the default action has just put the action's own icon and tip on the button.
    Sync();
}

void TToolButton::SetBarAction(QAction* BarAction)
{
    FBarAction = BarAction;
    Sync();
}

void TToolButton::actionEvent(QActionEvent* Event)
{
    // The base class goes first because it copies from the action; in the other order it would
    // undo what Sync sets.
    QToolButton::actionEvent(Event);
    if (Event->type() == QEvent::ActionChanged && Event->action() == defaultAction())
        Sync();
}

void TToolButton::Sync()
{
    auto* action = qobject_cast<TAction*>(defaultAction());
    if (!action)
        return;
    // The button takes its icon and tip from the action on every change; put ours back.
    if (icon().cacheKey() != FIcon.cacheKey())
        setIcon(FIcon);
    QString tip = QString::fromStdString(action->Hint);
    if (toolTip() != tip)
        setToolTip(tip);
    // In a tool bar the bar's action decides whether the button shows, so visibility is passed on
    // to it rather than set on the widget.
    if (FBarAction && FBarAction->isVisible() != action->isVisible())
        FBarAction->setVisible(action->isVisible());
}

// --- TLabel

TLabel::TLabel(const std::string& Caption, QWidget* Parent) : QLabel(Parent)
{
    setTextFormat(Qt::PlainText);
    setText(QString::fromStdString(Caption));
}

void TLabel::SetCaption(const std::string& Caption)
{
    QString text = QString::fromStdString(Caption);
    if (text != this->text())
        setText(text);
}

// --- TSpinEdit

TSpinEdit::TSpinEdit(QWidget* Parent) : QSpinBox(Parent) { setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue); }

int TSpinEdit::Value() const { return valueFromText(text()); }

QValidator::State TSpinEdit::validate(QString& Input, int&) const
{
    // Numbers outside the limits are accepted while typing, and an empty text or a lone sign may
    // still become a number. Digits too many for a long long are refused as they are typed.
    QString text = Input.trimmed();
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+"))
        return QValidator::Intermediate;
    bool number = false;
    text.toLongLong(&number);
    return number ? QValidator::Acceptable : QValidator::Invalid;
}

int TSpinEdit::valueFromText(const QString& Text) const
{
    bool number = false;
    // Parsed wider than int so that a large number is clamped instead of failing: with a maximum
    // of 100, 3000000000 gives 100, not the minimum.
    long long value = Text.trimmed().toLongLong(&number);
    if (!number)
        return minimum();
    return static_cast<int>(std::clamp<long long>(value, minimum(), maximum()));
}

void TSpinEdit::fixup(QString& Input) const { Input = textFromValue(valueFromText(Input)); }

void TSpinEdit::focusOutEvent(QFocusEvent* Event)
{
    // Done before the base class handles the loss of focus, so that it starts from a number within
    // the limits.
    setValue(Value());
    QSpinBox::focusOutEvent(Event);
}

}  // namespace Forms
