// Program entry: the Qt application object, the core binding and the run.
#include "app/base/TukBundle.h"
#include "app/base/TukNotificationCenter.h"
#include "app/shell/ApplicationMain.h"
#include "app/shell/DefaultCoreLink.h"
#include "app/shell/TestChannel.h"
#include "app/shell/UserFolders.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// None in the shipped program; varnetta-test's TestChannel.cpp sets it before main.
testchannel::Install testchannel::install = nullptr;

namespace {

// How the user starts this same program again: by its name where the PATH finds this very program (installed),
// else by its path (a build tree, where the name alone is not found).
std::string commandOfThisProgram()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "varnetta";
    if (const char* path = std::getenv("PATH")) {
        const std::string folders = path;
        std::size_t start = 0;
        while (start <= folders.size()) {
            const std::size_t end = std::min(folders.find(':', start), folders.size());
            const std::filesystem::path candidate =
                std::filesystem::path(end > start ? folders.substr(start, end - start) : ".") / "varnetta";
            if (std::filesystem::equivalent(candidate, self, error))
                return "varnetta";
            start = end + 1;
        }
    }
    return self.string();
}

// Without a display Qt ends in an abort that blames the installation. The window cannot show, and the string
// table needs the application object, so this says in plain English on stderr what is missing and what to do.
void sayNoDisplay(const QByteArray& reason)
{
    const std::string command = commandOfThisProgram();
    std::fprintf(stderr,
        "Varnetta cannot start: it needs a graphical session (X11 or Wayland) to show its window.\n"
        "%s\n"
        "Start it in a graphical session. Without one (over SSH, on a server), start it on a virtual display with "
        "\"xvfb-run -a %s\" (package xvfb), or set QT_QPA_PLATFORM=offscreen for a run without a window.\n",
        reason.constData(), command.c_str());
}

QByteArray displaySettings()
{
    QByteArray settings;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        settings += QByteArray(settings.isEmpty() ? "" : ", ") + name + "="
            + (qEnvironmentVariableIsEmpty(name) ? QByteArray("(not set)") : qgetenv(name));
    return settings;
}

// Qt's own choice of platform is xcb or wayland, which need DISPLAY or WAYLAND_DISPLAY. argc counts Qt's part of
// the command line only.
bool noDisplayGiven(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return false;
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Qt's own choice with no platform named is xcb, also where only a Wayland session is set: there Wayland is asked
// for by name, or, where Qt's Wayland plugin is missing, the missing package is named rather than the display.
bool onlyWaylandGiven(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return false;
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

QtMessageHandler qtMessageHandler = nullptr;

// Catches the fatal message of a platform plugin that could not be used; Qt's warnings before it, which name the
// reason, pass through.
void platformFailureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        sayNoDisplay("No display could be opened (" + displaySettings() + ").");
        std::fflush(stderr);
        std::_Exit(1);
    }
    qtMessageHandler(type, context, message);
}

// The free file handles a start needs to show its window: a first start on X11 (Xvfb) needed 20 beyond those open
// when it began, offscreen 16; a desktop's theme, input method and accessibility bus take more, and a run opens
// files of its own (a label, its database, a print).
constexpr rlim_t kHandlesToStart = 64;

// Qt, GLib and the display connection abort or hang on a descriptor they cannot get, before any window could say
// why: the limit is raised as far as this user may, and where that leaves too few the start ends here, on stderr.
bool enoughFileHandles()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return true;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    // A limit of thousands leaves room whatever is open; below that every descriptor is looked at (a millisecond).
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= 4096)
        return true;
    rlim_t open = 0;
    for (rlim_t fd = 0; fd < limit.rlim_cur; ++fd)
        if (::fcntl(static_cast<int>(fd), F_GETFD) != -1)
            ++open;
    const rlim_t spare = limit.rlim_cur - open;
    if (spare >= kHandlesToStart)
        return true;
    // The string table needs no application object; where its file did not read, plain English says the same.
    const TukBundle& bundle = TukBundle::mainBundle();
    const QString key = QString::fromLatin1(TUK_KEY("MESS_ERR_FEWFILEHANDLES"));
    const QString text = bundle.hasKey(key)
        ? bundle.localizedString(key).arg(kHandlesToStart).arg(spare).arg(limit.rlim_cur)
        : QStringLiteral("Varnetta cannot start: its window needs %1 free file handles, and the limit of open files "
                         "(ulimit -n) leaves it %2.")
              .arg(kHandlesToStart)
              .arg(spare);
    std::fprintf(stderr, "varnetta: %s\n", qPrintable(text));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // A write past the file-size limit (ulimit -f) then fails with EFBIG, which every writer reports as a full disk
    // and survives with the old file kept, instead of the signal ending the program in the middle of a copy or a save.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!enoughFileHandles())
        return 1;
    // Qt takes its own options (-platform, -reverse, -style ...) wherever they stand; the files after "--" are
    // never its, however they are named.
    int filesFrom = argc;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0) {
            filesFrom = i;
            break;
        }
    int qtArgc = filesFrom; // Qt lowers it by what it takes
    if (noDisplayGiven(qtArgc, argv)) {
        sayNoDisplay("No display is set: " + displaySettings() + ".");
        return 1;
    }
    if (onlyWaylandGiven(qtArgc, argv)) {
        if (!waylandPluginInstalled()) {
            sayNoDisplay("Only a Wayland session is set (" + displaySettings()
                + "), and Qt's Wayland platform plugin is not installed: install the package qt6-wayland "
                  "(scripts/install-deps.sh installs it).");
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "wayland");
    }
    qtMessageHandler = qInstallMessageHandler(platformFailureHandler);
    const QByteArray untrustedTemp = UserFolders::hideUntrustedTempFolder();
    QApplication app(qtArgc, argv);
    UserFolders::restoreTempFolder(untrustedTemp);
    qInstallMessageHandler(qtMessageHandler);
    setUpApplication();
    QObject channelOwner;
    if (testchannel::install != nullptr)
        testchannel::install(channelOwner);
    DefaultCoreLink core;
    // What Qt left of its part, then "--" and the files.
    QStringList arguments = QApplication::arguments().mid(1);
    for (int i = filesFrom; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    const int status = runApplication(app, arguments, core);
    TukNotificationCenter::defaultCenter().removeObserver(&channelOwner);
    return status;
}
