// The identification read: the ECU's identification data as a two-column list, and the ECU
// type and emission norm derived from its software identifier.
#include <cctype>
#include <cstdio>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "platform/Win1251.h"
#include "platform/forms/Messages.h"
#include "ui/Main.h"

namespace Main {

namespace {

// Bytes First..Last of the answer as display text; an answer that ends early gives what it holds.
std::string Text(const Comm::TBuffer& Answer, std::uint16_t First, std::uint16_t Last)
{
    return Win1251::ToUtf8(Comm::ResponseText(Answer, First, Last));
}

// Two upper-case hexadecimal digits; nothing for a byte the answer does not hold.
std::string Hex(const Comm::TBuffer& Answer, std::size_t Index)
{
    if (Index >= Answer.size())
        return {};
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", Answer[Index]);
    return digits;
}

// A whole number in decimal, with leading blanks and a sign allowed; -1 for anything else.
int ConfigNumber(const std::string& Text)
{
    std::size_t i = 0;
    while (i < Text.size() && Text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-'))
        negative = Text[i++] == '-';
    if (i == Text.size())
        return -1;
    int value = 0;
    for (; i < Text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(Text[i])) || value > 100000)
            return -1;
        value = value * 10 + (Text[i] - '0');
    }
    return negative ? -value : value;
}

std::uint8_t TypeOfFamily(const std::string& Family)
{
    if (Family == "M1")
        return etBoschM154;
    if (Family == "J5")
        return etJanuary5;
    if (Family == "M7")
        return etBoschMP7;
    return etUnknown;
}

std::uint8_t NormOfConfig(int Config)
{
    switch (Config) {
    case 3:
    case 5: return EngineParam::cnEuro2;
    case 7:
    case 13: return EngineParam::cnRussia83;
    case 8:
    case 16:
    case 20:
    case 21: return EngineParam::cnEuro3;
    default: return EngineParam::cnNone;
    }
}

}  // namespace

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

    std::string softwareId;
    if (Comm::IsAddress11()) {
        AddInfoRow("Тип двигателя", Text(buffer, 1, 17));
        AddInfoRow("Серийный номер контроллера", Text(buffer, 30, 39));
        softwareId = Text(buffer, 18, 29);
        AddInfoRow("Версия программного обеспечения", softwareId);
        AddInfoRow("Серийный номер программного обеспечения", Text(buffer, 40, 49));
        AddInfoRow("Тип контроллера", Text(buffer, 50, 55));
        AddInfoRow("Дата программирования",
                   Hex(buffer, 59) + "." + Hex(buffer, 58) + "." + Hex(buffer, 56) + Hex(buffer, 57));
    } else {
        AddInfoRow("VIN", Text(buffer, 1, 19));
        AddInfoRow("Номер по каталогу ВАЗ", Text(buffer, 20, 35));
        AddInfoRow("Серийный номер", Text(buffer, 36, 45));
        AddInfoRow("Серийный номер программного обеспечения", Text(buffer, 46, 55));
        AddInfoRow("Тип двигателя", Text(buffer, 56, 70));
        AddInfoRow("Код запасных частей", Text(buffer, 71, 77));
        AddInfoRow("Дата программирования", Text(buffer, 78, 87));
        softwareId = Text(buffer, 88, 95);
        AddInfoRow("Версия программного обеспечения", softwareId);
        const struct {
            std::uint8_t LocalId;
            const char* Name;
            std::uint16_t Last;
        } records[] = {{0xA1, "Номер кузова", 7}, {0xA2, "Номер двигателя", 7}, {0xA3, "Дата изготовления автомобиля", 10}};
        for (const auto& record : records) {
            buffer = {0x21, record.LocalId};
            if (RequestSucceeds(buffer))
                AddInfoRow(record.Name, Text(buffer, 1, record.Last));
        }
    }

    EngineParam::ParseSoftwareId(softwareId, FECUSoftwareId);
    if (std::uint8_t type = TypeOfFamily(FECUSoftwareId.Family)) {
        FECUType = type;
    } else {
        KeepSessionAlive();
        Forms::MessageBox("Обнаружен неизвестный тип контроллера,\n\r- идентификатор ПО контроллера " + softwareId
                                  + "\n\r" + "- идентификатор контроллера " + FECUSoftwareId.Family,
                          Forms::TMsgIcon::Warning);
    }
    if (std::uint8_t norm = NormOfConfig(ConfigNumber(FECUSoftwareId.Config))) {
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
        if (RequestSucceeded() && buffer.size() > 2) {
            EngineParam::FillECUOptions(buffer[1], buffer[2]);
            for (const EngineParam::TECUOptions& option : EngineParam::ECUOptions) {
                if (option.Name.empty())
                    continue;
                std::string state;
                EngineParam::OptionStateText(option.State, state);
                AddInfoRow(option.Name, state);
            }
        }
    }
    DataGrid->SetRowCount(DataGrid->RowCount() - 1);
}

}  // namespace Main
