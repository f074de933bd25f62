// The return-address page and its two dialogs driven offscreen over the real core label and settings: the list
// of names edited on a copy and committed on OK (and written to its file at once), the object's own name kept
// by an untouched OK, and several objects taking only what changed.
#include "app/canvas/CanvasFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukObjectIDData.h"
#include "app/base/TukUIAlert.h"
#include "app/base/controls/TukComboBox.h"
#include "app/base/controls/TukFilterTextField.h"
#include "app/canvas/TUKAddressObjectView.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/editors/AddressPropertyDLG.h"
#include "app/editors/AddressPropertyView.h"
#include "app/editors/ChangeAddressDLG.h"
#include "app/editors/PropertyDialogRoad.h"
#include "core/base/Serializer.h"
#include "core/label/AddressProperty.h"
#include "core/label/ReturnAddress.h"
#include "core/settings/AppSettingManager.h"
#include "core/settings/SettingsFile.h"
#include "core/text/TUKString.h"

#include "app/base/AppTestSupport.h"
#include "support/Sanitizers.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using canvastest::CanvasTest;

// One address as a test writes it down. It holds plain strings only, since store() gives each text
// the same face and size before it fills the core record.
struct Stored {
    QString name;
    QString text;
};

// Builds a text in one style: the calls pass no range, so they cover the whole string. A test that
// needs a mixed text calls the same functions again with a {start, length} range, as {1, 1}
// restyles only the second character of "Ab".
TukAttributedString styled(const QString& text, const char* face, float size)
{
    TukAttributedString t(text);
    AttributedFont::applyFontFullName(t, QString::fromLatin1(face));
    AttributedFont::applyFontSize(t, size);
    AttributedFont::applyFontPlaceH(t, 101);
    return t;
}

// Fills a core address without going through a dialog. The name is passed as converted bytes and
// the text is assigned over the string the address already holds, so an address in the label and
// one in the settings list are filled the same way. If the text cannot be converted, the address
// keeps its former text.
void setAddress(ReturnAddress& address, const QString& name, const TukAttributedString& text)
{
    // The converted bytes need a named variable: data() points into the array, and a temporary
    // would be gone before setReturnAddress reads it.
    QByteArray bytes = TukComFunc::getLPTSTRFromNSString(name);
    char* data = bytes.data();
    address.setReturnAddress(data);
    if (const auto core = AttributedTukString::copyTUKString(text))
        *address.getReturnAddressTextRef() = *core;
}

// Undoes the name conversion of setAddress, so a test compares the same kind of string that it put
// in.
QString nameOf(ReturnAddress& address)
{
    return TukComFunc::getNSStringFromLPTSTR(address.getReturnAddress());
}

// Returns the characters alone; a test that cares about faces or sizes reads attributesAt itself.
// A text that cannot be converted reads as empty, so a comparison with the expected characters
// fails instead of following a null result.
QString textOf(ReturnAddress& address)
{
    const auto text = AttributedTukString::stringWithTukString(*address.getReturnAddressTextRef());
    return text ? text->string() : QString();
}

