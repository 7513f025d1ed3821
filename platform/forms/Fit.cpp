/*
 * Measures texts at a control's font and grows controls, then their window, to hold them. A
 * control placed by hand has its first geometry stored as a property on itself; FitWidth and
 * FitBeside work from that, and FitClientArea reads it to find how far the window must grow. The
 * order therefore matters: widths first, then the neighbours beside them, the client area last.
 * Controls in a layout only get a new minimum or fixed width, and the layout does the placing.
 */
#include "platform/forms/Fit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace Forms {
namespace {

const char* const givenProperty = "zorvatGivenGeometry";
const char* const followProperty = "zorvatFollowGrowth";

// The place and size a control had before the first fit changed it.
QRect Given(QWidget* Control)
{
    // Later calls return the first record, so repeated fits do not add up: a control given 80 wide
    // and grown to 120 goes to 90 when its new texts need 90. The first call must come before the
    // control is changed.
    const QVariant given = Control->property(givenProperty);
    if (given.isValid())
        return given.toRect();
    Control->setProperty(givenProperty, Control->geometry());
    return Control->geometry();
}

bool PlacedByHand(const QWidget* Control)
{
    const QWidget* parent = Control->parentWidget();
    return parent && !parent->layout();
}

int LabelWidth(const QLabel* Label, const std::vector<std::string>& Texts)
{
    // A label of the same make, on one line, sizes itself to each text.
    QLabel probe;
    // Whatever adds to the size hint is copied, but not word wrap, which would break a long text
    // over lines and report too small a width.
    probe.setFont(Label->font());
    probe.setTextFormat(Label->textFormat());
    probe.setFrameStyle(Label->frameStyle());
    probe.setLineWidth(Label->lineWidth());
    probe.setMidLineWidth(Label->midLineWidth());
    probe.setMargin(Label->margin());
    probe.setIndent(Label->indent());
    probe.setContentsMargins(Label->contentsMargins());
    probe.setAlignment(Label->alignment());
    int width = 0;
    for (const std::string& text : Texts) {
        probe.setText(QString::fromStdString(text));
        width = std::max(width, probe.sizeHint().width());
    }
    return width;
}

int LineEditWidth(const QLineEdit* Control, const std::vector<std::string>& Texts)
{
    // What the style keeps for the frame, as the line edit asks it when it draws.
    QStyleOptionFrame frame;
    frame.initFrom(Control);
    frame.lineWidth = Control->hasFrame() ? Control->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, Control) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    if (Control->isReadOnly())
        frame.state |= QStyle::State_ReadOnly;
    frame.features = QStyleOptionFrame::None;
    const QRect contents = Control->style()->subElementRect(QStyle::SE_LineEditContents, &frame, Control);
    const QMargins margins = Control->textMargins();
    // The line edit keeps 2 pixels either side of its text, and one more for the cursor at its
    // end; a text that needs more is scrolled, its beginning out of sight.
    constexpr int TextMargins = 2 * 2 + 1;
    // The room around the text: a control 100 wide with a contents rectangle of 96 and no text
    // margins needs 100 - 96 + 5 = 9 pixels besides the text.
    const int besides = Control->width() - contents.width() + margins.left() + margins.right() + TextMargins;
    int width = 0;
    for (const std::string& text : Texts)
        width = std::max(width, Control->fontMetrics().horizontalAdvance(QString::fromStdString(text)) + besides);
    return width;
}

}  // namespace

// Grown(80, 120, 100) is 100 and Grown(80, 60) is 80. A limit below the given size does not shrink
// it: Grown(80, 120, 50) is 80.
int Grown(int Given, int Needed, int Limit) { return std::max(Given, std::min(Needed, Limit)); }

int TextWidth(const QWidget* Control, const std::vector<std::string>& Texts)
{
    if (auto* label = qobject_cast<const QLabel*>(Control))
        return LabelWidth(label, Texts);
    if (auto* edit = qobject_cast<const QLineEdit*>(Control))
        return LineEditWidth(edit, Texts);
    // Passed to Grown, 0 leaves the control at its given width.
    return 0;
}

