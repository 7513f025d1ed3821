#pragma once
// The windows were laid out in pixels for a narrower font than this machine's. Whatever was laid
// out so (a dialog's client area and the controls placed on it, a status panel, a grid column)
// keeps the size it was given and grows where its texts need more room at this font: one rule,
// Grown, never below the given size, never past a limit where the caller sets one.
#include <QWidget>

#include <climits>
#include <string>
#include <vector>

class QFontMetrics;

namespace Forms {

// The rule: the given size, grown to what is needed, as far as the limit allows.
int Grown(int Given, int Needed, int Limit = INT_MAX);

// The width Control needs to show each of Texts whole on one line at its font, with the room it
// keeps around a text: a label as it measures itself (frame, margins, indent), a line edit its
// frame, text margins and the cursor after the text. 0 for any other control.
int TextWidth(const QWidget* Control, const std::vector<std::string>& Texts);

// Widens Control to TextWidth of Texts, at most to Limit. In a layout the width becomes the
// control's minimum (its fixed width where it had one). Placed by hand it keeps its left edge,
// a word-wrapped label grows in height to its text at that width, and its dialog's
// FitClientSize grows the client area with it.
void FitWidth(QWidget* Control, const std::vector<std::string>& Texts, int Limit = INT_MAX);

// A control placed by hand after Before on its line keeps its given left edge, unless Before now
// reaches past it: then it starts Gap pixels after Before.
void FitBeside(QWidget* Control, const QWidget* Before, int Gap);

// A control placed by hand that keeps its place towards the edges of its window when the client
// area grows: Qt::AlignHCenter moves it by half the growth of the width, Qt::AlignBottom by the
// growth of the height.
void FollowGrowth(QWidget* Control, Qt::Alignment Edges);

// Fixes the client area of a window given at size Given: with a layout, grown to the layout's
// minimum; placed by hand, grown so that every control FitWidth or FitBeside changed keeps its
// given distance to the right and the lower edge, and the controls that follow the growth move
// with it.
void FitClientArea(QWidget* Window, QSize Given);

// Widths laid out in the letters of the design font (5.5 pixels on average), where the texts they
// are for are not known: at a font whose letters are wider they grow in proportion (never less
// than 1).
double WidthScale(const QFontMetrics& Metrics);

}  // namespace Forms
