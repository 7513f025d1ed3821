// The views' texts at this machine's font: a column whose texts need more than the width the
// view sets grows to them while the window has room, and never below that width.
#include <QCoreApplication>

#include <algorithm>

#include "tests/support/TextFits.h"
#include "tests/ui/ViewsFixture.h"

namespace {

class GridColumnsTest : public ViewTest {
protected:
    // Connected, with the main window shown at its designed size.
    void OpenShown(Sim::TVariant Variant, int ECUType, int CONorm)
    {
        Open(Variant, ECUType, CONorm);
        Form()->show();
        QCoreApplication::processEvents();
    }

    int ColumnsWidth() const
    {
        int width = 0;
        for (int c = 0; c < Form()->DataGrid->ColCount(); ++c)
            width += Form()->DataGrid->columnWidth(c);
        return width;
    }
};

TEST_F(GridColumnsTest, EveryADCChannelNameShowsWhole)
{
    struct Case {
        Sim::TVariant variant;
        int type, norm;
        std::string longest;
    } cases[] = {
        {Sim::TVariant::M154, Main::etBoschM154, EngineParam::cnEuro2, "Управление реле вентилятора системы охлаждения"},
        {Sim::TVariant::MP70H, Main::etBoschMP7, EngineParam::cnEuro3, "Нагревательный элемент ДК после катализатора"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longest);
        OpenShown(c.variant, c.type, c.norm);
        Form()->InquireADC->Execute();
        Tick();
        const Forms::TStringGrid& grid = *Form()->DataGrid;
        const std::vector<std::string> names = Column(0);
        EXPECT_NE(std::find(names.begin(), names.end(), c.longest), names.end());
        for (const std::string& name : names)
            EXPECT_TRUE(TextFits::CellFits(grid, 0, QString::fromStdString(name))) << name;
        EXPECT_TRUE(TextFits::HeaderFits(grid, 1, "Выход [В]"));
        EXPECT_LE(ColumnsWidth(), grid.viewport()->width());
        // The widths the view sets stand as the program reads them.
        EXPECT_EQ(Widths(), (std::vector<int>{250, 100}));
        DestroyForms();
    }
}

TEST_F(GridColumnsTest, TheTroubleCodeHeadersShowWholeBesideLongDescriptions)
{
    OpenShown(Sim::TVariant::MP70H, Main::etBoschMP7, EngineParam::cnEuro3);
    // A window wider than designed: at its designed size this machine's font leaves too little room.
    Form()->resize(800, 400);
    QCoreApplication::processEvents();
    ecu->SetTroubleCodes({{0x0102, 0x60}, {0x0202, 0x20}});
    Form()->readDTCByStatus->Execute();
    Tick();
    const Forms::TStringGrid& grid = *Form()->DataGrid;
    ASSERT_EQ(Header(), (std::vector<std::string>{"Код", "Описание", "Текушая", "Сохраненная"}));
    for (int c = 0; c < grid.ColCount(); ++c)
        EXPECT_TRUE(TextFits::HeaderFits(grid, c, QString::fromStdString(grid.Cells(c, 0)))) << grid.Cells(c, 0);
    EXPECT_TRUE(TextFits::CellFits(grid, 0, "P0102"));
    EXPECT_LE(ColumnsWidth(), grid.viewport()->width());
    EXPECT_EQ(Widths(), (std::vector<int>{40, 300, 50, 50}));
}

TEST_F(GridColumnsTest, TheNameColumnTakesTheRoomAWiderWindowGives)
{
    OpenShown(Sim::TVariant::M154, Main::etBoschM154, EngineParam::cnEuro2);
    Form()->resize(Form()->minimumSize());
    QCoreApplication::processEvents();
    Form()->InquireADC->Execute();
    const Forms::TStringGrid& grid = *Form()->DataGrid;
    const QString longest = QStringLiteral("Управление реле вентилятора системы охлаждения");
    // No room beside the widths the view sets.
    EXPECT_GE(ColumnsWidth(), grid.viewport()->width());
    EXPECT_FALSE(TextFits::CellFits(grid, 0, longest));
    Form()->resize(900, 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(TextFits::CellFits(grid, 0, longest));
    EXPECT_LE(ColumnsWidth(), grid.viewport()->width());
}

}  // namespace
