#pragma once
// The application object: title, help file, idle handler, the display of escaping failures,
// form creation and the message loop.
#include <QObject>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include <exception>
#include <functional>
#include <string>
#include <vector>

class QKeyEvent;

namespace Forms {

// Done is left true by the handler when the loop may wait for the next message.
using TIdleEvent = std::function<void(QObject* Sender, bool& Done)>;

class TApplication : public QObject {
    Q_OBJECT
public:
    // Hooks the idle handler to the event loop of the running QApplication, and keeps a held
    // key from pressing buttons in dialogs (eventFilter).
    void Initialize();

    // Qt's own texts (file dialogs, edit menus) in this language, whatever the user's locale:
    // qtbase_<Language>.qm from Qt's translations folder. Without that file Qt keeps its
    // English and this gives false; once one is loaded, it stays.
    bool LoadQtTranslation(const std::string& Language);

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Title) { FTitle = Title; }
    const std::string& HelpFile() const { return FHelpFile; }
    void SetHelpFile(const std::string& HelpFile) { FHelpFile = HelpFile; }

    // Called whenever the event loop is about to wait, nested loops of dialogs and message
    // boxes included. It must only assign what changed: anything that schedules a paint on
    // every call keeps the loop from ever waiting.
    void SetOnIdle(TIdleEvent Handler) { FOnIdle = std::move(Handler); }
    bool HasIdleHandler() const { return static_cast<bool>(FOnIdle); }
    // Runs the idle handler now, as the loop does before it waits.
    void DoIdle();

    // The message box of a failure that escaped an event handler: the message with a full stop
    // appended where it ends in a letter or digit, the title as caption, the error icon.
    void ShowException(const std::exception& E);
    void ShowException(const std::string& Message);

    // The first form created becomes the main window; message boxes are shown over it.
    QWidget* MainForm() const { return FMainForm; }
    void SetMainForm(QWidget* Form) { FMainForm = Form; }

    // Creates a form and runs its creation handler inside the exception guard; the form
    // exists afterwards even when that handler failed.
    template <class T>
    void CreateForm(T*& Reference, QWidget* Parent = nullptr);

    // The message loop; returns once Terminate() is called (the main window closed), after
    // showing the failures that came too late for a box of their own.
    int Run();
    void Terminate();

    // Whether a key press is one of the keyboard's repeats while the key is held, whether or not
    // Qt marked it so.
    bool IsRepeat(const QKeyEvent& Key) const;

protected:
    // In a dialog or message box the keyboard's repeats of Enter and Esc, and of Space on a
    // button, reach nothing (IsRepeat): a dialog answers only a key pressed while it is up. A held
    // key that opened it from the menu presses none of its buttons, and one pressed in it presses
    // a button once, never the focused button, the default or the cancel one again.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void OnAboutToBlock();

    struct TKeyRelease {
        int Key = 0;
        quint64 Timestamp = 0;
    };

    std::string FTitle;
    std::string FHelpFile;
    TIdleEvent FOnIdle;
    QPointer<QWidget> FMainForm;
    QPointer<QTranslator> FQtTranslation;
    std::vector<std::string> FUnshown;
    TKeyRelease FLastRelease;  // the last key let go, as the keyboard timed it
    bool FInIdle = false;
    bool FHooked = false;
};

extern TApplication* const Application;

// The one guard around every entry point that Qt calls: no exception may cross Qt.
template <class F>
void Guard(F&& Body) noexcept
{
    try {
        Body();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(std::string());
    }
}

template <class T>
void TApplication::CreateForm(T*& Reference, QWidget* Parent)
{
    Reference = new T(Parent);
    if (!FMainForm)
        FMainForm = Reference;
    T* form = Reference;
    Guard([form] { form->FormCreate(); });
}

}  // namespace Forms