// Fixture that ties the dialogs to three things shared by the whole process: the settings
// singleton, the controller used by property dialogs and the responder for alerts. SetUp takes
// them over and TearDown gives them back, so one test's addresses or recorded alerts do not reach
// the next.
class AddressDialogTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        settings = AppSettingManager::GetInstance();
        ASSERT_NE(settings, nullptr);
        // A copy by value, since the tests clear and refill the singleton's own list through the
        // pointer it hands out. TearDown puts this copy back.
        savedList = *settings->getReturnAddressRef();
        controller.setUndoStack(&stack);
        setPropertyDialogController(&controller);
        // Stands in for the user at every alert: it notes the text key and answers 1 at once, so a
        // test can go on without a click and check later which alerts came up. It captures this,
        // which ties it to the life of the fixture.
        TukUIAlert::setResponder([this](const TukAlertRequest& r) {
            alerts << r.textKey;
            return 1;
        });
    }

    // The responder captures this fixture and the registered controller is one of its members, so
    // both registrations are cleared before the object is destroyed. Left in place, they would
    // point to freed memory in the next test.
    void TearDown() override
    {
        TukUIAlert::setResponder({});
        setPropertyDialogController(nullptr);
        *settings->getReturnAddressRef() = savedList;
        CanvasTest::TearDown();
    }

    // Replaces the whole settings list, so a loop can call it at the start of each case and begin
    // from the same entries whatever the case before committed. An empty argument gives the state
    // in which no address is stored.
    void store(const QList<Stored>& list)
    {
        std::vector<ReturnAddress>& stored = *settings->getReturnAddressRef();
        stored.clear();
        for (const Stored& s : list) {
            ReturnAddress address;
            setAddress(address, s.name, styled(s.text, "DejaVuSans", 12));
            stored.push_back(address);
        }
    }

    // Keeps the order of the list, so comparing with an expected QStringList checks the position
    // of each address as well as its presence.
    QStringList storedNames() const
    {
        QStringList names;
        for (ReturnAddress& a : *settings->getReturnAddressRef())
            names << nameOf(a);
        return names;
    }

    // Puts an address object on the canvas and fills its own record only; the settings list is not
    // touched. A test can therefore give an object the name of a stored address together with a
    // different text. The x argument keeps two objects apart where their positions are compared.
    LabelObject* addressObject(const QString& name, const TukAttributedString& text, float x = 20)
    {
        LabelObject* object = addObject(OBJECTTYPE_ADDRESS, x, 20, 120, 60);
        setAddress(*property(object)->getReturnAddressRef(), name, text);
        return object;
    }

    // The cast is unchecked, so this may only be given objects made with OBJECTTYPE_ADDRESS.
    static AddressProperty* property(LabelObject* object) { return static_cast<AddressProperty*>(object->getProperty()); }
    // The property dialogs are given objects by these ID bytes rather than by pointer.
    static QByteArray idOf(LabelObject* object) { return objectIDToData(object->getObjectID()); }

    // Runs a dialog; act works on its window inside the modal loop; a window still open afterwards is
    // cancelled, so a failing step never blocks.
    template <class Dialog, class Show>
    bool run(Dialog& dialog, const std::function<void(QDialog*)>& act, Show show)
    {
        // Must be queued before show(), which blocks: the timer fires once the dialog's modal loop
        // handles events, and the captured references are still alive then because this function
        // has not returned. If act already closed the window, the visibility check leaves it
        // alone; otherwise the cancel click is what lets show() return.
        QTimer::singleShot(0, [&] {
            QDialog* window = dialog.window();
            act(window);
            if (window->isVisible())
                window->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        });
        return show();
    }

    // Rebuilds the views first, because the tests add their objects straight to the label
    // beforehand. The result is that of show(): true after an accepted OK, false after a cancel,
    // including the cancel that run() does itself.
    bool runProperty(AddressPropertyDLG& dialog, const QList<QByteArray>& ids, const std::function<void(QDialog*)>& act)
    {
        controller.rebuildRootGroupView();
        return run(dialog, act, [&] { return dialog.show(0, ids); });
    }

    // Finds a control by its object name. A function that returns a value cannot use the ASSERT
    // macros, so a control that is not there is reported by name through EXPECT and comes back as
    // null.
    template <class W> static W* child(QDialog* window, const char* name)
    {
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // QPushButton::click() does nothing on a disabled button, so clicking a disabled OK leaves the
    // dialog open rather than committing.
    static void click(QDialog* w, const char* name) { child<QPushButton>(w, name)->click(); }

    // Setting the index from code does not send activated, which Qt keeps for a choice made by the
    // user. It is sent by hand here so that the slots tied to a user's choice run as well.
    static void choose(QComboBox* popup, int index)
    {
        popup->setCurrentIndex(index);
        emit popup->activated(index);
    }

    // New, the name typed over the suggested one, Return, then the text.
    static void typeNewAddress(QDialog* w, const QString& name, const QString& text)
    {
        // The order of the steps matters: with no address stored the text view is disabled until a
        // name exists, so the name is finished with Return before the text is typed. Selecting all
        // first makes the typed name replace the suggested one instead of being added to it.
        click(w, "newButton");
        auto* names = child<TukAddressComboBox>(w, "addressComboBox");
        names->editor()->selectAll();
        QTest::keyClicks(names->editor(), name);
        QTest::keyClick(names->editor(), Qt::Key_Return);
        QTest::keyClicks(child<TukMultiFontTextView>(w, "addressTextView"), text);
    }

    // Points to the singleton, which the fixture does not own.
    AppSettingManager* settings = nullptr;
    std::vector<ReturnAddress> savedList;
    TUKLabelViewController controller;
    // The keys of the alerts in the order they came up. Tests that loop over cases or open a
    // second dialog clear it themselves in between.
    QStringList alerts;
};

