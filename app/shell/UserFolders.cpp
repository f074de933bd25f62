// Nothing is created here: the settings manager tells a first start by its missing folder.
#include "app/shell/UserFolders.h"

#include "app/base/TukBundle.h"

#include "core/files/FileManager.h"
#include "core/files/FileSystem.h"
#include "core/files/FileReason.h"
#include "core/files/HomeFolders.h"
#include "core/settings/AppSettingManager.h"
#include "core/settings/InstalledFolders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

// 0 when path is a folder that can be written, else why not: ENOTDIR for a file, the system's reason otherwise.
int folderRefusal(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return ENOTDIR;
    return ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0 ? 0 : errno;
}

QString fromCore(const std::string& path)
{
    return path.empty() ? QString() : QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(path)));
}

bool isWithin(const QString& path, const QString& folder)
{
    return !folder.isEmpty()
        && (path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + QLatin1Char('/')));
}

// The folder itself when it exists, otherwise the first missing folder on its way, unless the nearest
// existing one can take new folders and lies in one of the roots; an empty folder when it can be used.
UserFolders::Unusable blockingFolder(const QString& folder, const QStringList& roots)
{
    QString child = QDir::cleanPath(folder);
    if (QFileInfo::exists(child)) {
        const int refusal = folderRefusal(child);
        return refusal == 0 ? UserFolders::Unusable{} : UserFolders::Unusable{child, child, refusal};
    }
    QString parent = QFileInfo(child).path();
    while (!QFileInfo::exists(parent) && parent != child) {
        child = parent;
        parent = QFileInfo(child).path();
    }
    const bool mayMake = std::any_of(roots.cbegin(), roots.cend(), [&](const QString& r) { return isWithin(parent, r); });
    if (!mayMake)
        return {child, QString(), 0};
    const int refusal = folderRefusal(parent);
    return refusal == 0 ? UserFolders::Unusable{} : UserFolders::Unusable{child, parent, refusal};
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
    const QString config = fromCore(HomeFolders::configHome());
    if (!config.isEmpty())
        folders << QDir(config).filePath(QStringLiteral("Varnetta"));
    return folders;
}

UserFolders::HomeProblem UserFolders::homeProblem()
{
    // A relative HOME would place the files by the folder the program happens to start in.
    if (const std::string relative = HomeFolders::relativeHome(); !relative.empty())
        return {TUK_KEY("MESS_ERR_HOMERELATIVE"), QFile::decodeName(QByteArray::fromStdString(relative))};
    // Neither HOME nor the password database names a home: the user ID tells which entry is missing.
    if (HomeFolders::home().empty())
        return {TUK_KEY("MESS_ERR_HOMEUNKNOWN"), QString::number(::getuid())};
    // The window and its dialogs hold paths as text: a name that is no UTF-8 would lose its bytes there and name
    // another folder, which cannot be made.
    std::string settings;
    std::string labels;
    (void)FileManager::getAppSettingDirectory(settings);
    (void)FileManager::getLabelDirectory(labels);
    for (const std::string& path : {HomeFolders::home(), HomeFolders::configHome(), settings, labels}) {
        const QByteArray bytes = QByteArray::fromStdString(path);
        if (QString::fromUtf8(bytes).toUtf8() != bytes)
            return {TUK_KEY("MESS_ERR_FOLDERNOTUTF8"), QString::fromUtf8(bytes)};
    }
    const QString home = fromCore(HomeFolders::missingHome());
    if (home.isEmpty())
        return {};
    const QFileInfo info(home);
    return {info.exists() && !info.isDir() ? TUK_KEY("MESS_ERR_HOMENOTFOLDER") : TUK_KEY("MESS_ERR_NOHOME"), home};
}

