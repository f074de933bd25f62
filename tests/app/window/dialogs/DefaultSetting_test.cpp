// The default-settings dialog driven offscreen against the real settings: the kind radio shows that kind's pages,
// OK stores the pages into the user's defaults (new objects take them, a restart keeps them), Reset brings the
// factory values back only after the question.
#include "app/base/DialogDriver.h"
#include "app/shell/RealCoreFixture.h"

#include "app/base/controls/uIntTextField.h"
#include "app/dialogs/DefaultSettingDLG.h"
#include "app/editors/DateTimePropertyView.h"
#include "app/editors/DecoFramePropertyView.h"
#include "app/editors/GraphicPropertyView.h"
#include "app/editors/PicturePropertyView.h"
#include "app/editors/PictureSettingView.h"
#include "app/editors/TukFrameMatrix.h"
#include "core/label/DateTimeProperty.h"
#include "core/label/DecoProperty.h"
#include "core/label/FrameLabelObject.h"
#include "core/label/IllustLabelObject.h"
#include "core/label/IllustProperty.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/PictureProperty.h"
#include "core/settings/AppSettingManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

namespace {

using dialogtest::runDialog;

// The accessors fetch the settings manager again on every call instead of keeping a pointer,
// because one test deletes the manager and goes on with a new instance.
class DefaultSettingTest : public realcore::RealCoreTest {
protected:
    // The combo box is found by its object name on the first page of kind 4 and belongs to the
    // dialog. findChild gives null when the name does not match, so the first user asserts on it
    // before going on.
    static QComboBox* thickness(DefaultSettingDLG& dialog)
    {
        return dialog.page(4, 0)->findChild<QComboBox*>(QStringLiteral("lineThickPopup"));
    }
    static void choose(QComboBox* popup, int index)
    {
        popup->setCurrentIndex(index);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so it is
        // emitted by hand to reach whatever listens for a user's pick.
        emit popup->activated(index);
    }
    IllustProperty* userShape() { return AppSettingManager::GetInstance()->getIllustPropertyUserSetting(); }
    PictureProperty* userPicture() { return AppSettingManager::GetInstance()->getPicturePropertyUserSetting(); }
    DecoProperty* userFrame() { return AppSettingManager::GetInstance()->getFramePropertyUserSetting(); }
    // A missing property and a missing file name both become a null QString, so the result can be
    // compared with the frame names or looked up in their list without a null check at each call.
    static QString frameFile(const DecoProperty* p)
    {
        return p != nullptr && p->getDecoFrameFile() != nullptr ? QString::fromUtf8(p->getDecoFrameFile()) : QString();
    }
    template <class W> static W* child(QWidget* page, const char* name)
    {
        // EXPECT records a missing widget under its name but does not leave the function, so null
        // is still returned. ASSERT cannot be used here because it needs a function that returns
        // void.
        W* w = page->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

TEST_F(DefaultSettingTest, TheKindRadioShowsThatKindsPages)
{
    DefaultSettingDLG dialog;
    runDialog(dialog, [&] {
        EXPECT_EQ(dialog.kinds(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
        // Each kind has its own tab view inside this stacked widget, so comparing currentWidget()
        // with tabView(kind) by pointer tells which kind is really shown, not just which radio
        // button is checked.
        auto* base = dialog.window()->findChild<QStackedWidget*>(QStringLiteral("tabBaseView"));
        EXPECT_EQ(base->currentWidget(), dialog.tabView(1));
        EXPECT_EQ(dialog.tabView(1)->count(), 3);
        dialog.objectRadioButton()->button(4)->click();
        EXPECT_EQ(base->currentWidget(), dialog.tabView(4));
        EXPECT_EQ(dialog.tabView(4)->count(), 1);
        // Kinds 1 and 4 are checked above. These rows cover the other five, so every kind that
        // kinds() lists is visited once with its expected number of tabs.
        const struct {
            int kind;
            int tabs;
        } kinds[] = {{2, 2}, {3, 3}, {5, 1}, {6, 2}, {7, 1}};
        for (const auto& k : kinds) {
            dialog.objectRadioButton()->button(k.kind)->click();
            EXPECT_EQ(base->currentWidget(), dialog.tabView(k.kind)) << k.kind;
            EXPECT_EQ(dialog.tabView(k.kind)->count(), k.tabs) << k.kind;
        }
        // Going back to the kind shown at the start proves that its view is still in the stack
        // after all the others were shown.
        dialog.objectRadioButton()->button(1)->click();
        EXPECT_EQ(base->currentWidget(), dialog.tabView(1));
        dialog.cancel_()->click();
    });
}

TEST_F(DefaultSettingTest, OkStoresTheDefaultsAndResetAsksFirst)
{
    // The user's thickness before any change serves as the factory value below, so the test
    // depends on the fixture starting with defaults nobody has altered.
    const LINEBOLD factory = userShape()->getLineBold();
    // An ASSERT inside the lambda leaves only the lambda, not the test. The -1 then stays in place
    // and the ASSERT after the run stops the test.
    int changed = -1;
    DefaultSettingDLG dialog;
    EXPECT_TRUE(runDialog(dialog, [&] {
        QComboBox* popup = thickness(dialog);
        ASSERT_NE(popup, nullptr);
        // Picks an entry that is certain to differ from the shown one: 0 becomes 1, and any other
        // index becomes 0. Without a real change the test could not tell storing from doing
        // nothing.
        const int other = popup->currentIndex() == 0 ? 1 : 0;
        choose(popup, other);
        // The item's data is the thickness value itself, which is what the settings hold. The
        // index is only a position in the list and must not be compared with getLineBold().
        changed = popup->itemData(other).toInt();
        dialog.ok_()->click();
    }));
    ASSERT_NE(changed, -1);
    EXPECT_EQ(static_cast<int>(userShape()->getLineBold()), changed);

    // Reset: Cancel at the question changes nothing; OK shows the factory values, and Cancel of the dialog
    // keeps the stored defaults.
    alertAnswers = {0, 1};
    DefaultSettingDLG again;
    EXPECT_FALSE(runDialog(again, [&] {
        QComboBox* popup = thickness(again);
        // A newly built dialog shows the value stored by the first one, so the pages are filled
        // from the user's defaults and not from the factory ones.
        EXPECT_EQ(popup->currentData().toInt(), changed);
        again.reset_()->click();
        EXPECT_EQ(popup->currentData().toInt(), changed);
        again.reset_()->click();
        EXPECT_EQ(popup->currentData().toInt(), static_cast<int>(factory));
        again.cancel_()->click();
    }));
    // The lists are compared whole: each of the two clicks asked exactly once, and neither dialog
    // raised another alert.
    EXPECT_EQ(alerts, (QStringList{"MESS_CHECK/MESS_DEFAULT_RESET", "MESS_CHECK/MESS_DEFAULT_RESET"}));
    // Reset changes only what the pages show. Until OK is pressed the stored thickness stays at
    // the value from the first dialog.
    EXPECT_EQ(static_cast<int>(userShape()->getLineBold()), changed);
}

// Picture, image adjustment and frame defaults: stored on OK, taken by the next new object of the kind, still
// there for a fresh settings manager over the same folder (a restart), shown again by the dialog, and replaced
// by the factory values on Reset.
TEST_F(DefaultSettingTest, PictureAndFrameDefaultsReachNewObjectsAndSurviveARestart)
{
    const QStringList frames = tukDecorationFileNames();
    // With fewer than two frames there would be no frame to choose that differs from the factory
    // one.
    ASSERT_GE(frames.size(), 2) << "the installed frames";
    const QString factoryFrame = frameFile(AppSettingManager::GetInstance()->getFramePropertyFactory());
    // The position in the name list is also the cell's position in the matrix. A factory frame at
    // 1 gives 0; at 0, at 5 or missing from the list (-1) it gives 1.
    const int otherFrame = frames.indexOf(factoryFrame) == 1 ? 0 : 1;
    // This is a copy and not a pointer, because the settings manager is deleted further down and
    // the values are still compared after that.
    const PictureProperty factoryPicture = *AppSettingManager::GetInstance()->getPicturePropertyFactory();
    // Scale and dither are chosen to differ from the factory values: a factory scale of 2 gives 1,
    // any other gives 2. The same number names the button to click and is the enum value expected
    // in the settings.
    const int scale = factoryPicture.getScale() == IMAGESCALE(2) ? 1 : 2;
    const int dither = factoryPicture.getDitherType() == DITHERTYPE(3) ? 2 : 3;

    DefaultSettingDLG dialog;
    EXPECT_TRUE(runDialog(dialog, [&] {
        dialog.objectRadioButton()->button(2)->click();
        QWidget* picture = dialog.page(2, 0);
        child<QAbstractButton>(picture, qPrintable(QStringLiteral("scale%1").arg(scale)))->click();
        child<QAbstractButton>(picture, "source4")->click(); // the camera: recorded, nothing opens
        child<QAbstractButton>(dialog.page(2, 1), qPrintable(QStringLiteral("dither%1").arg(dither)))->click();
        dialog.objectRadioButton()->button(5)->click();
        auto* matrix = static_cast<DecoFramePropertyView*>(dialog.page(5, 0))->frameMatrix();
        // Cells run row by row, so the index divided by kColumns is the row and the remainder is
        // the column. Index 0 is the top left cell.
        matrix->cellAt(otherFrame / TukFrameMatrix::kColumns, otherFrame % TukFrameMatrix::kColumns)->click();
        dialog.ok_()->click();
    }));
    // The checks go through the fixture's accessors each time, so the same lambda works before and
    // after the settings manager is replaced.
    const auto expectStored = [&](const char* when) {
        EXPECT_EQ(static_cast<int>(userPicture()->getScale()), scale) << when;
        // The button source4 stores the value 5. For the source the button's number is not the
        // stored value, unlike scale and dither.
        EXPECT_EQ(userPicture()->getSourceType(), SOURCETYPE(5)) << when;
        EXPECT_EQ(static_cast<int>(userPicture()->getDitherType()), dither) << when;
        EXPECT_EQ(frameFile(userFrame()), frames.at(otherFrame)) << when;
    };
    expectStored("after OK");
    {
        // Both objects are built only after OK and nothing is set on them, so the values they show
        // were taken from the user's defaults during construction.
        PictureLabelObject picture;
        EXPECT_EQ(static_cast<int>(picture.getProperty()->getScale()), scale);
        EXPECT_EQ(static_cast<int>(picture.getProperty()->getDitherType()), dither);
        EXPECT_EQ(picture.getProperty()->getSourceType(), SOURCETYPE(5));
        FrameLabelObject frame;
        EXPECT_EQ(frameFile(frame.getProperty()), frames.at(otherFrame));
    }

    // The next GetInstance() has to build a new manager, so the values checked after it come from
    // the files. No pointer into the old manager is used past this line.
    AppSettingManager::DeleteInstance(); // writes the settings files
    ASSERT_NE(AppSettingManager::GetInstance(), nullptr);
    expectStored("after a restart");

    // The dialog shows the stored source; an untouched OK keeps every default.
    DefaultSettingDLG again;
    EXPECT_TRUE(runDialog(again, [&] {
        EXPECT_TRUE(child<QAbstractButton>(again.page(2, 0), "source4")->isChecked());
        again.ok_()->click();
    }));
    expectStored("after an untouched OK");

    DefaultSettingDLG reset;
    EXPECT_TRUE(runDialog(reset, [&] {
        // No answer is queued for the question this time, so the reset goes through on the
        // fixture's own default answer.
        reset.reset_()->click();
        const QString factoryScale = QStringLiteral("scale%1").arg(static_cast<int>(factoryPicture.getScale()));
        EXPECT_TRUE(child<QAbstractButton>(reset.page(2, 0), qPrintable(factoryScale))->isChecked());
        reset.ok_()->click();
    }));
    EXPECT_EQ(userPicture()->getScale(), factoryPicture.getScale());
    EXPECT_EQ(userPicture()->getSourceType(), factoryPicture.getSourceType());
    EXPECT_EQ(userPicture()->getDitherType(), factoryPicture.getDitherType());
    // Neither the frame page nor the picture page was opened in this dialog, yet both are back at
    // the factory values: Reset covers the pages of every kind checked here, not just the visible
    // one.
    EXPECT_EQ(frameFile(userFrame()), factoryFrame);
}

TEST_F(DefaultSettingTest, AHalfTypedDateKeepsTheDialogFromBeingConfirmed)
{
    DefaultSettingDLG dialog;
    EXPECT_TRUE(runDialog(dialog, [&] {
        dialog.objectRadioButton()->button(6)->click();
        QWidget* page = dialog.page(6, 0);
        child<QAbstractButton>(page, "dateTimeRadio3")->click();
        auto* year = child<uIntTextField>(page, "yearEText");
        year->clear();
        // The page's handler is called directly so that it judges the emptied year field without a
        // key press.
        static_cast<DateTimePropertyView*>(page)->requestYearEText();
        EXPECT_FALSE(dialog.ok_()->isEnabled());
        dialog.objectRadioButton()->button(4)->click();
        EXPECT_FALSE(dialog.ok_()->isEnabled()) << "another kind shown, still not confirmed";
        // A click on a disabled button does nothing, so ok() is called directly to show that the
        // dialog itself also refuses while a page holds an incomplete value.
        dialog.ok();
        EXPECT_TRUE(dialog.window()->isVisible());
        dialog.objectRadioButton()->button(6)->click();
        year->selectAll();
        for (const QChar c : QStringLiteral("2031")) {
            // The digits arrive one by one as key presses, so the field's own key handling runs as
            // it does for a user. The key code is 0 and the text carries the digit; sendEvent
            // delivers each one before the next is made.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(year, &press);
        }
        EXPECT_TRUE(dialog.ok_()->isEnabled());
        dialog.ok_()->click();
    }));
    EXPECT_EQ(AppSettingManager::GetInstance()->getDateTimePropertyUserSetting()->getDateTimeSetting(), DATETIMESETTING(3));
}

// The frame kind: the user's frame shows chosen, a clicked frame is stored on OK, Reset shows the factory frame.
TEST_F(DefaultSettingTest, FramePageStoresTheChosenFrame)
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    const auto fileOf = [](const DecoProperty* property) {
        const char* file = property != nullptr ? property->getDecoFrameFile() : nullptr;
        return file != nullptr ? QString::fromUtf8(file) : QString();
    };
    const QStringList names = tukDecorationFileNames();
    ASSERT_GE(names.size(), 2);
    const QString before = fileOf(settings->getFramePropertyUserSetting());
    // A factory frame missing from the list shows the first cell.
    const int factory = std::max(0, static_cast<int>(names.indexOf(fileOf(settings->getFramePropertyFactory()))));
    // Always a cell other than the factory one: 1 becomes 0, anything else becomes 1. That way the
    // Reset below has a visible change to make.
    const int other = factory == 1 ? 0 : 1;
    const auto matrixOf = [](DefaultSettingDLG& d) { return d.page(5, 0)->findChild<TukFrameMatrix*>(); };

    DefaultSettingDLG dialog;
    EXPECT_TRUE(runDialog(dialog, [&] {
        TukFrameMatrix* matrix = matrixOf(dialog);
        ASSERT_NE(matrix, nullptr);
        EXPECT_EQ(matrix->selectedIndex(), std::max(0, static_cast<int>(names.indexOf(before))));
        matrix->cellAt(other / TukFrameMatrix::kColumns, other % TukFrameMatrix::kColumns)->click();
        dialog.ok_()->click();
    }));
    EXPECT_EQ(fileOf(settings->getFramePropertyUserSetting()), names[other]);

    alertAnswers = {1};
    DefaultSettingDLG again;
    EXPECT_FALSE(runDialog(again, [&] {
        TukFrameMatrix* matrix = matrixOf(again);
        EXPECT_EQ(matrix->selectedIndex(), other);
        again.reset_()->click();
        EXPECT_EQ(matrix->selectedIndex(), factory);
        again.cancel_()->click();
    }));
    EXPECT_EQ(fileOf(settings->getFramePropertyUserSetting()), names[other]);
    // The user's earlier frame is put back at the end. The byte array is a named variable because
    // data() needs modifiable bytes that live until the call is done.
    QByteArray restore = before.toUtf8();
    char* text = restore.data();
    settings->getFramePropertyUserSetting()->setDecoFrameFile(text);
}

} // namespace
