#pragma once
// The identification write dialog: five vehicle identification texts.
#include <QLineEdit>

#include <array>
#include <cstddef>
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace WriteDataDlg {

// The five items in the order of their edits.
enum TWriteItem { wdVIN, wdRepairShopCode, wdBodySN, wdEngineSN, wdManufactured, wdItemCount };

// One edit's text (UTF-8) and the number of characters it takes.
struct TWriteText {
    std::string Text;
    std::size_t MaxLength = 0;
};

using TWriteTexts = std::array<TWriteText, wdItemCount>;

class TWriteDataForm : public Forms::TDialog {
    Q_OBJECT
public:
    explicit TWriteDataForm(QWidget* Parent);
    ~TWriteDataForm() override;

    // The edits' texts as they stand, by TWriteItem.
    TWriteTexts Texts() const;
    // The item's edit holds Text from now on (the next opening shows it).
    void SetText(TWriteItem Item, const std::string& Text);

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
