#include "ui/WaitDlg.h"

#include "platform/forms/Help.h"
#include "platform/forms/Messages.h"

namespace WaitDlg {

TWaitForm* WaitForm = nullptr;

TWaitForm::TWaitForm(QWidget* Parent) : Forms::TDialog(Parent)
{
    setObjectName(QStringLiteral("WaitForm"));
    SetClientSize(262, 111);
    SetStayOnTop(true);

    MessageLabel = new Forms::TLabel("", this);
    MessageLabel->setGeometry(12, 12, 237, 33);
    MessageLabel->setWordWrap(true);
    MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Some room after the longest line, which is laid out in fractions of a pixel.
    MessageLabel->setContentsMargins(0, 0, 4, 0);

    Button1 = new Forms::TButton("Прервать", this);
    Button2 = new Forms::TButton("Подождать", this);
    Button3 = new Forms::TButton("Справка", this);
    int left = 8;
    for (auto* b : {Button1, Button2, Button3}) {
        b->setGeometry(left, 78, 75, 25);
        // Centred below the text as the box grows.
        Forms::FollowGrowth(b, Qt::AlignHCenter | Qt::AlignBottom);
        left += 87;
    }
    Button3->OnClick = [this](QObject* sender) { Button3Click(sender); };
    // The first button, as the box asks whether to stop connecting; neither acts on the ECU.
    FocusOnOpen = {Button1, Button2};
}

TWaitForm::~TWaitForm()
{
    if (WaitForm == this)
        WaitForm = nullptr;
}

void TWaitForm::FormCreate()
{
    MessageLabel->SetCaption(Forms::DisplayText(std::string("Контроллер не отвечает более 10 секунд.") + "\n\r"
                                                + "Прервать процесс установки связи?"));
    FitMessage();
}

void TWaitForm::FitMessage()
{
    Forms::FitWidth(MessageLabel, {MessageLabel->Caption()});
    FitClientSize();
}

void TWaitForm::Button3Click(QObject*) { Help::Context(101); }

}  // namespace WaitDlg
