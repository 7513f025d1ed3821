#pragma once
// The wait box: shown above every window, without modality, while the ECU stays silent during
// a connection attempt.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace WaitDlg {

class TWaitForm : public Forms::TDialog {
    Q_OBJECT
public:
    explicit TWaitForm(QWidget* Parent);
    ~TWaitForm() override;

    void FormCreate() override;
    void Button3Click(QObject* Sender);

    Forms::TLabel* MessageLabel;
    Forms::TButton* Button1;
    Forms::TButton* Button2;
    Forms::TButton* Button3;

private:
    void FitMessage();
};

extern TWaitForm* WaitForm;

}  // namespace WaitDlg
