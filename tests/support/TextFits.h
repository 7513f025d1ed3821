#pragma once
// Whether a text shows whole in a control or a grid column at the control's font, measured
// against the room Qt leaves for the text when it draws (header only; for the Qt tests).
#include <QAbstractSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>

namespace TextFits {

// A line edit draws its text 2 pixels inside its contents on either side and keeps one more
// for the cursor after the text; a longer text is scrolled, its beginning out of sight.
inline int Room(const QLineEdit* Edit)
{
    QStyleOptionFrame frame;
    frame.initFrom(Edit);
    frame.lineWidth = Edit->hasFrame() ? Edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, Edit) : 0;
    frame.state |= QStyle::State_Sunken;
    const QRect contents =
        Edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, Edit).marginsRemoved(Edit->textMargins());
    return contents.width() - 2 * 2 - 1;
}

inline int Room(const QLabel* Label) { return Label->contentsRect().width() - 2 * Label->margin(); }

// A label, a line edit or a spin edit (its line edit).
inline bool ShowsWhole(const QWidget* Control, const QString& Text)
{
    const int advance = Control->fontMetrics().horizontalAdvance(Text);
    if (auto* label = qobject_cast<const QLabel*>(Control))
        return advance <= Room(label);
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(Control))
        Control = spin->findChild<QLineEdit*>();
    if (auto* edit = qobject_cast<const QLineEdit*>(Control))
        return edit->fontMetrics().horizontalAdvance(Text) <= Room(edit);
    return false;
}

// Item views keep the focus frame's margin and one pixel either side of a cell's text.
inline bool CellFits(const QTableView& Grid, int Column, const QString& Text)
{
    const int margin = Grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &Grid) + 1;
    return Grid.fontMetrics().horizontalAdvance(Text) + 2 * margin <= Grid.columnWidth(Column);
}

inline bool HeaderFits(const QTableView& Grid, int Column, const QString& Text)
{
    const QHeaderView* header = Grid.horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return header->fontMetrics().horizontalAdvance(Text) + 2 * margin <= header->sectionSize(Column);
}

}  // namespace TextFits
