#include "platform/forms/StringGrid.h"

#include <QHeaderView>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/forms/Application.h"
#include "platform/forms/Fit.h"

namespace Forms {

TStringGrid::TStringGrid(QWidget* Parent) : QTableWidget(Parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->setDefaultSectionSize(std::max(16, fontMetrics().height() + 4));
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (!FFitting && column >= 0 && column < static_cast<int>(FColumns.size()))
            FColumns[static_cast<std::size_t>(column)].ByHand = true;
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (FPopupMenu)
            FPopupMenu->popup(viewport()->mapToGlobal(pos));
    });
}

int TStringGrid::ColWidths(int ACol) const
{
    if (ACol >= 0 && ACol < static_cast<int>(FColumns.size()) && FColumns[static_cast<std::size_t>(ACol)].Designed >= 0)
        return FColumns[static_cast<std::size_t>(ACol)].Designed;
    return static_cast<int>(std::lround(columnWidth(ACol) / WidthScale(fontMetrics())));
}

void TStringGrid::SetColWidths(int ACol, int Width)
{
    if (ACol < 0 || ACol >= ColCount())
        return;
    TColumnFit& fit = FColumns[static_cast<std::size_t>(ACol)];
    fit.Designed = Width;
    fit.Pixels = static_cast<int>(std::lround(Width * WidthScale(fontMetrics())));
    // The header is set before the width; the cells of the view come after it.
    fit.Needed = TextWidth(ACol, 0);
    fit.ByHand = false;
    FitColumns();
}

int TStringGrid::TextWidth(int ACol, int ARow) const
{
    if (ARow == 0)
        return horizontalHeader()->sectionSizeHint(ACol);
    const QModelIndex index = model()->index(ARow - 1, ACol);
    QAbstractItemDelegate* delegate = itemDelegateForIndex(index);
    if (!delegate)
        return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return delegate->sizeHint(option, index).width();
}

void TStringGrid::NoteText(int ACol, int ARow)
{
    TColumnFit& fit = FColumns[static_cast<std::size_t>(ACol)];
    if (fit.Designed < 0)
        return;
    const int width = TextWidth(ACol, ARow);
    if (width <= fit.Needed)
        return;
    fit.Needed = width;
    FitColumns();
}

void TStringGrid::FitColumns()
{
    // The room the columns leave at their set widths goes to those whose texts need more, the
    // smallest need first: a short header is not crowded out by a long text beside it.
    // Qt resizes the grid while its column count changes, before FColumns follows.
    const int count = std::min(ColCount(), static_cast<int>(FColumns.size()));
    std::vector<int> widths(static_cast<std::size_t>(count));
    std::vector<std::pair<int, int>> wants;  // need beyond the width set, column
    int room = viewport()->width();
    for (int c = 0; c < count; ++c) {
        const TColumnFit& fit = FColumns[static_cast<std::size_t>(c)];
        const bool fitted = fit.Designed >= 0 && !fit.ByHand;
        int& width = widths[static_cast<std::size_t>(c)];
        width = fitted ? fit.Pixels : columnWidth(c);
        room -= width;
        if (fitted && fit.Needed > width)
            wants.emplace_back(fit.Needed - width, c);
    }
    std::sort(wants.begin(), wants.end());
    for (const auto& want : wants) {
        const auto column = static_cast<std::size_t>(want.second);
        int& width = widths[column];
        const int set = width;
        width = Grown(set, FColumns[column].Needed, set + std::max(0, room));
        room -= width - set;
    }
    FFitting = true;
    for (int c = 0; c < count; ++c)
        if (widths[static_cast<std::size_t>(c)] != columnWidth(c))
            setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    FFitting = false;
}

void TStringGrid::resizeEvent(QResizeEvent* Event)
{
    QTableWidget::resizeEvent(Event);
    FitColumns();
}

void TStringGrid::SetRowCount(int Count)
{
    Count = std::max(Count, 1);
    if (Count == RowCount())
        return;
    FMoving = true;
    setRowCount(Count - 1);
    FMoving = false;
    int row = std::clamp(FRow, 1, std::max(1, Count - 1));
    if (Count > 1)
        SelectCurrent(FCol, row);
    FRow = row;
}

void TStringGrid::SetColCount(int Count)
{
    Count = std::max(Count, 1);
    if (Count == ColCount())
        return;
    FMoving = true;
    setColumnCount(Count);
    FMoving = false;
    FColumns.resize(static_cast<std::size_t>(Count));
    for (int c = 0; c < Count; ++c)
        if (!horizontalHeaderItem(c))
            setHorizontalHeaderItem(c, new QTableWidgetItem());
    int col = std::clamp(FCol, 0, Count - 1);
    if (RowCount() > 1)
        SelectCurrent(col, FRow);
    FCol = col;
}

