// The format toolbar of the real window once a label is opened: nothing is selected on the opened label, so every
// control but the zoom box is off and disabled, whichever way the label was opened and whatever the toolbar
// showed before. It stayed as the text being edited had left it, and Italic turned on with nothing to act on.
// The size box is left empty, not with a size typed before, and the object list highlights no row.
#include "app/journeys/JourneyFixture.h"

#include "app/panes/NavigationPane.h"
#include "app/panes/SidePane.h"
#include "app/panes/SubToolbar.h"
#include "app/panes/ViewButtonPallete.h"
#include "app/shell/MainUIController.h"
#include "core/settings/AppSettingManager.h"
#include "core/settings/TukNavigationToolbar.h"

#include <QComboBox>
#include <QLineEdit>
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

    // A size typed past the largest into the size box: it shows 144, its text selected.
    void typeTooLargeSize()
    {
        auto* size = ui->subToolbar()->findChild<QComboBox*>(QStringLiteral("fontSizeComboBox"));
        size->lineEdit()->setFocus();
        size->lineEdit()->selectAll();
        QTest::keyClicks(size->lineEdit(), QStringLiteral("200"));
        QTest::keyClick(size->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(size->currentText().toStdString(), "144");
    }

    // A new label with its text's editor open, "Words" typed and its size set, saved as path: the toolbar is in
    // use. With thenAnother, another new label is being edited the same way; else the saved one stays.
    void savedLabelBeingEdited(const QString& path, bool thenAnother)
    {
        newLabelTyping(QStringLiteral("Words"));
        typeTooLargeSize();
        answerSave(path);
        menu(kSaveLabelAs)->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
        ASSERT_TRUE(QFile::exists(path));
        if (thenAnother) {
            newLabelTyping(QStringLiteral("Other"));
            typeTooLargeSize();
        }
        ASSERT_NE(controlsInUse(), QString()) << "the toolbar serves the text being edited";
        // The text chosen in the object list as well.
        SidePaneView* list = ui->sidePane()->sideView();
        ASSERT_GT(list->count(), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QApplication::processEvents();
        ASSERT_EQ(list->selectedItems().size(), 1) << "the list shows the text selected";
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
        bool fromAnother;
        std::function<void()> open;
    } ways[] = {
        {"Label > Open", true,
            [&] {
                answerSave(path);
                menu(kOpenLabel)->trigger();
            }},
        {"Label > Open of the label whose text is selected", false,
            [&] {
                answerSave(path);
                menu(kOpenLabel)->trigger();
            }},
        {"a click on the label in the navigation pane's recent labels", true,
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
        savedLabelBeingEdited(path, w.fromAnother);
        ASSERT_FALSE(HasFatalFailure());
        TukDocumentState::clearUndo();
        w.open();
        QApplication::processEvents();
        ASSERT_EQ(QString::fromUtf8(current().getLabelFilePath()).toStdString(), path.toStdString()) << "opened";
        ASSERT_TRUE(controller->selectedObjectUUID().isEmpty()) << "nothing selected";
        EXPECT_EQ(controlsInUse().toStdString(), "");
        EXPECT_TRUE(ui->subToolbar()->findChild<QComboBox*>(QStringLiteral("zoomComboBox"))->isEnabled());
        const auto* size = ui->subToolbar()->findChild<QComboBox*>(QStringLiteral("fontSizeComboBox"));
        EXPECT_EQ(size->currentText().toStdString(), "") << "the size box shows no size";
        EXPECT_EQ(size->currentIndex(), -1);
        EXPECT_FALSE(size->lineEdit()->hasSelectedText());
        QStringList highlighted;
        for (const QListWidgetItem* row : ui->sidePane()->sideView()->selectedItems())
            highlighted << row->text();
        EXPECT_EQ(highlighted.join(u',').toStdString(), "") << "no object is selected on the canvas";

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
