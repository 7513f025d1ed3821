#include "platform/forms/Application.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLibraryInfo>

#include "platform/forms/Messages.h"

namespace Forms {
namespace {

TApplication instance;

}  // namespace

TApplication* const Application = &instance;

void TApplication::Initialize()
{
    if (FHooked)
        return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
    if (!dispatcher)
        return;
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TApplication::OnAboutToBlock);
    // Ahead of the widgets' own handling: QDialog clicks its default, and a message box's
    // buttons click themselves, on every press of Enter, repeated or not.
    QCoreApplication::instance()->installEventFilter(this);
    FHooked = true;
}

bool TApplication::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(Event);
    if (type == QEvent::KeyRelease) {
        // Seen again as it travels from the window to the focused widget and up to its parents;
        // the same key and time each time.
        FLastRelease = {key->key(), key->timestamp()};
        return false;
    }
    if (!Watched->isWidgetType())
        return false;
    // A button clicks on Space's release: a repeat's press would make it go down again, and the
    // next unmarked release click it again. In a text box a held Space types on.
    const bool pressesButtons = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                                || key->key() == Qt::Key_Escape
                                || (key->key() == Qt::Key_Space && qobject_cast<QAbstractButton*>(Watched));
    // A held Enter that opened a dialog from the menu would go on to press its "ОК".
    return pressesButtons && IsRepeat(*key) && qobject_cast<QDialog*>(static_cast<QWidget*>(Watched)->window());
}

bool TApplication::IsRepeat(const QKeyEvent& Key) const
{
    if (Key.isAutoRepeat())
        return true;
    // Qt marks a repeat only when it finds the repeat's press already queued behind its release;
    // a busy program reads them one at a time and gets both unmarked. The keyboard gives the
    // two one timestamp; a person's own release and next press never share one. Events made
    // by a program carry none (0).
    return Key.timestamp() != 0 && Key.key() == FLastRelease.Key && Key.timestamp() == FLastRelease.Timestamp;
}

bool TApplication::LoadQtTranslation(const std::string& Language)
{
    if (FQtTranslation)
        return true;
    auto* translation = new QTranslator(QCoreApplication::instance());
    if (!translation->load(QStringLiteral("qtbase_") + QString::fromStdString(Language),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translation;
        return false;
    }
    QCoreApplication::installTranslator(translation);
    FQtTranslation = translation;
    return true;
}

void TApplication::OnAboutToBlock() { DoIdle(); }

void TApplication::DoIdle()
{
    // A message box shown from the handler would run a nested loop and call it again.
    if (FInIdle || !FOnIdle)
        return;
    FInIdle = true;
    Guard([this] {
        bool done = true;
        FOnIdle(nullptr, done);
    });
    FInIdle = false;
}

void TApplication::ShowException(const std::exception& E) { ShowException(std::string(E.what())); }

void TApplication::ShowException(const std::string& Message)
{
    std::string text = Message;
    // The last byte of a multi-byte character is above the full stop as well.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    try {
        if (MessageBox(text, TMsgIcon::Error, TMsgButtons::OK) == 0)
            FUnshown.push_back(text);
    } catch (...) {
        // Nothing sensible is left to show the failure with.
    }
}

int TApplication::Run()
{
    const int result = QApplication::exec();
    // The loop has ended, and modal loops run again: a failure that came while the program was
    // already quitting (a settings save at the close) is told before the program ends.
    std::vector<std::string> unshown;
    unshown.swap(FUnshown);
    for (const std::string& text : unshown)
        ShowException(text);
    return result;
}

void TApplication::Terminate() { QCoreApplication::exit(0); }

}  // namespace Forms
