// The window is application-modal while its "session" runs, so the document commands cannot be reached while a
// print runs; the print loop calls idleProgress between pages to keep it responsive.
#include "app/print/ProgressDLG.h"

#include "app/base/TukBundle.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressDLG::ProgressDLG()
{
    buildUi();
    awakeFromNib();
}

ProgressDLG::~ProgressDLG()
{
    hideProgressWindow();
}

void ProgressDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("ProgressDLG"));
    auto* column = new QVBoxLayout(sWindow);
    progressBar = new QProgressBar(sWindow);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 100);
    progressBar->setTextVisible(false);
    progressBar->setMinimumWidth(280);
    indicator = new QProgressBar(sWindow);
    indicator->setObjectName(QStringLiteral("indicator"));
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setMaximumHeight(6);
    parText = new QLabel(sWindow);
    parText->setObjectName(QStringLiteral("parText"));
    parText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* row = new QHBoxLayout;
    row->addWidget(progressBar, 1);
    row->addWidget(parText);
    column->addLayout(row);
    column->addWidget(indicator);
    // Cancel only: the window ends when the print does.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancelButton = new QPushButton(sWindow);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    buttons->addWidget(cancelButton);
    column->addLayout(buttons);
}

void ProgressDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_PROGRESS"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
}

void ProgressDLG::showProgressWindow()
{
    drawProgressValue(0);
    if (sWindow->isVisible())
        return;
    cancelButton->setEnabled(true);
    sWindow->setWindowModality(Qt::ApplicationModal);
    sWindow->show();
    mSessionRunning = true;
    idleProgress();
}

void ProgressDLG::setProgressValue(int percent)
{
    if (percent != progressBar->value())
        drawProgressValue(percent);
}

void ProgressDLG::drawProgressValue(int percent)
{
    progressBar->setValue(percent);
    parText->setText(QStringLiteral("%1%").arg(percent));
}

bool ProgressDLG::idleProgress()
{
    if (!mSessionRunning)
        return isCancelled();
    QApplication::processEvents(QEventLoop::AllEvents);
    // What this turn's events posted (a click's queued handling) comes in the same turn: the turns are far apart.
    QApplication::sendPostedEvents();
    return isCancelled();
}

void ProgressDLG::cancel()
{
    cancelButton->setEnabled(false);
}

bool ProgressDLG::isCancelled() const
{
    return !cancelButton->isEnabled();
}

int ProgressDLG::progressValue() const
{
    return progressBar->value();
}

void ProgressDLG::hideProgressWindow()
{
    if (!sWindow->isVisible())
        return;
    mSessionRunning = false;
    sWindow->hide();
}

void ProgressDLG::suspendProgressWindow()
{
    if (!mSessionRunning)
        return;
    // A dialog run now is modal over this window (Qt stacks modal windows); the loop only stops pumping.
    mSessionRunning = false;
}

void ProgressDLG::resumeProgressWindow()
{
    if (!sWindow->isVisible() || mSessionRunning)
        return;
    mSessionRunning = true;
    sWindow->raise();
    sWindow->activateWindow();
}
