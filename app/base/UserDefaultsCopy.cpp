// The window settings kept in a copy and written to the user's file by the program's own writer; see
// UserDefaultsCopy.h.
#include "app/base/UserDefaultsCopy.h"

#include "core/files/AtomicFile.h"
#include "core/files/RegularFile.h"
#include "core/files/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

struct Copy {
    QString file;   // the copy Qt reads and writes
    QString target; // the user's file
    qint64 largest = 0;
};

Copy& theCopy()
{
    static Copy copy;
    return copy;
}

} // namespace

QSettings* UserDefaultsCopy::open(const QString& target, const std::string& source, qint64 largest)
{
    std::string work;
    if (target.isEmpty() || WorkFolder::rootPath(work) != TUK_OK)
        return nullptr;
    const QString file = QString::fromStdString(work) + QStringLiteral("/Varnetta.ini");
    std::string bytes;
    if (!source.empty() && !RegularFile::readWhole(source.c_str(), static_cast<std::size_t>(largest), bytes))
        bytes.clear();
    if (AtomicFile::writeWhole(QFile::encodeName(file).constData(), bytes.data(), bytes.size()) != TUK_OK)
        return nullptr;
    theCopy() = Copy{file, target, largest};
    return new QSettings(file, QSettings::IniFormat);
}

void UserDefaultsCopy::sync(QSettings& settings)
{
    settings.sync();
    const Copy& copy = theCopy();
    if (copy.file.isEmpty() || settings.fileName() != copy.file || settings.status() != QSettings::NoError)
        return;
    std::string bytes;
    if (!RegularFile::readWhole(QFile::encodeName(copy.file).constData(), static_cast<std::size_t>(copy.largest), bytes))
        return;
    QDir().mkpath(QFileInfo(copy.target).absolutePath());
    (void)AtomicFile::writeWhole(QFile::encodeName(copy.target).constData(), bytes.data(), bytes.size());
}
