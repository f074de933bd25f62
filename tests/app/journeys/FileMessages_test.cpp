// File messages through the real window: a save, export or backup that the folder refuses, and a label file that
// does not open, say which file, why in plain words and what to do, each on a line of its own; nothing is lost
// and no partial file stays.
#include "JourneyFixture.h"
#include "app/base/AlertPicture.h"
#include "core/files/FilesTestSupport.h"
#include "support/SocketFile.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseTable.h"
#include "core/database/TableRecord.h"
#include "core/files/FaultInjection.h"
#include "core/files/WorkFolder.h"
#include "core/settings/AppSettingManager.h"

#include <QDir>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using journey::bytesOf;
using journey::JourneyTest;

// The effective capabilities of the calling thread only: root without CAP_DAC_OVERRIDE is held back by a
// folder's mode like any user, while every other thread keeps its rights.
bool setDacOverride(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bit = 1u << CAP_DAC_OVERRIDE;
    data[0].effective = on ? (data[0].effective | bit) : (data[0].effective & ~bit);
    return ::syscall(SYS_capset, &header, data) == 0;
}

// What keeps a folder from taking a file, made for real where this process can: a full disk (the first write of
// a file there fails as the system fails it on a full disk), a folder without write permission (for root too:
// the thread drops its override of file modes) and a disk mounted read-only (a read-only bind mount of the folder
// in a mount namespace of this thread's own, so root only).
class Obstacle {
public:
    enum Kind { FullDisk, NoWritePermission, ReadOnlyDisk, FilledDisk, NoFileHandles };

    Obstacle(Kind kind, QString folder) : mKind(kind), mFolder(std::move(folder)) {}
    ~Obstacle() { lift(); }

    // False, with the reason in why, when this process cannot make it.
    bool raise(std::string* why)
    {
        const QByteArray path = QFile::encodeName(mFolder);
        switch (mKind) {
        case FullDisk:
            FaultInjection::failAt(FaultInjection::Write, 1, ENOSPC);
            FaultInjection::onlyIn(path.toStdString() + "/");
            break;
        case NoWritePermission:
            if (::chmod(path.constData(), 0555) != 0 || (::geteuid() == 0 && !setDacOverride(false))) {
                *why = "the folder's mode cannot be set";
                return false;
            }
            break;
        case ReadOnlyDisk:
            if (::geteuid() != 0) {
                *why = "only root can mount a folder read-only";
                return false;
            }
            if (!privateMounts() || ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
                *why = std::string("the bind mount failed: ") + std::strerror(errno);
                return false;
            }
            mMounted = true;
            if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                *why = std::string("the read-only remount failed: ") + std::strerror(errno);
                return false;
            }
            break;
        case NoFileHandles: {
            // This process may open no more files: the limit is put at the lowest free descriptor.
            const int free = ::dup(0);
            if (free < 0 || ::getrlimit(RLIMIT_NOFILE, &mLimit) != 0) {
                *why = "the limit of open files cannot be read";
                return false;
            }
            ::close(free);
            const struct rlimit none {static_cast<rlim_t>(free), mLimit.rlim_max};
            if (::setrlimit(RLIMIT_NOFILE, &none) != 0) {
                *why = "the limit of open files cannot be set";
                return false;
            }
            break;
        }
        case FilledDisk:
            // A small disk of its own mounted over the folder and written full, so the system itself says ENOSPC.
            if (::geteuid() != 0) {
                *why = "only root can mount a small disk";
                return false;
            }
            if (!privateMounts() || ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
                *why = std::string("the tmpfs mount failed: ") + std::strerror(errno);
                return false;
            }
            mMounted = true;
            if (!fillUp(mFolder + QStringLiteral("/filler"))) {
                *why = "the small disk did not fill up";
                return false;
            }
            break;
        }
        mRaised = true;
        return true;
    }

    void lift()
    {
        const QByteArray path = QFile::encodeName(mFolder);
        if (mKind == FullDisk)
            FaultInjection::reset();
        if (mKind == NoFileHandles && mRaised)
            ::setrlimit(RLIMIT_NOFILE, &mLimit);
        if (mKind == NoWritePermission && mRaised) {
            if (::geteuid() == 0)
                setDacOverride(true);
            ::chmod(path.constData(), 0755);
        }
        if (mMounted)
            ::umount2(path.constData(), MNT_DETACH);
        mMounted = false;
        mRaised = false;
    }

private:
    static bool fillUp(const QString& path)
    {
        QFile filler(path);
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        for (int i = 0; i < 1024; ++i)
            if (filler.write(block) != block.size())
                return filler.error() != QFileDevice::NoError;
        return false;
    }

    // Once per process: this thread's mounts become its own, so a mount made here is seen nowhere else and goes
    // with the process.
    static bool privateMounts()
    {
        static const bool done = ::unshare(CLONE_NEWNS) == 0
            && ::mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) == 0;
        return done;
    }

    Kind mKind;
    QString mFolder;
    bool mRaised = false;
    bool mMounted = false;
    struct rlimit mLimit {};
};

// What stops a save in the folder it writes to, and the reason its message gives.
const struct {
    Obstacle::Kind kind;
    const char* reason;
    const char* why;
} kSaveObstacles[] = {
    {Obstacle::FullDisk, "MESS_WHY_DISKFULL", "a full disk"},
    {Obstacle::NoWritePermission, "MESS_WHY_NOWRITE", "a folder without write permission"},
    {Obstacle::ReadOnlyDisk, "MESS_WHY_READONLY", "a read-only disk"},
    {Obstacle::NoFileHandles, "MESS_WHY_TOOMANYFILES", "no file handle left"},
};

class FileMessagesTest : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        answerPanelCommandDialogs();
    }

    void TearDown() override
    {
        FaultInjection::reset();
        JourneyTest::TearDown();
    }

    // The text of the one alert shown, checked to be that message; empty when another or none was shown.
    QString onlyAlert(const char* key) const
    {
        if (alertRequests.size() != 1 || alertRequests.first().textKey != QLatin1String(key))
            return QStringLiteral("<%1>").arg(alerts.join(QStringLiteral(", ")));
        return alertRequests.first().text;
    }

    static QString message(const char* key, const QString& path, const char* reason)
    {
        return TukLocalizedString(key) + QLatin1Char('\n') + QDir::toNativeSeparators(path) + QLatin1Char('\n')
            + TukLocalizedString(reason);
    }
};

