/*
 * Lays out the About box at fixed positions and fills in what depends on the machine. The
 * constructor leaves the system and memory lines empty; FormCreate fills them through
 * ShowSystemInfo. That method gets its texts from VersionText and MemoryText, which touch no
 * widget and depend only on their argument and, for the memory, the thousands separator.
 */
#include "ui/About.h"

#include "platform/NumberFormat.h"

#include "ui/Images.h"

namespace About {

TAboutForm* AboutForm = nullptr;

TAboutForm::TAboutForm(QWidget* Parent) : Forms::TDialog(Parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    SetCaption("О программе");
    SetClientSize(289, 224);

    Image1 = new QLabel(this);
    Image1->setGeometry(8, 12, 32, 32);
    Image1->setPixmap(QPixmap::fromImage(Images::ProgramPicture(32)));

    Label1 = new Forms::TLabel("Программа диагностики", this);
    Label1->setGeometry(52, 8, 189, 41);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    Label7 = new Forms::TLabel("Версия 1.2.0.1", this);
    Label7->move(52, 52);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(52, 148, 233, 2);

    WinInfo = new Forms::TLabel("", this);
    WinInfo->setGeometry(52, 156, 233, 16);
    Label2 = new Forms::TLabel("Доступная память:", this);
    Label2->move(52, 172);
    Label2->adjustSize();
    PhysMem = new Forms::TLabel("", this);
    PhysMem->setGeometry(156, 172, 129, 16);
    Forms::FitBeside(PhysMem, Label2, 3);

    Button1 = new Forms::TButton("ОК", this);
    Button1->setGeometry(52, 192, 75, 25);
    Button1->setDefault(true);
    Button1->ModalResult = Forms::mrOk;
    FocusOnOpen = {Button1};
}

TAboutForm::~TAboutForm()
{
    // Clears the global pointer only if it refers to this dialog, so destroying another instance
    // leaves it usable.
    if (AboutForm == this)
        AboutForm = nullptr;
}

void TAboutForm::FormCreate() { ShowSystemInfo(); }

void TAboutForm::ShowSystemInfo()
{
    WinInfo->SetCaption(VersionText(SystemInfo::OSVersion()));
    PhysMem->SetCaption(MemoryText(SystemInfo::PhysicalMemory()));
    // A distribution's name is longer than a Windows version: the box widens for it, by a
    // quarter at most.
    Forms::FitWidth(WinInfo, {WinInfo->Caption()}, 289 * 5 / 4 - WinInfo->x() - 4);
    // Must follow the widening of WinInfo, or the box would be sized for the old width. With the
    // label at x = 52 its limit is 361 - 52 - 4 = 305 pixels.
    FitClientSize();
}

// Version 6.1 with build 7601 gives "Name 6.1 (Build 7601)". Without a build number a description
// is dropped too, as it has its place only inside the brackets.
std::string VersionText(const SystemInfo::TOSVersion& Version)
{
    std::string text = Version.Name + " " + std::to_string(Version.Major) + "." + std::to_string(Version.Minor);
    if (!Version.HasBuild)
        return text;
    text += " (Build " + std::to_string(Version.Build);
    if (!Version.Description.empty())
        text += ": " + Version.Description;
    return text + ")";
}

// The division rounds down: 2097152 bytes are 2048 KB, while anything under 1024 bytes leaves only
// " KB".
std::string MemoryText(std::uint64_t Bytes)
{
    // The pattern "#,###" shows no digit at all for nothing.
    const std::string digits = Bytes / 1024 == 0 ? std::string() : std::to_string(Bytes / 1024);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: in "2048" at i = 1,
        // with three left. The test for i > 0 keeps it off the front of a number such as "123".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += NumberFormat::ThousandSeparator;
        text += digits[i];
    }
    return text + " KB";
}

}  // namespace About
