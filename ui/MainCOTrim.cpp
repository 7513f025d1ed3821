// CO trimming: the mixture correction of a "Россия-83" ECU read, chosen anew and written.
#include "platform/NumberFormat.h"
#include "ui/CODlg.h"
#include "ui/Main.h"

namespace Main {

void TMainForm::COTrimmingExecute(Forms::TAction*)
{
    CODlg::TCOForm* form = CODlg::COForm;
    Comm::TBuffer buffer{0x21, 0x01};
    ExecuteRequest(buffer);
    // The correction is R[10] of the live data; an answer too short to hold it is no reading.
    if (RequestSucceeded() && buffer.size() > 10) {
        const int value = static_cast<std::int8_t>(buffer[10]);
        form->CurrentCO->SetCaption(NumberFormat::FormatFloat("0.0000", value / 255.0));
        form->SetUpDownPosition(value);
    } else {
        form->CurrentCO->SetCaption("Нет данных");
        form->SetUpDownPosition(0);
    }
    // Lost link closes the dialog as cancelled: nothing is written then.
    if (form->ShowModal() != Forms::mrOk)
        return;
    buffer = {0x30, 0x61, 0x08, static_cast<std::uint8_t>(form->UpDown->Position())};  // longTermAdjustment
    ExecuteRequest(buffer);
    buffer = {0x30, 0x61, 0x00};  // returnControlToECU
    ExecuteRequest(buffer);
}

}  // namespace Main
