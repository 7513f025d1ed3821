#pragma once
// The save-file dialog as the program uses it: a filter of description and pattern pairs
// ("Текстовые файлы (*.txt)|*.txt|Все файлы|*.*"), the chosen type (FilterIndex, from 1), a
// default extension added to a name typed without one (the one held when the dialog opened),
// a question before an existing file is replaced, and a handler for a change of type.
#include <QObject>
#include <QFileDialog>
#include <QPointer>

#include <functional>
#include <string>



namespace Forms {

class TSaveDialog : public QObject {
    Q_OBJECT
public:
    explicit TSaveDialog(QObject* Owner);
    ~TSaveDialog() override;

    std::string DefaultExt;
    std::string Filter;
    int FilterIndex = 1;
    std::string FileName;
    std::string Title;
    // Called while the dialog is open whenever the user picks another type; FilterIndex
    // already names the new one.
    std::function<void(QObject* Sender)> OnTypeChange;

    // Runs the dialog modally; true when the user confirmed a name (then in FileName).
    bool Execute();
    // The dialog while it runs (nullptr otherwise), for tests.
    QFileDialog* Running() const { return FRunning; }

    // The filter's pairs as Qt name filters ("Текстовые файлы (*.txt)" keeps its text; a
    // description without the pattern gets it appended).
    QStringList NameFilters() const;

private:
    QPointer<QFileDialog> FRunning;
};

}  // namespace Forms
