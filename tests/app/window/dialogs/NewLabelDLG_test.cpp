// The New label dialog against the real core: the category lists its installed types, OK makes the label of
// the choice and puts its type first in the recent types, Cancel changes nothing.
#include "app/base/DialogDriver.h"
#include "app/shell/RealCoreFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/dialogs/NewLabelDLG.h"
#include "app/shell/DocumentCommands.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelProperty.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

using realcore::RealCoreTest;

// The label and its property are looked up through the manager on every call, so checks after OK
// read the label that is current then.
class NewLabelDialogTest : public RealCoreTest {
protected:
    static Label* label() { return LabelManager::GetInstance()->getLabelRef(); }
    static LabelProperty* property() { return label()->getLabelPropertyRef(); }

    // Picks the item by its tag, not its position. Qt emits activated for a user's choice but not
    // for setCurrentIndex, so the helper emits it by hand to make the dialog react. An unknown tag
    // gives index -1 and ends the helper with a failure.
    static void choose(QComboBox* popup, qlonglong tag)
    {
        const int index = popup->findData(tag);
        ASSERT_GE(index, 0) << "no item tagged " << tag;
        popup->setCurrentIndex(index);
        emit popup->activated(index);
    }
};

TEST_F(NewLabelDialogTest, CategoryListsItsInstalledTypesBySize)
{
    NewLabelDLG dialog;
    // These tests look at the dialog without a modal run, so they fill the controls and then set
    // the values themselves, in this order.
    dialog.initControls();
    dialog.setControlValues();
    struct Case {
        int category;
        std::vector<unsigned> ids;
        const char* why;
    } const cases[] = {
        {5, {10600, 10601, 10700}, "\"other\" lists the types whose category byte is 0"},
        {4, {10501, 10500}, "badges, in the settings' order (model names)"},
        {0, {}, "all: every installed type"},
    };
    for (const Case& c : cases) {
        choose(dialog.labelDistPopup(), c.category);
        QComboBox* types = dialog.labelTypePopup();
        // For "all" just the number of entries is compared with the installed types; the empty id
        // list in the case is not an expectation.
        if (c.category == 0) {
            EXPECT_EQ(static_cast<size_t>(types->count()), realcore::installedTypes().size()) << c.why;
            continue;
        }
        // This has to be an ASSERT, because the loop below indexes the ids by the popup's count.
        ASSERT_EQ(static_cast<size_t>(types->count()), c.ids.size()) << c.why;
        for (int i = 0; i < types->count(); ++i) {
            EXPECT_EQ(types->itemData(i).toUInt(), c.ids[static_cast<size_t>(i)]) << c.why;
            // The std::string on the right makes this a comparison of characters; two plain char
            // pointers would be compared by address.
            EXPECT_EQ(types->itemText(i).toUtf8().constData(),
                std::string(TUKLabelType::getLabelTypeAtLabelTypeID(c.ids[static_cast<size_t>(i)])->getSizeString()))
                << c.why;
        }
        EXPECT_EQ(types->currentIndex(), 0) << "the first type is chosen after a category change";
    }
    // A category without a translation would show its key, which starts with LIST_.
    for (int i = 0; i < dialog.labelDistPopup()->count(); ++i)
        EXPECT_FALSE(dialog.labelDistPopup()->itemText(i).startsWith(QLatin1String("LIST_"))) << "raw key shown";
}

TEST_F(NewLabelDialogTest, InchUnitShowsInchSizes)
{
    // The unit is set before the dialog is filled, so the size texts are built in inches from the
    // start.
    app->setMUnit(2);
    NewLabelDLG dialog;
    dialog.initControls();
    dialog.setControlValues();
    choose(dialog.labelDistPopup(), 2);
    EXPECT_EQ(dialog.labelTypePopup()->itemText(0).toStdString(),
        std::string(TUKLabelType::getLabelTypeAtLabelTypeID(10300)->getSizeStringInch()));
}

