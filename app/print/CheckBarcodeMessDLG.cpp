// Yes is the default button: a user who just presses Return skips the page and goes on.
#include "app/print/CheckBarcodeMessDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukBundle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Builds a warning with a tick box and a Yes/No row in the constructor, then reuses those widgets
// each time show() runs. show() clears the last answer, sets the texts and runs the window; ok()
// stores the tick on the way out. The caller takes the answer from show() and the tick from
// getNoDisplayValue().
CheckBarcodeMessDLG::CheckBarcodeMessDLG()
{
    // Called here, not from a base constructor, where a virtual call would not yet reach this
    // class's override.
    buildUi();
    awakeFromNib();
}

void CheckBarcodeMessDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("CheckBarcodeMessDLG"));
    auto* column = new QVBoxLayout(sWindow);
    auto* row = new QHBoxLayout;
    iconView = new QLabel(sWindow);
    iconView->setObjectName(QStringLiteral("iconView"));
    const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    iconView->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
    iconView->setAlignment(Qt::AlignTop);
    messText = new QLabel(sWindow);
    messText->setObjectName(QStringLiteral("messText"));
    messText->setWordWrap(true);
    messText->setMinimumWidth(300);
    row->addWidget(iconView);
    row->addWidget(messText, 1);
    column->addLayout(row);
    noDisplayChk = new QCheckBox(sWindow);
    noDisplayChk->setObjectName(QStringLiteral("noDisplayChk"));
    column->addWidget(noDisplayChk);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
}

void CheckBarcodeMessDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("MESS_CHECK"));
    okButton->setText(TukLocalizedString("YES_TITLE"));
    cancelButton->setText(TukLocalizedString("NO_TITLE"));
    noDisplayChk->setText(TukLocalizedString("MESS_ERR_PRINT_DONTSHOW"));
    messText->setText(TukLocalizedString("MESS_ERR_PRINT_BARCODEIMAGE"));
}

bool CheckBarcodeMessDLG::show()
{
    // Cleared before the window runs, so an ending that sets neither value counts as No with no
    // tick.
    mSelOK = false;
    mNoDisplay = 0;
    setControlString();
    noDisplayChk->setChecked(mNoDisplay != 0);
    setupWindow();
    runWindow();
    return mSelOK;
}

void CheckBarcodeMessDLG::ok()
{
    // Only this path stores the tick: ticking the box and then choosing No leaves the 0 from
    // show().
    mNoDisplay = noDisplayChk->isChecked() ? 1 : 0;
    SubDialogBase::ok();
}
