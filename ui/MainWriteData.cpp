// The identification write: five vehicle identification texts into an ECU at address 0x10.
#include <algorithm>

#include "link/Decode.h"
#include "platform/Clock.h"
#include "platform/Win1251.h"
#include "ui/Main.h"
#include "ui/WriteDataDlg.h"

namespace Main {
namespace {

// Sizes Buffer to the item's maximum length + 2 and puts its text, padded with blanks, in the
// ECU's code page into bytes 2 onward; bytes 0 and 1 are the caller's. The item keeps the
// padded text.
void EncodeEditField(WriteDataDlg::TWriteText& Item, Comm::TBuffer& Buffer)
{
    const std::size_t length = Item.MaxLength;
    // One byte per character; a character that Windows-1251 lacks goes as '?'.
    std::string text = Win1251::FromUtf8(Item.Text);
    if (text.size() < length) {
        const std::size_t missing = length - text.size();
        Item.Text.append(missing, ' ');
        text.append(missing, ' ');
    }
    // The request keeps its length whatever the edit held.
    text.resize(length, ' ');
    const std::string ecu = Decode::WinTextToECU(text);
    Buffer.assign(length + 2, 0);
    std::copy(ecu.begin(), ecu.end(), Buffer.begin() + 2);
}

}  // namespace

void TMainForm::WriteDataByLocalIDExecute(Forms::TAction*)
{
    WriteDataDlg::TWriteDataForm* form = WriteDataDlg::WriteDataForm;
    if (form->ShowModal() != Forms::mrOk)
        return;
    // Local identifiers in the order of the dialog's items.
    constexpr std::uint8_t LocalIds[WriteDataDlg::wdItemCount] = {0x90, 0x98, 0xA1, 0xA2, 0xA3};
    WriteDataDlg::TWriteTexts texts = form->Texts();
    Comm::TBuffer buffer;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string typed = texts[i].Text;
        EncodeEditField(texts[i], buffer);
        // The dialog shows the blanks that were added the next time it opens.
        if (texts[i].Text != typed)
            form->SetText(static_cast<WriteDataDlg::TWriteItem>(i), texts[i].Text);
        buffer[0] = 0x3B;  // WriteDataByLocalIdentifier
        buffer[1] = LocalIds[i];
        // A refused or unanswered write does not stop the others; the status bar shows the last.
        ExecuteRequest(buffer);
        buffer.clear();
        if (i + 1 < texts.size())
            Clock::Sleep(200);
    }
}

}  // namespace Main
