// Five digits at most, so no typed number can pass 99999; 0 becomes 1 while typing.
#include "app/print/SerialNumInquiry.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukBundle.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// Asks for a number in a modal window and keeps it in mNumber_. The constructor builds the
// widgets; each show() reloads the labels and the field, then runs the window. Edits reach
// mNumber_ as they are typed, so the result of show(), not the number, tells whether the user
// accepted.
SerialNumInquiry::SerialNumInquiry()
{
    buildUi();
    awakeFromNib();
}

void SerialNumInquiry::buildUi()
{
    sWindow->setObjectName(QStringLiteral("SerialNumInquiry"));
    auto* column = new QVBoxLayout(sWindow);
    auto* form = new QFormLayout;
    numberTitle = new QLabel(sWindow);
    numberEText = new QLineEdit(sWindow);
    numberEText->setObjectName(QStringLiteral("numberEText"));
    numberEText->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), numberEText));
    numberEText->setMaxLength(5);
    numberEText->setAlignment(Qt::AlignRight);
    numberEText->setFixedWidth(80);
    form->addRow(numberTitle, numberEText);
    column->addLayout(form);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
    // textEdited fires for user edits only, so the setText calls in show() and in the slot do not
    // re-enter it.
    connect(numberEText, &QLineEdit::textEdited, this, &SerialNumInquiry::requestNumberEText);
}

void SerialNumInquiry::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_SERIALIZENUMBER"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    numberTitle->setText(TukLocalizedString("STR_STARTNUMBER_TITLE"));
}

bool SerialNumInquiry::show()
{
    // Cleared on each run so an earlier OK cannot carry over.
    mSelOK = false;
    setControlString();
    numberEText->setText(QString::number(mNumber_));
    numberEText->selectAll();
    setupWindow();
    runWindow();
    return mSelOK;
}

void SerialNumInquiry::requestNumberEText()
{
    const QString text = numberEText->text();
    // An emptied field keeps the last number: select 12, delete it, and mNumber_ stays 12.
    if (text.isEmpty())
        return;
    const long long typed = text.toLongLong();
    const long long value = std::clamp(typed, 1LL, 99999LL);
    // Leading zeros stay as typed: 007 stores 7.
    if (value != typed) {
        numberEText->setText(QString::number(value));
        // With the 1 selected, typing 0 then 5 gives 5, not 15.
        numberEText->selectAll();
    }
    mNumber_ = static_cast<unsigned int>(value);
}