TEST_F(NewLabelDialogTest, StartsFromTheUserDefaultOrElseTheFactoryOne)
{
    LabelProperty* user = AppSettingManager::GetInstance()->getLabelPropertyUserSetting();
    ASSERT_NE(user, nullptr);
    // The user default is changed in place through the pointer. The dialog reports the shipping
    // category as 2, the same number choose() uses as a tag.
    user->setCategory(LABELCATEGORY_SHIPPING);
    user->setLabelTypeID(10301);
    // 1102 and 1202 are also the values that directionRadioV and constructRadioFold give in the OK
    // test below.
    user->setOrientation(static_cast<LABELORIWNTATION>(1102));
    user->setFolding(static_cast<LABELFOLD>(1202));
    {
        NewLabelDLG dialog;
        dialog.initControls();
        dialog.setControlValues();
        EXPECT_EQ(dialog.category(), 2);
        EXPECT_EQ(dialog.labelTypeID(), 10301u);
        EXPECT_EQ(dialog.orientation(), 1102);
        EXPECT_EQ(dialog.folding(), 1202);
    }
    // No installed type has this id. The category stays shipping, so the choice falls to 10300,
    // its first type, and not back to 10301.
    user->setLabelTypeID(99999);
    {
        NewLabelDLG dialog;
        dialog.initControls();
        dialog.setControlValues();
        EXPECT_EQ(dialog.labelTypeID(), 10300u) << "a type not listed selects the first of the category";
    }
}

TEST_F(NewLabelDialogTest, OkMakesTheChosenLabelAndPutsItsTypeFirstInTheRecentTypes)
{
    NewLabelDLG dialog;
    const bool result = dialogtest::runDialog(dialog, [&] {
        // The category must be chosen before the type: a category change refills the type list and
        // selects its first entry, which would undo an earlier choice.
        choose(dialog.labelDistPopup(), 3);
        choose(dialog.labelTypePopup(), 10402);
        dialog.window()->findChild<QRadioButton*>(QStringLiteral("directionRadioV"))->click();
        dialog.window()->findChild<QRadioButton*>(QStringLiteral("constructRadioFold"))->click();
        dialog.window()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(property()->getCategory(), LABELCATEGORY_MULTI);
    EXPECT_EQ(property()->getLabelTypeID(), 10402u);
    EXPECT_EQ(property()->getOrientation(), 1102);
    EXPECT_EQ(property()->getFolding(), 1202);
    EXPECT_EQ(QString::fromUtf8(label()->getLabelName()), TukLocalizedString("STR_LABEL_UNTITLE"));
    const tagTUKSize size = TUKLabelType::getLabelTypeAtLabelTypeID(10402)->getPaperSize();
    // The new type must reach the document as well as the property, so the paper width seen
    // through the label link is compared with that of type 10402.
    EXPECT_FLOAT_EQ(manager->labelLink().paperSize(1.0f).width, size.width);
    const std::vector<RecentType>& recent = *AppSettingManager::GetInstance()->getRecentTypeRef();
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.front().getLabelTypeID(), 10402u);
}

TEST_F(NewLabelDialogTest, NewCommandRunsTheDialogAndCancelKeepsTheLabel)
{
    const unsigned before = property()->getLabelTypeID();
    const Label* old = label();
    QList<QString> posted;
    QObject observer;
    TukNotificationCenter::defaultCenter().addObserver(&observer, kLabelNewNotification,
        [&](const TukNotification& n) { posted << n.name; });
    // The timer is set before the command because requestNewLabel does not return until the dialog
    // is closed. It fires inside the dialog's own event loop, finds the window by its object name
    // and cancels it.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("NewLabelDLG") && w->isVisible())
                w->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    ui->requestNewLabel();
    EXPECT_TRUE(posted.isEmpty());
    // The same pointer shows that no new label was put in place, and the type id that the old one
    // was not altered.
    EXPECT_EQ(label(), old);
    EXPECT_EQ(property()->getLabelTypeID(), before);
}

TEST_F(NewLabelDialogTest, NoTypeInTheCategoryDisablesOk)
{
    NewLabelDLG dialog;
    dialog.initControls();
    dialog.setControlValues();
    // This is a copy, while installedTypes() gives access to the shared list itself. The list is
    // empty just for the category change and is put back before any check. A failed ASSERT in
    // choose() leaves that helper alone, so the list is restored even then.
    const auto kept = realcore::installedTypes();
    realcore::installedTypes().clear();
    choose(dialog.labelDistPopup(), 1);
    realcore::installedTypes() = kept;
    EXPECT_EQ(dialog.labelTypePopup()->count(), 0);
    EXPECT_FALSE(dialog.window()->findChild<QPushButton*>(QStringLiteral("okButton"))->isEnabled());
}

} // namespace
