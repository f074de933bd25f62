// One running copy per user: a lock file and a local socket in the user's runtime folder
// ($XDG_RUNTIME_DIR, else the user's cache folder).
// A second start sends its document path (UTF-8, ended by a zero byte, which no path holds) to the first and ends.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        First,      // this process runs the program and listens for later starts
        HandedOver, // another copy runs; the document was handed to it (or it could not be reached)
        Alone,      // the runtime folder is unusable; this process runs without the check
    };

    // folder: where the lock and the socket live; empty for the user's runtime folder.
    explicit SingleInstance(const QString& folder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // document may be empty: the running copy is then only brought to the front.
    Role start(const QString& document);

    static QString runtimeFolder();

signals:
    void documentReceived(const QString& path);

private:
    void acceptConnections();
    bool handOver(const QString& document);

    QString mFolder;
    std::unique_ptr<QLockFile> mLock;
    QLocalServer* mServer = nullptr;
};
