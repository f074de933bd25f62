// Nothing is created here: the settings manager tells a first start by its missing folder.
#include "app/shell/UserFolders.h"

#include "core/files/FileManager.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

bool usableFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

// The folder itself when it exists, otherwise the first missing folder on its way, unless the nearest
// existing one can take new folders; empty when the folder can be used.
QString blockingFolder(const QString& folder)
{
    QString child = QDir::cleanPath(folder);
    if (QFileInfo::exists(child))
        return usableFolder(child) ? QString() : child;
    QString parent = QFileInfo(child).path();
    while (!QFileInfo::exists(parent) && parent != child) {
        child = parent;
        parent = QFileInfo(child).path();
    }
    return usableFolder(parent) ? QString() : child;
}

} // namespace

QStringList UserFolders::written()
{
    QStringList folders;
    std::string path;
    if (FileManager::getAppSettingDirectory(path))
        folders << QString::fromStdString(path);
    if (FileManager::getLabelDirectory(path))
        folders << QString::fromStdString(path);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty())
        folders << QDir(config).filePath(QStringLiteral("Varnetta"));
    return folders;
}

QString UserFolders::firstUnusable(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString blocking = blockingFolder(folder);
        if (!blocking.isEmpty())
            return blocking;
    }
    return QString();
}