// Each row edits the list in its own way and then presses OK. A refused OK raises the alert and
// leaves the window open, run() then cancels it, so show() returns false and the list is as it
// was. Names that differ only in case count as different.
TEST_F(AddressDialogTest, NamesAreUniqueInTheirCaseWhenCommitted)
{
    const struct {
        const char* why;
        std::function<void(QDialog*)> steps;
        bool closes;
        // The names expected in the settings afterwards, in order. A new entry goes to the end.
        QStringList stored;
    } cases[] = {
        {"a new name equal to a stored one", [](QDialog* w) { typeNewAddress(w, QStringLiteral("Home"), QStringLiteral("x")); },
            false, {QStringLiteral("Home"), QStringLiteral("Work")}},
        {"the same name in another case", [](QDialog* w) { typeNewAddress(w, QStringLiteral("home"), QStringLiteral("x")); },
            true, {QStringLiteral("Home"), QStringLiteral("Work"), QStringLiteral("home")}},
        {"renaming an entry to its own name",
            [](QDialog* w) {
                // Index 1 is Work. Return is pressed with the name unchanged, which shows that an
                // entry is not compared with itself when clashes are looked for.
                choose(child<QComboBox>(w, "addressComboBox"), 1);
                click(w, "editNameButton");
                QTest::keyClick(child<TukAddressComboBox>(w, "addressComboBox")->editor(), Qt::Key_Return);
            },
            true, {QStringLiteral("Home"), QStringLiteral("Work")}},
        {"renaming an entry to another's name",
            [](QDialog* w) {
                choose(child<QComboBox>(w, "addressComboBox"), 1);
                click(w, "editNameButton");
                auto* names = child<TukAddressComboBox>(w, "addressComboBox");
                names->editor()->selectAll();
                // No Return follows, so the clash has to be found with the typed name still in the
                // editor when OK is clicked.
                QTest::keyClicks(names->editor(), QStringLiteral("Home"));
            },
            false, {QStringLiteral("Home"), QStringLiteral("Work")}},
    };
    for (const auto& c : cases) {
        store({{QStringLiteral("Home"), QStringLiteral("Ann\nMain St")}, {QStringLiteral("Work"), QStringLiteral("Ann\nOffice")}});
        alerts.clear();
        // The object is made outside the label, as the create path does, and no view is passed to
        // show(). Nothing else owns it, so each round deletes it at the end.
        LabelObject* object = LabelObjectCreator::objectCreate({0, 0}, {100, 50}, nullptr, nullptr, OBJECTTYPE_ADDRESS);
        ASSERT_NE(object, nullptr);
        ChangeAddressDLG dialog;
        bool stayedOpen = false;
        const bool ok = run(
            dialog,
            [&](QDialog* w) {
                c.steps(w);
                click(w, "okButton");
                // Read here and not after run(), because run() cancels a window that is still open
                // and the answer would then be the same in every case.
                stayedOpen = w->isVisible();
            },
            [&] { return dialog.show(1, object, nullptr); });
        EXPECT_EQ(ok, c.closes) << c.why;
        EXPECT_EQ(stayedOpen, !c.closes) << c.why;
        EXPECT_EQ(alerts.contains(QStringLiteral("MESS_ERR_RETURNADDRESS_SAME")), !c.closes) << c.why;
        EXPECT_EQ(storedNames(), c.stored) << c.why;
        // Only the row that adds "home" both closes and ends with three names, so this picks that
        // row. The committed entry must have reached the object too, with its name and its text.
        if (c.closes && c.stored.size() == 3) {
            EXPECT_EQ(nameOf(*property(object)->getReturnAddressRef()), QStringLiteral("home")) << c.why;
            EXPECT_EQ(textOf(*property(object)->getReturnAddressRef()), QStringLiteral("x")) << c.why;
        }
        LabelObjectCreator::objectDelete(object);
    }
}

// The same deletion is done twice, once followed by OK and once not. In the second round the
// window is still open when the steps end, so run() cancels it and the stored list must be
// complete.
TEST_F(AddressDialogTest, DeletingWorksOnTheCopyUntilOk)
{
    const QList<Stored> three = {{QStringLiteral("Home"), QStringLiteral("Ann\nMain St")},
        {QStringLiteral("Work"), QStringLiteral("Ann\nOffice")}, {QStringLiteral("Club"), QStringLiteral("Ann\nClub")}};
    for (const bool pressOk : {true, false}) {
        // The second round starts from an empty label and the full list; otherwise it would meet
        // the object of the first round and a list from which Work is already gone.
        rootObject->removeAllLabelObject();
        store(three);
        LabelObject* object = addressObject(QStringLiteral("Home"), styled(QStringLiteral("Ann\nMain St"), "DejaVuSans", 12));
        AddressPropertyDLG dialog;
        runProperty(dialog, {idOf(object)}, [&](QDialog* w) {
            auto* names = child<QComboBox>(w, "addressComboBox");
            EXPECT_EQ(names->currentIndex(), -1) << "the object's text is its own: no name is shown chosen";
            // Index 1 is Work. Deleting it takes the count from three to two, and the choice moves
            // to index 0, Home, rather than on to Club.
            choose(names, 1);
            click(w, "deleteButton");
            EXPECT_EQ(names->count(), 2);
            EXPECT_EQ(names->currentText(), QStringLiteral("Home")) << "the entry before the deleted one";
            if (pressOk)
                click(w, "okButton");
        });
        const QStringList expected = pressOk ? QStringList{QStringLiteral("Home"), QStringLiteral("Club")}
                                             : QStringList{QStringLiteral("Home"), QStringLiteral("Work"), QStringLiteral("Club")};
        EXPECT_EQ(storedNames(), expected) << (pressOk ? "OK commits the deletion" : "Cancel leaves every address");
    }
}

