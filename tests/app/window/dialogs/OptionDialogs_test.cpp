// The settings, version and web-site message dialogs and the backup choice, each alone and through the main
// window's command, against the real settings and backup code.
#include "app/base/DialogDriver.h"
#include "app/shell/RealCoreFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukUIAlert.h"
#include "app/dialogs/NUZWebsiteMessDLG.h"
#include "app/dialogs/RestoreBackupDLG.h"
#include "app/dialogs/SettingDLG.h"
#include "app/dialogs/VersionDLG.h"
#include "app/shell/TukWorkspace.h"
#include "core/backup/BackupRestore.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <minizip/zip.h>

#include <string>

namespace {

using realcore::RealCoreTest;

// Gives null when the window has no such button, which the version test uses to show that there is
// no Cancel.
QPushButton* button(QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

// The visible top-level window of that object name; null when none is shown.
QWidget* shownWindow(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

// Runs steps on the window once the command has shown it.
void whenShown(const char* name, std::function<void(QWidget*)> steps)
{
    // Call this before the command, which blocks until its dialog closes; the zero timer then
    // fires in the dialog's event loop. The steps are captured by value because this function has
    // returned by then, and the name must be a string that outlives the call, such as a literal.
    QTimer::singleShot(0, [name, steps] {
        QWidget* w = shownWindow(name);
        if (w == nullptr) {
            ADD_FAILURE() << name << " not shown";
            return;
        }
        steps(w);
        // Steps that leave the window open would keep the command waiting for ever, so it is
        // closed here. The cast requires the named window to be a QDialog.
        if (w->isVisible())
            static_cast<QDialog*>(w)->done(QDialog::Rejected);
    });
}

class OptionDialogTest : public RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        // Addresses the program asks to open are recorded instead of going to a browser, and true
        // reports them as opened.
        TukWorkspace::setResponder([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }
    void TearDown() override
    {
        // The responder holds a pointer to this fixture, so it is taken away before the fixture
        // goes.
        TukWorkspace::setResponder({});
        RealCoreTest::TearDown();
    }

    static tagTUKSettingDialogInfo* flags() { return AppSettingManager::GetInstance()->getSettingDialogInfo(); }

    QStringList opened;
};

TEST_F(OptionDialogTest, SettingsOkWritesTheShownFlagsAndKeepsTheOthers)
{
    *flags() = tagTUKSettingDialogInfo{1, 0, 1, 1, 0};
    ui->window()->show();
    whenShown("SettingDLG", [](QWidget* w) {
        auto* message = w->findChild<QCheckBox*>(QStringLiteral("fitReductionMessChk"));
        auto* sound = w->findChild<QCheckBox*>(QStringLiteral("fitReductionSoundChk"));
        EXPECT_TRUE(message->isChecked());
        EXPECT_FALSE(sound->isChecked());
        // The two POSTNET boxes exist but stay hidden even while the dialog is shown; the flags
        // below prove that OK carries their values through.
        EXPECT_FALSE(w->findChild<QCheckBox*>(QStringLiteral("warnEnable5DPOSTNETChk"))->isVisible());
        EXPECT_FALSE(w->findChild<QCheckBox*>(QStringLiteral("print5DPOSTNETChk"))->isVisible());
        message->click();
        sound->click();
        button(w, "okButton")->click();
    });
    ui->optionSetting();
    // The two clicks turn the message flag from 1 to 0 and the sound flag from 0 to 1, while the
    // other three keep their 1, 1 and 0.
    EXPECT_EQ(flags()->isEnableFitAlertMsg, 0);
    EXPECT_EQ(flags()->isEnableFitAlertSound, 1);
    EXPECT_EQ(flags()->isEnableDBConnectDlg, 1) << "not shown, kept";
    EXPECT_EQ(flags()->isEnable5POSTNETAlert, 1) << "hidden box carries the stored value";
    EXPECT_EQ(flags()->isEnableAllow5POSTNET, 0);

    // Opened again, the dialog shows what the first OK stored; Cancel stores nothing.
    whenShown("SettingDLG", [](QWidget* w) {
        auto* message = w->findChild<QCheckBox*>(QStringLiteral("fitReductionMessChk"));
        EXPECT_FALSE(message->isChecked());
        EXPECT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("fitReductionSoundChk"))->isChecked());
        message->click();
        button(w, "cancelButton")->click();
    });
    ui->optionSetting();
    // The box was ticked before Cancel, so a 1 here would mean that Cancel had stored it.
    EXPECT_EQ(flags()->isEnableFitAlertMsg, 0);
}

TEST_F(OptionDialogTest, VersionShowsTheProgramsShortVersion)
{
    VersionDLG dialog;
    dialogtest::runDialog(dialog, [&] {
        const QString text = dialog.versionText()->text();
        const QString version = TukBundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString");
        EXPECT_FALSE(version.isEmpty());
        // An @ in the text would be a placeholder that the build has not replaced.
        EXPECT_FALSE(version.contains(u'@')) << "the version is filled in at build time";
        EXPECT_TRUE(text.contains(version)) << text.toStdString();
        // A text without a translation would show its key, which starts with STR_.
        EXPECT_FALSE(text.contains(QLatin1String("STR_"))) << text.toStdString();
        EXPECT_EQ(button(dialog.window(), "cancelButton"), nullptr);
        button(dialog.window(), "okButton")->click();
    });
}

TEST_F(OptionDialogTest, WebSiteMessageAndItsDontShowFlag)
{
    AppSettingManager* s = AppSettingManager::GetInstance();
    // With the flag at 1 the site opens without a message, so it is cleared to have the dialog
    // shown.
    s->setDontShowMsgInFutureFlg(0);
    const QString site = TukBundle::mainBundle().objectForInfoDictionaryKey("NUZWebSiteURL");
    ASSERT_TRUE(site.startsWith(QLatin1String("https://")));

    // The order of the cases matters. The first two leave the flag at 0, so the dialog appears
    // again for the next one; the ticked OK must come last, because after it the dialog is no
    // longer shown.
    struct Case {
        bool tick;
        const char* end;
        unsigned char flag;
        int opens;
        const char* why;
    } const cases[] = {
        {true, "cancelButton", 0, 0, "Cancel opens nothing and leaves the flag"},
        {false, "okButton", 0, 1, "OK unticked stores 0 and opens the site"},
        {true, "okButton", 1, 1, "OK ticked stores 1 and opens the site"},
    };
    for (const Case& c : cases) {
        opened.clear();
        // Capturing the case by reference works because the command, and with it the dialog, ends
        // within the same turn of the loop.
        whenShown("NUZWebsiteMessDLG", [&c](QWidget* w) {
            auto* box = w->findChild<QCheckBox*>(QStringLiteral("noDisplayChk"));
            EXPECT_FALSE(box->isChecked()) << "always starts unticked";
            if (c.tick)
                box->click();
            button(w, c.end)->click();
        });
        ui->helpWEBSite();
        EXPECT_EQ(s->getDontShowMsgInFutureFlg(), c.flag) << c.why;
        EXPECT_EQ(opened.size(), c.opens) << c.why;
    }
    // value(0) gives an empty string when nothing was opened, where indexing would go out of
    // range.
    EXPECT_EQ(opened.value(0), site);
    // Now the site opens at once; a dialog shown here would be left open and fail below.
    opened.clear();
    ui->helpWEBSite();
    EXPECT_EQ(opened, QStringList{site});
}

TEST_F(OptionDialogTest, WebSiteMessageStartsUntickedWhateverWasChosenBefore)
{
    NUZWebsiteMessDLG dialog;
    dialogtest::runDialog(dialog, [&] {
        dialog.noDisplayChk()->setChecked(true);
        button(dialog.window(), "okButton")->click();
    });
    EXPECT_EQ(dialog.getNoDisplayValue(), 1);
    // The same dialog object runs a second time, so the box has to be cleared on each showing and
    // not just when the dialog is built. The 0 read after Cancel shows that the old 1 is gone as
    // well.
    dialogtest::runDialog(dialog, [&] {
        EXPECT_FALSE(dialog.noDisplayChk()->isChecked());
        button(dialog.window(), "cancelButton")->click();
    });
    EXPECT_EQ(dialog.getNoDisplayValue(), 0);
}

class BackupChoiceTest : public OptionDialogTest {
protected:
    // A package of the given parts written by the real backup.
    QString package(unsigned parts)
    {
        // The parts are bits added together: 1 templates, 2 field lists, 4 addresses, 8
        // application settings and 16 label types. The sum is part of the file name, so packages
        // with different parts do not overwrite each other.
        const QString path = folder + QStringLiteral("/parts-%1.vqbk").arg(parts);
        QByteArray bytes = path.toUtf8();
        char* file = bytes.data();
        EXPECT_EQ(BackupRestore::backupSettingsData(file, static_cast<BACKUPRESTOREFLAGS>(parts), 1), TUK_OK);
        return path;
    }
};

TEST_F(BackupChoiceTest, RestoreOffersOnlyThePartsThePackageHolds)
{
    const QString path = package(1 | 4);
    RestoreBackupDLG dialog;
    // The third argument starts the dialog in place of the usual run, since show() needs a mode, 0
    // for restore and 1 for backup, and the package path.
    const bool result = dialogtest::runDialog(
        dialog,
        [&] {
            // Box number n belongs to bit 1 << n, so a package of 1 + 4 = 5 enables and ticks
            // boxes 0 and 2.
            const bool held[] = {true, false, true, false, false};
            for (int part = 0; part < RestoreBackupDLG::kPartCount; ++part) {
                EXPECT_EQ(dialog.checkBox(part)->isEnabled(), held[part]) << part;
                EXPECT_EQ(dialog.checkBox(part)->isChecked(), held[part]) << part;
            }
            QPushButton* ok = button(dialog.window(), "okButton");
            EXPECT_TRUE(ok->isEnabled());
            dialog.checkBox(0)->click();
            // Both held boxes are now off, so nothing is left to restore. Ticking box 2 again
            // brings OK back and leaves the addresses alone, which is the 4 checked below.
            dialog.checkBox(2)->click();
            EXPECT_FALSE(ok->isEnabled()) << "OK needs one box";
            dialog.checkBox(2)->click();
            EXPECT_TRUE(ok->isEnabled());
            ok->click();
        },
        [&] { return dialog.show(0, path); });
    ASSERT_TRUE(result);
    EXPECT_EQ(dialog.mTemplate(), 0);
    EXPECT_EQ(dialog.mAddress(), 1);
    // None of the three values is negative in use, so one sum of 0 covers them all.
    EXPECT_EQ(dialog.mFieldList() + dialog.mAppSetting() + dialog.mLabelType(), 0);
    EXPECT_EQ(dialog.flags(), 4u);
}

TEST_F(BackupChoiceTest, BackupStartsWithEveryPartAndCancelAnswersNo)
{
    RestoreBackupDLG dialog;
    bool result = dialogtest::runDialog(
        dialog,
        [&] {
            EXPECT_EQ(dialog.window()->windowTitle(), TukLocalizedString("STR_CAP_BACKUP"));
            button(dialog.window(), "okButton")->click();
        },
        [&] { return dialog.show(1, QString()); });
    EXPECT_TRUE(result);
    // All five parts together: 1 + 2 + 4 + 8 + 16 = 31.
    EXPECT_EQ(dialog.flags(), 31u);
    result = dialogtest::runDialog(
        dialog, [&] { button(dialog.window(), "cancelButton")->click(); }, [&] { return dialog.show(1, QString()); });
    EXPECT_FALSE(result);
}

TEST_F(BackupChoiceTest, BackupCommandWritesOnlyTheTickedParts)
{
    const QString path = folder + QStringLiteral("/chosen.vqbk");
    // The file panel gets its answer in advance, because the command does not return until it is
    // finished.
    answerPanel(path);
    whenShown("RestoreBackupDLG", [](QWidget* w) {
        // A backup starts with every box ticked, so these clicks take parts away: 31 - 1 - 4 - 8 =
        // 18, which is 2 | 16.
        for (const char* name : {"templateChk", "addressChk", "appSettingChk"})
            w->findChild<QCheckBox*>(QString::fromLatin1(name))->click();
        button(w, "okButton")->click();
    });
    ui->optionBackup();
    QByteArray bytes = path.toUtf8();
    char* file = bytes.data();
    // The flags are read back from the written file, so this checks the package and not just the
    // dialog's state.
    EXPECT_EQ(BackupRestore::getBackupFlags(file), 2 | 16);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
}

TEST_F(BackupChoiceTest, RestoreCommandRefusesAFileThatIsNoPackage)
{
    const QString path = folder + QStringLiteral("/not-a-package.vqbk");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a package");
    f.close();
    answerPanel(path);
    ui->optionRestor();
    EXPECT_EQ(alerts, QStringList{QStringLiteral("MESS_CHECK/MESS_ERR_FILEOPEN")});
    // The file is refused before the choice of parts, so no steps are set up for that dialog and
    // none may be open.
    EXPECT_EQ(shownWindow("RestoreBackupDLG"), nullptr);
}

TEST_F(BackupChoiceTest, RestoreCommandBringsBackTheChosenPart)
{
    AppSettingManager* s = AppSettingManager::GetInstance();
    *s->getSettingDialogInfo() = tagTUKSettingDialogInfo{1, 1, 1, 1, 1};
    // The package is written while every flag is 1, and the flags are set to 0 right after it. A 1
    // at the end can come from nowhere but the package.
    const QString path = package(8 | 16);
    *s->getSettingDialogInfo() = tagTUKSettingDialogInfo{0, 0, 0, 0, 0};
    answerPanel(path);
    whenShown("RestoreBackupDLG", [](QWidget* w) {
        EXPECT_FALSE(w->findChild<QCheckBox*>(QStringLiteral("templateChk"))->isEnabled());
        // Unticks the label types, so of 8 + 16 just the application settings are restored.
        w->findChild<QCheckBox*>(QStringLiteral("labelTypeChk"))->click();
        button(w, "okButton")->click();
    });
    ui->optionRestor();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    // The settings are looked up again instead of through s, so the check reads the current object
    // even if restoring has replaced it.
    EXPECT_EQ(AppSettingManager::GetInstance()->getSettingDialogInfo()->isEnableFitAlertMsg, 1)
        << "the application settings came back";
}

// A package whose template entry is a link (to a system file) is refused with the entry named, and nothing of
// it lands in the templates folder.
TEST_F(BackupChoiceTest, RestoreCommandRefusesALinkEntryAndNamesIt)
{
    const QString path = folder + QStringLiteral("/link.vqbk");
    // The archive is built directly with minizip, which allows an entry with the file mode of a
    // link.
    zipFile zf = zipOpen(path.toUtf8().constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    // The link comes first and an ordinary template second, so the test also shows that the
    // refusal keeps later entries from being written. In the octal modes 0120000 marks a link and
    // 0100000 a regular file; the rest are the permissions.
    const struct {
        const char* name;
        std::string data;
        unsigned mode;
    } entries[] = {
        {"Contents/Template/Evil.vq", "/etc/passwd", 0120777}, // what zip --symlinks writes for a link
        {"Contents/Template/Plain.vq", "not reached", 0100644},
    };
    for (const auto& e : entries) {
        zip_fileinfo info{};
        // Zip files made on Unix keep the file mode in the upper 16 bits of the external
        // attributes.
        info.external_fa = static_cast<uLong>(e.mode) << 16;
        // The version value (3 << 8) | 20 names Unix as the host system in its upper byte. Without
        // it a reader need not take the attributes as a Unix mode, and the link would look like a
        // plain file.
        ASSERT_EQ(zipOpenNewFileInZip4(zf, e.name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                      Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                      (3 << 8) | 20, 0),
            ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    // The archive comment carries the held parts as the byte after its tag; here it is 1, and
    // getBackupFlags reads the same 1 back.
    ASSERT_EQ(zipClose(zf, "VQBK.\x01"), ZIP_OK); // the template part
    QByteArray bytes = path.toUtf8();
    char* file = bytes.data();
    // Makes sure the file passes as a package, so the refusal further down is caused by its entry
    // and not by its form.
    ASSERT_EQ(BackupRestore::getBackupFlags(file), 1);

    // The real message box: its text is read and it is photographed before it is answered.
    TukUIAlert::setResponder({});
    QStringList texts;
    QTimer poll;
    // The message box appears at some point after OK in the choice dialog and then blocks in its
    // own event loop, where this timer still runs. While the choice dialog is the modal window the
    // cast gives null and the tick does nothing.
    QObject::connect(&poll, &QTimer::timeout, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        texts << box->informativeText();
        // A picture is saved just when this variable names a folder; otherwise the test runs the
        // same without it.
        const QString shots = qEnvironmentVariable("VARNETTA_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            box->grab().save(shots + QStringLiteral("/restore-link-refused.png"));
        // Closing the box lets the command go on, and since it is then no longer visible, later
        // ticks do not record its text twice.
        box->accept();
    });
    poll.start(20);
    answerPanel(path);
    // The part held by the package is already ticked when the dialog opens, so OK is enough.
    whenShown("RestoreBackupDLG", [](QWidget* w) { button(w, "okButton")->click(); });
    ui->optionRestor();
    poll.stop();
    // Exactly one box must have been shown; the ASSERT also keeps constFirst() below from being
    // called on an empty list.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.constFirst().contains(QStringLiteral("\"Contents/Template/Evil.vq\""))) << texts.constFirst().toStdString();
    EXPECT_TRUE(texts.constFirst().contains(QStringLiteral("link"))) << texts.constFirst().toStdString();
    EXPECT_FALSE(QFile::exists(settingFolder + "/Template/Evil.vq"));
    EXPECT_FALSE(QFile::exists(settingFolder + "/Template/Plain.vq"));
}

} // namespace
