#pragma once
// Actions: every command and polling step of a window. Menu items, tool buttons and dialog
// buttons show an action's caption, image, short-cut, enabled and visible state, and choosing
// them executes it.
#include <QAction>
#include <QIcon>
#include <QPixmap>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Forms {

class TAction : public QAction {
    Q_OBJECT
public:
    // Name is the action's name in the program ("StartCommunication").
    TAction(QObject* Owner, const std::string& Name);

    // Runs OnExecute only while the action is enabled; reports whether it ran. Failures pass
    // to the caller (the entry points that Qt calls are guarded).
    bool Execute();
    std::function<void(TAction* Sender)> OnExecute;

    std::string Name() const { return objectName().toStdString(); }
    std::string Caption() const { return text().toStdString(); }
    void SetCaption(const std::string& Caption);
    // Assigning an unchanged value sends nothing to the controls.
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool Enabled);
    bool Visible() const { return isVisible(); }
    void SetVisible(bool Visible);

    std::string Category;
    std::string Hint;         // the tool tip over a tool button
    int HelpContext = 0;      // the topic that F1 on its menu item opens
    int ImageIndex = -1;      // into the window's image lists; -1 none
    std::intptr_t Tag = 0;
};

// The window's actions in their design order.
class TActionList {
public:
    void Add(TAction* Action) { FActions.push_back(Action); }
    int Count() const { return static_cast<int>(FActions.size()); }
    TAction* Action(int Index) const { return FActions.at(static_cast<std::size_t>(Index)); }
    TAction* Find(const std::string& Name) const;
    const std::vector<TAction*>& Actions() const { return FActions; }

private:
    std::vector<TAction*> FActions;
};

// Equally sized images in a fixed order; an index outside the list gives no image.
class TImageList {
public:
    void Add(const QPixmap& Image) { FImages.push_back(Image); }
    int Count() const { return static_cast<int>(FImages.size()); }
    QPixmap Image(int Index) const;

private:
    std::vector<QPixmap> FImages;
};

// The icon of a menu item: the coloured image, the outline while disabled.
QIcon MenuIcon(const TImageList& Color, const TImageList& Disabled, int Index);
// The icon of a flat tool button: grey, coloured under the mouse, the outline while disabled.
QIcon ToolIcon(const TImageList& Grey, const TImageList& Color, const TImageList& Disabled, int Index);

}  // namespace Forms
