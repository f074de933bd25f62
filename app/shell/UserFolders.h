// The per-user folders the program writes (settings, labels, its own configuration) and the check, made
// before anything is written, that each of them exists and can be written or can still be created.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace UserFolders {

// The settings tree, the label folder and the configuration folder of the running user.
QStringList written();

// Why nothing can be kept in the user's home: the message key and the text for its %1, the home (one that is not
// there, or is no folder), or the user ID when no home is known at all. No key when the home can be used.
struct HomeProblem {
    const char* messageKey = nullptr;
    QString argument;
};
HomeProblem homeProblem();

// The first folder the environment names for the program's files (home, runtime, config, data, cache, temporary,
// Documents, installed resources) that is refused: another user's, open to others, a path with "." or "..", too
// long, or one whose way stops. The folder, the message key, and the reason and what to do on lines of their own.
// An empty folder when there is none.
struct RefusedFolder {
    QString folder;
    const char* messageKey = nullptr;
    QString reason;
};
RefusedFolder refusedFolder();

// Qt makes its own runtime folder in $TMPDIR while the application is made when no runtime folder is set, before the
// start can refuse anything: a $TMPDIR that does not pass the judgement, with no private runtime folder, is taken
// out of the environment for that time. Returns the value taken out, empty when none was; restoreTempFolder puts
// it back, so that the start then refuses it by name.
QByteArray hideUntrustedTempFolder();
void restoreTempFolder(const QByteArray& value);

// The first link of another user on the way to, or in the place of, a folder the program writes (those of
// written(), the settings folder's and the label folder's own); empty when there is none. Nothing may be made
// or removed through it.
QString firstForeignLink();

// The first folder of the list that cannot be used: an existing one that is no folder or cannot be written,
// or, for one still missing, the first folder on its way that cannot be created or would be made outside the
// home and outside the existing XDG base and documents folders. Empty when all can be used.
QString firstUnusable(const QStringList& folders);
// The same with why: the folder that refused (the folder itself, or the existing one it would be made in; empty
// when it would be made outside the home and the XDG folders) and the system's reason (ENOTDIR for a file).
struct Unusable {
    QString folder;
    QString refusing;
    int error = 0;
};
Unusable firstUnusableWhy(const QStringList& folders);

// "name (user ID n)", or "user ID n" for a user the password database does not name.
QString userNamed(uid_t uid);

} // namespace UserFolders
