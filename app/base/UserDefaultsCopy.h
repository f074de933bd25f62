// The window settings, held in memory. Qt would write its settings file itself, by its path, through every link it
// meets; so the values are read once from the user's file and each sync writes them whole through the program's
// own writer, which goes through the user's own links only and replaces a link of anyone else (LinkRule). The
// file stays the INI file Qt writes, with the same keys and value forms, so settings written by either read in
// the other.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>
#include <string>

class UserDefaultsCopy {
public:
    // The values of the file at source (empty: start with none, as with a file that is not there or larger than
    // largest), whose syncs write to target; an empty target keeps them for this run only. A source that is there
    // but does not read is never written over: the values are then kept for this run only, and unread, when given,
    // gets why (an errno value or one of FileReason's).
    static UserDefaultsCopy* open(const QString& target, const std::string& source, qint64 largest,
        int* unread = nullptr);

    // The value of key; invalid when it has none.
    QVariant value(const QString& key) const;
    // Sets key; an invalid value removes it.
    void setValue(const QString& key, const QVariant& value);
    // Writes the values whole to the target, unless a Batch holds the write back.
    void sync();
    // The user's file the values are written to; empty when none is.
    const QString& file() const { return mTarget; }

    // The user's file of the values last opened with one; empty when none was.
    static QString target();

    // While one lives, syncs wait; the last one to go makes the sync asked for meanwhile, so values set together
    // reach the disk in one write of the user's file.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // The user's file when the last write to it failed, with the system's reason (errno, 0 unknown) and the
    // folder that refused it; nothing when it succeeded or none was made.
    struct Failure {
        QString path;
        QString folder;
        int error = 0;
    };
    static std::optional<Failure> lastFailure();

    // The INI text of values as QSettings writes it: keys without a slash under [General], a key's first part
    // before a slash its section; strings, byte arrays, sizes, points, rectangles and other values in QSettings'
    // own forms (@Size(640 480) ...), which read back as the same types.
    static QByteArray iniText(const QMap<QString, QVariant>& values);
    // The values of INI text as QSettings reads it.
    static QMap<QString, QVariant> iniValues(const QByteArray& text);

private:
    explicit UserDefaultsCopy(QString target) : mTarget(std::move(target)) {}
    void write();

    QString mTarget;
    QMap<QString, QVariant> mValues;
    // The target's bytes as last read or written: a sync that would write them again writes nothing.
    std::optional<QByteArray> mOnDisk;
};