QTableWidgetItem* TStringGrid::Item(int ACol, int ARow, bool Create)
{
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount())
        return nullptr;
    if (ARow == 0) {
        QTableWidgetItem* header = horizontalHeaderItem(ACol);
        if (!header && Create) {
            header = new QTableWidgetItem();
            setHorizontalHeaderItem(ACol, header);
        }
        return header;
    }
    QTableWidgetItem* cell = item(ARow - 1, ACol);
    if (!cell && Create) {
        cell = new QTableWidgetItem();
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(ARow - 1, ACol, cell);
    }
    return cell;
}

std::string TStringGrid::Cells(int ACol, int ARow) const
{
    auto* self = const_cast<TStringGrid*>(this);
    QTableWidgetItem* cell = self->Item(ACol, ARow, false);
    return cell ? cell->text().toStdString() : std::string();
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string& Text)
{
    QString text = QString::fromStdString(Text);
    QTableWidgetItem* cell = Item(ACol, ARow, false);
    if (!(cell ? cell->text() == text : text.isEmpty())) {
        cell = Item(ACol, ARow, true);
        if (!cell)
            return;
        cell->setText(text);
    }
    // An unchanged text counts too: it is shown again in a view whose widths were set anew.
    if (ACol >= 0 && ACol < ColCount() && ARow >= 0 && ARow < RowCount())
        NoteText(ACol, ARow);
}

std::intptr_t TStringGrid::Objects(int ACol, int ARow) const
{
    auto* self = const_cast<TStringGrid*>(this);
    QTableWidgetItem* cell = self->Item(ACol, ARow, false);
    return cell ? static_cast<std::intptr_t>(cell->data(Qt::UserRole).toLongLong()) : 0;
}

void TStringGrid::SetObjects(int ACol, int ARow, std::intptr_t Value, int Kind)
{
    if (Objects(ACol, ARow) == Value && ObjectKind(ACol, ARow) == Kind && Item(ACol, ARow, false))
        return;
    QTableWidgetItem* cell = Item(ACol, ARow, true);
    if (cell) {
        cell->setData(Qt::UserRole, static_cast<qlonglong>(Value));
        cell->setData(Qt::UserRole + 1, Kind);
    }
}

int TStringGrid::ObjectKind(int ACol, int ARow) const
{
    auto* self = const_cast<TStringGrid*>(this);
    QTableWidgetItem* cell = self->Item(ACol, ARow, false);
    return cell ? cell->data(Qt::UserRole + 1).toInt() : 0;
}

void TStringGrid::SelectCurrent(int ACol, int ARow)
{
    QModelIndex index = model()->index(ARow - 1, ACol);
    if (index.isValid() && index != currentIndex())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void TStringGrid::SetRow(int ARow)
{
    if (ARow >= 1 && ARow < RowCount())
        SelectCurrent(FCol, ARow);
}

void TStringGrid::SetCol(int ACol)
{
    if (ACol >= 0 && ACol < ColCount() && RowCount() > 1)
        SelectCurrent(ACol, FRow);
}

void TStringGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
    QTableWidget::currentChanged(Current, Previous);
    if (!Current.isValid())
        return;
    int row = Current.row() + 1;
    int col = Current.column();
    if (row == FRow && col == FCol)
        return;
    bool canSelect = true;
    if (!FMoving && OnSelectCell)
        Guard([&] { OnSelectCell(this, col, row, canSelect); });
    if (!canSelect && Previous.isValid()) {
        FMoving = true;
        selectionModel()->setCurrentIndex(Previous, QItemSelectionModel::ClearAndSelect);
        FMoving = false;
        return;
    }
    FRow = row;
    FCol = col;
}

bool TStringGrid::focusNextPrevChild(bool Next)
{
    // Qt calls this to move the keyboard off a grid that is being hidden, and with tab-key
    // navigation the view takes it for a Tab press: the current cell, and with it the row a
    // view polls, would move one step. A hidden grid gives the keyboard up instead, and its
    // keys reach it no more.
    if (isHidden()) {
        clearFocus();
        return true;
    }
    return QTableWidget::focusNextPrevChild(Next);
}

void TStringGrid::SetPopupMenu(QMenu* Menu) { FPopupMenu = Menu; }

}  // namespace Forms
