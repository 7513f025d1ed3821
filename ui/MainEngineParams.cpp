// The engine-parameter view, its poll, and the recording of data lines with their export.
#include "link/Comm.h"
#include "model/EngineParam.h"
#include "platform/Clock.h"
#include "ui/Main.h"

namespace Main {

namespace {

constexpr std::size_t LinesPerRecording = 100;

}  // namespace

void TMainForm::LayOutRecordRows(const EngineParam::TParamArray& Table)
{
    const bool withUnits = DataGrid->ColCount() > 2;
    DataGrid->SetRowCount(2);
    DataGrid->SetRowCount(static_cast<int>(Table.size()) + 1);
    for (std::size_t i = 0; i < Table.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const EngineParam::TParam& record = Table[i];
        // A hidden record's row keeps nothing a reader could take for a record.
        DataGrid->SetCells(0, row, record.Visible ? record.Name : std::string());
        DataGrid->SetCells(1, row, "");
        if (withUnits)
            DataGrid->SetCells(2, row, record.Visible ? record.Units : std::string());
        DataGrid->SetObjects(0, row, record.Visible ? static_cast<std::intptr_t>(i) : 0,
                             record.Visible ? rkRecordIndex : rkNone);
    }
}

void TMainForm::ShowRecordValues(const EngineParam::TParamArray& Table)
{
    // The table may have been rebuilt under the rows (options dialog, identification) with
    // other records, fewer or more.
    bool match = DataGrid->RowCount() - 1 == static_cast<int>(Table.size());
    for (int row = 1; match && row < DataGrid->RowCount(); ++row) {
        const EngineParam::TParam& record = Table[static_cast<std::size_t>(row - 1)];
        if (record.Visible)
            match = DataGrid->ObjectKind(0, row) == rkRecordIndex && DataGrid->Objects(0, row) == row - 1 &&
                    DataGrid->Cells(0, row) == record.Name;
        else
            match = DataGrid->ObjectKind(0, row) == rkNone;
    }
    if (!match)
        LayOutRecordRows(Table);
    for (int row = 1; row < DataGrid->RowCount(); ++row) {
        if (DataGrid->ObjectKind(0, row) != rkRecordIndex)
            continue;
        std::intptr_t index = DataGrid->Objects(0, row);
        if (index >= 0 && static_cast<std::size_t>(index) < Table.size())
            DataGrid->SetCells(1, row, EngineParam::FormatParamValue(Table[static_cast<std::size_t>(index)]));
    }
}

void TMainForm::InquireEngineParamsExecute(Forms::TAction*)
{
    DataGrid->Tag = gvEngineParams;
    DataGrid->SetColCount(3);
    DataGrid->SetCells(0, 0, "Параметр");
    DataGrid->SetCells(1, 0, "Значение");
    DataGrid->SetCells(2, 0, "Ед. изм.");
    DataGrid->SetColWidths(0, 300);
    DataGrid->SetColWidths(1, 70);
    DataGrid->SetColWidths(2, 70);
    LayOutRecordRows(EngineParam::Params);
    FRecording = false;
    FNextAction = ReadDataByLocalID;
    InquireTimer->SetEnabled(true);
}

void TMainForm::ReadDataByLocalIDExecute(Forms::TAction*)
{
    Comm::TBuffer buffer{0x21, 0x01};
    if (!RequestSucceeds(buffer))
        return;
    EngineParam::DecodeParameters(buffer);
    if (FRecording)
        EngineParam::RecordDataLine(FRecordCount, FLinkTime);
    // The grid may show another view's rows by now; those are not this poll's to write.
    if (DataGrid->Tag == gvEngineParams)
        ShowRecordValues(EngineParam::Params);
}

void TMainForm::StartRecordingExecute(Forms::TAction*)
{
    FRecording = true;
    EngineParam::DataLines.clear();
    EngineParam::DataLines.resize(LinesPerRecording);
    FRecordCount = 0;
    FLinkTime = Clock::Now();
}

void TMainForm::StopRecordingExecute(Forms::TAction*) { FRecording = false; }

void TMainForm::SaveDataLinesToFileExecute(Forms::TAction*)
{
    // The timer keeps polling while the dialog is open: lines recorded until the name is
    // confirmed are saved too.
    if (SaveDialog->Execute())
        EngineParam::SaveDataLines(SaveDialog->FileName);
}

void TMainForm::SaveDialogTypeChange(QObject*)
{
    // The dialog takes the extension as it opens, so this applies from its next opening.
    if (SaveDialog->FilterIndex == 1)
        SaveDialog->DefaultExt = "txt";
    else if (SaveDialog->FilterIndex == 2)
        SaveDialog->DefaultExt.clear();
}

}  // namespace Main
