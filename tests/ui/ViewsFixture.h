#pragma once
// A connected session for the tests of the views: the ECU type and emission norm stored before
// the start, the virtual ECU of that variant on the line, the grid read back by column.
#include <string>
#include <vector>

#include "model/EngineParam.h"
#include "tests/ui/ProgramFixture.h"

class ViewTest : public ProgramTest {
protected:
    // Starts with these settings, connects, and forgets the requests of the connection.
    void Open(Sim::TVariant Variant, int ECUType, int CONorm)
    {
        Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}, {"ECUType", ECUType}, {"CONorm", CONorm}});
        Start();
        PlugECU(Variant);
        // The connection reads the identification, which sets the type and norm it names.
        ecu->SetSoftwareId(ECUType == Main::etBoschMP7 ? "M7" : ECUType == Main::etJanuary5 ? "J5" : "M1",
                           CONorm == EngineParam::cnRussia83 ? "13"
                           : CONorm == EngineParam::cnEuro2  ? "05"
                           : CONorm == EngineParam::cnEuro3  ? "08"
                                                             : "00");  // none: a warning, the norm stays
        Connect();
        ecu->ClearLog();
        messages.clear();
    }

    // One tick of the inquire timer.
    void Tick() { Form()->InquireTimerTimer(nullptr); }

    // Cells of column ACol in the data rows.
    std::vector<std::string> Column(int ACol) const
    {
        std::vector<std::string> cells;
        for (int r = 1; r < Form()->DataGrid->RowCount(); ++r)
            cells.push_back(Form()->DataGrid->Cells(ACol, r));
        return cells;
    }

    std::vector<std::string> Header() const
    {
        std::vector<std::string> cells;
        for (int c = 0; c < Form()->DataGrid->ColCount(); ++c)
            cells.push_back(Form()->DataGrid->Cells(c, 0));
        return cells;
    }

    std::vector<int> Widths() const
    {
        std::vector<int> widths;
        for (int c = 0; c < Form()->DataGrid->ColCount(); ++c)
            widths.push_back(Form()->DataGrid->ColWidths(c));
        return widths;
    }

    Sim::Bytes LastRequest() const
    {
        const auto requests = ecu->Requests();
        return requests.empty() ? Sim::Bytes{} : requests.back();
    }
};
