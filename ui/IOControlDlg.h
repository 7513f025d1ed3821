#pragma once
// The I/O control dialog: one output of the ECU switched on and off, its state shown.
#include <string>

#include "platform/forms/Action.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace IOControlDlg {

class TIOForm : public Forms::TDialog {
    Q_OBJECT
public:
    explicit TIOForm(QWidget* Parent);
    ~TIOForm() override;

    // Names the output and binds the two buttons to the actions that switch it on and off.
    void SetOutput(const std::string& Name, Forms::TAction* On, Forms::TAction* Off);
    // The output's state as the ECU answered it: "Вкл." or "Выкл.".
    void ShowState(bool On);

    Forms::TButton* Button4;
    Forms::TLabel* Label2;
    Forms::TLabel* CurrentState;
    Forms::TButton* ButtonOn;
    Forms::TButton* ButtonOff;
    Forms::TLabel* IOname;
};

extern TIOForm* IOForm;

}  // namespace IOControlDlg
