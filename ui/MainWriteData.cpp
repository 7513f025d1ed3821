// The identification write: five vehicle identification texts into an ECU at address 0x10.
#include <QLineEdit>

#include <algorithm>
#include <iterator>

#include "link/Decode.h"
#include "platform/Clock.h"
#include "platform/Win1251.h"
#include "ui/Main.h"
#include "ui/WriteDataDlg.h"

namespace Main {
namespace {

// Sizes Buffer to the edit's maximum length + 2 and puts the edit's text, padded with blanks,
// in the ECU's code page into bytes 2 onward; bytes 0 and 1 are the caller's. The edit keeps
// the padded text.
void EncodeEditField(QLineEdit* Edit, Comm::TBuffer& Buffer)
{
    const std::size_t length = static_cast<std::size_t>(Edit->maxLength());
    // One byte per character; a character that Windows-1251 lacks goes as '?'.
    std::string text = Win1251::FromUtf8(Edit->text().toStdString());
    if (text.size() < length) {
        const std::size_t missing = length - text.size();
        Edit->setText(Edit->text() + QString(static_cast<qsizetype>(missing), QLatin1Char(' ')));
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
    const struct {
        QLineEdit* Edit;
        std::uint8_t LocalId;
    } items[] = {
        {form->VIN, 0x90},
        {form->RepairShopCode, 0x98},
        {form->BodySN, 0xA1},
        {form->EngineSN, 0xA2},
        {form->Manufactured, 0xA3},
    };
    Comm::TBuffer buffer;
    for (std::size_t i = 0; i < std::size(items); ++i) {
        EncodeEditField(items[i].Edit, buffer);
        buffer[0] = 0x3B;  // WriteDataByLocalIdentifier
        buffer[1] = items[i].LocalId;
        // A refused or unanswered write does not stop the others; the status bar shows the last.
        ExecuteRequest(buffer);
        buffer.clear();
        if (i + 1 < std::size(items))
            Clock::Sleep(200);
    }
}

}  // namespace Main
