#include "ui/WriteDataDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace WriteDataDlg {

TWriteDataForm* WriteDataForm = nullptr;

TWriteDataForm::TWriteDataForm(QWidget* Parent) : Forms::TDialog(Parent)
{
    setObjectName(QStringLiteral("WriteDataForm"));
    SetCaption("Запись параметров идентификации");
    SetClientSize(316, 176);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(4);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    struct Field {
        Forms::TLabel*& label;
        QLineEdit*& edit;
        const char* caption;
        int maxLength;
    } fields[] = {
        {Label1, VIN, "VIN", 19},
        {Label2, RepairShopCode, "Код запасных частей", 7},
        {Label3, BodySN, "Номер кузова", 7},
        {Label4, EngineSN, "Номер двигателя", 7},
        {Label5, Manufactured, "Дата выпуска автомобиля", 10},
    };
    int row = 0;
    for (auto& f : fields) {
        f.label = new Forms::TLabel(f.caption, this);
        f.edit = new QLineEdit(this);
        f.edit->setMaxLength(f.maxLength);
        f.label->setBuddy(f.edit);
        grid->addWidget(f.label, row, 0);
        grid->addWidget(f.edit, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new Forms::TButton("ОК", this);
    OKButton->setDefault(true);
    OKButton->ModalResult = Forms::mrOk;
    Button2 = new Forms::TButton("Отмена", this);
    Button2->ModalResult = Forms::mrCancel;
    CancelButton = Button2;
    FocusOnOpen = {VIN};
    for (auto* b : {OKButton, Button2}) {
        b->setFixedSize(75, 25);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    FitClientSize();
}

TWriteDataForm::~TWriteDataForm()
{
    if (WriteDataForm == this)
        WriteDataForm = nullptr;
}

namespace {

QLineEdit* EditOf(const TWriteDataForm& Form, TWriteItem Item)
{
    const std::array<QLineEdit*, wdItemCount> edits{Form.VIN, Form.RepairShopCode, Form.BodySN, Form.EngineSN,
                                                    Form.Manufactured};
    return edits[Item];
}

}  // namespace

TWriteTexts TWriteDataForm::Texts() const
{
    TWriteTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QLineEdit* edit = EditOf(*this, static_cast<TWriteItem>(i));
        texts[i] = {edit->text().toStdString(), static_cast<std::size_t>(edit->maxLength())};
    }
    return texts;
}

void TWriteDataForm::SetText(TWriteItem Item, const std::string& Text)
{
    EditOf(*this, Item)->setText(QString::fromStdString(Text));
}

}  // namespace WriteDataDlg
