// ProgressDLG: the progress window of a long print. It blocks the other windows while it shows, but the print
// loop keeps control and pumps its events between pages; Cancel only marks the request for the loop to see.
#pragma once

#include "app/base/SubDialogBase.h"

class QLabel;
class QProgressBar;

class ProgressDLG : public SubDialogBase {
    Q_OBJECT

public:
    ProgressDLG();
    ~ProgressDLG() override;

    void setControlString() override;
    // Shows the window at 0 % with Cancel enabled, unless it shows already.
    void showProgressWindow();
    // Redraws only when the percentage changes.
    void setProgressValue(int percent);
    void drawProgressValue(int percent);
    // Handles what is pending for the window; true once the user has pressed Cancel.
    bool idleProgress();
    void hideProgressWindow();
    // Lets another modal dialog come over the window, and takes the window back after it.
    void suspendProgressWindow();
    void resumeProgressWindow();
    bool isCancelled() const;
    int progressValue() const;

public slots:
    void cancel() override;

protected:
    void buildUi() override;

private:
    QLabel* parText = nullptr;
    QProgressBar* progressBar = nullptr;
    QProgressBar* indicator = nullptr; // busy indicator
    bool mSessionRunning = false;
};
