// The per-user folders the program writes (settings, labels, its own configuration) and the check, made
// before anything is written, that each of them exists and can be written or can still be created.
#pragma once

#include <QString>
#include <QStringList>

namespace UserFolders {

// The settings tree, the label folder and the configuration folder of the running user.
QStringList written();

// The first folder of the list that cannot be used: an existing one that is no folder or cannot be written,
// or, for one still missing, the first folder on its way that cannot be created. Empty when all can be used.
QString firstUnusable(const QStringList& folders);

} // namespace UserFolders