// Save As of a label, Export of the records and Back Up, each over a file already there, into a folder that is
// full, that the user may not write in, and that is on a read-only disk.
TEST_F(FileMessagesTest, AFailedSaveNamesTheFileAndTheReason)
{
    databaseWithARecord();
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        const char* file;
        int menuTag;
        const char* why;
    } commands[] = {
        {"Kept.vq", 204, "Save As"},
        {"Kept.csv", 257, "Export"},
        {"Kept.vqbk", 263, "Back Up"},
    };
    std::string notMade;
    for (const auto& o : kSaveObstacles) {
        const QString folder = apptest::freshFolder("refusing");
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        QMap<QString, QByteArray> before;
        for (const auto& c : commands) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(c.file);
            answerSave(path);
            TukDocumentState::clearUndo();
            DatabaseManager::GetInstance()->setSaved(0);
            alerts.clear();
            menu(c.menuTag)->trigger();
            QApplication::processEvents();
            ASSERT_TRUE(alerts.isEmpty()) << c.why << " into a free folder: " << alerts.join(", ").toStdString();
            before.insert(path, bytesOf(path));
            ASSERT_FALSE(before.value(path).isEmpty()) << c.why << " wrote nothing";
        }
        Obstacle obstacle(o.kind, folder);
        std::string why;
        if (!obstacle.raise(&why)) {
            notMade += std::string(o.why) + " (" + why + ") ";
            continue;
        }
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(c.why) + " against " + o.why);
            const QString path = folder + QLatin1Char('/') + QLatin1String(c.file);
            answerSave(path);
            TukDocumentState::clearUndo();
            DatabaseManager::GetInstance()->setSaved(0);
            alerts.clear();
            alertRequests.clear();
            if (o.kind == Obstacle::FullDisk)
                FaultInjection::failAt(FaultInjection::Write, 1, ENOSPC);
            menu(c.menuTag)->trigger();
            QApplication::processEvents();
            EXPECT_EQ(onlyAlert("MESS_ERR_FILESAVE").toStdString(), message("MESS_ERR_FILESAVE", path, o.reason).toStdString());
            if (c.menuTag == 204 && alertRequests.size() == 1)
                keepAlertPicture(alertRequests.first(), QStringLiteral("alert-save-") + QLatin1String(o.reason),
                    responder());
        }
        obstacle.lift();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(bytesOf(it.key()), it.value()) << it.key().toStdString() << " is as it was, against " << o.why;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({"Kept.csv", "Kept.vq", "Kept.vqbk"}))
            << "no partial file stays, against " << o.why;
    }
    if (!notMade.empty())
        GTEST_SKIP() << "not made here: " << notMade;
}

// Label > Save as Template, of a new template and over one already saved, into a template folder that is full, that
// the user may not write in, that is on a read-only disk, and with no file handle left: the message says why, the
// dialog stays open for another try, and the templates are as they were.
TEST_F(FileMessagesTest, ATemplateThatCannotBeSavedSaysWhy)
{
    const QString folder = settingFolder + QStringLiteral("/Template");
    // OK when beforeOK says so, then Cancel when the dialog is still open; true when OK left it open.
    const auto saveAsTemplate = [this](const QString& name, const std::function<bool()>& beforeOK) {
        bool stayed = false;
        answers.on(QStringLiteral("SaveTemplateLabelDLG"), [&](QWidget* w) {
            w->findChild<QComboBox*>(QStringLiteral("templateComboBox"))->setEditText(name);
            if (beforeOK()) {
                okOf(w)->click();
                stayed = w->isVisible();
            }
            if (w->isVisible())
                cancelOf(w)->click();
        });
        menu(302)->trigger();
        QApplication::processEvents();
        return stayed;
    };
    const auto templateFiles = [&folder] {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            files.insert(name, bytesOf(folder + QLatin1Char('/') + name));
        return files;
    };
    EXPECT_FALSE(saveAsTemplate(QStringLiteral("Kept"), [] { return true; }));
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    const QMap<QString, QByteArray> before = templateFiles();
    ASSERT_FALSE(before.isEmpty()) << "the template was written";

    const struct {
        const char* name;
        QList<int> answers; // the question whether to write over the template of that name: Yes
        const char* why;
    } saves[] = {
        {"Fresh", {}, "a new template"},
        {"Kept", {1}, "over a saved template"},
    };
    std::string notMade;
    for (const auto& o : kSaveObstacles) {
        for (const auto& save : saves) {
            SCOPED_TRACE(std::string(save.why) + " against " + o.why);
            Obstacle obstacle(o.kind, folder);
            std::string why;
            bool raised = false;
            alerts.clear();
            alertRequests.clear();
            alertAnswers = save.answers;
            // Raised with the dialog open, so that only the save meets it.
            const bool stayed =
                saveAsTemplate(QString::fromLatin1(save.name), [&] { return raised = obstacle.raise(&why); });
            obstacle.lift();
            if (!raised) {
                notMade += std::string(o.why) + " (" + why + ") ";
                break;
            }
            ASSERT_FALSE(alertRequests.isEmpty());
            EXPECT_EQ(alertRequests.last().textKey, QStringLiteral("MESS_ERR_FILESAVE"))
                << alerts.join(", ").toStdString();
            // The message, the file it could not write (the one saved before, or a new one in the folder), why.
            const QStringList lines = alertRequests.last().text.split(QLatin1Char('\n'));
            ASSERT_GE(lines.size(), 3) << alertRequests.last().text.toStdString();
            EXPECT_EQ(lines[0], TukLocalizedString("MESS_ERR_FILESAVE"));
            if (save.answers.isEmpty())
                EXPECT_TRUE(lines[1].startsWith(folder + QStringLiteral("/USER_")) && lines[1].endsWith(".vq"))
                    << lines[1].toStdString();
            else
                EXPECT_TRUE(before.contains(QFileInfo(lines[1]).fileName()) && QFileInfo(lines[1]).path() == folder)
                    << lines[1].toStdString();
            EXPECT_EQ(lines.mid(2).join(QLatin1Char('\n')), TukLocalizedString(o.reason));
            EXPECT_EQ(alertRequests.size(), save.answers.size() + 1) << alerts.join(", ").toStdString();
            EXPECT_TRUE(stayed) << "the dialog stays open for another try";
            EXPECT_EQ(templateFiles(), before) << "the templates are as they were, and no partial file stays";
        }
    }
    if (!notMade.empty())
        GTEST_SKIP() << "not made here: " << notMade;
}

