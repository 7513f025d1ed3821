// The identification read: the ECU's identification data as a two-column list, and the ECU
// type and emission norm derived from its software identifier.
#include <optional>
#include <vector>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "model/Identification.h"
#include "platform/forms/Messages.h"
#include "ui/Main.h"

namespace Main {

void TMainForm::AddInfoRow(const std::string& Name, const std::string& Value)
{
    const int row = DataGrid->RowCount() - 1;
    DataGrid->SetCells(0, row, Name);
    DataGrid->SetCells(1, row, Value);
    DataGrid->SetObjects(0, row, 0, rkNone);
    DataGrid->SetRowCount(DataGrid->RowCount() + 1);
}

void TMainForm::ReadECUIdentificationExecute(Forms::TAction*)
{
    KeepSessionAlive();
    DataGrid->Tag = gvIdentification;
    DataGrid->SetRowCount(2);
    DataGrid->SetColCount(2);
    DataGrid->SetCells(0, 0, "Параметр");
    DataGrid->SetColWidths(0, 250);
    DataGrid->SetCells(1, 0, "Значение");
    DataGrid->SetColWidths(1, 250);
    DataGrid->SetCells(0, 1, "");
    DataGrid->SetCells(1, 1, "");
    DataGrid->SetObjects(0, 1, 0, rkNone);

    Comm::TBuffer buffer{0x1A, 0x80};
    if (!RequestSucceeds(buffer))
        return;

    const bool at11 = Comm::IsAddress11();
    const Identification::TIdentification id = Identification::IdentificationRows(buffer, at11);
    for (const Identification::TInfoRow& row : id.Rows)
        AddInfoRow(row.Name, row.Value);
    const std::string& softwareId = id.SoftwareId;
    if (!at11) {
        for (const Identification::TVehicleRecord& record : Identification::VehicleRecords) {
            buffer = {0x21, record.LocalId};
            if (RequestSucceeds(buffer)) {
                const Identification::TInfoRow row = Identification::VehicleRecordRow(record, buffer);
                AddInfoRow(row.Name, row.Value);
            }
        }
    }

    EngineParam::ParseSoftwareId(softwareId, FECUSoftwareId);
    if (std::uint8_t type = Identification::ECUTypeOfFamily(FECUSoftwareId.Family)) {
        FECUType = type;
    } else {
        KeepSessionAlive();
        Forms::MessageBox("Обнаружен неизвестный тип контроллера,\n\r- идентификатор ПО контроллера " + softwareId
                                  + "\n\r" + "- идентификатор контроллера " + FECUSoftwareId.Family,
                          Forms::TMsgIcon::Warning);
    }
    if (std::uint8_t norm = Identification::NormOfConfig(FECUSoftwareId.Config)) {
        EngineParam::CONorm = norm;
    } else {
        KeepSessionAlive();
        Forms::MessageBox("Обнаружен неизвестный идентификатор,\n\rкомплектации автомобиля:\n\r- идентификатор ПО контроллера "
                                  + softwareId + "\n\r" + "- идентификатор комплектации " + FECUSoftwareId.Config,
                          Forms::TMsgIcon::Warning);
    }

    if (!Comm::IsAddress11()) {
        buffer = {0x21, 0x01};
        ExecuteRequest(buffer);
        // An answer too short for both option bytes tells nothing about the options.
        const std::optional<std::vector<Identification::TInfoRow>> rows =
            RequestSucceeded() ? Identification::OptionRows(buffer) : std::nullopt;
        if (rows)
            for (const Identification::TInfoRow& row : *rows)
                AddInfoRow(row.Name, row.Value);
    }
    DataGrid->SetRowCount(DataGrid->RowCount() - 1);
}

}  // namespace Main
