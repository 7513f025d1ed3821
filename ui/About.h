#pragma once
// The About box: the program's title and version, the system it runs on.
#include <QFrame>
#include <QLabel>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace About {

class TAboutForm : public Forms::TDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* Parent);
    ~TAboutForm() override;

    void FormCreate() override;
    // Writes the texts of WinInfo and PhysMem.
    void ShowSystemInfo();

    QLabel* Image1;
    Forms::TLabel* Label1;
    Forms::TLabel* Label7;
    QFrame* Bevel1;
    Forms::TLabel* WinInfo;
    Forms::TLabel* Label2;
    Forms::TLabel* PhysMem;
    Forms::TButton* Button1;
};

extern TAboutForm* AboutForm;

}  // namespace About
