// The user defaults (one INI file under the XDG config folder) and the folders the program starts from:
// the core's, the user's, and the free space under a path.
#include "app/base/TukComFunc.h"

#include "app/base/UserDefaultsCopy.h"
#include "core/files/FileManager.h"
#include "core/files/FileReason.h"
#include "core/files/HomeFolders.h"
#include "core/files/FileSystem.h"
#include "core/files/SetAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <string>

namespace {

struct UnreadDefaults {
    QString path;
    int error = 0;
};

UnreadDefaults& unreadDefaultsFile()
{
    static UnreadDefaults file;
    return file;
}

// A window-settings file far larger than any the program writes (a few kilobytes) is not read: it is read whole at
// start, at a cost of many seconds and many times its size in memory.
constexpr qint64 kLargestUserDefaults = qint64(1) << 20;

QString& tooLargeDefaultsFile()
{
    static QString path;
    return path;
}

QString& tooLargeDefaultsMovedTo()
{
    static QString path;
    return path;
}

// Moves the file aside under a name that says why, never over another file; the new name, or empty.
QString setAside(const QString& path)
{
    const FileResult<std::string> kept = SetAside::file(QFile::encodeName(path).toStdString(), ".too-large");
    return kept ? QFile::decodeName(QByteArray::fromStdString(kept.value())) : QString();
}

// The file is named here, by the core's rule for the home and its folders: Qt's own location falls back to
// "/.config" without a HOME. A file that does not read (no regular file, a file this user may not read), or is too
// large and cannot be moved aside, is neither read nor written: the values of this run stay in memory.
UserDefaultsCopy* openUserDefaults()
{
    const QString path = TukComFunc::userDefaultsFile();
    if (path.isEmpty())
        return UserDefaultsCopy::open(QString(), std::string(), kLargestUserDefaults);
    // The file the user's own links lead to; a link of anyone else is not read, and the first sync replaces it.
    auto place = FileSystem::writePlace(QFile::encodeName(path).toStdString());
    struct stat status {};
    auto found = place ? place->folder.find(place->name, &status) : FileResult<Found>(place.error());
    const std::string at = place ? place->path() : std::string();
    // A folder on the way that may not be searched hides whether the file is there: it may be, so it is not written.
    if (!found && found.error().error != ENOENT && found.error().error != ENOTDIR
        && found.error().error != FileReason::kForeignLink) {
        unreadDefaultsFile() = UnreadDefaults{path, found.error().error};
        return UserDefaultsCopy::open(QString(), std::string(), kLargestUserDefaults);
    }
    const bool present = found && found.value() != Found::Missing;
    const bool ours = present && found.value() != Found::ForeignLink && found.value() != Found::OwnLink;
    if (ours && found.value() != Found::RegularFile) {
        unreadDefaultsFile() = UnreadDefaults{path, FileReason::kNotRegularFile};
        return UserDefaultsCopy::open(QString(), std::string(), kLargestUserDefaults);
    }
    if (ours && status.st_size > kLargestUserDefaults) {
        // Set aside, the defaults start afresh in its place; a file that cannot be moved stays as it is.
        tooLargeDefaultsFile() = path;
        tooLargeDefaultsMovedTo() = setAside(path);
        return UserDefaultsCopy::open(tooLargeDefaultsMovedTo().isEmpty() ? QString() : path, std::string(),
            kLargestUserDefaults);
    }
    int unread = 0;
    UserDefaultsCopy* defaults = UserDefaultsCopy::open(path, ours ? at : std::string(), kLargestUserDefaults, &unread);
    if (unread != 0)
        unreadDefaultsFile() = UnreadDefaults{path, unread};
    return defaults;
}

UserDefaultsCopy& userDefaults()
{
    // One INI file under the XDG config folder; read on first use, after the application names are set.
    static UserDefaultsCopy* settings = openUserDefaults();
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

QString TukComFunc::userDefaultsFile()
{
    const std::string config = HomeFolders::configHome();
    return config.empty() ? QString() : QFile::decodeName(QByteArray::fromStdString(config + "/Varnetta/Varnetta.ini"));
}

QString TukComFunc::userDefaultsTooLargeFile()
{
    userDefaults();
    return tooLargeDefaultsFile();
}

QString TukComFunc::userDefaultsMovedTo()
{
    userDefaults();
    return tooLargeDefaultsMovedTo();
}

QString TukComFunc::userDefaultsUnreadFile(int& error)
{
    userDefaults();
    error = unreadDefaultsFile().error;
    return unreadDefaultsFile().path;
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
