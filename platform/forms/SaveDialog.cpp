#include "platform/forms/SaveDialog.h"

#include <QApplication>
#include <QFileDialog>

#include "platform/forms/Application.h"

namespace Forms {

TSaveDialog::TSaveDialog(QObject* Owner) : QObject(Owner) {}

TSaveDialog::~TSaveDialog() = default;

QStringList TSaveDialog::NameFilters() const
{
    QStringList parts = QString::fromStdString(Filter).split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        QString pattern = parts[i + 1];
        // Every file has a name, not every one an extension.
        QString patterns = pattern == QStringLiteral("*.*") ? QStringLiteral("*") : QString(pattern).replace(';', ' ');
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
            filters << description;
        else
            filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

bool TSaveDialog::Execute()
{
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = Application->MainForm();
    QFileDialog dialog(parent, QString::fromStdString(Title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(true);
    QStringList filters = NameFilters();
    dialog.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[FilterIndex - 1]);
    // Taken as the dialog opens: a type change while it runs applies from the next opening.
    dialog.setDefaultSuffix(QString::fromStdString(DefaultExt));
    if (!FileName.empty())
        dialog.selectFile(QString::fromStdString(FileName));
    connect(&dialog, &QFileDialog::filterSelected, this, [this, filters](const QString& filter) {
        int index = static_cast<int>(filters.indexOf(filter)) + 1;
        if (index < 1 || index == FilterIndex)
            return;
        FilterIndex = index;
        if (OnTypeChange)
            Guard([this] { OnTypeChange(this); });
    });
    int opened = FilterIndex;
    FRunning = &dialog;
    int result = dialog.exec();
    FRunning = nullptr;
    // Only a confirmed use keeps the type the user picked.
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        FilterIndex = opened;
        return false;
    }
    FileName = dialog.selectedFiles().front().toStdString();
    return true;
}

}  // namespace Forms