void FitWidth(QWidget* Control, const std::vector<std::string>& Texts, int Limit)
{
    const int needed = TextWidth(Control, Texts);
    if (PlacedByHand(Control)) {
        const QRect given = Given(Control);
        const int width = Grown(given.width(), needed, Limit);
        // The height is worked out after the width, since a wider label may wrap into fewer lines.
        int height = Control->height();
        if (auto* label = qobject_cast<QLabel*>(Control); label && label->wordWrap())
            height = Grown(given.height(), label->heightForWidth(width));
        Control->resize(width, height);
        return;
    }
    // In a layout the current minimum serves as the given width, so a width once grown is not
    // taken back by shorter texts.
    const int given = Control->minimumWidth();
    const int width = Grown(given, needed, Limit);
    if (width == given)
        return;
    // Equal limits mark a fixed width. Both must move together, or the control would no longer be
    // fixed.
    if (Control->maximumWidth() == given)
        Control->setFixedWidth(width);
    else
        Control->setMinimumWidth(width);
}

void FitBeside(QWidget* Control, const QWidget* Before, int Gap)
{
    const QRect given = Given(Control);
    // Before must have its final width by now. With a given x of 100 and a gap of 6, a neighbour
    // at 10 that is 110 wide pushes Control to 126; one 70 wide ends at 86 and leaves it at 100.
    Control->move(Grown(given.x(), Before->x() + Before->width() + Gap), Control->y());
}

void FollowGrowth(QWidget* Control, Qt::Alignment Edges)
{
    // Records the place now, as FitClientArea later moves the control from this point.
    Given(Control);
    Control->setProperty(followProperty, static_cast<int>(Edges));
}

void FitClientArea(QWidget* Window, QSize Given)
{
    if (QLayout* layout = Window->layout()) {
        const QSize least = layout->minimumSize();
        Window->setFixedSize(Grown(Given.width(), least.width()), Grown(Given.height(), least.height()));
        return;
    }
    // Direct children only, because positions deeper down are relative to another parent.
    const QList<QWidget*> controls = Window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    int width = 0;
    int height = 0;
    for (const QWidget* control : controls) {
        const QVariant given = control->property(givenProperty);
        // Controls that follow the growth are left out: their place depends on the result being
        // worked out here.
        if (!given.isValid() || control->property(followProperty).isValid())
            continue;
        const QRect g = given.toRect();
        // In a window given 300 wide, a control at 20 with width 80 had 200 pixels to its right.
        // Grown to 120 it asks for 20 + 120 + 300 - 100 = 340, which keeps those 200.
        width = std::max(width, control->x() + control->width() + Given.width() - (g.x() + g.width()));
        height = std::max(height, control->y() + control->height() + Given.height() - (g.y() + g.height()));
    }
    const QSize size(Grown(Given.width(), width), Grown(Given.height(), height));
    Window->setFixedSize(size);
    const QSize growth = size - Given;
    for (QWidget* control : controls) {
        const QVariant edges = control->property(followProperty);
        if (!edges.isValid())
            continue;
        const Qt::Alignment follow(edges.toInt());
        const int dx = follow & Qt::AlignHCenter ? growth.width() / 2 : 0;
        const int dy = follow & Qt::AlignBottom ? growth.height() : 0;
        // Counted from the recorded place, not the present one, so fitting again does not shift
        // the control twice.
        control->move(control->property(givenProperty).toRect().topLeft() + QPoint(dx, dy));
    }
}

double WidthScale(const QFontMetrics& Metrics)
{
    constexpr double DesignedLetterWidth = 5.5;
    // The average over 52 letters; 6.6 pixels gives a scale of 1.2.
    const double letter = Metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
    return std::max(1.0, letter / DesignedLetterWidth);
}

}  // namespace Forms