// Label > Delete Template and Database > Delete Database Template, of a template in a folder that the user may not
// write in, that is on a read-only disk, and of one that has become a folder where another disk is mounted: the
// message names the file and says why (the folder left at the mount named), and the template stays. The message
// said "The file could not be deleted." alone.
TEST_F(FileMessagesTest, ATemplateThatCannotBeDeletedSaysWhy)
{
    const QString labelFolder = settingFolder + QStringLiteral("/Template");
    const QStringList shipped = QDir(labelFolder).entryList({QStringLiteral("*.vq")}, QDir::Files);
    answers.on(QStringLiteral("SaveTemplateLabelDLG"), [](QWidget* w) {
        w->findChild<QComboBox*>(QStringLiteral("templateComboBox"))->setEditText(QStringLiteral("Kept"));
        okOf(w)->click();
    });
    menu(302)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    QStringList saved = QDir(labelFolder).entryList({QStringLiteral("*.vq")}, QDir::Files);
    for (const QString& name : shipped)
        saved.removeAll(name);
    ASSERT_EQ(saved.size(), 1);
    const QString labelTemplate = labelFolder + QLatin1Char('/') + saved.first();
    const QString databaseFolder = settingFolder + QStringLiteral("/Database");
    const QStringList builtIn = QDir(databaseFolder).entryList({QStringLiteral("*.vqdb")}, QDir::Files);
    databaseWithARecord();
    ASSERT_FALSE(HasFatalFailure());
    answers.on(QStringLiteral("AddDBTemplateDLG"), [](QWidget* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("templateDBName")), QStringLiteral("Kept"));
        okOf(w)->click();
    });
    menu(451)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    QStringList registered = QDir(databaseFolder).entryList({QStringLiteral("*.vqdb")}, QDir::Files);
    for (const QString& name : builtIn)
        registered.removeAll(name);
    ASSERT_EQ(registered.size(), 1);
    const QString databaseTemplate = databaseFolder + QLatin1Char('/') + registered.first();

    const struct {
        int menuTag;
        const char* dialog;
        QString file;
        QString folder;
        const char* why;
    } commands[] = {
        {303, "DelTemlpateLabelDLG", labelTemplate, labelFolder, "Delete Template"},
        {452, "DelDBTemplateDLG", databaseTemplate, databaseFolder, "Delete Database Template"},
    };
    const struct {
        Obstacle::Kind kind;
        const char* reason;
        const char* why;
    } obstacles[] = {
        {Obstacle::NoWritePermission, "MESS_WHY_NOREMOVE", "a folder without write permission"},
        {Obstacle::ReadOnlyDisk, "MESS_WHY_READONLYREMOVE", "a read-only disk"},
        {Obstacle::FilledDisk, "MESS_WHY_MOUNTLEFT", "a disk mounted in the folder in the template's place"},
    };
    std::string notMade;
    for (const auto& o : obstacles) {
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(c.why) + " against " + o.why);
            const QByteArray before = bytesOf(c.file);
            ASSERT_FALSE(before.isEmpty());
            // The folder in the template's place, and the folder in it where the disk is mounted.
            const bool mount = o.kind == Obstacle::FilledDisk;
            const QString mounted = c.file + QStringLiteral("/disk");
            Obstacle obstacle(o.kind, mount ? mounted : c.folder);
            std::string why;
            bool raised = false;
            // Raised with the dialog open, its template listed and chosen, so that only the delete meets it.
            answers.on(QString::fromLatin1(c.dialog), [&](QWidget* w) {
                if (auto* table = w->findChild<QTableWidget*>(QStringLiteral("tableList"))) {
                    const QList<QTableWidgetItem*> named = table->findItems(QStringLiteral("Kept"), Qt::MatchExactly);
                    if (!named.isEmpty())
                        table->selectRow(named.first()->row());
                }
                if (auto* list = w->findChild<QListWidget*>(QStringLiteral("tableList"))) {
                    const QList<QListWidgetItem*> named = list->findItems(QStringLiteral("Kept"), Qt::MatchExactly);
                    if (!named.isEmpty())
                        list->setCurrentItem(named.first());
                }
                if (mount) {
                    QFile::remove(c.file);
                    QDir().mkpath(mounted);
                }
                raised = obstacle.raise(&why);
                if (raised)
                    okOf(w)->click();
                if (w->isVisible())
                    cancelOf(w)->click();
            });
            alerts.clear();
            alertRequests.clear();
            menu(c.menuTag)->trigger();
            QApplication::processEvents();
            obstacle.lift();
            if (mount) {
                QDir(c.file).removeRecursively();
                QFile file(c.file);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
            }
            if (!raised) {
                notMade += std::string(o.why) + " (" + why + ") ";
                break;
            }
            const QString reason = mount
                ? TukLocalizedString(o.reason).arg(QDir::toNativeSeparators(mounted))
                : TukLocalizedString(o.reason);
            // After the question whether to delete it, answered Yes.
            ASSERT_EQ(alerts.size(), 2) << alerts.join(", ").toStdString();
            EXPECT_EQ(alertRequests.last().textKey.toStdString(), "MESS_ERR_FILEDELETE");
            EXPECT_EQ(alertRequests.last().text.toStdString(),
                (TukLocalizedString("MESS_ERR_FILEDELETE") + QLatin1Char('\n') + QDir::toNativeSeparators(c.file)
                    + QLatin1Char('\n') + reason)
                    .toStdString());
            if (!mount) {
                EXPECT_EQ(bytesOf(c.file), before) << "the template stays";
            }
        }
    }
    if (!notMade.empty())
        GTEST_SKIP() << "not made here: " << notMade;
}

