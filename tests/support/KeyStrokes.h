#pragma once
// Key strokes as the window system hands them over: to the window, whose QWidgetWindow passes
// them on to the focused widget (or the open pop-up menu) and up its parents, each with a
// timestamp of the keyboard's clock (header only; for the Qt tests).
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace KeyStrokes {

// How the keyboard's repeats of a held key arrive. Qt marks a repeat only when it finds the
// repeat's press already queued behind its release; a busy program reads them one at a time
// and gets both unmarked, with the one timestamp the keyboard gave them.
enum class TRepeats { Marked, Unmarked };

inline const char* Name(TRepeats How) { return How == TRepeats::Marked ? "marked repeats" : "unmarked repeats"; }

// The keyboard's clock, in milliseconds: each call later than the one before, never 0 (the
// time of events that programs make).
inline quint64 Later(quint64 Step = 40)
{
    static quint64 now = 1000000;
    return now += Step;
}

// One event to Window's window, the keypad's Enter with its modifier.
inline void Send(QWidget* Window, QEvent::Type Type, Qt::Key Key, bool Marked, quint64 Timestamp)
{
    const Qt::KeyboardModifiers modifiers = Key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    const QString text = Key == Qt::Key_Escape  ? QStringLiteral("\x1b")
                         : Key == Qt::Key_Space ? QStringLiteral(" ")
                                                : QStringLiteral("\r");
    QKeyEvent event(Type, Key, modifiers, text, Marked);
    event.setTimestamp(Timestamp);
    QWidget* top = Window->window();
    if (QWindow* handle = top->windowHandle())
        QCoreApplication::sendEvent(handle, &event);
    else
        QCoreApplication::sendEvent(top->focusWidget() ? top->focusWidget() : top, &event);
}

// The key goes down: a fresh press.
inline void Down(QWidget* Window, Qt::Key Key) { Send(Window, QEvent::KeyPress, Key, false, Later()); }

// The key is let go.
inline void Up(QWidget* Window, Qt::Key Key) { Send(Window, QEvent::KeyRelease, Key, false, Later()); }

// The key stays down: the keyboard's repeats, each a release and a press at one time.
inline void Held(QWidget* Window, Qt::Key Key, TRepeats How, int Times = 3)
{
    for (int i = 0; i < Times; ++i) {
        const quint64 at = Later(33);
        Send(Window, QEvent::KeyRelease, Key, How == TRepeats::Marked, at);
        Send(Window, QEvent::KeyPress, Key, How == TRepeats::Marked, at);
    }
}

// A fresh press and its release.
inline void Stroke(QWidget* Window, Qt::Key Key)
{
    Down(Window, Key);
    Up(Window, Key);
}

}  // namespace KeyStrokes
