#pragma once
// The About box: the program's title and version, the system it runs on.
#include <QFrame>
#include <QLabel>

#include <cstdint>
#include <string>

#include "platform/SystemInfo.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace About {

class TAboutForm : public Forms::TDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* Parent);
    ~TAboutForm() override;

    void FormCreate() override;
    // Writes the texts of WinInfo and PhysMem.
    void ShowSystemInfo();

    QLabel* Image1;
    Forms::TLabel* Label1;
    Forms::TLabel* Label7;
    QFrame* Bevel1;
    Forms::TLabel* WinInfo;
    Forms::TLabel* Label2;
    Forms::TLabel* PhysMem;
    Forms::TButton* Button1;
};

extern TAboutForm* AboutForm;

// The system line: "name major.minor", with "(Build n)" where the release has a build number,
// and "(Build n: description)" where a description is known as well.
std::string VersionText(const SystemInfo::TOSVersion& Version);
// Whole kilobytes, grouped by the user's thousands separator, then " KB".
std::string MemoryText(std::uint64_t Bytes);

}  // namespace About