// Label > Save of a label opened as a private file, a file shared with a group, another user's file, or through a
// symlink (relative, absolute, a link to a link): the file keeps its mode, group and owner, every link stays a link
// and the file it names gets the new contents. A link whose file is in a folder that takes no file: the save says
// so, and the link and the file stay as they were.
TEST_F(FileMessagesTest, ASaveKeepsTheFilesModeAndGoesThroughItsLinks)
{
    const QString folder = apptest::freshFolder("keeping");
    ASSERT_TRUE(QDir().mkpath(folder + "/real") && QDir().mkpath(folder + "/links"));
    const QString other = folder + "/Other.vq";
    newLabelTyping("Other words");
    answerSave(other);
    menu(204)->trigger();
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    const QByteArray otherBytes = bytesOf(other);
    ASSERT_FALSE(otherBytes.isEmpty());
    newLabelTyping("Kept words");
    const bool root = ::geteuid() == 0;
    enum Link { None, Relative, Absolute, Chain };
    const struct {
        const char* name;
        mode_t mode;
        bool otherOwner; // only the superuser can keep another user's file and group
        Link link;
        const char* why;
    } cases[] = {
        {"Private.vq", 0600, false, None, "a private file"},
        {"Group.vq", 0640, false, None, "a file shared with the group"},
        {"Theirs.vq", 0600, true, None, "another user's private file"},
        {"Relative.vq", 0600, false, Relative, "a private file through a relative link"},
        {"Absolute.vq", 0644, false, Absolute, "a file through an absolute link"},
        {"Chain.vq", 0640, false, Chain, "a file through a link to a link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.otherOwner && !root)
            continue;
        const QString real = folder + "/real/" + QLatin1String(c.name);
        answerSave(real);
        alerts.clear();
        menu(204)->trigger();
        ASSERT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
        const QByteArray realPath = QFile::encodeName(real);
        ASSERT_EQ(::chmod(realPath.constData(), c.mode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(realPath.constData(), 4321, 4322), 0);
        }
        QString opened = real;
        QStringList links; // each with what it holds
        QStringList held;
        if (c.link != None) {
            const QString link = folder + "/links/" + QLatin1String(c.name);
            const QString target = c.link == Absolute ? real : QStringLiteral("../real/") + QLatin1String(c.name);
            if (c.link == Chain) {
                const QString middle = folder + "/links/Middle-" + QLatin1String(c.name);
                ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(middle).constData()), 0);
                links << middle;
                held << target;
                ASSERT_EQ(::symlink(QFile::encodeName(QFileInfo(middle).fileName()).constData(),
                              QFile::encodeName(link).constData()),
                    0);
                links << link;
                held << QFileInfo(middle).fileName();
            } else {
                ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
                links << link;
                held << target;
            }
            opened = link;
        }
        TukDocumentState::clearUndo();
        answerSave(opened);
        menu(202)->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
        // The file on disk now holds other words, rewritten in place: only a save that reaches it brings them back.
        {
            QFile file(real);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(otherBytes), otherBytes.size());
        }
        ASSERT_EQ(savedTexts(real).join(", ").toStdString(), "Other words");
        struct stat before {};
        ASSERT_EQ(::stat(realPath.constData(), &before), 0);

        menu(203)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
        EXPECT_EQ(savedTexts(real).join(", ").toStdString(), "Kept words") << "the file itself has the saved label";
        struct stat after {};
        ASSERT_EQ(::stat(realPath.constData(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, c.mode) << "the file's mode stays";
        EXPECT_EQ(after.st_uid, before.st_uid) << "its owner stays";
        EXPECT_EQ(after.st_gid, before.st_gid) << "its group stays";
        for (qsizetype i = 0; i < links.size(); ++i) {
            const QFileInfo info(links[i]);
            EXPECT_TRUE(info.isSymLink()) << links[i].toStdString() << " stays a link";
            std::string holds(4096, '\0');
            const ssize_t n = ::readlink(QFile::encodeName(links[i]).constData(), holds.data(), holds.size());
            holds.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            EXPECT_EQ(holds, QFile::encodeName(held[i]).toStdString()) << "and still names the same file";
        }
    }

    // The link's file sits in a folder that takes no file: the save names the file opened and then the folder that
    // refused, the one the link leads into, not the link's own folder, which takes files; nothing changes.
    const struct {
        Obstacle::Kind kind;
        const char* reason;
        const char* why;
    } refusals[] = {
        {Obstacle::NoWritePermission, "MESS_WHY_NOWRITE", "a folder without write permission"},
        {Obstacle::ReadOnlyDisk, "MESS_WHY_READONLY", "a read-only disk"},
    };
    std::string notMade;
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.why);
        const QString number = QString::number(&r - refusals);
        const QString shutFolder = folder + "/shut" + number;
        ASSERT_TRUE(QDir().mkpath(shutFolder));
        const QString shut = shutFolder + "/Shut.vq";
        answerSave(shut);
        alerts.clear();
        menu(204)->trigger();
        ASSERT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
        const QString link = folder + "/links/Shut" + number + ".vq";
        ASSERT_EQ(::symlink(QFile::encodeName("../shut" + number + "/Shut.vq").constData(),
                      QFile::encodeName(link).constData()),
            0);
        TukDocumentState::clearUndo();
        answerSave(link);
        menu(202)->trigger();
        QApplication::processEvents();
        const QByteArray shutBytes = bytesOf(shut);
        Obstacle obstacle(r.kind, shutFolder);
        std::string why;
        if (!obstacle.raise(&why)) {
            notMade += std::string(r.why) + " (" + why + ") ";
            continue;
        }
        alerts.clear();
        alertRequests.clear();
        menu(203)->trigger();
        QApplication::processEvents();
        obstacle.lift();
        const QString refusing = TukLocalizedString("MESS_WHY_LINKEDFOLDER")
                                     .arg(QDir::toNativeSeparators(QFileInfo(shutFolder).canonicalFilePath()));
        EXPECT_EQ(onlyAlert("MESS_ERR_FILESAVE"),
            TukLocalizedString("MESS_ERR_FILESAVE") + QLatin1Char('\n') + QDir::toNativeSeparators(link)
                + QLatin1Char('\n') + refusing + QLatin1Char('\n') + TukLocalizedString(r.reason));
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays";
        EXPECT_EQ(bytesOf(shut), shutBytes) << "the file stays as it was";
    }
    for (const QFileInfo& entry :
        QDir(folder + "/links").entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_TRUE(entry.isSymLink()) << entry.fileName().toStdString() << ": nothing but links beside the links";
    if (!notMade.empty())
        GTEST_SKIP() << "not made here: " << notMade;
}