// Covers the ends of the list: the first entry has none before it, so the choice falls on the
// entry that takes its place, and after the last deletion there is nothing left to choose.
TEST_F(AddressDialogTest, DeletingChoosesTheNeighbourAndDefaultBringsTheListBack)
{
    store({{QStringLiteral("Home"), QStringLiteral("Ann\nMain St")}, {QStringLiteral("Work"), QStringLiteral("Ann\nOffice")},
        {QStringLiteral("Club"), QStringLiteral("Ann\nClub")}});
    LabelObject* object = addressObject(QStringLiteral("Home"), styled(QStringLiteral("Ann\nMain St"), "DejaVuSans", 12));
    AddressPropertyDLG dialog;
    runProperty(dialog, {idOf(object)}, [&](QDialog* w) {
        auto* names = child<QComboBox>(w, "addressComboBox");
        auto* entry = child<TukMultiFontTextView>(w, "addressTextView");
        // From Home, Work, Club the three deletions run like this: Home goes and Work is chosen,
        // Work goes and Club is chosen, Club goes and the popup is empty.
        choose(names, 0);
        click(w, "deleteButton");
        EXPECT_EQ(names->currentText(), QStringLiteral("Work")) << "the first deleted: the new first";
        EXPECT_EQ(entry->toPlainText(), QStringLiteral("Ann\nOffice"));
        click(w, "deleteButton");
        click(w, "deleteButton");
        EXPECT_EQ(names->count(), 0);
        EXPECT_TRUE(names->currentText().isEmpty()) << "the only one deleted: no name";
        EXPECT_FALSE(entry->isEnabled());
        EXPECT_FALSE(child<QPushButton>(w, "okButton")->isEnabled()) << "no text, no OK";

        // The deletions changed only the dialog's copy, so the settings still hold three addresses
        // and Default can read them back.
        click(w, "defaultButton");
        EXPECT_EQ(names->count(), 3) << "Default shows the stored list again";
        choose(names, 2);
        EXPECT_EQ(entry->toPlainText(), QStringLiteral("Ann\nClub")) << "a chosen name loads its own text";
    });
    // The steps press no OK, so run() cancels the dialog and the deletions are dropped.
    EXPECT_EQ(storedNames().size(), 3) << "cancelled";
}

// The limits apply while the user types: the checks come right after the keys, with no Return and
// no change of focus in between.
TEST_F(AddressDialogTest, NamesAndSizesAreKeptWithinTheirLimitsAsTyped)
{
    store({{QStringLiteral("Home"), QStringLiteral("Ann")}});
    LabelObject* object = addressObject(QStringLiteral("Home"), styled(QStringLiteral("Ann"), "DejaVuSans", 12));
    AddressPropertyDLG dialog;
    runProperty(dialog, {idOf(object)}, [&](QDialog* w) {
        auto* names = child<TukAddressComboBox>(w, "addressComboBox");
        click(w, "newButton");
        names->editor()->selectAll();
        // Exactly 32 characters fill the name to its limit. The extra one is typed in a separate
        // call, so a refusal can be told from a name cut short later.
        QTest::keyClicks(names->editor(), QString(32, u'n'));
        QTest::keyClicks(names->editor(), QStringLiteral("x"));
        EXPECT_EQ(names->currentText(), QString(32, u'n')) << "a 33rd character is refused";
        EXPECT_EQ(names->editor()->cursorPosition(), 32) << "the caret stays where it was";

        // Selecting all makes room for the paste, as the editor still holds a name at its full
        // length.
        names->editor()->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("two\nwords"));
        QTest::keySequence(names->editor(), QKeySequence::Paste);
        EXPECT_EQ(names->currentText(), QStringLiteral("two")) << "a pasted line break and what follows are cut";

        auto* size = child<TukComboBox>(w, "sizeComboBox");
        const struct {
            const char* typed;
            const char* shown;
        } sizes[] = {{"0", "1"}, {"200", "144"}, {"36", "36"}};
        // Sizes are kept between 1 and 144: 0 is raised to 1, 200 is lowered to 144 as its last
        // digit arrives, and 36 stays as typed.
        for (const auto& s : sizes) {
            size->editor()->selectAll();
            QTest::keyClicks(size->editor(), QString::fromLatin1(s.typed));
            EXPECT_EQ(size->currentText(), QString::fromLatin1(s.shown)) << s.typed;
        }
    });
}

