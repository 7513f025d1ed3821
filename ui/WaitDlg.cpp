#include "ui/WaitDlg.h"

#include <QFontMetrics>

#include <algorithm>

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

    Button1 = new Forms::TButton("Прервать", this);
    Button2 = new Forms::TButton("Подождать", this);
    Button3 = new Forms::TButton("Справка", this);
    int left = 8;
    for (auto* b : {Button1, Button2, Button3}) {
        b->setGeometry(left, 78, 75, 25);
        left += 87;
    }
    Button3->OnClick = [this](QObject* sender) { Button3Click(sender); };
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
    // The box was made for a narrower font: it grows until each line of its text fits, the
    // buttons staying centred below the text.
    const QFontMetrics metrics(MessageLabel->font());
    int textWidth = MessageLabel->width();
    for (const QString& line : MessageLabel->text().split(QLatin1Char('\n')))
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line) + 4);
    const int textHeight = std::max(MessageLabel->height(), MessageLabel->heightForWidth(textWidth));
    const int wider = textWidth - MessageLabel->width();
    const int taller = textHeight - MessageLabel->height();
    MessageLabel->resize(textWidth, textHeight);
    for (auto* b : {Button1, Button2, Button3})
        b->move(b->x() + wider / 2, b->y() + taller);
    SetClientSize(width() + wider, height() + taller);
}

void TWaitForm::Button3Click(QObject*) { Help::Context(101); }

}  // namespace WaitDlg
