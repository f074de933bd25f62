// The label-properties dialog against the real core and the main window's undo history: one OK is one undo
// step over type, size, margins and density; a type that is not installed is kept by an untouched OK.
#include "app/base/DialogDriver.h"
#include "app/shell/RealCoreFixture.h"

#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/dialogs/LabelPropertyDLG.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelProperty.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QUndoStack>

namespace {

// What the dialog may change on the label.
struct LabelState {
    int category, orientation, folding, density, prioritize;
    // The type identifier is kept twice, in the label's property and in the label itself. Both are
    // recorded so that a change or an undo that reaches only one of them is noticed.
    unsigned typeID, labelTypeID;
    float width, height, top, bottom, left, right;

    static LabelState now()
    {
        Label* l = LabelManager::GetInstance()->getLabelRef();
        const LabelProperty* p = l->getLabelPropertyRef();
        const tagTUKSize s = l->getSize(1.0f);
        const tagTUKMargin m = l->getMargin(1.0f);
        // The values fill the members in the order they are declared, so a new member must be
        // added at the same place in both lists. The density member takes what the property calls
        // brightness.
        return {p->getCategory(), p->getOrientation(), p->getFolding(), p->getBrightness(),
            p->getPrioritizeSetting(), p->getLabelTypeID(), l->getLabelTypeID(), s.width, s.height, m.top, m.bottom,
            m.left, m.right};
    }
    // The floats are compared exactly too: undo has to bring back the very same sizes and margins,
    // not nearly equal ones.
    bool operator==(const LabelState&) const = default;
};

class LabelPropertyDialogTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function. Without this check the next
        // line would use a main window that may not have been built.
        if (HasFatalFailure())
            return;
        stack = ui->undoStack();
        // Clearing the history lets the tests read count() as the number of steps they made
        // themselves.
        stack->clear();
    }

    static LabelProperty* property() { return LabelManager::GetInstance()->getLabelRef()->getLabelPropertyRef(); }

    static void choose(QComboBox* popup, qlonglong tag)
    {
        // Items are found by their tag, not by position. findData returns -1 for an unknown tag;
        // the ASSERT then leaves only this helper and the calling test carries on with a recorded
        // failure.
        const int index = popup->findData(tag);
        ASSERT_GE(index, 0) << "no item tagged " << tag;
        popup->setCurrentIndex(index);
        emit popup->activated(index);
    }

    bool run(const std::function<void(LabelPropertyDLG&)>& steps)
    {
        LabelPropertyDLG dialog;
        return dialogtest::runDialog(dialog, [&] {
            steps(dialog);
            // Steps that closed the dialog themselves are left alone; otherwise OK is clicked
            // here, so a test that passes empty steps gets an untouched OK.
            if (dialog.window()->isVisible())
                dialog.window()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
    }

    QUndoStack* stack = nullptr;
};

TEST_F(LabelPropertyDialogTest, OneOkChangesTypeSizeMarginsAndDensityInOneUndoStep)
{
    const LabelState before = LabelState::now();
    // If the label already had this type, choosing it would prove nothing.
    ASSERT_NE(before.typeID, 10301u);
    ASSERT_TRUE(run([](LabelPropertyDLG& d) {
        EXPECT_FALSE(d.useDefaultChk()->isChecked());
        // The category goes first because choosing it decides which types the second combo box
        // lists; 10301 has to be in that list when it is looked up.
        choose(d.labelDistPopup(), 2);
        choose(d.labelTypePopup(), 10301);
        d.brightnessSlider()->setValue(3);
        d.brightPrioritizeChk()->setChecked(true);
    }));
    const LabelState after = LabelState::now();
    // Size and margins are expected to be those of the installed type, so they are read from it
    // and not written here as numbers.
    const std::shared_ptr<TUKLabelType> type = TUKLabelType::getLabelTypeAtLabelTypeID(10301);
    EXPECT_EQ(after.category, 2);
    EXPECT_EQ(after.typeID, 10301u);
    EXPECT_EQ(after.labelTypeID, 10301u) << "the label's own copy of the identifier too";
    EXPECT_EQ(after.density, 3);
    EXPECT_EQ(after.prioritize, 1);
    EXPECT_FLOAT_EQ(after.width, type->getPaperSize().width);
    EXPECT_FLOAT_EQ(after.height, type->getPaperSize().height);
    EXPECT_FLOAT_EQ(after.left, type->getPaperMargin().left);
    EXPECT_FLOAT_EQ(after.top, type->getPaperMargin().top);
    EXPECT_EQ(AppSettingManager::GetInstance()->getRecentTypeRef()->front().getLabelTypeID(), 10301u);

    ASSERT_EQ(stack->count(), 1) << "one OK is one undo step";
    stack->undo();
    EXPECT_TRUE(LabelState::now() == before) << "undo restores every value";
    stack->redo();
    EXPECT_TRUE(LabelState::now() == after);
}

TEST_F(LabelPropertyDialogTest, CommandPostsTheLabelUpdateOnlyAfterOk)
{
    int updates = 0;
    QObject observer;
    TukNotificationCenter::defaultCenter().addObserver(&observer, kLabelUpdateNotification,
        [&](const TukNotification&) { ++updates; });
    for (const char* end : {"cancelButton", "okButton"}) {
        // requestPropertyLabel() does not return until the dialog is closed, so the click is
        // queued beforehand and runs inside the dialog's own event loop. The dialog is made by the
        // command, so it has to be found by name among the top-level windows.
        QTimer::singleShot(0, [end] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("LabelPropertyDLG") && w->isVisible())
                    w->findChild<QPushButton*>(QString::fromLatin1(end))->click();
        });
        ui->requestPropertyLabel();
    }
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(stack->count(), 1) << "Cancel records nothing; an untouched OK still is a step";
}

