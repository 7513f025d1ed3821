// The current-fault view: the fault bits of the live-data record at address 0x10, one text per
// fault that the ECU reports at this moment, rebuilt with every poll.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "link/Comm.h"
#include "model/CurrentFaults.h"
#include "model/EngineParam.h"
#include "ui/Main.h"

namespace Main {

void TMainForm::ReadCurrentDTCodesExecute(Forms::TAction*)
{
    DataGrid->Tag = gvCurrentTroubleCodes;
    DataGrid->SetRowCount(2);
    DataGrid->SetColCount(1);
    DataGrid->SetCells(0, 0, "Неисправность");
    DataGrid->SetColWidths(0, 300);
    // Until the first poll the row shows nothing of the view before.
    DataGrid->SetCells(0, 1, "");
    DataGrid->SetObjects(0, 1, 0, rkNone);
    FNextAction = GetCurrentDTC;
    InquireTimer->SetEnabled(true);
}

void TMainForm::GetCurrentDTCExecute(Forms::TAction*)
{
    Comm::TBuffer buffer{0x21, 0x01};
    if (!RequestSucceeds(buffer))
        return;
    // A short answer lacks fault bits: the list stays as the last complete answer left it.
    const std::optional<std::vector<std::string>> texts =
        CurrentFaults::FaultTexts(buffer, EngineParam::CONorm, FECUType == etJanuary5);
    if (!texts || DataGrid->Tag != gvCurrentTroubleCodes)
        return;

    // The rows are set once, so a selection within the list stays where it is.
    DataGrid->SetRowCount(std::max<int>(2, static_cast<int>(texts->size()) + 1));
    if (texts->empty())
        DataGrid->SetCells(0, 1, "");
    for (std::size_t i = 0; i < texts->size(); ++i)
        DataGrid->SetCells(0, static_cast<int>(i) + 1, (*texts)[i]);
}

}  // namespace Main
