// The format toolbar of the real window once a label is opened: nothing is selected on the opened label, so every
// control but the zoom box is off and disabled, whichever way the label was opened and whatever the toolbar
// showed before. It stayed as the text being edited had left it, and Italic turned on with nothing to act on.
#include "app/journeys/JourneyFixture.h"

#include "app/panes/NavigationPane.h"
#include "app/panes/SubToolbar.h"
#include "app/panes/ViewButtonPallete.h"
#include "app/shell/MainUIController.h"
#include "core/settings/AppSettingManager.h"
#include "core/settings/TukNavigationToolbar.h"

#include <QComboBox>
#include <QToolButton>

namespace {

constexpr int kOpenLabel = 202;
constexpr int kSaveLabelAs = 204;

class ToolbarAfterOpenTest : public journey::JourneyTest {
protected:
    // The controls that are enabled or on, by name; the zoom box is always enabled and is left out.
    QString controlsInUse() const
    {
        QStringList used;
        for (QToolButton* b : ui->subToolbar()->findChildren<QToolButton*>())
            if (b->isEnabled() || b->isChecked())
                used << b->objectName() + (b->isChecked() ? QStringLiteral(" on") : QString());
        for (QComboBox* box : ui->subToolbar()->findChildren<QComboBox*>())
            if (box->isEnabled() && box->objectName() != QLatin1String("zoomComboBox"))
                used << box->objectName();
        used.sort();
        return used.join(QStringLiteral(", "));
    }

    // A new label with its text's editor open and "Words" typed, saved as path: the toolbar is in use.
    void savedLabelBeingEdited(const QString& path)
    {
        newLabelTyping(QStringLiteral("Words"));
        answerSave(path);
        menu(kSaveLabelAs)->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
        ASSERT_TRUE(QFile::exists(path));
        newLabelTyping(QStringLiteral("Other"));
        ASSERT_TRUE(controller->isEditTextActived());
        ASSERT_NE(controlsInUse(), QString()) << "the toolbar serves the text being edited";
    }
};

TEST_F(ToolbarAfterOpenTest, NothingIsInUseOnALabelJustOpened)
{
    const QString folder = apptest::freshFolder("toolbar");
    const QString path = folder + QStringLiteral("/Opened.vq");
    AppSettingManager::GetInstance()->setSelectedRecentlyButton(RECENTLYBUTTON_LABEL);
    NavigationPane* pane = ui->navigationPane();
    ASSERT_NE(pane, nullptr);
    pane->updateNavigationView();

    const struct {
        const char* why;
        std::function<void()> open;
    } ways[] = {
        {"Label > Open",
            [&] {
                answerSave(path);
                menu(kOpenLabel)->trigger();
            }},
        {"a click on the label in the navigation pane's recent labels",
            [&] {
                pane->updateNavigationView();
                QApplication::processEvents();
                ViewButtonMatrix* recent = pane->pallete()->matrix();
                ASSERT_GT(recent->count(), 0);
                ASSERT_EQ(recent->cellAt(0).name.toStdString(), "Opened");
                QTest::mouseClick(recent, Qt::LeftButton, {}, recent->cellFrame(0).center());
            }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.why);
        savedLabelBeingEdited(path);
        ASSERT_FALSE(HasFatalFailure());
        TukDocumentState::clearUndo();
        w.open();
        QApplication::processEvents();
        ASSERT_EQ(QString::fromUtf8(current().getLabelFilePath()).toStdString(), path.toStdString()) << "opened";
        ASSERT_TRUE(controller->selectedObjectUUID().isEmpty()) << "nothing selected";
        EXPECT_EQ(controlsInUse().toStdString(), "");
        EXPECT_TRUE(ui->subToolbar()->findChild<QComboBox*>(QStringLiteral("zoomComboBox"))->isEnabled());

        // Italic pressed with nothing to act on.
        int commands = 0;
        QObject observer;
        TukNotificationCenter::defaultCenter().addObserver(&observer,
            QString::fromLatin1(kObjextFontAttributesNotification), [&commands](const TukNotification&) { ++commands; });
        QTest::mouseClick(ui->subToolbar()->buttonItalic(), Qt::LeftButton);
        EXPECT_FALSE(ui->subToolbar()->buttonItalic()->isChecked());
        EXPECT_EQ(commands, 0);
        TukNotificationCenter::defaultCenter().removeObserver(&observer);
    }
}

} // namespace
