/*
 * Runs a shell script to start a CUPS server and keeps the socket and folder it prints, then reads
 * the process id from the pid file in that folder. Stopping passes the folder back to the script
 * and clears it, which makes a later stop, such as the destructor's, do nothing.
 */
#include "PrivateCupsServer.h"

#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <csignal>

namespace {

QString serverScript()
{
    return QDir::cleanPath(QString::fromUtf8(testpaths::dataDir()) + QStringLiteral("/../../scripts/cups-test-server.sh"));
}

} // namespace

namespace cupstest {

PrivateServer::PrivateServer()
{
    QProcess start;
    start.start(QStringLiteral("bash"), {serverScript(), QStringLiteral("start")});
    // On failure the members stay empty, so running() is false and stop() returns at once.
    if (!start.waitForFinished(60000) || start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0)
        return;
    // 19 and 25 are the lengths of the two prefixes, including the equals sign.
    for (const QByteArray& line : start.readAllStandardOutput().split('\n')) {
        if (line.startsWith("export CUPS_SERVER="))
            mSocket = line.mid(19);
        else if (line.startsWith("export VARNETTA_CUPS_DIR="))
            mFolder = line.mid(25);
    }
    QFile pidFile(QString::fromLocal8Bit(mFolder) + QStringLiteral("/cupsd.pid"));
    if (pidFile.open(QIODevice::ReadOnly))
        mPid = pidFile.readAll().trimmed().toInt();
}

PrivateServer::~PrivateServer()
{
    stop();
}

void PrivateServer::stop()
{
    if (mFolder.isEmpty())
        return;
    // A suspended server would not answer the stop.
    if (mPid > 0)
        ::kill(mPid, SIGCONT);
    QProcess::execute(QStringLiteral("bash"), {serverScript(), QStringLiteral("stop"), QString::fromLocal8Bit(mFolder)});
    mFolder.clear();
    mPid = 0;
}

} // namespace cupstest
