#pragma once
// Dialog forms: modal runs with a modal result, a fixed dialog border with a given client area,
// centred on the screen, Esc for the cancel button, F1 for the help topic of the focused
// control. And F1 on a highlighted menu item for its help topic.
#include <QDialog>

#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Fit.h"

class QMenu;

namespace Forms {

class TDialog : public QDialog {
    Q_OBJECT
public:
    explicit TDialog(QWidget* Parent);

    // The creation handler, run once by the application after the form is built.
    virtual void FormCreate() {}

    // Runs the dialog modally and gives its modal result (mrCancel when closed otherwise).
    int ShowModal();
    // Shows it without modality.
    void Show();
    // Ends a modal run as cancelled; hides a dialog shown without modality; a hidden one is
    // left alone.
    void Close();

    std::string Caption() const { return windowTitle().toStdString(); }
    void SetCaption(const std::string& Caption);
    // Fixed dialog border around a client area of this size, the given one.
    void SetClientSize(int Width, int Height);
    // The given client area, grown where the contents need more room at this machine's font
    // (FitClientArea); never below the given size.
    void FitClientSize();
    void SetStayOnTop(bool On);

    // The button that Esc clicks; without one Esc does nothing.
    TButton* CancelButton = nullptr;
    // Where the focus starts at every opening: the first of these that can take it (one on a
    // page not shown cannot). The focus never stays where the last run left it, which may be a
    // button that acts on the ECU.
    std::vector<QWidget*> FocusOnOpen;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void reject() override;

private:
    void PlaceFocus();

    QSize FGivenSize;
};

// A window's caption; an unchanged one (the empty one too) is not assigned again, so that the
// idle handler can set it on every call.
void SetWindowCaption(QWidget* Window, const std::string& Caption);

// Places a window at the centre of the screen it is on.
void CenterOnScreen(QWidget* Window);

// F1 on a highlighted item of the menu (and its submenus) opens the item's help topic: the
// item's own context when it has one, else its action's; the contents for none.
void InstallMenuHelp(QMenu* Menu);
// The help topic of a menu item that differs from its action's.
void SetMenuHelpContext(QAction* Item, int Context);
int MenuHelpContext(const QAction* Item);

}  // namespace Forms