// Starts the create dialog on an empty list, where it must ask for a name first, and then shows
// that the property dialog stays silent on the same empty list.
TEST_F(AddressDialogTest, TheCreateDialogWarnsOnceWhenNoAddressIsStored)
{
    store({});
    LabelObject* object = LabelObjectCreator::objectCreate({0, 0}, {100, 50}, nullptr, nullptr, OBJECTTYPE_ADDRESS);
    ASSERT_NE(object, nullptr);
    ChangeAddressDLG dialog;
    const bool ok = run(
        dialog,
        [&](QDialog* w) {
            // The alert is already recorded when the first step runs, so it comes from opening the
            // dialog and not from anything done in it.
            EXPECT_EQ(alerts, QStringList{QStringLiteral("MESS_RETURNADDRESS_NONE")});
            auto* entry = child<TukMultiFontTextView>(w, "addressTextView");
            EXPECT_FALSE(entry->isEnabled()) << "nothing to type into before a name exists";
            EXPECT_FALSE(child<QPushButton>(w, "okButton")->isEnabled());
            typeNewAddress(w, QStringLiteral("Office"), QStringLiteral("Bo"));
            EXPECT_TRUE(entry->isEnabled());
            EXPECT_TRUE(child<QPushButton>(w, "okButton")->isEnabled());
            click(w, "okButton");
        },
        [&] { return dialog.show(1, object, nullptr); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(alerts.size(), 1) << "warned once";
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("Office")});
    EXPECT_EQ(nameOf(*property(object)->getReturnAddressRef()), QStringLiteral("Office")) << "the new name goes to the object";
    EXPECT_EQ(property(object)->getPlacementV(), FONTPLACE_V_TOP);
    LabelObjectCreator::objectDelete(object);

    // The property dialog does not warn.
    alerts.clear();
    // An object without a name but with a text of its own, opened while the list is empty again.
    // The steps do nothing, so run() cancels and any alert could only come from opening the
    // dialog.
    LabelObject* placed = addressObject(QString(), styled(QStringLiteral("Ann"), "DejaVuSans", 12));
    store({});
    AddressPropertyDLG properties;
    runProperty(properties, {idOf(placed)}, [](QDialog*) {});
    EXPECT_TRUE(alerts.isEmpty());
}

// Two visits to the same object. The first presses OK with nothing changed and must leave the
// object and the stored Home alone, though their texts differ; the second chooses Work and must
// replace the name and the text together.
TEST_F(AddressDialogTest, AnUntouchedOkKeepsTheObjectsNameAndAChosenNameReplacesIt)
{
    store({{QStringLiteral("Home"), QStringLiteral("Ann\nMain St")}, {QStringLiteral("Work"), QStringLiteral("Ann\nOffice")}});
    // The object's text differs from the stored one of its name (made elsewhere, or the list changed since).
    LabelObject* object = addressObject(QStringLiteral("Home"), styled(QStringLiteral("Ann\nOld St"), "DejaVuSerif", 14));
    controller.rebuildRootGroupView();
    {
        // The block ends the life of the first dialog before the road opens the next one.
        AddressPropertyDLG dialog;
        ASSERT_TRUE(runProperty(dialog, {idOf(object)}, [](QDialog* w) { click(w, "okButton"); }));
    }
    EXPECT_EQ(nameOf(*property(object)->getReturnAddressRef()), QStringLiteral("Home"));
    EXPECT_EQ(textOf(*property(object)->getReturnAddressRef()), QStringLiteral("Ann\nOld St"));
    EXPECT_EQ(textOf(settings->getReturnAddressRef()->at(0)), QStringLiteral("Ann\nMain St"))
        << "the object's text did not overwrite the stored address of its name";

    // Drops whatever the first OK may have left on the stack, so the count checked below belongs
    // to the second OK alone.
    stack.clear();
    // The road opens the dialog of the kind; Work is chosen.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QStringLiteral("propertyDialog")) {
                auto* dialogWindow = static_cast<QDialog*>(w);
                choose(child<QComboBox>(dialogWindow, "addressComboBox"), 1);
                click(dialogWindow, "okButton");
            }
    });
    ASSERT_TRUE(PropertyDialogRoad::showObjectProperty({idOf(object)}));
    EXPECT_EQ(nameOf(*property(object)->getReturnAddressRef()), QStringLiteral("Work"));
    EXPECT_EQ(textOf(*property(object)->getReturnAddressRef()), QStringLiteral("Ann\nOffice"));
    EXPECT_EQ(stack.count(), 1) << "one OK, one undo step";
    // Name and text were written in one step, so a single undo must bring back both.
    manager_->undo();
    EXPECT_EQ(nameOf(*property(object)->getReturnAddressRef()), QStringLiteral("Home"));
    EXPECT_EQ(textOf(*property(object)->getReturnAddressRef()), QStringLiteral("Ann\nOld St"));
}

