/*
 * Gives dialogs their modality, place, first focus and keys, and gives menus help on F1. Keys
 * reach TDialog::keyPressEvent from the focused control, or through the event filter from editable
 * combo boxes; F1 looks up a help topic, Esc presses CancelButton, and the rest goes to QDialog.
 * Close and reject both end in done with mrCancel. An open menu takes the keys itself, so each
 * menu gets a filter of its own.
 */
#include "platform/forms/Form.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

#include "platform/forms/Application.h"
#include "platform/forms/Help.h"

namespace Forms {
namespace {

const char* const menuHelpProperty = "zorvatMenuHelpContext";

class TMenuHelpFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(Event)->key() != Qt::Key_F1)
            return false;
        auto* menu = qobject_cast<QMenu*>(Watched);
        if (!menu)
            return false;
        QAction* item = menu->activeAction();
        // With no item highlighted the context is 0, and F1 opens the contents instead of a topic.
        int context = item ? MenuHelpContext(item) : 0;
        Guard([context] {
            if (context > 0)
                Help::Context(context);
            else
                Help::Contents();
        });
        return true;
    }
};

}  // namespace

TDialog::TDialog(QWidget* Parent) : QDialog(Parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
}

int TDialog::ShowModal()
{
    // Set before the window is shown, because Qt ignores a change of modality on a visible window.
    // exec returns what done was given, such as a button's ModalResult.
    setWindowModality(Qt::ApplicationModal);
    return exec();
}

void TDialog::Show()
{
    // Set again here because an earlier ShowModal of the same dialog leaves it modal.
    setWindowModality(Qt::NonModal);
    show();
}

void TDialog::Close()
{
    if (isVisible())
        done(mrCancel);
}

void TDialog::SetCaption(const std::string& Caption) { SetWindowCaption(this, Caption); }

void SetWindowCaption(QWidget* Window, const std::string& Caption)
{
    QString text = QString::fromStdString(Caption);
    if (text != Window->windowTitle())
        Window->setWindowTitle(text);
}

void TDialog::SetClientSize(int Width, int Height)
{
    // Kept so that FitClientSize can start from the given size each time, however far the dialog
    // has grown.
    FGivenSize = QSize(Width, Height);
    setFixedSize(FGivenSize);
}

void TDialog::FitClientSize() { FitClientArea(this, FGivenSize.isValid() ? FGivenSize : size()); }

void TDialog::SetStayOnTop(bool On) { setWindowFlag(Qt::WindowStaysOnTopHint, On); }

void TDialog::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_F1 && Event->modifiers() == Qt::NoModifier) {
        // Without a focused control, or without a topic on the way up to the dialog, nothing
        // opens, but the key is still used up.
        int context = HelpContextOf(focusWidget());
        if (context > 0)
            Guard([context] { Help::Context(context); });
        return;
    }
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        // QDialog would close on Esc by itself. Here the key acts only through an enabled
        // CancelButton, whose handler and modal result then apply; otherwise the dialog stays
        // open.
        if (CancelButton && CancelButton->isEnabled())
            CancelButton->click();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TDialog::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    CenterOnScreen(this);
    // An editable combo box keeps Enter to itself; in a dialog it belongs to the default button.
    for (QComboBox* box : findChildren<QComboBox*>())
        if (box->isEditable())
            box->installEventFilter(this);
    PlaceFocus();
}

bool TDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress && qobject_cast<QComboBox*>(Watched)) {
        auto* key = static_cast<QKeyEvent*>(Event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Handed straight to the dialog, where QDialog presses the default button; returning
            // true keeps the combo box from acting on the key too.
            keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TDialog::PlaceFocus()
{
    // The first usable control in the order of the list wins. If none qualifies, the focus stays
    // where Qt put it.
    for (QWidget* control : FocusOnOpen) {
        if (control && control->isEnabled() && control->isVisibleTo(this) && control->focusPolicy() != Qt::NoFocus) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Qt's own result for a rejected dialog is 0, the same number as mrNone; this makes the window's
// close button report mrCancel.
void TDialog::reject() { done(mrCancel); }

void CenterOnScreen(QWidget* Window)
{
    QScreen* screen = Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = Window->frameGeometry();
    // The frame includes the title bar, and the available area leaves out the task bar.
    frame.moveCenter(screen->availableGeometry().center());
    Window->move(frame.topLeft());
}

void InstallMenuHelp(QMenu* Menu)
{
    // The menu owns its filter. Only submenus present at this call are reached.
    Menu->installEventFilter(new TMenuHelpFilter(Menu));
    for (QAction* item : Menu->actions())
        if (item->menu())
            InstallMenuHelp(item->menu());
}

void SetMenuHelpContext(QAction* Item, int Context) { Item->setProperty(menuHelpProperty, Context); }

int MenuHelpContext(const QAction* Item)
{
    QVariant own = Item->property(menuHelpProperty);
    // A context set on the item wins even when it is 0, so 0 can send one item to the contents
    // although its action has a topic.
    if (own.isValid())
        return own.toInt();
    if (auto* action = qobject_cast<const TAction*>(Item))
        return action->HelpContext;
    return 0;
}

}  // namespace Forms
