#include "platform/forms/Action.h"

#include "platform/forms/Application.h"

namespace Forms {

TAction::TAction(QObject* Owner, const std::string& Name) : QAction(Owner)
{
    setObjectName(QString::fromStdString(Name));
    connect(this, &QAction::triggered, this, [this] { Guard([this] { Execute(); }); });
}

bool TAction::Execute()
{
    if (!isEnabled())
        return false;
    if (OnExecute)
        OnExecute(this);
    return true;
}

void TAction::SetCaption(const std::string& Caption)
{
    QString text = QString::fromStdString(Caption);
    if (text != this->text())
        setText(text);
}

void TAction::SetEnabled(bool Enabled)
{
    if (Enabled != isEnabled())
        setEnabled(Enabled);
}

void TAction::SetVisible(bool Visible)
{
    if (Visible != isVisible())
        setVisible(Visible);
}

TAction* TActionList::Find(const std::string& Name) const
{
    for (TAction* a : FActions)
        if (a->Name() == Name)
            return a;
    return nullptr;
}

QPixmap TImageList::Image(int Index) const
{
    if (Index < 0 || Index >= Count())
        return {};
    return FImages[static_cast<std::size_t>(Index)];
}

QIcon MenuIcon(const TImageList& Color, const TImageList& Disabled, int Index)
{
    QIcon icon;
    if (Color.Image(Index).isNull())
        return icon;
    icon.addPixmap(Color.Image(Index), QIcon::Normal);
    icon.addPixmap(Color.Image(Index), QIcon::Active);
    icon.addPixmap(Disabled.Image(Index), QIcon::Disabled);
    return icon;
}

QIcon ToolIcon(const TImageList& Grey, const TImageList& Color, const TImageList& Disabled, int Index)
{
    QIcon icon;
    if (Grey.Image(Index).isNull())
        return icon;
    icon.addPixmap(Grey.Image(Index), QIcon::Normal);
    icon.addPixmap(Color.Image(Index), QIcon::Active);
    icon.addPixmap(Disabled.Image(Index), QIcon::Disabled);
    return icon;
}

}  // namespace Forms
