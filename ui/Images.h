#pragma once
// The pictures of the main window's commands and the program's icon, drawn in code.
#include <QIcon>
#include <QImage>

#include "platform/forms/Action.h"

namespace Images {

// 0 connect, 1 clear codes, 2 trouble codes, 3 identification, 4 engine parameters,
// 5 ADC channels, 6 ECU reset, 7 help contents.
constexpr int Count = 8;
constexpr int Size = 16;

// The coloured picture, 16 x 16 with transparency; an empty image outside 0..Count-1.
QImage Picture(int Index);
// The same picture in grey, and as its outline.
QImage ToGrey(const QImage& Picture);
QImage ToOutline(const QImage& Picture);

// Fills the three lists in the order above.
void FillLists(Forms::TImageList& Color, Forms::TImageList& Grey, Forms::TImageList& Disabled);

// The program's icon (window, task bar, about box), in 16, 32 and 48 pixels.
QIcon ProgramIcon();
QImage ProgramPicture(int Size);

}  // namespace Images
