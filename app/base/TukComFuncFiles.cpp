// The user defaults (one INI file under the XDG config folder) and the folders the program starts from:
// the core's, the user's, and the free space under a path.
#include "app/base/TukComFunc.h"

#include "core/files/FileManager.h"
#include "core/files/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <string>

namespace {

QString& notRegularDefaultsFile()
{
    static QString path;
    return path;
}

// The file Qt would read: QSettings opens it itself, without asking whether it is a regular file.
QSettings* openUserDefaults()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Varnetta/Varnetta.ini");
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        std::string work;
        if (WorkFolder::rootPath(work) == TUK_OK) {
            notRegularDefaultsFile() = path;
            return new QSettings(QString::fromStdString(work) + QStringLiteral("/Varnetta.ini"), QSettings::IniFormat);
        }
    }
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Varnetta"), QStringLiteral("Varnetta"));
}

QSettings& userDefaults()
{
    // One INI file under the XDG config folder; created on first use, after the application names are set.
    static QSettings* settings = openUserDefaults();
    return *settings;
}

// The core's folders; no object when the home folder cannot be found.
QString appSettingDirectory()
{
    std::string path;
    return FileManager::getAppSettingDirectory(path) ? QString::fromStdString(path) : QString();
}

QString labelDirectory()
{
    std::string path;
    return FileManager::getLabelDirectory(path) ? QString::fromStdString(path) : QString();
}

QString joined(const QString& folder, const char* relative)
{
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(relative));
}

} // namespace

QString TukComFunc::userDefaultsNotRegularFile()
{
    userDefaults();
    return notRegularDefaultsFile();
}

bool TukComFunc::getUserDefaultBOOL(const QString& key, bool defaultValue)
{
    const QVariant v = userDefaults().value(key);
    if (!v.isValid())
        return defaultValue;
    return v.toString() == QStringLiteral("YES");
}

void TukComFunc::setUserDefaultBOOL(bool value, const QString& key)
{
    userDefaults().setValue(key, value ? QStringLiteral("YES") : QStringLiteral("NO"));
    userDefaults().sync();
}

QVariant TukComFunc::getUserDefaultValue(const QString& key)
{
    return userDefaults().value(key);
}

void TukComFunc::setUserDefaultValue(const QVariant& value, const QString& key)
{
    userDefaults().setValue(key, value);
    userDefaults().sync();
}

QString TukComFunc::getAppSettingDirectoryPath()
{
    return appSettingDirectory();
}

QString TukComFunc::getPanelStartFolder(bool fromDesktop)
{
    QStringList candidates;
    std::string desktop;
    if (fromDesktop && FileManager::getDesktopDirectory(desktop))
        candidates << QString::fromStdString(desktop);
    candidates << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

QString TukComFunc::getDefaultGeneralDBPath()
{
    return joined(appSettingDirectory(), "Database/HUXDefaultGeneral.vqdb");
}

QString TukComFunc::getDefaultAddressDBPath()
{
    return joined(appSettingDirectory(), "Database/HUXDefaultAddress.vqdb");
}

QString TukComFunc::getLabelDirectoryPath()
{
    return labelDirectory();
}

std::optional<std::uint64_t> TukComFunc::freeSpaceBytes(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    struct statvfs info {};
    const QByteArray bytes = QFile::encodeName(path);
    if (statvfs(bytes.constData(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

QString TukComFunc::getUserPictureDirectoryPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!folder.isEmpty())
        return folder;
    const QString home = QDir::homePath();
    return home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral("Pictures"));
}