TEST_F(LabelPropertyDialogTest, UntouchedOkOnALabelOfAnUninstalledTypeChangesNothing)
{
    // A type number with no installed type behind it, as the dialog's notice checked below
    // confirms.
    property()->setLabelTypeID(99901);
    property()->setBrightness(9); // beyond the slider: kept unless the slider is moved
    const LabelState before = LabelState::now();
    ASSERT_TRUE(run([](LabelPropertyDLG& d) {
        EXPECT_TRUE(d.isTypeNotInstalledShown());
        EXPECT_TRUE(d.labelTypePopup()->currentText().contains(QLatin1String("99901")));
        EXPECT_TRUE(d.window()->findChild<QPushButton*>(QStringLiteral("okButton"))->isEnabled());
    }));
    EXPECT_TRUE(LabelState::now() == before);

    // Choosing a category lists installed types only, and the chosen one is applied.
    ASSERT_TRUE(run([](LabelPropertyDLG& d) {
        choose(d.labelDistPopup(), 4);
        EXPECT_FALSE(d.isTypeNotInstalledShown());
    }));
    // No type was chosen by hand: picking the category alone also picked this one. The density of
    // 9 survives as well, because the slider was not moved.
    EXPECT_EQ(property()->getLabelTypeID(), 10501u);
    EXPECT_EQ(property()->getBrightness(), 9);
}

TEST_F(LabelPropertyDialogTest, DefaultBoxStoresTheChoiceForTheNextNewLabel)
{
    LabelProperty* defaults = AppSettingManager::GetInstance()->getLabelPropertyUserSetting();
    // These two values differ from what the dialog sets below (5 and checked), so a wrongly stored
    // density or priority would show up at the end.
    defaults->setBrightness(-2);
    defaults->setPrioritizeSetting(0);
    ASSERT_TRUE(run([](LabelPropertyDLG& d) {
        choose(d.labelDistPopup(), 5);
        choose(d.labelTypePopup(), 10700);
        d.window()->findChild<QRadioButton*>(QStringLiteral("directionRadioV"))->click();
        d.window()->findChild<QRadioButton*>(QStringLiteral("constructRadioFold"))->click();
        d.brightnessSlider()->setValue(5);
        d.brightPrioritizeChk()->setChecked(true);
        d.useDefaultChk()->setChecked(true);
    }));
    EXPECT_EQ(defaults->getCategory(), LABELCATEGORY_OTHER);
    EXPECT_EQ(defaults->getLabelTypeID(), 10700u);
    EXPECT_EQ(defaults->getOrientation(), 1102);
    EXPECT_EQ(defaults->getFolding(), 1202);
    EXPECT_EQ(defaults->getBrightness(), -2) << "density is not a default";
    EXPECT_EQ(defaults->getPrioritizeSetting(), 0);

    // The new-label dialog is filled without being shown. initControls() runs before
    // setControlValues(), which then picks up the defaults just stored.
    NewLabelDLG next;
    next.initControls();
    next.setControlValues();
    EXPECT_EQ(next.labelTypeID(), 10700u);
    EXPECT_EQ(next.orientation(), 1102);
    EXPECT_EQ(next.folding(), 1202);
}

TEST_F(LabelPropertyDialogTest, TypeZeroOpensWithTheFirstTypeOfItsCategory)
{
    property()->setCategory(LABELCATEGORY_SHIPPING);
    // Zero means no type chosen and is not reported as an uninstalled one. The dialog falls back
    // to the first type of the shipping category, 10300.
    property()->setLabelTypeID(0);
    LabelPropertyDLG dialog;
    dialog.initControls();
    dialog.setControlValues();
    EXPECT_FALSE(dialog.isTypeNotInstalledShown());
    EXPECT_EQ(dialog.labelTypeID(), 10300u);
    EXPECT_EQ(dialog.brightnessSlider()->minimum(), LabelPropertyDLG::kDensityMin);
    EXPECT_EQ(dialog.brightnessSlider()->maximum(), LabelPropertyDLG::kDensityMax);
}

} // namespace