// A file that is not a label, a damaged label, a label of a newer version and a label that is gone: File > Open
// says which of them it is, after the file's path.
TEST_F(FileMessagesTest, AFileThatDoesNotOpenSaysWhy)
{
    const QString folder = apptest::freshFolder("opening");
    const QString good = folder + "/Good.vq";
    answerSave(good);
    menu(204)->trigger();
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    const QByteArray label = bytesOf(good);
    ASSERT_GT(label.size(), 100);
    std::string bin;
    {
        const QString out = apptest::freshFolder("unpacked");
        std::string labelPath, databasePath;
        ASSERT_EQ(LabelFile::read(good.toUtf8().constData(), out.toStdString(), labelPath, databasePath), TUK_OK);
        bin = bytesOf(QString::fromStdString(labelPath)).toStdString();
    }
    // The same label with a label type this installation does not have.
    const unsigned int type = current().getLabelTypeID();
    current().setLabelTypeID(99999);
    const QString newer = folder + "/Newer.vq";
    answerSave(newer);
    menu(204)->trigger();
    current().setLabelTypeID(type);
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();

    const QString text = folder + "/Notes.vq";
    filestest::writeText(text.toStdString(), "Shopping list\nmilk\n");
    const QString otherZip = folder + "/Package.vq";
    filestest::makeZip(otherZip.toStdString(), {{"Contents/Notes.txt", "hello"}}, "VQBK.");
    const QString cut = folder + "/Cut.vq";
    filestest::writeText(cut.toStdString(), label.left(label.size() / 2).toStdString());
    const QString shortRecord = folder + "/Short.vq";
    filestest::makeZip(shortRecord.toStdString(), {{"Contents/Label.bin", bin.substr(0, bin.size() / 2)}}, "VQ.");
    const QString notLabelName = folder + "/Notes.txt";
    filestest::writeText(notLabelName.toStdString(), "Shopping list\n");
    const QString pipe = folder + "/Pipe.vq";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString socket = folder + "/s.vq";
    ASSERT_TRUE(filestest::makeSocket(QFile::encodeName(socket).toStdString()));
    const QString loop = folder + "/loop1.vq";
    ASSERT_EQ(::symlink("loop2.vq", QFile::encodeName(loop).constData()), 0);
    ASSERT_EQ(::symlink("loop1.vq", QFile::encodeName(folder + "/loop2.vq").constData()), 0);
    // The same label with a paper and margins no writer puts out: the record holds width, height, then the
    // margins bottom, top, left, right, each a 32-bit float.
    const tagTUKSize paper = current().getSize(1.0f);
    std::string sides(8, '\0');
    std::memcpy(sides.data(), &paper.width, 4);
    std::memcpy(sides.data() + 4, &paper.height, 4);
    const std::size_t at = bin.find(sides);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bin.find(sides, at + 1), std::string::npos);
    const auto withFloat = [&](std::size_t offset, float value) {
        std::string patched = bin;
        std::memcpy(patched.data() + at + offset, &value, 4);
        return patched;
    };
    const QString noPaper = folder + "/NoPaper.vq";
    filestest::makeZip(noPaper.toStdString(), {{"Contents/Label.bin", withFloat(0, -1200)}}, "VQ.");
    const QString farMargin = folder + "/FarMargin.vq";
    filestest::makeZip(farMargin.toStdString(), {{"Contents/Label.bin", withFloat(16, -1e30f)}}, "VQ.");
    // A paper far longer than any label (the largest float): held at a bound, it printed as a page of metres.
    const QString hugePaper = folder + "/HugePaper.vq";
    filestest::makeZip(hugePaper.toStdString(), {{"Contents/Label.bin", withFloat(0, 3.0e38f)}}, "VQ.");
    const QString tallPaper = folder + "/TallPaper.vq";
    filestest::makeZip(tallPaper.toStdString(), {{"Contents/Label.bin", withFloat(4, 3.0e38f)}}, "VQ.");
    const QString labelFolder = folder + "/Folder.vq";
    ASSERT_TRUE(QDir().mkpath(labelFolder));
    // Named in Latin-1, as older systems and other disks do: the file panel gives the name with the byte
    // replaced, and the file is there all the same.
    const QByteArray latin1Name = QFile::encodeName(folder) + "/Caf\xe9.vq";
    filestest::writeText(latin1Name.toStdString(), label.toStdString());
    const QString latin1Shown = QFile::decodeName(latin1Name);
    ASSERT_TRUE(latin1Shown.contains(QChar::ReplacementCharacter));

    const struct {
        QString path;
        const char* reason;
        const char* why;
    } cases[] = {
        {text, "MESS_WHY_NOTLABELNAMED", "a text file named like a label"},
        {otherZip, "MESS_WHY_NOTLABELNAMED", "another program's ZIP archive named like a label"},
        {notLabelName, "MESS_WHY_NOTLABEL", "a file whose name is not a label's"},
        {cut, "MESS_WHY_DAMAGED", "a label file cut short"},
        {shortRecord, "MESS_WHY_DAMAGED", "a label whose record is cut short"},
        {newer, "MESS_WHY_NEWER", "a label of a label type not installed"},
        {folder + "/Gone.vq", "MESS_WHY_NOTTHERE", "a label that is gone"},
        {pipe, "MESS_WHY_PIPE", "a named pipe named like a label"},
        {socket, "MESS_WHY_SOCKET", "a socket: its open says no device, which is not why"},
        {loop, "MESS_WHY_LINKLOOP", "a loop of symbolic links is not a file that was moved"},
        {noPaper, "MESS_WHY_DAMAGED", "a paper width below zero: no paper would show"},
        {farMargin, "MESS_WHY_DAMAGED", "a left margin far below zero: every object off the paper"},
        {hugePaper, "MESS_WHY_DAMAGED", "a paper wider than any label"},
        {tallPaper, "MESS_WHY_DAMAGED", "a paper taller than any label"},
        {labelFolder, "MESS_WHY_FOLDERNOTFILE", "a folder named like a label"},
        {latin1Shown, "MESS_WHY_BADNAME", "a label whose name is not UTF-8"},
    };
    QStringList pictured;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TukDocumentState::clearUndo();
        alerts.clear();
        alertRequests.clear();
        answerSave(c.path);
        menu(202)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(onlyAlert("MESS_ERR_FILEOPEN"), message("MESS_ERR_FILEOPEN", c.path, c.reason));
        EXPECT_STREQ(current().getLabelName(), "Newer") << "the label shown stays";
        if (alertRequests.size() == 1 && !pictured.contains(QLatin1String(c.reason))) {
            pictured << QLatin1String(c.reason);
            keepAlertPicture(alertRequests.first(), QStringLiteral("alert-open-") + QLatin1String(c.reason),
                responder());
        }
    }
}

