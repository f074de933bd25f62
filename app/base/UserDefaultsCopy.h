// Qt writes its settings file itself, through every symbolic link it meets. So Qt keeps the window settings in a
// copy in the private work folder, and each sync writes that copy to the user's file by the program's own writer,
// which goes through the user's own links only and replaces a link of anyone else (LinkRule).
#pragma once

#include <QString>

#include <optional>
#include <string>

class QSettings;

class UserDefaultsCopy {
public:
    // Settings over a fresh copy of the file at source (empty: start with none), whose syncs write to target. Null
    // when the work folder takes no file.
    static QSettings* open(const QString& target, const std::string& source, qint64 largest);
    // Syncs settings and, when they are the copy, writes the copy to its target.
    static void sync(QSettings& settings);
    // The user's file the copy is written to; empty when no copy was opened.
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

    // The user's file when the last write of the copy to it failed, with the system's reason (errno, 0 unknown)
    // and the folder that refused it; nothing when it succeeded or none was made.
    struct Failure {
        QString path;
        QString folder;
        int error = 0;
    };
    static std::optional<Failure> lastFailure();
};
