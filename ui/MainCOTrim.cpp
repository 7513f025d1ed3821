// CO trimming: the mixture correction of a "Россия-83" ECU read, chosen anew and written.
#include <optional>

#include "model/ControlReadings.h"
#include "ui/CODlg.h"
#include "ui/Main.h"

namespace Main {

void TMainForm::COTrimmingExecute(Forms::TAction*)
{
    CODlg::TCOForm* form = CODlg::COForm;
    Comm::TBuffer buffer{0x21, 0x01};
    // A failed request, or an answer too short to hold the correction, is no reading.
    std::optional<int> correction;
    if (RequestSucceeds(buffer))
        correction = ControlReadings::COCorrection(buffer);
    form->ShowCorrection(correction);
    // Lost link closes the dialog as cancelled: nothing is written then.
    if (form->ShowModal() != Forms::mrOk)
        return;
    buffer = {0x30, 0x61, 0x08, static_cast<std::uint8_t>(form->Position())};  // longTermAdjustment
    ExecuteRequest(buffer);
    buffer = {0x30, 0x61, 0x00};  // returnControlToECU
    ExecuteRequest(buffer);
}

}  // namespace Main
