#pragma once
// Message boxes, captioned with the application title. All of them pass through one seam, so
// that tests can answer them.
#include <functional>
#include <string>

namespace Forms {

enum class TMsgIcon { Information, Warning, Error };
enum class TMsgButtons { OK, YesNo };

// Answers, as the system numbers them.
constexpr int idOK = 1;
constexpr int idYes = 6;
constexpr int idNo = 7;

struct TMessage {
    std::string Caption;
    std::string Text;  // as the program gave it, line breaks "\n\r" included
    TMsgIcon Icon = TMsgIcon::Information;
    TMsgButtons Buttons = TMsgButtons::OK;
};

// Gets every message box instead of the screen and returns its answer. nullptr restores the
// real boxes.
using TMessageAnswer = std::function<int(const TMessage&)>;
void SetMessageAnswer(TMessageAnswer Answer);

// Shows a modal box (its own message loop runs meanwhile) and returns the answer; 0 when the box
// could not be shown, the application quitting. The text is always shown as plain text: it may
// carry data that came from the ECU.
int MessageBox(const std::string& Text, TMsgIcon Icon, TMsgButtons Buttons = TMsgButtons::OK);

// The text as it is displayed: "\n\r" and lone carriage returns become single line breaks.
std::string DisplayText(const std::string& Text);

}  // namespace Forms
