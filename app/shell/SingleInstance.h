// One running copy per user: a lock file and a local socket in the user's runtime folder
// ($XDG_RUNTIME_DIR; the user's cache folder when that is missing or takes no file).
// A second start sends its document path (UTF-8, ended by a zero byte, which no path holds) to the first and ends.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        First,      // this process runs the program and listens for later starts
        HandedOver, // another copy runs and took the document
        NoAnswer,   // another copy holds the lock but could not be reached: nothing was handed over
        NoFolder,   // no folder takes the lock: failedFolder() names the first one tried
    };

    // folder: where the lock and the socket live; empty for the user's runtime folder, or the user's cache
    // folder when the runtime folder takes no file.
    explicit SingleInstance(const QString& folder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // document may be empty: the running copy is then only brought to the front.
    Role start(const QString& document);
    QString failedFolder() const { return mFailedFolder; }

    // The folders tried in turn for the lock, best first.
    static QStringList runtimeFolders();

signals:
    void documentReceived(const QString& path);

private:
    void acceptConnections();
    bool handOver(const QString& document);

    bool lockIn(const QString& folder, QLockFile::LockError& error);

    QStringList mFolders;
    QString mFolder;
    QString mFailedFolder;
    std::unique_ptr<QLockFile> mLock;
    QLocalServer* mServer = nullptr;
};
