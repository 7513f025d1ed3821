// The stored trouble codes: the list and its poll, clearing, the details of one code and its
// help topic.
#include <cstdio>
#include <string>
#include <vector>

#include "link/Comm.h"
#include "model/DTcodes.h"
#include "platform/forms/Help.h"
#include "ui/Main.h"
#include "ui/MoreDTC.h"

namespace Main {

namespace {

// Status byte of a code.
constexpr std::uint8_t stLamp = 0x80;
constexpr std::uint8_t stCurrent = 0x40;
constexpr std::uint8_t stStored = 0x20;

// Bytes of the details answer that the lines are made of: R[5] to R[9].
constexpr std::size_t DetailsLength = 10;

std::string YesNoText(bool Flag) { return Flag ? "Да" : "Нет"; }

// The word that follows a count of cycles.
std::string CyclesWord(std::uint8_t Count)
{
    if (Count == 1)
        return "цикл";
    if (Count >= 2 && Count <= 4)
        return "цикла";
    return "циклов";
}

std::string CodeDigits(std::uint8_t Hi, std::uint8_t Lo)
{
    char digits[5];
    std::snprintf(digits, sizeof digits, "%02X%02X", Hi, Lo);
    return digits;
}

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
    if (buffer.empty() || buffer.size() < 1 + 3 * static_cast<std::size_t>(buffer[0])) {
        FLastResult = Comm::erUnknownResponse;
        return;
    }
    const int n = buffer[0];
    if (n == 0) {
        DataGrid->SetRowCount(2);
        ClearCodeRow(*DataGrid, 1);
        return;
    }
    DataGrid->SetRowCount(n + 1);
    const bool at11 = Comm::IsAddress11();
    for (int i = 1; i <= n; ++i) {
        const std::uint8_t hi = buffer[3 * i - 2];
        const std::uint8_t lo = buffer[3 * i - 1];
        const std::uint8_t st = buffer[3 * i];
        const std::string digits = CodeDigits(hi, lo);
        DataGrid->SetCells(0, i, "P" + digits);
        DataGrid->SetObjects(0, i, hi * 256 + lo, rkCodeValue);
        DataGrid->SetCells(1, i, DTcodes::DTCDescription(digits));
        DataGrid->SetObjects(1, i, st, rkCodeValue);
        if (at11) {
            DataGrid->SetCells(2, i, YesNoText(st & stCurrent));
            DataGrid->SetCells(3, i, YesNoText(st & stStored));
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
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    MoreDTC::DetailForm->InfoBox->setPlainText(QString::fromStdString(text));
    MoreDTC::DetailForm->ShowModal();
}

std::vector<std::string> TMainForm::ReadDTCDetails(std::uint8_t Hi, std::uint8_t Lo, std::uint8_t Status)
{
    const bool lamp = Status & stLamp;
    const bool present = (Status & stCurrent) && (Status & stStored);
    Comm::TBuffer buffer{0x17, Hi, Lo};
    if (!RequestSucceeds(buffer))
        return {};
    // Too short for the details (a code the ECU no longer keeps answers with its count 0 only).
    if (buffer.size() < DetailsLength) {
        FLastResult = Comm::erUnknownResponse;
        return {};
    }
    std::vector<std::string> lines;
    lines.push_back("Количество случав возникновения: " + std::to_string(buffer[9]));
    if (!lamp) {
        lines.push_back("Неисправность не включает контрольную лампу");
        return lines;
    }
    if (present) {
        const int d = buffer[5] & 0x0F;
        if (d == 0)
            lines.push_back("Контрольная лампа включена");
        else if (buffer[5] & 0x10)
            lines.push_back("Контрольная лампа включится через " + std::to_string(d >> 1) + " сек.");
        else
            lines.push_back("Контрольная лампа включится через " + std::to_string(d) + " драйв-"
                            + CyclesWord(static_cast<std::uint8_t>(d)));
        if (buffer[6] == 255)
            lines.push_back(std::string("Время активного состояния в этом цикле: ") + " более 2-х минут");
        else
            lines.push_back("Время активного состояния в этом цикле: " + std::to_string(buffer[6] >> 1) + " сек.");
    } else {
        const int k = buffer[7] & 0x0F;
        if (k == 0)
            lines.push_back("Контрольная лампа выключена для этого кода");
        else
            lines.push_back("Контрольная лампа выключится через " + std::to_string(k) + " драйв-"
                            + CyclesWord(static_cast<std::uint8_t>(k)));
        const int e = buffer[8] & 0x0F;
        if (e == 0)
            lines.push_back("Диагностический код неисправности был стерт из памяти контроллера");
        else
            lines.push_back("Диагностический код неисправности будет стерт из памяти контроллера через "
                            + std::to_string(e) + " " + CyclesWord(static_cast<std::uint8_t>(e)) + " прогрева");
    }
    return lines;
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
