// The per-user folders the program writes (settings, labels, its own configuration) and the check, made
// before anything is written, that each of them exists and can be written or can still be created.
#pragma once

#include <QString>
#include <QStringList>

namespace UserFolders {

// The settings tree, the label folder and the configuration folder of the running user.
QStringList written();

// The user's home when it is not an existing folder ("$HOME" when there is none at all); empty when it is.
QString missingHome();
// The message key for that home: one that is there but is no folder, or one that is not there at all.
const char* missingHomeMessage(const QString& home);

// The first link of another user on the way to, or in the place of, a folder the program writes (those of
// written(), the settings folder's and the label folder's own); empty when there is none. Nothing may be made
// or removed through it.
QString firstForeignLink();

// The first folder of the list that cannot be used: an existing one that is no folder or cannot be written,
// or, for one still missing, the first folder on its way that cannot be created or would be made outside the
// home and outside the existing XDG base and documents folders. Empty when all can be used.
QString firstUnusable(const QStringList& folders);

} // namespace UserFolders
