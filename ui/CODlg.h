#pragma once
// The CO trimming dialog: the current correction and a new value chosen with an up-down.
#include <QLineEdit>

#include <optional>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace CODlg {

class TCOForm : public Forms::TDialog {
    Q_OBJECT
public:
    explicit TCOForm(QWidget* Parent);
    ~TCOForm() override;

    // The up-down is about to take NewValue.
    void UpDownChangingEx(QObject* Sender, bool& AllowChange, int NewValue, int Direction);
    // Sets the up-down's position as its changing event allows; a position other than the
    // present one raises the event first, as a step does.
    void SetUpDownPosition(int Position);

    // The current correction, a signed byte, shown as a fraction of 255 and taken as the
    // up-down's position; without a reading "Нет данных" and the position 0.
    void ShowCorrection(std::optional<int> Correction);
    // The new value chosen: the up-down's position.
    int Position() const { return UpDown->Position(); }

    Forms::TLabel* Label1;
    Forms::TLabel* CurrentCO;
    Forms::TLabel* Label3;
    QLineEdit* COVal;
    Forms::TUpDown* UpDown;
    Forms::TButton* Button1;
    Forms::TButton* Button2;

private:
    // Widens the value boxes where this machine's font needs it; the up-down stays beside the
    // new value and the dialog grows with them.
    void FitValueBoxes();
};

extern TCOForm* COForm;

}  // namespace CODlg
