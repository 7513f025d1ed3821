#include "ui/MoreDTC.h"

namespace MoreDTC {

TDetailForm* DetailForm = nullptr;

TDetailForm::TDetailForm(QWidget* Parent) : Forms::TDialog(Parent)
{
    setObjectName(QStringLiteral("DetailForm"));
    SetCaption("Дополнительная информация");
    SetClientSize(297, 163);

    Button1 = new Forms::TButton("Закрыть", this);
    Button1->setGeometry(111, 132, 75, 25);
    Button1->ModalResult = Forms::mrCancel;
    CancelButton = Button1;
    FocusOnOpen = {Button1};
    // Created after the button, which comes first in the tab order.
    InfoBox = new QPlainTextEdit(this);
    InfoBox->setGeometry(4, 4, 289, 117);
    InfoBox->setReadOnly(true);
    InfoBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    FitClientSize();
}

TDetailForm::~TDetailForm()
{
    if (DetailForm == this)
        DetailForm = nullptr;
}

void TDetailForm::ShowLines(const std::vector<std::string>& Lines)
{
    std::string text;
    for (const std::string& line : Lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    InfoBox->setPlainText(QString::fromStdString(text));
    ShowModal();
}

}  // namespace MoreDTC
