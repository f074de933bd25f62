// Resources are found relative to the program first, so a build tree and a moved install both work.
#include "app/base/TukBundle.h"

#include "app/base/TukFileRead.h"
#include "core/settings/InstalledFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Reads KEY=text tables into hashes and answers lookups from them. The shared bundle is built on
// first use: it fixes its resource folder, then sends the string table and the information table
// through readUtf8() and parse(), which unescapes each text. A table that can't be read causes no
// error here: lookups then give back the key itself, or an empty string for information values.
QString readUtf8(const QString& path, bool* ok)
{
    constexpr qint64 kMaxTableBytes = 64LL * 1024 * 1024;
    QByteArray bytes;
    *ok = TukFileRead::readRegularFile(path, kMaxTableBytes, bytes) == TukFileRead::Result::OK;
    return *ok ? QString::fromUtf8(bytes) : QString();
}

QString unescape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar c = s[++i];
            out += c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

TukBundle& TukBundle::mainBundle()
{
    static TukBundle* bundle = [] {
        auto* b = new TukBundle;
        b->mShare = shareDirectory();
        b->loadStrings(b->resourcePath(QStringLiteral("strings/en.txt")));
        bool ok = false;
        b->mInfo = parse(readUtf8(b->resourcePath(QStringLiteral("Info.txt")), &ok));
        return b;
    }();
    return *bundle;
}

QString TukBundle::shareDirectory()
{
    // The core and the interface read one installation: the same lookup serves both.
    return QString::fromStdString(installedfolders::shareDirectory());
}

bool TukBundle::loadStrings(const QString& path)
{
    bool ok = false;
    const QString text = readUtf8(path, &ok);
    // A failed read returns before mStrings is assigned, so the table loaded earlier stays in use.
    if (!ok)
        return false;
    mStrings = parse(text);
    return true;
}

bool TukBundle::loadStringsFromText(const QString& text)
{
    mStrings = parse(text);
    return true;
}

QHash<QString, QString> TukBundle::parse(const QString& text)
{
    QHash<QString, QString> table;
    const auto lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // Drops lines without '=' and lines that start with it, which have no key.
        if (eq <= 0)
            continue;
        // Only the first '=' splits: "A = x=1" gives key "A" and text " x=1", its leading blank
        // kept. A repeated key takes its last text.
        table.insert(line.left(eq).trimmed(), unescape(line.mid(eq + 1)));
    }
    return table;
}

QString TukBundle::localizedString(const QString& key) const
{
    const auto it = mStrings.constFind(key);
    // An empty text counts as missing here, though hasKey() still reports its key as present.
    return it == mStrings.constEnd() || it->isEmpty() ? key : *it;
}

bool TukBundle::hasKey(const QString& key) const
{
    return mStrings.contains(key);
}

QList<QString> TukBundle::keys() const
{
    return mStrings.keys();
}

QString TukBundle::objectForInfoDictionaryKey(const QString& key) const
{
    return mInfo.value(key);
}

QString TukBundle::resourcePath(const QString& relative) const
{
    // A bundle made outside mainBundle() has no stored folder, so it is looked up on each call.
    const QString path = QDir(mShare.isEmpty() ? shareDirectory() : mShare).filePath(relative);
    // stat never waits on what it finds; a missing name stays, for the caller to find missing.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return QString();
    return path;
}

QString TukLocalizedString(const char* key)
{
    return TukBundle::mainBundle().localizedString(QString::fromUtf8(key));
}
