#pragma once
// The trouble-code detail dialog: the lines of one code's details.
#include <QPlainTextEdit>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace MoreDTC {

class TDetailForm : public Forms::TDialog {
    Q_OBJECT
public:
    explicit TDetailForm(QWidget* Parent);
    ~TDetailForm() override;

    QPlainTextEdit* InfoBox;
    Forms::TButton* Button1;
};

extern TDetailForm* DetailForm;

}  // namespace MoreDTC
