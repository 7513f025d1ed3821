#include "platform/forms/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>

#include "platform/forms/Application.h"

namespace Forms {
namespace {

TMessageAnswer answer;

}  // namespace

void SetMessageAnswer(TMessageAnswer Answer) { answer = std::move(Answer); }

std::string DisplayText(const std::string& Text)
{
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char c = Text[i];
        if (c == '\n') {
            out += '\n';
            if (i + 1 < Text.size() && Text[i + 1] == '\r')
                ++i;
        } else if (c == '\r') {
            if (i + 1 < Text.size() && Text[i + 1] == '\n')
                continue;
            out += '\n';
        } else {
            out += c;
        }
    }
    return out;
}

int MessageBox(const std::string& Text, TMsgIcon Icon, TMsgButtons Buttons)
{
    TMessage message{Application->Title(), Text, Icon, Buttons};
    if (answer)
        return answer(message);

    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = Application->MainForm();
    QMessageBox::Icon icon = QMessageBox::Information;
    if (Icon == TMsgIcon::Warning)
        icon = QMessageBox::Warning;
    else if (Icon == TMsgIcon::Error)
        icon = QMessageBox::Critical;
    QPointer<QMessageBox> box = new QMessageBox(icon, QString::fromStdString(message.Caption),
                                                QString::fromStdString(DisplayText(Text)), QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    if (Buttons == TMsgButtons::YesNo) {
        box->addButton(QStringLiteral("Да"), QMessageBox::YesRole);
        QAbstractButton* no = box->addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
        box->setEscapeButton(no);
    } else {
        box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    }
    box->exec();
    // A box still up after its loop was never answered: once the application has been asked to
    // quit, no modal loop runs until the main loop has ended.
    if (box && box->isVisible()) {
        delete box;
        return 0;
    }
    int result = idOK;
    if (box && Buttons == TMsgButtons::YesNo)
        result = box->buttonRole(box->clickedButton()) == QMessageBox::YesRole ? idYes : idNo;
    delete box;
    return result;
}

}  // namespace Forms
