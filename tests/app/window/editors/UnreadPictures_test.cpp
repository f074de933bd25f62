// Clip art and frames that give no picture, through the real window: a named pipe or a folder in a clip-art
// picture's or a frame's place is named with why when its picker opens, and the picker opens at once, never
// waiting on the pipe. Each was an empty cell without a word.
#include "app/journeys/JourneyFixture.h"

#include "app/base/TukBundle.h"
#include "app/canvas/ObjectRender.h"
#include "core/settings/AppSettingManager.h"

#include <QRadioButton>

#include <sys/stat.h>

namespace {

class UnreadPicturesTest : public journey::JourneyTest {};

TEST_F(UnreadPicturesTest, APipeOrFolderInAPicturesPlaceIsNamedWhenItsPickerOpens)
{
    newLabelTyping(QString());
    ASSERT_FALSE(HasFatalFailure());
    controller->deActivateTextObject();
    const struct {
        const char* folder;
        const char* message;
        const char* dialog;
        int kind;
        const char* why;
    } pickers[] = {
        {"Clipart", "MESS_ERR_CLIPARTUNREAD", "ClipArtDLG", OBJECTTYPE_PICTURE, "a clip-art picture"},
        {"Decoration", "MESS_ERR_FRAMESUNREAD", "decoFrameDialog", OBJECTTYPE_FRAME, "a frame"},
    };
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.why);
        const QStringList shipped = canvastest::copyInstalledFolder(p.folder);
        ASSERT_FALSE(shipped.isEmpty());
        const QString folder = settingFolder + QLatin1Char('/') + QLatin1String(p.folder);
        const QString suffix = QFileInfo(shipped.first()).suffix();
        const QString pipe = folder + QStringLiteral("/Piped.") + suffix;
        const QString made = folder + QStringLiteral("/Folder.") + suffix;
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        ASSERT_TRUE(QDir().mkdir(made));
        AppSettingManager::GetInstance()->clearClipartFileList();
        AppSettingManager::GetInstance()->clearDecorationFileList();
        alerts.clear();
        alertRequests.clear();
        bool pickerShown = false;
        answers.on(QString::fromLatin1(p.dialog), [&](QWidget* w) {
            pickerShown = true;
            cancelOf(w)->click();
        });
        // A picture's source is chosen first: clip art, then OK opens its picker.
        answers.on(QStringLiteral("changePictureDialog"), [](QWidget* w) {
            w->findChild<QRadioButton*>(QStringLiteral("source3"))->click();
            QTest::mouseClick(okOf(w), Qt::LeftButton);
            if (w->isVisible())
                cancelOf(w)->click();
        });
        dragOut(p.kind, 0, {150, 10}, {200, 50});
        QApplication::processEvents();
        EXPECT_TRUE(pickerShown) << "the picker opened";
        ASSERT_FALSE(alertRequests.isEmpty()) << "nothing was said";
        EXPECT_EQ(alertRequests.first().textKey.toStdString(), p.message) << alerts.join(", ").toStdString();
        const QString text = alertRequests.first().text;
        EXPECT_TRUE(text.startsWith(TukLocalizedString(p.message).arg(folder))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1Char('\n') + pipe + QStringLiteral("\n  ")
            + TukLocalizedString("MESS_WHY_PIPE").section(QLatin1Char('\n'), 0, 0)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1Char('\n') + made + QStringLiteral("\n  ")
            + TukLocalizedString("MESS_WHY_FOLDERNOTFILE").section(QLatin1Char('\n'), 0, 0)))
            << text.toStdString();
        for (const QString& name : shipped)
            EXPECT_FALSE(text.contains(QLatin1Char('/') + name + QLatin1Char('\n'))) << "a picture that reads is not named";
        struct stat status {};
        EXPECT_TRUE(::lstat(QFile::encodeName(pipe).constData(), &status) == 0 && S_ISFIFO(status.st_mode))
            << "the pipe is left as it is";
    }
}

} // namespace