// With two objects chosen, the dialog may apply only the attribute the user changed and must keep
// every other one for each character of each object. The starting texts therefore differ in face,
// style and size.
TEST_F(AddressDialogTest, SeveralObjectsTakeOnlyWhatChangedCharacterByCharacter)
{
    store({{QStringLiteral("Home"), QStringLiteral("Ann")}});
    TukAttributedString first = styled(QStringLiteral("Ab"), "DejaVuSans-Bold", 12);
    // The range {1, 1} covers only "b", so "A" stays bold and "b" becomes regular. A change
    // applied to the text as a whole would lose this difference.
    AttributedFont::applyFontFullName(first, QStringLiteral("DejaVuSans"), {1, 1});
    TukAttributedString second = styled(QStringLiteral("Cd"), "DejaVuSerif-Italic", 14);
    const struct {
        const char* why;
        std::function<void(QDialog*)> change;
        // The face expected for each of the two characters, in the order of the text.
        const char* firstFaces[2];
        const char* secondFaces[2];
        // The size expected in both texts, or 0 when the row does not touch the size and each text
        // must keep its own.
        float size;
    } cases[] = {
        {"only the size changed",
            [](QDialog* w) {
                auto* size = child<TukComboBox>(w, "sizeComboBox");
                size->editor()->selectAll();
                QTest::keyClicks(size->editor(), QStringLiteral("20"));
                QTest::keyClick(size->editor(), Qt::Key_Return);
            },
            {"DejaVuSans-Bold", "DejaVuSans"}, {"DejaVuSerif-Italic", "DejaVuSerif-Italic"}, 20},
        {"only the font changed",
            [](QDialog* w) {
                auto* fonts = child<QComboBox>(w, "fontPopup");
                // The popup offers families, not single faces, so the style of each character has
                // to survive: bold becomes DejaVuSerif-Bold, regular becomes DejaVuSerif, and the
                // second text, already in that family, stays italic.
                choose(fonts, fonts->findData(QStringLiteral("DejaVu Serif")));
            },
            {"DejaVuSerif-Bold", "DejaVuSerif"}, {"DejaVuSerif-Italic", "DejaVuSerif-Italic"}, 0},
    };
    for (const auto& c : cases) {
        rootObject->removeAllLabelObject();
        LabelObject* a = addressObject(QStringLiteral("Home"), first, 20);
        LabelObject* b = addressObject(QStringLiteral("Work"), second, 200);
        // The views complete a missing font name when they are made: compare with what they left.
        controller.rebuildRootGroupView();
        // Takes a copy of the characters, as the dialog may write to the property before the
        // comparison. A null name becomes an empty array, and the check further down maps null to
        // an empty string in the same way.
        const QByteArray fontA = property(a)->getFontName() ? QByteArray(property(a)->getFontName()) : QByteArray();
        AddressPropertyDLG dialog;
        ASSERT_TRUE(runProperty(dialog, {idOf(a), idOf(b)}, [&](QDialog* w) {
            EXPECT_EQ(child<QComboBox>(w, "fontPopup")->currentIndex(), -1) << c.why << ": two fonts, none shown";
            EXPECT_FALSE(child<QComboBox>(w, "addressComboBox")->isEnabled()) << c.why;
            EXPECT_FALSE(child<TukMultiFontTextView>(w, "addressTextView")->isEnabled()) << c.why;
            // Names and the stored list belong to a single address, so everything that edits them
            // is off while OK stays available for the shared attributes.
            for (const char* button : {"newButton", "editNameButton", "deleteButton", "defaultButton"})
                EXPECT_FALSE(child<QPushButton>(w, button)->isEnabled()) << c.why << ": " << button;
            EXPECT_TRUE(child<QPushButton>(w, "okButton")->isEnabled()) << c.why;
            c.change(w);
            click(w, "okButton");
        })) << c.why;
        // Converted again from the core records after OK, so the checks see what was written and
        // not what the page displayed.
        const auto textA = AttributedTukString::stringWithTukString(*property(a)->getReturnAddressRef()->getReturnAddressTextRef());
        const auto textB = AttributedTukString::stringWithTukString(*property(b)->getReturnAddressRef()->getReturnAddressTextRef());
        ASSERT_TRUE(textA && textB) << c.why;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(textA->attributesAt(i).fontFullName, QString::fromLatin1(c.firstFaces[i])) << c.why << " " << i;
            EXPECT_EQ(textB->attributesAt(i).fontFullName, QString::fromLatin1(c.secondFaces[i])) << c.why << " " << i;
        }
        // In the size row both values are 20. In the font row the 0 selects the starting sizes, 12
        // for the first text and 14 for the second, which shows that neither size spread to the
        // other object.
        const float sizeA = c.size != 0 ? c.size : 12;
        const float sizeB = c.size != 0 ? c.size : 14;
        EXPECT_EQ(textA->attributesAt(0).fontSize, sizeA) << c.why;
        EXPECT_EQ(textB->attributesAt(1).fontSize, sizeB) << c.why;
        EXPECT_EQ(nameOf(*property(a)->getReturnAddressRef()), QStringLiteral("Home")) << c.why << ": names stay";
        EXPECT_EQ(nameOf(*property(b)->getReturnAddressRef()), QStringLiteral("Work")) << c.why;
        if (c.size != 0) {
            EXPECT_EQ(QByteArray(property(a)->getFontName() ? property(a)->getFontName() : ""), fontA)
                << c.why << ": the object's font name is not changed";
            // The object's own size field follows the change to 20 even though its font name does
            // not.
            EXPECT_EQ(property(a)->getFontSize(), 20) << c.why;
        }
        // The objects started at 20 and 200. Had the dialog written the first one's position to
        // both, this one would have moved to 20.
        EXPECT_FLOAT_EQ(property(b)->getPositionX(1.0f), 200.0f) << c.why << ": no position for two objects";
    }
}

