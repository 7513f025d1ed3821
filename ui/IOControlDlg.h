#pragma once
// The I/O control dialog: one output of the ECU switched on and off, its state shown.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace IOControlDlg {

class TIOForm : public Forms::TDialog {
    Q_OBJECT
public:
    explicit TIOForm(QWidget* Parent);
    ~TIOForm() override;

    Forms::TButton* Button4;
    Forms::TLabel* Label2;
    Forms::TLabel* CurrentState;
    Forms::TButton* ButtonOn;
    Forms::TButton* ButtonOff;
    Forms::TLabel* IOname;
};

extern TIOForm* IOForm;

}  // namespace IOControlDlg
