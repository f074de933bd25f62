// A return-address name already in the list, typed into each window that edits the list as the main window
// opens it: the create dialog of a new return address, the property dialog of one on the label, and the
// return-address page of the default settings. New or Edit name, the taken name, Tab, OK: the alert, the window
// still open with the name selected, and the stored list and its file as they were.
#include "app/journeys/JourneyFixture.h"

#include "app/base/TukComFunc.h"
#include "app/editors/TukMultiFontTextView.h"
#include "core/base/ObjectType.h"
#include "core/label/AddressLabelObject.h"
#include "core/label/AddressProperty.h"
#include "core/label/ReturnAddress.h"
#include "core/settings/AppSettingManager.h"
#include "core/settings/SettingsFile.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Test data for one list entry in Qt strings. store() turns the name into a character buffer and
// the text into a TUKString, the forms a ReturnAddress holds.
struct Address {
    QString name;
    QString text;
};

class ReturnAddressNamesTest : public journey::JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before the fixture is used further.
        if (HasFatalFailure())
            return;
        settings = AppSettingManager::GetInstance();
        ASSERT_NE(settings, nullptr);
        // Needs settings to be set already, and comes before the file check because saving the
        // list is what puts the file there.
        store();
        std::string path;
        ASSERT_TRUE(SettingsFile::path(SettingsFile::kReturnAddress, path));
        listFile = QString::fromStdString(path);
        ASSERT_TRUE(QFile::exists(listFile)) << "the stored list's file";
    }

    // "Home" and "Work" stored, and written to their file.
    void store()
    {
        // A reference to the manager's own list, so clearing and filling it changes the list the
        // windows work on. The test calls store() again for each case, which keeps one case's
        // changes out of the next.
        std::vector<ReturnAddress>& stored = *settings->getReturnAddressRef();
        stored.clear();
        for (const Address& a : kStored) {
            ReturnAddress address;
            // The pointer below points into this array, so the array is kept in a local variable
            // until setReturnAddress has returned.
            QByteArray name = TukComFunc::getLPTSTRFromNSString(a.name);
            char* bytes = name.data();
            address.setReturnAddress(bytes);
            const std::unique_ptr<TUKString> text = AttributedTukString::copyTUKString(TukAttributedString(a.text));
            ASSERT_NE(text, nullptr);
            *address.getReturnAddressTextRef() = *text;
            stored.push_back(address);
        }
        ASSERT_EQ(settings->saveReturnAddress(), TUK_OK);
    }

    // The stored list as "name: text" entries, "|" between them.
    std::string storedList() const
    {
        QStringList list;
        for (ReturnAddress& a : *settings->getReturnAddressRef()) {
            // An entry without a converted text still appears, as its name followed by ": " and
            // nothing more, so it shows up in a comparison instead of crashing.
            const auto text = AttributedTukString::stringWithTukString(*a.getReturnAddressTextRef());
            list << TukComFunc::getNSStringFromLPTSTR(a.getReturnAddress()) + QStringLiteral(": ")
                    + (text ? text->string() : QString());
        }
        return list.join(u'|').toStdString();
    }

    QByteArray listFileBytes() const
    {
        // A file that can't be opened gives a marker, which keeps it distinct from a file that is
        // empty.
        QFile file(listFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // The return address on the label, made as a user makes one: a drag with the tool, "Home" chosen, OK.
    void makeAddressObject()
    {
        // The answer is registered before the drag because the drag is what opens the dialog. One
        // Down key from no choice reaches the first entry, "Home".
        answers.on(QStringLiteral("changeAddressDialog"), [](QWidget* w) {
            auto* names = w->findChild<QComboBox*>(QStringLiteral("addressComboBox"));
            ASSERT_NE(names, nullptr);
            names->lineEdit()->setFocus();
            QTest::keyClick(names->lineEdit(), Qt::Key_Down);
            ASSERT_EQ(names->currentText().toStdString(), "Home");
            QTest::mouseClick(okOf(w), Qt::LeftButton);
        });
        dragOut(OBJECTTYPE_ADDRESS, 0, {20, 20}, {200, 80});
        QApplication::processEvents();
    }

    // The index of the only return address among the objects on the canvas; -1 when there is none or several.
    qsizetype addressView() const
    {
        qsizetype found = -1;
        for (qsizetype i = 0; i < root()->objectViews().size(); ++i)
            if (root()->objectViews().at(i)->objectType() == OBJECTTYPE_ADDRESS)
                found = found < 0 ? i : -2;
        return found < 0 ? -1 : found;
    }

    // The name and text of the only return address of the label.
    QString objectText() const
    {
        AddressLabelObject* object = nullptr;
        int count = 0;
        for (LabelObject* o : *current().getRootLabelObjectRef()->getObjectsRef())
            if (auto* address = dynamic_cast<AddressLabelObject*>(o)) {
                object = address;
                ++count;
            }
        // The pointer is used only when exactly one address was found, so it can't be null below.
        // Any other count becomes a text such as "<0 address objects>", which no expected "name:
        // text" value matches.
        if (count != 1)
            return QStringLiteral("<%1 address objects>").arg(count);
        ReturnAddress* address = object->getProperty()->getReturnAddressRef();
        const auto text = AttributedTukString::stringWithTukString(*address->getReturnAddressTextRef());
        return TukComFunc::getNSStringFromLPTSTR(address->getReturnAddress()) + QStringLiteral(": ")
            + (text ? text->string() : QString());
    }

    // The order matters: makeAddressObject() reaches "Home" with a single Down key, so it has to
    // stay first.
    static inline const QList<Address> kStored = {
        {QStringLiteral("Home"), QStringLiteral("1 Main St")}, {QStringLiteral("Work"), QStringLiteral("9 Mill Ln")}};
    // What storedList() gives for kStored, so the two have to be changed together.
    static constexpr const char* kStoredList = "Home: 1 Main St|Work: 9 Mill Ln";

    AppSettingManager* settings = nullptr;
    QString listFile;
};

// The name box selects no entry of the list for a name typed over it, at each key and at Tab; the entry stays
// as it was (empty for a new address, the renamed entry's text for a rename).
void typeName(QWidget* w, const QString& name, int chosenIndex, const QString& entryText, const char* why)
{
    auto* names = w->findChild<QComboBox*>(QStringLiteral("addressComboBox"));
    auto* entry = w->findChild<TukMultiFontTextView*>(QStringLiteral("addressTextView"));
    ASSERT_TRUE(names != nullptr && entry != nullptr) << why;
    QLineEdit* field = names->lineEdit();
    // Keys are sent one by one so that a completion shows at the key that caused it: "H" is
    // expected after the first, "Home" after the fourth, where the text equals a stored name and
    // the index still must not move. The first key replaces the old text only if the caller left
    // it selected.
    for (qsizetype i = 0; i < name.size(); ++i) {
        QTest::keyClicks(field, QString(name.at(i)));
        EXPECT_EQ(field->text().toStdString(), name.left(i + 1).toStdString()) << "nothing completed: " << why;
        EXPECT_EQ(names->currentIndex(), chosenIndex) << "while typing: " << why;
        EXPECT_EQ(entry->toPlainText().toStdString(), entryText.toStdString()) << "while typing: " << why;
    }
    // Leaving the field is a second chance for the box to pick the entry that matches its text, so
    // the same values are checked again.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(field->text().toStdString(), name.toStdString()) << why;
    EXPECT_EQ(names->currentIndex(), chosenIndex) << "after Tab: " << why;
    EXPECT_EQ(entry->toPlainText().toStdString(), entryText.toStdString()) << "after Tab: " << why;
    EXPECT_TRUE(entry->isEnabled() && !entry->isReadOnly()) << "the text can be typed after the name: " << why;
}

// One address is put on the label, then each case restores the list, records the state, registers
// an answer for its window and opens that window. The answer makes the edit, checks the refusal
// and cancels; the loop then compares list, file and label with the recorded state.
TEST_F(ReturnAddressNamesTest, ATakenNameIsRefusedInEveryWindowThatEditsTheList)
{
    makeAddressObject();
    ASSERT_EQ(objectText().toStdString(), "Home: 1 Main St");

    enum Host { Create, Property, Defaults };
    const struct {
        Host host;
        bool rename;
        const char* why;
    } cases[] = {
        {Create, false, "New in the create dialog of a new return address"},
        {Create, true, "Edit name in the create dialog"},
        {Property, false, "New in the property dialog of the return address on the label"},
        {Property, true, "Edit name in the property dialog"},
        {Defaults, false, "New on the return-address page of the default settings"},
        {Defaults, true, "Edit name on the default settings' page"},
    };
    for (const auto& c : cases) {
        // The list is saved before its bytes are read, so fileBefore is the file as this case
        // starts with it.
        store();
        const QByteArray fileBefore = listFileBytes();
        const QString objectBefore = objectText();
        const qsizetype views = root()->objectViews().size();
        alerts.clear();
        const char* window = c.host == Create ? "changeAddressDialog"
            : c.host == Property              ? "propertyDialog"
                                              : "DefaultSettingDLG";
        // The checks inside the answer count for nothing if the window never opens, so this flag
        // is tested after the loop's trigger. The answer captures it and other locals by reference
        // and must therefore run within this pass of the loop.
        bool ran = false;
        answers.on(QString::fromLatin1(window), [&](QWidget* w) {
            ran = true;
            if (c.host == Defaults)
                QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("objectRadio7")), Qt::LeftButton);
            auto* names = w->findChild<QComboBox*>(QStringLiteral("addressComboBox"));
            auto* entry = w->findChild<TukMultiFontTextView*>(QStringLiteral("addressTextView"));
            ASSERT_TRUE(names != nullptr && entry != nullptr) << c.why;
            QLineEdit* field = names->lineEdit();
            if (c.rename) {
                // "Work" chosen with the arrow keys, then Edit name: its name typed over with "Home".
                field->setFocus();
                // From no choice, index -1, Down gives 0 and Down again gives 1, which is "Work".
                // The bound allows three presses for two names, so a list without "Work" ends in
                // the assertion below and not in an endless loop.
                for (int i = 0; i <= names->count() && names->currentText() != QStringLiteral("Work"); ++i)
                    QTest::keyClick(field, names->currentIndex() < 1 ? Qt::Key_Down : Qt::Key_Up);
                ASSERT_EQ(names->currentText().toStdString(), "Work") << c.why;
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("editNameButton")), Qt::LeftButton);
                // The old name has to be selected, since typeName() relies on its first key
                // replacing it.
                ASSERT_EQ(field->selectedText().toStdString(), "Work") << c.why;
                // A rename keeps its entry chosen, so the index and the text of "Work" are
                // expected throughout, even once the field reads "Home".
                typeName(w, QStringLiteral("Home"), names->currentIndex(), QStringLiteral("9 Mill Ln"), c.why);
            } else {
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("newButton")), Qt::LeftButton);
                ASSERT_FALSE(field->selectedText().isEmpty()) << "the suggested name, selected: " << c.why;
                // A new address belongs to no entry yet, hence index -1 and an empty text.
                typeName(w, QStringLiteral("Home"), -1, QString(), c.why);
                // The text typed here differs from the stored "1 Main St", so an overwritten
                // "Home" would show in storedList().
                QTest::mouseClick(entry->viewport(), Qt::LeftButton);
                QTest::keyClicks(entry, QStringLiteral("2 Side Rd"));
            }
            // A click on a disabled button does nothing, so without this check a missing alert
            // would be hard to explain.
            ASSERT_TRUE(okOf(w)->isEnabled()) << c.why;
            QTest::mouseClick(okOf(w), Qt::LeftButton);

            // The alerts are joined with "|", so a second alert would break the equality as well
            // as a wrong one.
            EXPECT_EQ(alerts.join(u'|').toStdString(), "MESS_CHECK/MESS_ERR_RETURNADDRESS_SAME") << c.why;
            EXPECT_TRUE(w->isVisible()) << "the window stays open: " << c.why;
            EXPECT_EQ(field->text().toStdString(), "Home") << c.why;
            EXPECT_EQ(field->selectedText().toStdString(), "Home") << "selected for correction: " << c.why;
            EXPECT_FALSE(field->isReadOnly()) << "and can be corrected: " << c.why;
            // Checked while the window is still open, so that a change made by OK is seen before
            // Cancel could undo it.
            EXPECT_EQ(storedList(), kStoredList) << "nothing is committed: " << c.why;
            EXPECT_TRUE(listFileBytes() == fileBefore) << "nothing is written: " << c.why;
            // Pictures are taken only when the variable is set. The number is the case's position
            // in the table, from 0 to 5, so the cases don't overwrite each other's files.
            if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR"))
                w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/taken-name-%1.png").arg(&c - cases));
            // The refused OK left the window open, so it has to be closed here for the code after
            // the trigger to go on.
            QTest::mouseClick(cancelOf(w), Qt::LeftButton);
        });
        if (c.host == Create) {
            // This drag starts at x 220, to the right of the first object's drag, which ended at
            // 200.
            dragOut(OBJECTTYPE_ADDRESS, 0, {220, 20}, {330, 80});
        } else if (c.host == Property) {
            ASSERT_GE(addressView(), 0);
            // The object is clicked first so that the menu command applies to it.
            QTest::mouseClick(sheet, Qt::LeftButton, {}, centreOf(addressView()));
            menu(242)->trigger();
        } else {
            menu(243)->trigger();
        }
        QApplication::processEvents();
        EXPECT_TRUE(ran) << "the window opened: " << c.why;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.why;
        EXPECT_EQ(storedList(), kStoredList) << c.why;
        EXPECT_TRUE(listFileBytes() == fileBefore) << c.why;
        // Matters most for the create dialog, where the drag was made but the dialog was
        // cancelled. The count was taken with the first address already on the label.
        EXPECT_EQ(root()->objectViews().size(), views) << "no new object: " << c.why;
        EXPECT_EQ(objectText().toStdString(), objectBefore.toStdString()) << "the object is as it was: " << c.why;
    }
}

} // namespace