// An intact label that cannot be unpacked because the work folder's disk is full (or read-only) is never called
// damaged: the message names the work folder and the reason, and the label opens once the disk takes files again.
TEST_F(FileMessagesTest, AnIntactLabelOnAFullWorkDiskIsNotCalledDamaged)
{
    const QString folder = apptest::freshFolder("intact");
    const QString good = folder + "/Intact.vq";
    answerSave(good);
    menu(204)->trigger();
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    menu(201)->trigger(); // a new label, so the open below replaces it
    QApplication::processEvents();
    std::string root;
    ASSERT_EQ(WorkFolder::rootPath(root), TUK_OK);
    const QString work = QDir::toNativeSeparators(QString::fromStdString(root));

    const struct {
        Obstacle::Kind kind;
        QString reason;
        const char* why;
    } cases[] = {
        {Obstacle::FilledDisk, TukLocalizedString("MESS_WHY_WORKFULL").arg(work), "a full disk"},
        {Obstacle::ReadOnlyDisk,
            TukLocalizedString("MESS_WHY_WORKFOLDER")
                .arg(work)
                .replace(QStringLiteral("\nMake sure"),
                    QLatin1Char('\n')
                        + TukLocalizedString("MESS_WHY_SYSTEMSAYS").arg(QString::fromLocal8Bit(std::strerror(EROFS)))
                        + QStringLiteral("\nMake sure")),
            "a read-only disk"},
    };
    std::string notMade;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Obstacle obstacle(c.kind, QString::fromStdString(root));
        std::string why;
        if (!obstacle.raise(&why)) {
            notMade += std::string(c.why) + " (" + why + ") ";
            continue;
        }
        TukDocumentState::clearUndo();
        alerts.clear();
        alertRequests.clear();
        answerSave(good);
        menu(202)->trigger();
        QApplication::processEvents();
        obstacle.lift();
        const QString shown = onlyAlert("MESS_ERR_FILEOPEN");
        EXPECT_EQ(shown, TukLocalizedString("MESS_ERR_FILEOPEN") + QLatin1Char('\n') + QDir::toNativeSeparators(good)
                + QLatin1Char('\n') + c.reason);
        EXPECT_FALSE(shown.contains(TukLocalizedString("MESS_WHY_DAMAGED"))) << "an intact file is not damaged";
        EXPECT_STRNE(current().getLabelName(), "Intact") << "nothing was opened";
        if (alertRequests.size() == 1)
            keepAlertPicture(alertRequests.first(), QStringLiteral("alert-open-work-%1").arg(c.kind == Obstacle::FilledDisk ? "full" : "readonly"),
                responder());
    }

    alerts.clear();
    answerSave(good);
    menu(202)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    EXPECT_STREQ(current().getLabelName(), "Intact") << "the same file opens once the disk takes files";
    if (!notMade.empty())
        GTEST_SKIP() << "not made here: " << notMade;
}

// The settings folder made read-only while the program runs: at quit the settings of the run cannot be written.
// The user is told once, with the folder, the reason and what to do; the label saved at the quit question, the
// settings files of earlier runs and the folders are as they should be.
struct SettingsObstacle {
    Obstacle::Kind kind;
    const char* reason;
    const char* why;
    const char* name; // of the case, in the test's name
};

// The value in the test's listing, where CTest takes it into its name: the case in words, not the struct's bytes.
void PrintTo(const SettingsObstacle& obstacle, std::ostream* out)
{
    *out << obstacle.why;
}

class SettingsAtQuitTest : public FileMessagesTest, public ::testing::WithParamInterface<SettingsObstacle> {};

TEST_P(SettingsAtQuitTest, SettingsThatCannotBeWrittenAtQuitAreReportedAndNothingElseIsLost)
{
    const SettingsObstacle& o = GetParam();
    const QStringList parts = {"Database", "Recent", "Default"};
    QMap<QString, QByteArray> before;
    for (const QString& part : parts)
        for (const QString& name : QDir(settingFolder + "/" + part).entryList(QDir::Files))
            before.insert(part + "/" + name, bytesOf(settingFolder + "/" + part + "/" + name));
    ASSERT_TRUE(before.contains("Default/HUXApplPref.vqdf"));

    std::vector<std::unique_ptr<Obstacle>> obstacles;
    if (o.kind == Obstacle::ReadOnlyDisk)
        obstacles.push_back(std::make_unique<Obstacle>(o.kind, settingFolder));
    else
        for (const QString& part : parts)
            obstacles.push_back(std::make_unique<Obstacle>(o.kind, settingFolder + "/" + part));
    for (auto& obstacle : obstacles) {
        std::string why;
        if (!obstacle->raise(&why))
            GTEST_SKIP() << "not made here: " << why;
    }

    // A changed label, saved into a folder of the user's at the quit question; a changed view setting.
    ui->window()->show();
    app->setMDoSaveCheck(true);
    newLabelTyping(QStringLiteral("Kept at quit"));
    ASSERT_FALSE(HasFatalFailure());
    controller->deActivateTextObject();
    const QString label = apptest::freshFolder("quitlabel") + "/Kept.vq";
    answerSave(label);
    alertAnswers = {1};
    alerts.clear();
    alertRequests.clear();
    QTimer::singleShot(0, [&] { menu(127)->trigger(); });
    QTimer stillRunning;
    stillRunning.setSingleShot(true);
    QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    stillRunning.start(5000);
    const int status = QApplication::exec();
    stillRunning.stop();
    ASSERT_EQ(status, 0) << "the program quits: " << alerts.join(", ").toStdString();
    app->applicationWillTerminate();

    EXPECT_EQ(asked("MESS_ERR_SETTINGSSAVE"), 1) << alerts.join(", ").toStdString();
    for (const TukAlertRequest& r : alertRequests)
        if (r.textKey == QLatin1String("MESS_ERR_SETTINGSSAVE")) {
            const QStringList lines = r.text.split(QLatin1Char('\n'));
            EXPECT_EQ(lines.value(1), QDir::toNativeSeparators(settingFolder)) << "the folder, on a line of its own";
            EXPECT_EQ(lines.value(2), TukLocalizedString(o.reason).section(QLatin1Char('\n'), 0, 0));
            // The files whose bytes did not change hold this run's settings already; those that changed are named.
            const QString partly = TukLocalizedString("MESS_WHY_SETTINGSPARTLYLOST").section(QStringLiteral("%1"), 0, 0);
            EXPECT_TRUE(r.text.contains(partly)) << r.text.toStdString();
            EXPECT_TRUE(r.text.contains(QDir::toNativeSeparators(settingFolder + "/Recent/HUXRecentLabel.vqps")))
                << "the recent labels changed with the save: " << r.text.toStdString();
            keepAlertPicture(r, QStringLiteral("alert-quit-settings-") + QLatin1String(o.reason), {});
        }
    EXPECT_EQ(savedTexts(label), QStringList{QStringLiteral("Kept at quit")}) << "the label is not lost";

    for (auto& obstacle : obstacles)
        obstacle->lift();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(bytesOf(settingFolder + "/" + it.key()), it.value()) << it.key().toStdString() << " is as it was";
    for (const QString& part : parts)
        EXPECT_EQ(QDir(settingFolder + "/" + part).entryList(QDir::Files | QDir::Hidden).size(),
            QDir(settingFolder + "/" + part).entryList(QDir::Files).size())
            << part.toStdString() << ": no partial file stays";
}

