// Shared by the tests of the views that draw pictures: a view painted alone on white at a number of dots per
// point, and the installed clip art and frames copied into the user's settings folder as the first start does.
#pragma once

#include "TestPaths.h"
#include "app/canvas/TUKObjectView.h"
#include "core/files/FileManager.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtMath>

#include <string>

namespace canvastest {

// The view painted alone on white, its frame at (margin, margin), at dots per point.
inline QImage renderView(TUKObjectView& view, TukDrawTarget target, double dotsPerPoint = 1.0, int margin = 0)
{
    const QSizeF size = view.frame().size() * dotsPerPoint;
    QImage image(qCeil(size.width()) + 2 * margin, qCeil(size.height()) + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(margin, margin);
    painter.scale(dotsPerPoint, dotsPerPoint);
    view.paint(painter, target);
    painter.end();
    return image;
}

// Copies the build's installed folder (e.g. "Clipart", "Decoration") into the settings folder; its file names.
inline QStringList copyInstalledFolder(const char* sub)
{
    std::string folder;
    FileManager::getAppSettingDirectory(folder);
    FileManager::stringByAppendingPathComponent(folder, sub, true);
    const QString from = (QString::fromUtf8(testpaths::buildShareDir()) + QStringLiteral("/.Varnetta/")) + QString::fromLatin1(sub);
    const QString to = QString::fromStdString(folder);
    QDir().mkpath(to);
    const QStringList names = QDir(from).entryList(QDir::Files);
    for (const QString& name : names)
        QFile::copy(from + "/" + name, to + "/" + name);
    return names;
}

} // namespace canvastest
