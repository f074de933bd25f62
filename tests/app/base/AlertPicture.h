// The picture of an alert as the user sees it: with VARNETTA_SCREENSHOT_DIR set, an alert a test recorded is shown
// as the real message box, grabbed to <dir>/<name>.png and closed; then the test's responder is put back. Not
// to be called from inside a responder. Without the variable nothing is shown.
#pragma once

#include "app/base/TukUIAlert.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

inline void keepAlertPicture(const TukAlertRequest& request, const QString& name, TukUIAlert::Responder restore)
{
    const QByteArray dir = qgetenv("VARNETTA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QTimer::singleShot(0, [dir, name] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
            if (auto* message = qobject_cast<QMessageBox*>(box))
                message->done(0);
        }
    });
    TukUIAlert::setResponder({});
    TukUIAlert::run(request);
    TukUIAlert::setResponder(std::move(restore));
}
