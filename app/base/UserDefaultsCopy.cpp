// The window settings kept in a copy and written to the user's file by the program's own writer; see
// UserDefaultsCopy.h.
#include "app/base/UserDefaultsCopy.h"

#include "core/files/AtomicFile.h"
#include "core/files/FileFailure.h"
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

struct Held {
    int batches = 0;
    QSettings* pending = nullptr; // the settings whose sync waits for the last batch to end
};

Held& heldSyncs()
{
    static Held h;
    return h;
}

std::optional<UserDefaultsCopy::Failure>& failure()
{
    static std::optional<UserDefaultsCopy::Failure> f;
    return f;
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
    if (heldSyncs().batches > 0) {
        heldSyncs().pending = &settings;
        return;
    }
    settings.sync();
    const Copy& copy = theCopy();
    if (copy.file.isEmpty() || settings.fileName() != copy.file || settings.status() != QSettings::NoError)
        return;
    std::string bytes;
    if (!RegularFile::readWhole(QFile::encodeName(copy.file).constData(), static_cast<std::size_t>(copy.largest), bytes))
        return;
    const QString folder = QFileInfo(copy.target).absolutePath();
    QDir().mkpath(folder);
    FileFailure::clear();
    if (AtomicFile::writeWhole(QFile::encodeName(copy.target).constData(), bytes.data(), bytes.size()) == TUK_OK) {
        failure().reset();
        return;
    }
    // Each write replaces the whole file, so only the last one's outcome is what the user's file holds.
    const std::string refusing = FileFailure::refusingFolder();
    failure() = Failure{copy.target, refusing.empty() ? folder : QFile::decodeName(QByteArray::fromStdString(refusing)),
        FileFailure::last()};
}

QString UserDefaultsCopy::target()
{
    return theCopy().target;
}

UserDefaultsCopy::Batch::Batch()
{
    ++heldSyncs().batches;
}

UserDefaultsCopy::Batch::~Batch()
{
    if (--heldSyncs().batches > 0 || heldSyncs().pending == nullptr)
        return;
    QSettings* settings = heldSyncs().pending;
    heldSyncs().pending = nullptr;
    sync(*settings);
}

std::optional<UserDefaultsCopy::Failure> UserDefaultsCopy::lastFailure()
{
    return failure();
}
