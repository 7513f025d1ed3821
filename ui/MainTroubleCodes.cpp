// The stored trouble codes: the list and its poll, clearing, the details of one code and its
// help topic.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/Comm.h"
#include "model/DTcodes.h"
#include "model/TroubleCodes.h"
#include "platform/forms/Help.h"
#include "ui/Main.h"
#include "ui/MoreDTC.h"

namespace Main {

namespace {

// A data row that shows nothing and keeps no code.
void ClearCodeRow(Forms::TStringGrid& Grid, int Row)
{
    for (int c = 0; c < Grid.ColCount(); ++c) {
        Grid.SetCells(c, Row, "");
        Grid.SetObjects(c, Row, 0, rkNone);
    }
}

// The selected row when it is a row of the trouble-code list that keeps a code.
int SelectedCodeRow(const Forms::TStringGrid& Grid)
{
    int row = Grid.Row();
    if (Grid.Tag != gvTroubleCodes || row < 1 || row >= Grid.RowCount() || Grid.ObjectKind(0, row) != rkCodeValue)
        return 0;
    return row;
}

}  // namespace

void TMainForm::readDTCByStatusExecute(Forms::TAction*)
{
    DataGrid->Tag = gvTroubleCodes;
    DataGrid->SetRowCount(2);
    const bool at11 = Comm::IsAddress11();
    DataGrid->SetColCount(at11 ? 4 : 2);
    DataGrid->SetCells(0, 0, "Код");
    DataGrid->SetColWidths(0, 40);
    DataGrid->SetCells(1, 0, "Описание");
    DataGrid->SetColWidths(1, 300);
    if (at11) {
        DataGrid->SetCells(2, 0, "Текушая");
        DataGrid->SetColWidths(2, 50);
        DataGrid->SetCells(3, 0, "Сохраненная");
        DataGrid->SetColWidths(3, 50);
    }
    // Until the first poll answers, the row left by the previous view must not pass for a code.
    ClearCodeRow(*DataGrid, 1);
    FNextAction = GetDTCodes;
    InquireTimer->SetEnabled(true);
}

void TMainForm::GetDTCodesExecute(Forms::TAction*)
{
    Comm::TBuffer buffer{0x18, 0x00, 0xFF, 0x00};
    if (!RequestSucceeds(buffer))
        return;
    // A list cut short is no list: the grid keeps the last whole one, and the status bar says
    // that the answer was not understood.
    const std::optional<std::vector<TroubleCodes::TCodeEntry>> codes = TroubleCodes::CodeList(buffer);
    if (!codes) {
        FLastResult = Comm::erUnknownResponse;
        return;
    }
    if (codes->empty()) {
        DataGrid->SetRowCount(2);
        ClearCodeRow(*DataGrid, 1);
        return;
    }
    DataGrid->SetRowCount(static_cast<int>(codes->size()) + 1);
    const bool at11 = Comm::IsAddress11();
    for (std::size_t i = 0; i < codes->size(); ++i) {
        const TroubleCodes::TCodeEntry& code = (*codes)[i];
        const int row = static_cast<int>(i) + 1;
        const std::string digits = TroubleCodes::CodeDigits(code);
        DataGrid->SetCells(0, row, "P" + digits);
        DataGrid->SetObjects(0, row, code.Value(), rkCodeValue);
        DataGrid->SetCells(1, row, DTcodes::DTCDescription(digits));
        DataGrid->SetObjects(1, row, code.Status, rkCodeValue);
        if (at11) {
            DataGrid->SetCells(2, row, TroubleCodes::YesNoText(code.Current()));
            DataGrid->SetCells(3, row, TroubleCodes::YesNoText(code.Stored()));
        }
    }
}

void TMainForm::clearDiagnosticInformationExecute(Forms::TAction*)
{
    Comm::TBuffer buffer{0x14, 0xFF, 0x00};
    ExecuteRequest(buffer);
}

void TMainForm::ConditionDTCExecute(Forms::TAction*)
{
    const int row = SelectedCodeRow(*DataGrid);
    if (row == 0 || DataGrid->ObjectKind(1, row) != rkCodeValue || !MoreDTC::DetailForm)
        return;
    const auto value = static_cast<std::uint16_t>(DataGrid->Objects(0, row));
    const auto status = static_cast<std::uint8_t>(DataGrid->Objects(1, row));
    const std::vector<std::string> lines = ReadDTCDetails(value >> 8, value & 0xFF, status);
    if (lines.empty())
        return;
    MoreDTC::DetailForm->ShowLines(lines);
}

std::vector<std::string> TMainForm::ReadDTCDetails(std::uint8_t Hi, std::uint8_t Lo, std::uint8_t Status)
{
    Comm::TBuffer buffer{0x17, Hi, Lo};
    if (!RequestSucceeds(buffer))
        return {};
    std::optional<std::vector<std::string>> lines = TroubleCodes::DetailLines(Status, buffer);
    // Too short for the details: the status bar says that the answer was not understood.
    if (!lines) {
        FLastResult = Comm::erUnknownResponse;
        return {};
    }
    return std::move(*lines);
}

void TMainForm::DiagnosticCardExecute(Forms::TAction*)
{
    const int row = SelectedCodeRow(*DataGrid);
    if (row == 0)
        return;
    const std::string cell = DataGrid->Cells(0, row);
    if (cell.empty())
        return;
    // The four digits after the letter; a code the table does not know asks for topic 0.
    Help::Context(DTcodes::DTCHelpContext(cell.substr(1, 4)));
}

}  // namespace Main