INSTANTIATE_TEST_SUITE_P(Obstacles, SettingsAtQuitTest,
    ::testing::Values(
        SettingsObstacle{Obstacle::NoWritePermission, "MESS_WHY_NOWRITE", "no write permission", "NoWritePermission"},
        SettingsObstacle{Obstacle::ReadOnlyDisk, "MESS_WHY_READONLY", "a read-only disk", "ReadOnlyDisk"}),
    [](const ::testing::TestParamInfo<SettingsObstacle>& obstacle) { return std::string(obstacle.param.name); });

// A settings file the user linked into a folder of their own that refuses it at quit: the alert names that folder,
// not the settings folder that took every other file, lists the file that stays as it was and says that the other
// settings were saved.
TEST_F(FileMessagesTest, ASettingsFileLinkedIntoAFolderThatRefusesItNamesThatFolderAndWhatWasSaved)
{
    const QString elsewhere = apptest::freshFolder("linkedsettings");
    const QString file = settingFolder + "/Default/HUXApplPref.vqdf";
    const QString linked = elsewhere + "/HUXApplPref.vqdf";
    ASSERT_TRUE(QFile::copy(file, linked));
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::link(linked, file));
    const QByteArray before = bytesOf(linked);
    // Dated long ago, so its rewrite shows.
    const QString recent = settingFolder + "/Default/HUXObjectPref.vqdf";
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(recent).constData(), old, 0), 0);
    Obstacle obstacle(Obstacle::NoWritePermission, elsewhere);
    std::string why;
    if (!obstacle.raise(&why))
        GTEST_SKIP() << "not made here: " << why;
    alerts.clear();
    alertRequests.clear();
    app->applicationWillTerminate();
    obstacle.lift();

    EXPECT_EQ(asked("MESS_ERR_SETTINGSSAVE"), 1) << alerts.join(", ").toStdString();
    for (const TukAlertRequest& r : alertRequests)
        if (r.textKey == QLatin1String("MESS_ERR_SETTINGSSAVE")) {
            const QStringList lines = r.text.split(QLatin1Char('\n'));
            EXPECT_EQ(lines.value(1), QDir::toNativeSeparators(elsewhere)) << "the folder that refused " << r.text.toStdString();
            EXPECT_EQ(lines.value(2), TukLocalizedString("MESS_WHY_NOWRITE").section(QLatin1Char('\n'), 0, 0));
            EXPECT_TRUE(lines.contains(QDir::toNativeSeparators(file))) << "the file not saved " << r.text.toStdString();
            EXPECT_FALSE(r.text.contains(TukLocalizedString("MESS_WHY_SETTINGSLOST").section(QLatin1Char('\n'), 0, 0)))
                << "the other settings were saved: " << r.text.toStdString();
            keepAlertPicture(r, QStringLiteral("alert-quit-settings-linked-folder"), {});
        }
    EXPECT_EQ(bytesOf(linked), before) << "the file the link names stays as it was";
    EXPECT_TRUE(QFileInfo(file).isSymLink()) << "and the link stays";
    EXPECT_GT(QFileInfo(recent).lastModified().toSecsSinceEpoch(), 1000000000) << "the other settings files were written";
}

} // namespace

namespace {

// A settings file that is a named pipe does not hold up the next start: the start names the file and says it is
// not a regular file, the window comes up with the defaults, and the quit leaves the pipe as it is.
TEST_F(FileMessagesTest, ASettingsFileThatIsAPipeIsNamedAtStart)
{
    app->terminate();
    app->setMainUI(nullptr);
    ui.reset();
    app.reset();
    const QString recent = settingFolder + "/Default/HUXObjectPref.vqdf";
    ASSERT_TRUE(!QFileInfo::exists(recent) || QFile::remove(recent));
    alerts.clear();
    alertRequests.clear();
    // Held to the end: the quit must find it still there.
    const filestest::FifoFeeder pipe(QFile::encodeName(recent).toStdString(), "HUX0");
    ASSERT_TRUE(pipe.made());
    app = std::make_unique<tukAppDelegate>(core);
    ASSERT_TRUE(app->mLoadSuccess()) << alerts.join(", ").toStdString();
    EXPECT_EQ(onlyAlert("MESS_ERR_SETTINGSUNREAD"),
        TukLocalizedString("MESS_ERR_SETTINGSUNREAD") + QLatin1Char('\n') + QDir::toNativeSeparators(recent)
            + QStringLiteral("\n  ") + TukLocalizedString("MESS_WHY_NOTREGULAR").section(QLatin1Char('\n'), 0, 0)
            + QLatin1Char('\n') + TukLocalizedString("MESS_WHY_SETTINGSUNREADMEND"));
    if (alertRequests.size() == 1)
        keepAlertPicture(alertRequests.first(), QStringLiteral("alert-start-settings-pipe"), responder());
    ui = std::make_unique<MainUIController>();
    app->setMainUI(ui.get());
    ui->showMainUI();
    QApplication::processEvents();
    EXPECT_TRUE(ui->window()->isVisible());
    app->terminate();
    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(recent).constData(), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode)) << "the quit leaves what it could not read as it is";
}

// Database > New with a named pipe in a database template's place: the templates that read are listed, and the pipe
// is named with why; nothing waits on it. It was left out without a word.
TEST_F(FileMessagesTest, ADatabaseTemplateThatDoesNotReadIsNamedWhenTheListIsShown)
{
    const QString folder = settingFolder + "/Database";
    const QString pipe = folder + "/Piped.vqdb";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    AppSettingManager::GetInstance()->updateDBTemplateList();
    int listed = -1;
    answers.on(QStringLiteral("SelDBTemplateDLG"), [&listed](QWidget* w) {
        listed = w->findChild<QComboBox*>()->count();
        okOf(w)->click();
    });
    alerts.clear();
    alertRequests.clear();
    menu(251)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(listed, 2) << "the built-in templates are listed";
    ASSERT_FALSE(alertRequests.isEmpty()) << "nothing was said";
    EXPECT_EQ(alertRequests.first().textKey, QStringLiteral("MESS_ERR_DBTEMPLATESUNREAD"));
    const QString text = alertRequests.first().text;
    EXPECT_TRUE(text.contains(QLatin1Char('\n') + pipe + QStringLiteral("\n  ")
        + TukLocalizedString("MESS_WHY_PIPE").section(QLatin1Char('\n'), 0, 0)))
        << text.toStdString();
    EXPECT_FALSE(text.contains("HUXDefaultGeneral")) << "a template that reads is not named";
}

