#pragma once
// The trouble-code detail dialog: the lines of one code's details.
#include <QPlainTextEdit>

#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace MoreDTC {

class TDetailForm : public Forms::TDialog {
    Q_OBJECT
public:
    explicit TDetailForm(QWidget* Parent);
    ~TDetailForm() override;

    // Shows these lines, one a line, in a modal run of the dialog.
    void ShowLines(const std::vector<std::string>& Lines);

    QPlainTextEdit* InfoBox;
    Forms::TButton* Button1;
};

extern TDetailForm* DetailForm;

}  // namespace MoreDTC
