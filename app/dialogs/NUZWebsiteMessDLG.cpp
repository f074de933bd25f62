// The box always starts unticked, whatever was stored: the message is only reached while it is to be shown.
#include "app/dialogs/NUZWebsiteMessDLG.h"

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

// Shows a message with an icon and a check box, and reports through show whether it was confirmed.
// The constructor builds the widgets once, while the texts are set again on each show. mNoDisplay
// links the steps: show clears it, initControls ticks the box from it, and ok stores the box's
// state in it for the caller.
NUZWebsiteMessDLG::NUZWebsiteMessDLG()
{
    buildUi();
    awakeFromNib();
}

void NUZWebsiteMessDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("NUZWebsiteMessDLG"));
    auto* column = new QVBoxLayout(sWindow);
    auto* row = new QHBoxLayout;
    mIconView = new QLabel(sWindow);
    mIconView->setObjectName(QStringLiteral("iconView"));
    mIconView->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    mIconView->setAlignment(Qt::AlignTop);
    mMessText = new QLabel(sWindow);
    mMessText->setObjectName(QStringLiteral("messText"));
    // Plain text keeps Qt from reading markup into the localized message.
    mMessText->setTextFormat(Qt::PlainText);
    mMessText->setWordWrap(true);
    mMessText->setMinimumWidth(320);
    row->addWidget(mIconView);
    row->addSpacing(8);
    row->addWidget(mMessText, 1);
    column->addLayout(row);
    mNoDisplayChk = new QCheckBox(sWindow);
    mNoDisplayChk->setObjectName(QStringLiteral("noDisplayChk"));
    column->addWidget(mNoDisplayChk);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
}

void NUZWebsiteMessDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("MESS_CHECK"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    mNoDisplayChk->setText(TukLocalizedString("STR_DONTSHOW"));
    mMessText->setText(TukLocalizedString("MESS_NUZWEBSITE"));
}

bool NUZWebsiteMessDLG::show()
{
    mSelOK = false;
    // Cleared before initControls, which sets the box from this value; in the other order the last
    // choice would reappear.
    mNoDisplay = 0;
    setControlString();
    initControls();
    setupWindow();
    runWindow();
    return mSelOK;
}

void NUZWebsiteMessDLG::initControls()
{
    mNoDisplayChk->setChecked(mNoDisplay != 0);
}

void NUZWebsiteMessDLG::ok()
{
    // This is the one place that stores the tick, so a dialog left without OK answers 0 even if
    // the box was ticked.
    mNoDisplay = mNoDisplayChk->isChecked() ? 1 : 0;
    SubDialogBase::ok();
}
