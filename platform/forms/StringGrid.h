#pragma once
// A string grid with the view the program's code expects: row 0 is the header row and counts
// in RowCount, Cells[ACol, ARow] addresses header and data alike, every cell keeps a number
// beside its text (Objects, 0 when none), Row is the selected row, Tag the program's own value.
#include <QTableWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace Forms {

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* Parent);

    int RowCount() const { return rowCount() + 1; }
    // At least 1, the header row.
    void SetRowCount(int Count);
    int ColCount() const { return columnCount(); }
    void SetColCount(int Count);

    // Outside the grid a cell reads as empty and writing it has no effect.
    std::string Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const std::string& Text);
    std::intptr_t Objects(int ACol, int ARow) const;
    // Kind says what the number stands for (the program's own codes; 0 for a plain number), so
    // that a reader can tell a value kept by one layout from that of another.
    void SetObjects(int ACol, int ARow, std::intptr_t Value, int Kind = 0);
    int ObjectKind(int ACol, int ARow) const;

    // Widths in the letters of the design font, grown in proportion where this machine's are
    // wider (WidthScale), so that a trouble code or a value still fits its column. A column
    // whose header or cell texts need more grows to them (Grown) as far as the grid has room to
    // its right, never narrower than set, until the user sizes it by hand. ColWidths reads back
    // the width the program set.
    int ColWidths(int ACol) const;
    void SetColWidths(int ACol, int Width);

    // The selected cell; row 1 while the grid holds no data row.
    int Row() const { return FRow; }
    void SetRow(int ARow);
    int Col() const { return FCol; }
    void SetCol(int ACol);

    int Tag = 0;

    // Called before the selection moves, by the user or the program; Row and Col still name the
    // cell being left. Clearing CanSelect keeps the selection where it is.
    std::function<void(QObject* Sender, int ACol, int ARow, bool& CanSelect)> OnSelectCell;

    // The menu of a right click; nullptr for none. An unchanged menu changes nothing.
    void SetPopupMenu(QMenu* Menu);
    QMenu* PopupMenu() const { return FPopupMenu; }

protected:
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    bool focusNextPrevChild(bool Next) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    QTableWidgetItem* Item(int ACol, int ARow, bool Create);
    void SelectCurrent(int ACol, int ARow);

    // A column's room for its texts.
    struct TColumnFit {
        int Designed = -1;  // as the program set it, in its units; -1 while never set
        int Pixels = 0;     // the same at this machine's font
        int Needed = 0;     // the widest text shown since the program set the width
        bool ByHand = false;
    };
    int TextWidth(int ACol, int ARow) const;
    void NoteText(int ACol, int ARow);
    void FitColumns();

    std::vector<TColumnFit> FColumns;
    bool FFitting = false;

    int FRow = 1;
    int FCol = 0;
    bool FMoving = false;
    QMenu* FPopupMenu = nullptr;
};

}  // namespace Forms