// Commits one address through the create dialog and is killed before anything else can write the list: the child
// of the test below, which reads the file it left. It exists only in that child (VARNETTA_ADDRESS_KILL_CHILD set),
// so no other run lists it, runs it or counts it as disabled.
class AddressKilledAfterCommit : public AddressDialogTest {
public:
    // Written as a class with its own TestBody instead of TEST_F, because TEST_F would register it
    // in every run. The fixture's SetUp still runs before it, so the dialog has its settings,
    // controller and responder.
    void TestBody() override
    {
        store({});
        LabelObject* object =
            LabelObjectCreator::objectCreate({0, 0}, {100, 50}, nullptr, nullptr, OBJECTTYPE_ADDRESS);
        ChangeAddressDLG dialog;
        run(
            dialog,
            [&](QDialog* w) {
                typeNewAddress(w, QStringLiteral("Survivor"), QStringLiteral("Kept"));
                click(w, "okButton");
            },
            [&] { return dialog.show(1, object, nullptr); });
        // SIGKILL cannot be caught, so no TearDown, destructor or exit handler runs after this
        // line. An address found on disk later must have been written by the OK click.
        std::raise(SIGKILL);
    }
};

// Initialised before main, which is early enough, as GoogleTest needs tests registered before
// RUN_ALL_TESTS. With the variable unset, the && stops at its left side and nothing is registered.
// The factory returns the fixture type, which RegisterTest uses to identify the suite's fixture
// class.
const bool addressKilledChildRegistered = std::getenv("VARNETTA_ADDRESS_KILL_CHILD") != nullptr
    && ::testing::RegisterTest("AddressFileChild", "CommitsAnAddressAndIsKilled", nullptr, nullptr, __FILE__,
           __LINE__, []() -> AddressDialogTest* { return new AddressKilledAfterCommit; }) != nullptr;

// Starts this same test program again with a filter that selects only the killed case, then reads
// the file that process left. It takes the list apart by hand instead of asking the settings
// singleton, whose list in this process was not written by the child.
TEST(AddressFile, ACommittedAddressIsInItsFileBeforeTheProgramQuits)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    const QString temp = apptest::freshFolder("address-kill");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Gives the child a temporary folder of its own, so its settings folder can be found below
    // without meeting that of another run.
    env.insert(QStringLiteral("TMPDIR"), temp);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VARNETTA_ADDRESS_KILL_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // With the variable already set, this process would have registered the killed case for
    // itself, so the test stops before starting a child.
    ASSERT_FALSE(addressKilledChildRegistered) << "the child's case is the child's alone";
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=AddressFileChild.CommitsAnAddressAndIsKilled")});
    ASSERT_TRUE(child.waitForFinished(60000));
    // On Unix QProcess reports death by a signal as CrashExit. A normal exit would mean that the
    // child never reached its raise() call, for example because the filter matched nothing.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "killed, so nothing was saved at quit";

    const QStringList homes = QDir(temp).entryList({QStringLiteral("varnetta-shell-*")}, QDir::Dirs);
    // Exactly one folder must match, or it would be unclear which one the child used. The child's
    // error output serves as the failure message, being the best hint as to why it made none.
    ASSERT_EQ(homes.size(), 1) << QString::fromUtf8(child.readAllStandardError()).toStdString();
    QFile file(temp + "/" + homes.first() + "/data/Varnetta/.Varnetta/" + QString::fromLatin1(SettingsFile::kReturnAddress));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    // The reader works on the memory of this array, so the array has to stay alive and unchanged
    // until the address is read.
    QByteArray bytes = file.readAll();
    Serializer reader(bytes.data(), static_cast<unsigned long>(bytes.size()), 0);
    // Four unsigned ints of 4 bytes each make up the 16 bytes. They are read only to move the
    // reader on to the count that follows.
    for (int word = 0; word < 4; ++word) { // the 16-byte file header
        unsigned int skipped = 0;
        ASSERT_EQ(reader.read(skipped), TUK_OK);
    }
    unsigned int count = 0;
    ASSERT_EQ(reader.read(count), TUK_OK);
    // The child began with an empty list and committed one address, so any other count means that
    // the file does not hold just that commit.
    ASSERT_EQ(count, 1u);
    // The caller owns the object that deserialize returns, and the unique_ptr frees it on an early
    // return from an ASSERT as well.
    std::unique_ptr<ReturnAddress> address(ReturnAddress::deserialize(reader));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(nameOf(*address), QStringLiteral("Survivor"));
    EXPECT_EQ(textOf(*address), QStringLiteral("Kept"));
    // Reached only when no ASSERT above has failed; after such a failure the child's folder
    // remains and can be looked at.
    QDir(temp).removeRecursively();
}

