// The ADC-channel view: one channel per row and per poll at address 0x11, the whole ADC block
// at address 0x10.
#include <array>

#include "link/Comm.h"
#include "model/ADCChannel.h"
#include "model/EngineParam.h"
#include "ui/Main.h"

namespace Main {

namespace {

// ReadMemoryByAddress of one byte at 0x40 0x00 Channel.
void MakeADCRequest(std::uint8_t Channel, Comm::TBuffer& Buffer) { Buffer = {0x23, 0x40, 0x00, Channel, 0x01}; }

// The body that every channel action shares; the sender's Tag is the row it writes to.
void ReadADCChannel(TMainForm& Form, Forms::TAction* Sender, std::uint8_t Channel)
{
    Comm::TBuffer buffer;
    MakeADCRequest(Channel, buffer);
    if (!Form.RequestSucceeds(buffer))
        return;
    // Only the row that still belongs to this channel: the grid may have been laid out anew,
    // and a channel without a row has Tag 0, the header.
    const int row = Sender ? static_cast<int>(Sender->Tag) : 0;
    if (Form.DataGrid->Tag != gvADCChannels || row < 1 || Form.ChannelActionOfRow(row) != Sender)
        return;
    // An answer without its data byte shows a dash.
    Form.DataGrid->SetCells(1, row, ADCChannel::ChannelText(buffer));
}

}  // namespace

Forms::TAction* TMainForm::ChannelActionOfRow(int ARow) const
{
    if (DataGrid->ObjectKind(0, ARow) != rkChannelAction)
        return nullptr;
    const std::intptr_t kept = DataGrid->Objects(0, ARow);
    // Compared, never dereferenced: the number is only taken for one of these.
    const std::array<Forms::TAction*, 11> channels{BattaryVoltage,        AirTemperatureSensor,  EngineTemperature,
                                                   AirMass,               ThrottlePosition,      LambdaSensor,
                                                   LambdaSensorAfterCat,  KnockControl,          LSensorHeatingUpstream,
                                                   LSensorHeatingDownstream, AcselerationSensor};
    for (Forms::TAction* action : channels)
        if (action && reinterpret_cast<std::intptr_t>(action) == kept)
            return action;
    return nullptr;
}

void TMainForm::InquireADCExecute(Forms::TAction*)
{
    DataGrid->Tag = gvADCChannels;
    DataGrid->SetColCount(2);
    DataGrid->SetRowCount(2);
    DataGrid->SetCells(0, 0, "Канал");
    DataGrid->SetCells(1, 0, "Выход [В]");
    DataGrid->SetColWidths(0, 250);
    DataGrid->SetColWidths(1, 100);
    if (Comm::IsAddress11()) {
        auto AddADCRow = [this](Forms::TAction* Action) {
            const int row = DataGrid->RowCount() - 1;
            DataGrid->SetCells(0, row, Action->Caption());
            DataGrid->SetObjects(0, row, reinterpret_cast<std::intptr_t>(Action), rkChannelAction);
            DataGrid->SetCells(1, row, "");
            Action->Tag = row;
            DataGrid->SetRowCount(DataGrid->RowCount() + 1);
        };
        const bool euro3 = EngineParam::CONorm == EngineParam::cnEuro3;
        AddADCRow(BattaryVoltage);
        if (euro3)
            AddADCRow(AirTemperatureSensor);
        AddADCRow(EngineTemperature);
        AddADCRow(AirMass);
        AddADCRow(ThrottlePosition);
        AddADCRow(LambdaSensor);
        if (euro3)
            AddADCRow(LambdaSensorAfterCat);
        AddADCRow(KnockControl);
        if (euro3) {
            AddADCRow(LSensorHeatingUpstream);
            AddADCRow(LSensorHeatingDownstream);
        }
        DataGrid->SetRowCount(DataGrid->RowCount() - 1);
        DataGrid->SetRow(1);
        FNextAction = BattaryVoltage;
    } else {
        LayOutRecordRows(EngineParam::ADCParams);
        FNextAction = Read154ADC;
    }
    InquireTimer->SetEnabled(true);
}

void TMainForm::Read154ADCExecute(Forms::TAction*)
{
    Comm::TBuffer buffer{0x21, 0x03};
    if (!RequestSucceeds(buffer))
        return;
    EngineParam::DecodeADCParams(buffer);
    if (DataGrid->Tag == gvADCChannels)
        ShowRecordValues(EngineParam::ADCParams);
}

void TMainForm::DataGridSelectCell(QObject*, int, int ARow, bool&)
{
    if (DataGrid->Tag != gvADCChannels || !Comm::IsAddress11())
        return;
    if (Forms::TAction* action = ChannelActionOfRow(ARow))
        FNextAction = action;
    // The row left is no longer refreshed.
    DataGrid->SetCells(1, DataGrid->Row(), "");
}

void TMainForm::BattaryVoltageExecute(Forms::TAction* Sender) { ReadADCChannel(*this, Sender, 0x00); }
void TMainForm::AirTemperatureSensorExecute(Forms::TAction* Sender) { ReadADCChannel(*this, Sender, 0x01); }
void TMainForm::EngineTemperatureExecute(Forms::TAction* Sender) { ReadADCChannel(*this, Sender, 0x02); }
void TMainForm::AirMassExecute(Forms::TAction* Sender) { ReadADCChannel(*this, Sender, 0x03); }
void TMainForm::ThrottlePositionExecute(Forms::TAction* Sender) { ReadADCChannel(*this, Sender, 0x04); }
void TMainForm::LambdaSensorExecute(Forms::TAction* Sender) { ReadADCChannel(*this, Sender, 0x05); }
void TMainForm::LambdaSensorAfterCatExecute(Forms::TAction* Sender) { ReadADCChannel(*this, Sender, 0x06); }
void TMainForm::KnockControlExecute(Forms::TAction* Sender) { ReadADCChannel(*this, Sender, 0x07); }
void TMainForm::LSensorHeatingUpstreamExecute(Forms::TAction* Sender) { ReadADCChannel(*this, Sender, 0x09); }
void TMainForm::LSensorHeatingDownstreamExecute(Forms::TAction* Sender) { ReadADCChannel(*this, Sender, 0x12); }
void TMainForm::AcselerationSensorExecute(Forms::TAction* Sender) { ReadADCChannel(*this, Sender, 0x0D); }

}  // namespace Main