UserFolders::RefusedFolder UserFolders::refusedFolder()
{
    HomeFolders::Judged found = HomeFolders::refusedFolder();
    if (!found.refused())
        found = installedfolders::shareRefusal();
    if (!found.refused())
        return {};
    const QString variable = QString::fromLatin1(found.variable);
    const QString self = UserFolders::userNamed(::geteuid());
    // A path with "." or ".." is named as it was given: cleaned, it would read as the folder it does not lead to.
    const QString folder = found.refusal == HomeFolders::Refusal::DotName
        ? QFile::decodeName(QByteArray::fromStdString(found.folder))
        : fromCore(found.folder);
    const auto refused = [&](const char* why) {
        return RefusedFolder{folder, TUK_KEY("MESS_ERR_REFUSEDFOLDER"), TukLocalizedString(why).arg(variable)};
    };
    switch (found.refusal) {
    case HomeFolders::Refusal::None:
        break;
    case HomeFolders::Refusal::DotName:
        return refused(TUK_KEY("MESS_WHY_FOLDERDOTNAME"));
    case HomeFolders::Refusal::TooLong:
        return {folder, TUK_KEY("MESS_ERR_REFUSEDFOLDER"),
            TukLocalizedString(TUK_KEY("MESS_WHY_FOLDERTOOLONG")).arg(variable).arg(PATH_MAX - 1).arg(NAME_MAX)};
    case HomeFolders::Refusal::Unreachable:
        if (found.error == FileReason::kForeignLink)
            return refused(TUK_KEY("MESS_WHY_FOLDERFOREIGNLINK"));
        return {folder, TUK_KEY("MESS_ERR_REFUSEDFOLDER"), TukLocalizedString(TUK_KEY("MESS_WHY_FOLDERUNREACHABLE"))
                .arg(variable, QString::fromLocal8Bit(std::strerror(found.error > 0 ? found.error : EIO)))};
    case HomeFolders::Refusal::OpenToOthers:
        return {folder, TUK_KEY("MESS_ERR_REFUSEDFOLDER"),
            TukLocalizedString(TUK_KEY("MESS_WHY_FOLDEROPENTOOTHERS")).arg(variable, self)};
    case HomeFolders::Refusal::Foreign: {
        const QString owner = UserFolders::userNamed(found.owner);
        const QString why = TukLocalizedString(TUK_KEY("MESS_WHY_FOREIGNOWNER")).arg(variable, owner, self);
        const QString todo = ::geteuid() == 0
            ? TukLocalizedString(TUK_KEY("MESS_DO_FOREIGNFOLDERSUPERUSER")).arg(owner)
            : TukLocalizedString(TUK_KEY("MESS_DO_FOREIGNFOLDER")).arg(owner, variable);
        return {folder, TUK_KEY("MESS_ERR_FOREIGNFOLDER"), why + QLatin1Char('\n') + todo};
    }
    }
    return {};
}

QByteArray UserFolders::hideUntrustedTempFolder()
{
    const QByteArray temp = qgetenv("TMPDIR");
    if (temp.isEmpty() || !HomeFolders::privateRuntimeFolder().empty() || !HomeFolders::judgedTempFolder().empty())
        return QByteArray();
    qunsetenv("TMPDIR");
    return temp;
}

void UserFolders::restoreTempFolder(const QByteArray& value)
{
    if (!value.isEmpty())
        qputenv("TMPDIR", value);
}

QString UserFolders::firstForeignLink()
{
    std::vector<std::string> folders;
    std::string path;
    if (FileManager::getAppSettingDirectory(path))
        for (const std::string& folder : AppSettingManager::settingFolders(path))
            folders.push_back(folder);
    if (FileManager::getLabelDirectory(path))
        for (const std::string& folder : AppSettingManager::documentFolders(path))
            folders.push_back(folder);
    for (const QString& folder : written())
        folders.push_back(QFile::encodeName(folder).toStdString());
    for (const std::string& folder : folders)
        if (const std::string link = FileSystem::firstForeignLink(folder); !link.empty())
            return QFile::decodeName(QByteArray::fromStdString(link));
    return QString();
}

UserFolders::Unusable UserFolders::firstUnusableWhy(const QStringList& folders)
{
    // Folders are made in the home, and in an XDG base folder the user named elsewhere once it exists; never on
    // the way to either.
    QStringList roots{fromCore(HomeFolders::home())};
    std::string documents;
    if (FileManager::getLabelDirectory(documents))
        documents = QFile::encodeName(QFileInfo(fromCore(documents)).path()).toStdString();
    for (const std::string& base : {HomeFolders::configHome(), HomeFolders::dataHome(), documents})
        if (!base.empty() && QFileInfo(fromCore(base)).isDir())
            roots << fromCore(base);
    for (const QString& folder : folders) {
        if (Unusable blocking = blockingFolder(folder, roots); !blocking.folder.isEmpty())
            return blocking;
    }
    return {};
}

QString UserFolders::firstUnusable(const QStringList& folders)
{
    return firstUnusableWhy(folders).folder;
}

QString UserFolders::userNamed(uid_t uid)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    const QString id = TukLocalizedString(TUK_KEY("STR_USERID")).arg(uid);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr
        && found->pw_name != nullptr && found->pw_name[0] != '\0')
        return QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(found->pw_name), id);
    return id;
}