TEST_F(AddressDialogTest, Screenshots)
{
    const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
    const QString folder = QString::fromLocal8Bit(dir);
    store({{QStringLiteral("Home"), QStringLiteral("Ann Example\n12 Main Street\nSpringfield 4021")},
        {QStringLiteral("Work"), QStringLiteral("Ann Example\nExample Ltd\n1 Market Square")}});
    TukAttributedString text = styled(QStringLiteral("Ann Example\n12 Main Street\nSpringfield 4021"), "DejaVuSans", 12);
    // The range {0, 11} is exactly the first line, "Ann Example", so the picture shows a text with
    // two faces and two sizes.
    AttributedFont::applyFontFullName(text, QStringLiteral("DejaVuSerif-Bold"), {0, 11});
    AttributedFont::applyFontSize(text, 16, {0, 11});
    LabelObject* object = addressObject(QStringLiteral("Home"), text);
    {
        AddressPropertyDLG dialog;
        runProperty(dialog, {idOf(object)}, [&](QDialog* w) {
            auto* tabs = w->findChild<QTabWidget*>();
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                // The window is fitted again after each change of tab, so that every picture is
                // taken at the size that tab asks for.
                w->adjustSize();
                EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/return-address-property-tab%1.png").arg(i + 1)));
            }
        });
    }
    {
        LabelObject* fresh = LabelObjectCreator::objectCreate({0, 0}, {100, 50}, nullptr, nullptr, OBJECTTYPE_ADDRESS);
        ChangeAddressDLG dialog;
        run(
            dialog,
            [&](QDialog* w) {
                choose(child<QComboBox>(w, "addressComboBox"), 1);
                w->adjustSize();
                EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/return-address-change.png")));
                // Nothing presses OK after this, so run() cancels the dialog and the new name
                // appears in the picture only.
                typeNewAddress(w, QStringLiteral("Holiday"), QStringLiteral("Ann Example"));
                w->adjustSize();
                EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/return-address-new.png")));
            },
            [&] { return dialog.show(1, fresh, nullptr); });
        LabelObjectCreator::objectDelete(fresh);
    }
}

// Looks for captions that were left as lookup keys, by gathering the visible strings of the whole
// dialog and asking the bundle about each.
TEST_F(AddressDialogTest, EveryCaptionIsATextNotAKey)
{
    store({{QStringLiteral("Home"), QStringLiteral("Ann")}});
    LabelObject* object = addressObject(QStringLiteral("Home"), styled(QStringLiteral("Ann"), "DejaVuSans", 12));
    const TukBundle& bundle = TukBundle::mainBundle();
    AddressPropertyDLG dialog;
    runProperty(dialog, {idOf(object)}, [&](QDialog* w) {
        QStringList shown{w->windowTitle()};
        // findChildren searches all levels, so labels and buttons on tabs that are not in front
        // are included.
        for (auto* label : w->findChildren<QLabel*>())
            shown << label->text();
        for (auto* button : w->findChildren<QAbstractButton*>())
            shown << button->text();
        for (auto* popup : w->findChildren<QComboBox*>())
            for (int i = 0; i < popup->count(); ++i)
                shown << popup->itemText(i);
        for (const QString& text : shown)
            EXPECT_FALSE(bundle.hasKey(text) && bundle.localizedString(text) != text) << text.toStdString();
    });
}

} // namespace
