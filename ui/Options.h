#pragma once
// The options dialog: port and adapter lines, ECU type and emission norm, polling interval,
// automatic connection and the wait notice.
#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace Options {

class TOptionsForm : public Forms::TDialog {
    Q_OBJECT
public:
    explicit TOptionsForm(QWidget* Parent);
    ~TOptionsForm() override;

    // Click handlers; they also run when the program changes the control.
    void NormalAdapterClick(QObject* Sender);
    void BoschM154Click(QObject* Sender);
    void BoschMP7Click(QObject* Sender);

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    Forms::TLabel* Label1;
    QComboBox* PortName;
    Forms::TCheckBox* NormalAdapter;
    Forms::TCheckBox* RTS;
    Forms::TCheckBox* DTR;
    QGroupBox* ECUTypes;
    Forms::TRadioButton* BoschMP7;
    Forms::TRadioButton* BoschM154;
    Forms::TRadioButton* J5;
    QGroupBox* CONorms;
    Forms::TRadioButton* CORus;
    Forms::TRadioButton* COEvro2;
    Forms::TRadioButton* COEvro3;
    Forms::TLabel* Label2;
    Forms::TSpinEdit* InquireInterval;
    Forms::TCheckBox* AutoConnect;
    Forms::TCheckBox* ShowWaitBox;
    Forms::TButton* Button1;
    Forms::TButton* Button2;
};

extern TOptionsForm* OptionsForm;

}  // namespace Options
