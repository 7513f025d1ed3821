#pragma once
// The options dialog: port and adapter lines, ECU type and emission norm, polling interval,
// automatic connection and the wait notice.
#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>

#include <cstdint>
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace Options {

// What the dialog shows when it opens and gives back when the user confirms.
struct TOptionsValues {
    int Interval = 0;     // ms
    int MinInterval = 1;  // the lowest interval the dialog takes
    std::string PortName;
    bool NormalAdapter = false;
    bool RTS = false;
    bool DTR = false;
    // As FECUType and CONorm; a number without a button selects none, and none selected gives 0.
    std::uint8_t ECUType = 0;
    std::uint8_t CONorm = 0;
    bool AutoConnect = false;
    bool ShowWaitBox = false;
};

class TOptionsForm : public Forms::TDialog {
    Q_OBJECT
public:
    explicit TOptionsForm(QWidget* Parent);
    ~TOptionsForm() override;

    // Sets the controls; the click handlers run as the user would make them run, and the
    // norms and lines are set after them, so the dialog shows exactly these values.
    void SetValues(const TOptionsValues& Values);
    // What the controls hold now; the interval as typed, brought within the range.
    TOptionsValues Values() const;
    // The controls that may be changed in this session state and with these choices.
    void UpdateEnabled(bool Connected);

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
