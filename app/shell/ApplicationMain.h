// The program's run: single-instance check, start-up, launch, event loop and quit; answers the exit status.
#pragma once

#include <QStringList>

#include <functional>

class CoreLink;
class QApplication;

// Exit status: 0 after a normal quit or a hand-over to the running copy, 1 when start-up failed.
int runApplication(QApplication& app, const QStringList& arguments, CoreLink& core,
    const QString& instanceFolder = QString());

// Names the application for the desktop, the settings and the runtime folder.
void setUpApplication();

// Called with each document a later start hands over, after the running copy has handled it.
void setDocumentReceivedObserver(std::function<void(const QString&)> observer);
