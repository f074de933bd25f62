// Saves a picture of each dialog of the label and option commands into the folder VARNETTA_SCREENSHOT_DIR;
// skipped when it is not set. Run as:
//   VARNETTA_SCREENSHOT_DIR=$PWD/docs build/tests/varnetta_app_tests --gtest_filter=DialogScreenshots.*
#include "DialogDriver.h"
#include "app/shell/RealCoreFixture.h"

#include "app/dialogs/NUZWebsiteMessDLG.h"
#include "app/dialogs/NewLabelDLG.h"
#include "app/dialogs/RestoreBackupDLG.h"
#include "app/dialogs/SettingDLG.h"
#include "app/dialogs/VersionDLG.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>

#include <cstdlib>

namespace {

class DialogScreenshots : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
        if (dir == nullptr)
            GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
        mDir = QString::fromLocal8Bit(dir);
        RealCoreTest::SetUp();
    }

    // The window inside its modal loop, as the user sees it; then it is cancelled.
    template <typename Dialog, typename Show>
    void save(Dialog& dialog, const char* name, Show show)
    {
        dialogtest::runDialog(
            dialog,
            [&] {
                EXPECT_TRUE(dialog.window()->grab().save(mDir + "/" + QString::fromLatin1(name) + ".png", "PNG"))
                    << name;
            },
            show);
    }
    template <typename Dialog>
    void save(Dialog& dialog, const char* name)
    {
        save(dialog, name, [&dialog] { return dialog.show(); });
    }

    QString mDir;
};

TEST_F(DialogScreenshots, LabelAndOptionDialogs)
{
    {
        NewLabelDLG dialog;
        save(dialog, "dialog-new-label");
    }
    {
        SettingDLG dialog;
        save(dialog, "dialog-settings");
    }
    {
        VersionDLG dialog;
        save(dialog, "dialog-version");
    }
    {
        NUZWebsiteMessDLG dialog;
        save(dialog, "dialog-website-message");
    }
    {
        RestoreBackupDLG dialog;
        save(dialog, "dialog-backup-choice", [&dialog] { return dialog.show(1, QString()); });
    }
}

} // namespace