// The built-in general database replaced by a named pipe: the start does not wait on it, and its message names the
// file and says it is not a regular file.
TEST_F(FileMessagesTest, AGeneralDatabaseThatIsAPipeSaysWhy)
{
    app->terminate();
    app->setMainUI(nullptr);
    ui.reset();
    app.reset();
    const QString general = TukComFunc::getDefaultGeneralDBPath();
    ASSERT_TRUE(QFile::remove(general)) << general.toStdString();
    alerts.clear();
    alertRequests.clear();
    {
        const filestest::FifoFeeder pipe(QFile::encodeName(general).toStdString(), "TUK0");
        ASSERT_TRUE(pipe.made());
        app = std::make_unique<tukAppDelegate>(core);
        ASSERT_TRUE(app->mLoadSuccess()) << alerts.join(", ").toStdString();
    }
    EXPECT_EQ(onlyAlert("MESS_ERR_FILEOPEN"), message("MESS_ERR_FILEOPEN", general, "MESS_WHY_PIPE"));
    ui = std::make_unique<MainUIController>();
    app->setMainUI(ui.get());
    ui->showMainUI();
    QApplication::processEvents();
    app->terminate();
}

// Database > Import and Print from Text File of files in an encoding they do not read (what a spreadsheet saves as
// "Unicode text", UTF-32, bytes that are no text) and of a code-page file read as the UTF-8 the user chose: the
// message names the file, says which encoding it looks like, and says how to save it so that it reads.
TEST_F(FileMessagesTest, ATextFileInAnEncodingNotReadSaysWhichAndWhatToDo)
{
    const QString folder = apptest::freshFolder("importing");
    const auto units16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    const auto units32 = [](const QString& text) {
        QByteArray out;
        for (const uint c : text.toUcs4())
            out += QByteArray(reinterpret_cast<const char*>(&c), 4);
        return out;
    };
    const QString rows = QStringLiteral("Name\tCity\r\nAnn\tRome\r\n");
    const struct {
        QString name;
        QByteArray bytes;
        bool chooseUTF8;
        const char* reason;
        const char* why;
    } cases[] = {
        {"Unicode.txt", "\xFF\xFE" + units16(rows), false, "MESS_WHY_UTF16", "a spreadsheet's Unicode text"},
        {"NoMark.csv", units16(QStringLiteral("Name,City\nAnn,Rome\n")), false, "MESS_WHY_UTF16",
            "UTF-16 without a byte-order mark"},
        {"Wide.csv", QByteArray("\xFF\xFE\0\0", 4) + units32(QStringLiteral("Name,City\n")), false,
            "MESS_WHY_UTF32", "UTF-32"},
        {"Binary.csv", QByteArray("PK\3\4\0\0\x14\0\x08\0", 10), false, "MESS_WHY_NOTTEXT", "no text at all"},
        {"Latin.csv", "Caf\xE9,Rome\n", true, "MESS_WHY_NOTUTF8", "a code page read as the UTF-8 the user chose"},
    };
    QStringList pictured;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString path = folder + QLatin1Char('/') + c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const QString reason = TukLocalizedString(c.reason)
            + (std::strcmp(c.reason, "MESS_WHY_NOTUTF8") == 0
                    ? QString()
                    : QLatin1Char('\n') + TukLocalizedString("MESS_DO_IMPORT_UTF8"));

        alerts.clear();
        alertRequests.clear();
        answers.on(QStringLiteral("DBConnectDLG"), [&](QWidget* w) {
            if (c.chooseUTF8) {
                auto* encoding = w->findChild<QComboBox*>(QStringLiteral("charCode"));
                encoding->setFocus();
                QTest::keyClick(encoding, Qt::Key_Down);
                EXPECT_EQ(encoding->currentIndex(), 1) << "UTF-8 chosen";
            }
            cancelOf(w)->click();
        });
        answerSave(path);
        menu(256)->trigger();
        QApplication::processEvents();
        const QString designed = TukLocalizedString("MESS_ERR_FILEOPEN") + QLatin1Char('\n')
            + QDir::toNativeSeparators(path) + QLatin1Char('\n');
        EXPECT_EQ(onlyAlert("MESS_ERR_FILEOPEN"), designed + reason);
        if (alertRequests.size() == 1 && !pictured.contains(QLatin1String(c.reason))) {
            pictured << QLatin1String(c.reason);
            keepAlertPicture(alertRequests.first(), QStringLiteral("alert-import-") + QLatin1String(c.reason),
                responder());
        }
    }

    // Print from Text File reads text with the same reader and says the same, with its own way out. Whichever
    // encoding the record dialog offered, the file would be refused again: no empty dialog opens behind the
    // message, and the window comes back with nothing printed.
    for (const auto& c : cases) {
        if (std::strcmp(c.reason, "MESS_WHY_UTF16") != 0 && std::strcmp(c.reason, "MESS_WHY_UTF32") != 0)
            continue;
        SCOPED_TRACE(c.why);
        const QString path = folder + QLatin1Char('/') + c.name;
        alerts.clear();
        alertRequests.clear();
        const int dialogs = answers.shown(QStringLiteral("RecordSelectDLG"));
        const int printDialogs = answers.shown(QStringLiteral("PrintDLG"));
        // A dialog left open is taken down the way a user would, once its message has been seen.
        answers.on(QStringLiteral("RecordSelectDLG"), [this](QWidget* w) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !alertRequests.isEmpty(); }, 60000));
            cancelOf(w)->click();
        });
        answerSave(path);
        menu(208)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !alertRequests.isEmpty(); }, 60000)) << "no message came";
        EXPECT_EQ(onlyAlert("MESS_ERR_FILEOPEN"),
            TukLocalizedString("MESS_ERR_FILEOPEN") + QLatin1Char('\n') + QDir::toNativeSeparators(path)
                + QLatin1Char('\n') + TukLocalizedString(c.reason) + QLatin1Char('\n')
                + TukLocalizedString("MESS_DO_TEXT_UTF8"));
        EXPECT_EQ(answers.shown(QStringLiteral("RecordSelectDLG")), dialogs)
            << "an empty record dialog stayed open behind the message";
        EXPECT_EQ(answers.shown(QStringLiteral("PrintDLG")), printDialogs) << "nothing to print";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        if (alertRequests.size() == 1 && c.name == QLatin1String("Unicode.txt"))
            keepAlertPicture(alertRequests.first(), QStringLiteral("alert-printfromtext-utf16"), responder());
    }
}

} // namespace
