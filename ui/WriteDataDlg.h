#pragma once
// The identification write dialog: five vehicle identification texts.
#include <QLineEdit>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace WriteDataDlg {

class TWriteDataForm : public Forms::TDialog {
    Q_OBJECT
public:
    explicit TWriteDataForm(QWidget* Parent);
    ~TWriteDataForm() override;

    Forms::TLabel* Label1;
    QLineEdit* VIN;
    Forms::TLabel* Label2;
    QLineEdit* RepairShopCode;
    Forms::TLabel* Label3;
    QLineEdit* BodySN;
    Forms::TLabel* Label4;
    QLineEdit* EngineSN;
    Forms::TLabel* Label5;
    QLineEdit* Manufactured;
    Forms::TButton* OKButton;
    Forms::TButton* Button2;
};

extern TWriteDataForm* WriteDataForm;

}  // namespace WriteDataDlg
