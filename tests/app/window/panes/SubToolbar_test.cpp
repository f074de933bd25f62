// The format toolbar in the shown main window over the real core and canvas: enabling by the selection's kind,
// mirroring the selection and the caret, the size entry's limits, the pull-downs and their buttons, one undo step
// per command, and the zoom box.
#include "app/shell/RealCoreFixture.h"
#include "app/shell/FakeLabelViewController.h"

#include "app/base/TukBundle.h"
#include "app/base/TukFontManager.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/controls/TukComboBox.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/TukTextViewController.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/panes/SubToolbar.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TextProperty.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <cstdlib>

namespace {

// The ID's raw bytes as an owned array, the key by which the label controller finds an object's
// view.
QByteArray idOf(const LabelObject* object)
{
    const tagTUKObjectID id = object->getObjectID();
    return QByteArray(reinterpret_cast<const char*>(&id), sizeof id);
}

// Builds a text with a fixed font and size over its whole length, so tests know what the boxes
// must show. Later calls with a range can override parts of it.
TukAttributedString sans(const QString& text, double size)
{
    TukAttributedString s(text);
    AttributedFont::applyFontFullName(s, QStringLiteral("DejaVuSans"));
    AttributedFont::applyFontSize(s, size);
    return s;
}

// A choice from a box's list, as the list reports it; then the event ends.
void choose(QComboBox* box, const QString& text)
{
    // A text that is not in the list gives index -1, which clears the choice instead of failing
    // here.
    box->setCurrentIndex(box->findText(text));
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by hand;
    // without it the toolbar would not see a command.
    emit box->activated(box->currentIndex());
    QCoreApplication::processEvents();
}

// Return confirms what was typed. The events are then processed so that work left for the end of
// the key event is done before the caller checks.
void pressReturn(QLineEdit* editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Fixture with the main window shown and an empty label. Tests add objects with add(), make them
// the selection with select(), work the toolbar, and then compare three things: the notifications
// in posted, the properties in the core, and the state of the controls.
class SubToolbarTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        // Leaves when the base setup failed, as ui and app could not be relied on below.
        if (HasFatalFailure())
            return;
        // The window comes first: the toolbar and the label controller are fetched from it and
        // checked for null right after.
        ui->showMainUI();
        bar = ui->subToolbar();
        controller = app->mLabelViewController();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(controller, nullptr);
        root = LabelManager::GetInstance()->getLabelRef()->getRootLabelObjectRef();
        // Drops the new label's own text, so a selection holds just what a test has added.
        root->removeAllLabelObject();
        for (const char* name : {kObjextFontAttributesNotification, kObjectZoomNotification})
            TukNotificationCenter::defaultCenter().addObserver(&listener, QString::fromLatin1(name),
                [this](const TukNotification& note) {
                    // Each entry becomes one "key=value" string, so a size of 24 is recorded as
                    // "fontSize=24" and a switch as "fontBold=true". Comparing the whole list thus
                    // also catches a command that is sent twice.
                    for (auto it = note.userInfo.begin(); it != note.userInfo.end(); ++it)
                        posted << it.key() + "=" + it.value().toString();
                });
    }

    void TearDown() override
    {
        // The handlers hold this fixture's address, so they are taken out before anything is torn
        // down.
        TukNotificationCenter::defaultCenter().removeObserver(&listener);
        // TearDown also runs after a failed or skipped SetUp, when there may be no main UI to
        // close.
        if (ui != nullptr)
            ui->terminateMainUI();
        RealCoreTest::TearDown();
    }

    // Puts one object of the given kind in the label and returns it as a borrowed pointer, good
    // until the object is removed. The text is used for the text kind alone. The view does not
    // exist until select() rebuilds the canvas.
    LabelObject* add(int kind, const TukAttributedString* text = nullptr, float x = 10)
    {
        int shape = 2;
        // The box runs from x to x + 80, so objects added at 10, 100 and 200 lie side by side
        // without touching. The shape number is passed for an illustration only; other kinds get
        // null.
        LabelObject* object = LabelObjectCreator::objectCreate({x, 10}, {x + 80, 40}, nullptr,
            kind == OBJECTTYPE_ILLUST ? &shape : nullptr, static_cast<OBJECTTYPE>(kind));
        EXPECT_NE(object, nullptr);
        if (text != nullptr && kind == OBJECTTYPE_TEXT) {
            // The converted string is a temporary owned here; the next line assigns its value to
            // the object's own string.
            std::unique_ptr<TUKString> core = AttributedTukString::copyTUKString(*text);
            *static_cast<TextLabelObject*>(object)->getAttributeTextRef() = *core;
        }
        root->addLabelObject(object, 1);
        // Gives up the creator's reference; the label's reference keeps the returned object alive.
        object->Release();
        return object;
    }

    // Builds the canvas again and selects the objects, as a click on the canvas reports it.
    void select(std::initializer_list<LabelObject*> objects)
    {
        // Objects were added to the core behind the canvas's back, so their views have to be built
        // before they can be looked up. It also drops the earlier selection, so only the objects
        // passed in end up selected.
        controller->rebuildRootGroupView();
        for (LabelObject* object : objects)
            controller->objectViewAtUUID(idOf(object))->setViewSelected(true);
        // Steps from the preparation are forgotten, so a test counts its own commands only.
        ui->undoStack()->clear();
        // Tells the toolbar to read the new selection. The posted list is emptied after this, so
        // nothing sent while selecting is taken for a command.
        TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectViewDidSelectedNotification));
        posted.clear();
    }

    // The cast is not checked, so pass text objects only. Barcodes have a property type of their
    // own and are cast where they are used.
    TextProperty* textProperty(LabelObject* object) const
    {
        return static_cast<TextLabelObject*>(object)->getProperty();
    }

    // The typing part of the size box; keys are sent here to go through the same path as a user's
    // typing.
    QLineEdit* sizeEditor() const { return bar->fontSizeComboBox()->lineEdit(); }

    SubToolbar* bar = nullptr;
    TUKLabelViewController* controller = nullptr;
    RootLabelObject* root = nullptr;
    // Stands for the fixture as observer, so one removeObserver call takes out both handlers.
    QObject listener;
    // What was sent since the last clear, oldest first.
    QStringList posted;
};

TEST_F(SubToolbarTest, ControlsAreEnabledByTheKindOfTheSelection)
{
    LabelObject* text = add(OBJECTTYPE_TEXT);
    LabelObject* barcode = add(OBJECTTYPE_BARCODE, nullptr, 100);
    LabelObject* shape = add(OBJECTTYPE_ILLUST, nullptr, 200);
    // font, size, bold, italic, deco, underline, cancel line, reversal, horizontal, vertical
    struct Case {
        // The arrays behind these lists live as long as cases does, because they are bound in its
        // own initializer. A list assigned later from a temporary would be left dangling.
        std::initializer_list<LabelObject*> selection;
        // One flag per group of controls: font covers font, size, bold and italic; deco covers
        // decoration, both lines and reversal; the last two cover the placement buttons by
        // direction.
        bool font, deco, horizontal, vertical;
        const char* why;
    } const cases[] = {
        {{}, false, false, false, false, "nothing selected"},
        {{text}, true, true, true, true, "a text takes every format"},
        {{barcode}, true, false, true, false, "a barcode has no decoration and no vertical placement"},
        {{text, barcode}, false, false, false, false, "two kinds"},
        {{shape}, false, false, false, false, "a shape shows no text"},
    };
    // The cases share one toolbar, so each also tests the change from the case before. Going from
    // the text to the barcode has to switch the decoration and the vertical buttons off again.
    for (const Case& c : cases) {
        select(c.selection);
        for (QWidget* w : std::initializer_list<QWidget*>{bar->fontComboBox(), bar->fontSizeComboBox(),
                 bar->buttonBold(), bar->buttonItalic()})
            EXPECT_EQ(w->isEnabled(), c.font) << c.why << ": " << w->objectName().toStdString();
        for (QWidget* w : std::initializer_list<QWidget*>{bar->buttonDecoChar(), bar->buttonDecoCharButton(),
                 bar->buttonUnderLine(), bar->buttonUnderLineButton(), bar->buttonCancelLine(),
                 bar->buttonCancelLineButton(), bar->buttonReversal()})
            EXPECT_EQ(w->isEnabled(), c.deco) << c.why << ": " << w->objectName().toStdString();
        for (QWidget* w : std::initializer_list<QWidget*>{bar->positionLeft(), bar->positionCenterH(), bar->positionRight()})
            EXPECT_EQ(w->isEnabled(), c.horizontal) << c.why << ": " << w->objectName().toStdString();
        for (QToolButton* b : {bar->positionTop(), bar->positionCenterV(), bar->positionBottom()}) {
            EXPECT_EQ(b->isEnabled(), c.vertical) << c.why << ": " << b->objectName().toStdString();
            // A text in the case before may have left a vertical button on, so disabling alone is
            // not enough: the button must also lose its check.
            if (!c.vertical) {
                EXPECT_FALSE(b->isChecked()) << c.why << ": a disabled control is off";
            }
        }
        EXPECT_TRUE(bar->zoomComboBox()->isEnabled()) << c.why << ": the zoom box is always enabled";
    }
}

TEST_F(SubToolbarTest, TheSizeBoxKeepsToOneTo144)
{
    select({add(OBJECTTYPE_BARCODE)});
    struct Case {
        const char* typed;
        const char* shown;
        const char* why;
    } const cases[] = {
        {"200", "144", "above the largest size"},
        {"0", "1", "below the smallest size"},
        {"72", "72", "a size in range stays"},
    };
    for (const Case& c : cases) {
        sizeEditor()->clear();
        // The digits arrive one by one and the limits act during typing: "200" already shows 144
        // before Return is pressed.
        QTest::keyClicks(sizeEditor(), QString::fromLatin1(c.typed));
        EXPECT_EQ(bar->fontSizeComboBox()->currentText(), QString::fromLatin1(c.shown)) << c.why;
        EXPECT_TRUE(posted.isEmpty()) << c.why << posted.join(",").toStdString();
    }
    EXPECT_TRUE(posted.isEmpty()) << "typing alone sends nothing";

    // Return on an empty box sends nothing and shows the last size again.
    bar->setMFontSize(18);
    sizeEditor()->clear();
    // The empty box falls back to 18, the size set just above, and not to the last typed 72.
    pressReturn(sizeEditor());
    EXPECT_EQ(bar->fontSizeComboBox()->currentText(), QStringLiteral("18"));
    EXPECT_TRUE(posted.isEmpty()) << posted.join(", ").toStdString();

    // A listed size typed and confirmed with Return is sent once.
    sizeEditor()->clear();
    QTest::keyClicks(sizeEditor(), QStringLiteral("24"));
    pressReturn(sizeEditor());
    // An editable combo box can report Return on a listed text as a choice from the list as well,
    // so this makes sure that the two reports do not become two commands.
    EXPECT_EQ(posted, QStringList{"fontSize=24"});
}

TEST_F(SubToolbarTest, PullDownsAndTheirButtonsSendTheirKinds)
{
    const TukAttributedString label = sans(QStringLiteral("Label"), 12);
    LabelObject* text = add(OBJECTTYPE_TEXT, &label);
    select({text});

    // The double underline from the pull-down: the button shows it and the key is sent with YES.
    bar->underLineItem(2)->trigger();
    EXPECT_EQ(posted, QStringList{"fontDobleUnderLine=true"});
    EXPECT_TRUE(bar->buttonUnderLineButton()->isChecked());
    EXPECT_TRUE(bar->underLineItem(2)->isChecked());
    EXPECT_FALSE(bar->underLineItem(1)->isChecked());
    EXPECT_EQ(bar->buttonUnderLineButton()->toolTip(), TukLocalizedString("TOOLTIP_UNDERLINE_DOUBLE"));
    // The toolbar remembers the kind chosen last, apart from the checked state of the button.
    EXPECT_EQ(bar->selectLine(), 2);
    EXPECT_EQ(textProperty(text)->getUnderline(), 2);

    // The single underline, then the button off: the double key goes with NO and removes any underline.
    bar->underLineItem(1)->trigger();
    EXPECT_EQ(textProperty(text)->getUnderline(), 1);
    // The single underline has sent its own key; it is dropped so that the next check sees the
    // button's click alone.
    posted.clear();
    bar->buttonUnderLineButton()->click();
    // Switching off sends the double key even though a single underline was set. The 0 read from
    // the core below shows that NO clears the underline whatever its kind.
    EXPECT_EQ(posted, QStringList{"fontDobleUnderLine=false"});
    EXPECT_EQ(textProperty(text)->getUnderline(), 0);
    EXPECT_FALSE(bar->underLineItem(1)->isChecked());

    // The decoration button before any kind was chosen applies shadow and checks its item.
    posted.clear();
    bar->buttonDecoCharButton()->click();
    EXPECT_EQ(posted, QStringList{"fontDecoCharShadow=true"});
    EXPECT_TRUE(bar->decoCharItem(1)->isChecked());
    // Item 1, the shadow, is stored in the core as 1; item numbers and stored kinds agree here as
    // they do for the underline.
    EXPECT_EQ(textProperty(text)->getCharDeco(), 1);
    // Off removes whatever decoration there is.
    bar->decoCharItem(3)->trigger();
    EXPECT_EQ(textProperty(text)->getCharDeco(), 3);
    posted.clear();
    bar->buttonDecoCharButton()->click();
    // The same rule as for the underline: kind 3 was active, yet the shadow key goes out with NO
    // and the core ends at 0.
    EXPECT_EQ(posted, QStringList{"fontDecoCharShadow=false"});
    EXPECT_EQ(textProperty(text)->getCharDeco(), 0);
}

TEST_F(SubToolbarTest, EachCommandIsOneUndoStep)
{
    const TukAttributedString label = sans(QStringLiteral("Label"), 12);
    LabelObject* text = add(OBJECTTYPE_TEXT, &label);
    select({text});
    QUndoStack* stack = ui->undoStack();
    // Joins the eight format values into one string, so a change in any of them shows up in a
    // single comparison. The property is fetched again at each call, so it is read as it stands
    // after an undo or redo.
    auto read = [&] {
        TextProperty* p = textProperty(text);
        return QString("%1 %2 %3 %4 %5 %6 %7 %8")
            .arg(p->getFontSize())
            .arg(p->getFontStyle())
            .arg(p->getCharDeco())
            .arg(p->getUnderline())
            .arg(p->getCancelLine())
            .arg(p->getReversed())
            .arg(p->getPlacementH())
            .arg(p->getPlacementV());
    };
    // The actions hold references to locals of this test and are run by the loop below only. Their
    // order matters, since each starts from the format the one before has left: size 48 follows 30
    // and is a real change.
    struct Case {
        const char* what;
        std::function<void()> act;
    } const cases[] = {
        {"bold", [&] { bar->buttonBold()->click(); }},
        {"italic", [&] { bar->buttonItalic()->click(); }},
        {"size", [&] {
             sizeEditor()->clear();
             QTest::keyClicks(sizeEditor(), QStringLiteral("30"));
             pressReturn(sizeEditor());
         }},
        {"size from the list", [&] { choose(bar->fontSizeComboBox(), QStringLiteral("48")); }},
        {"hollow", [&] { bar->decoCharItem(2)->trigger(); }},
        {"cancel line", [&] { bar->cancelLineItem(1)->trigger(); }},
        {"reversal", [&] { bar->buttonReversal()->click(); }},
        {"right", [&] { bar->positionRight()->click(); }},
        {"bottom", [&] { bar->positionBottom()->click(); }},
    };
    for (const Case& c : cases) {
        const QString before = read();
        const int steps = stack->count();
        c.act();
        // Exactly one more step: none would mean the command cannot be undone, two that a user
        // would have to undo twice.
        EXPECT_EQ(stack->count(), steps + 1) << c.what;
        EXPECT_NE(read(), before) << c.what << ": changed";
        stack->undo();
        EXPECT_EQ(read(), before) << c.what << ": one undo restores it";
        // Keeps the change for the next case and also keeps the count right. QUndoStack throws
        // away undone steps on a push, so without the redo the next command would replace this
        // step and the count would not grow.
        stack->redo();
    }
    EXPECT_EQ(textProperty(text)->getReversed(), 1) << "reversal went through the view's command";

    // The font box: a listed family goes to the canvas as its PostScript name; a text that names none sends nothing.
    const std::optional<TukFont> serif = TukFontManager::fontWithName(QStringLiteral("DejaVu Serif"), 12);
    // The test needs this font to be installed; the names checked below are taken from it.
    ASSERT_TRUE(serif.has_value());
    const int steps = stack->count();
    bar->fontComboBox()->setEditText(QStringLiteral("No Such Family"));
    pressReturn(bar->fontComboBox()->lineEdit());
    // The unknown family leaves the stack as it was; steps was read after the loop, so the
    // commands above do not count.
    EXPECT_EQ(stack->count(), steps);
    choose(bar->fontComboBox(), serif->family);
    EXPECT_EQ(stack->count(), steps + 1);
    // The two names differ in use: the box lists and shows the family, while the toolbar keeps and
    // sends the PostScript name.
    EXPECT_EQ(bar->mFontName(), serif->postScriptName);
    EXPECT_EQ(bar->fontComboBox()->currentText(), serif->family) << "the box mirrors the changed text";
}

TEST_F(SubToolbarTest, TheSelectionIsMirrored)
{
    TukAttributedString mixed = sans(QStringLiteral("Small"), 12);
    TukAttributedString big = sans(QStringLiteral("Big"), 20);
    mixed.append(big);
    // Applied after the append, so both the 12 and the 20 point characters get the double
    // underline and the button can show one common state. The size stays mixed, which empties its
    // box.
    AttributedFont::applyFontUnderStyle(mixed, 2);
    // 102 is the centre of the horizontal placements, as the checked button below shows. The
    // vertical one is left alone and shows as top.
    AttributedFont::applyFontPlaceH(mixed, 102);
    LabelObject* text = add(OBJECTTYPE_TEXT, &mixed);
    select({text});
    EXPECT_EQ(bar->fontSizeComboBox()->currentText(), QString()) << "characters of two sizes";
    EXPECT_EQ(bar->fontComboBox()->currentText(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(bar->buttonUnderLineButton()->isChecked());
    EXPECT_TRUE(bar->underLineItem(2)->isChecked());
    EXPECT_TRUE(bar->positionCenterH()->isChecked());
    EXPECT_FALSE(bar->positionLeft()->isChecked());
    EXPECT_TRUE(bar->positionTop()->isChecked());

    // Two barcodes: the same size shows; different sizes empty the box.
    LabelObject* one = add(OBJECTTYPE_BARCODE, nullptr, 100);
    LabelObject* two = add(OBJECTTYPE_BARCODE, nullptr, 200);
    auto* p1 = static_cast<BarcodeLabelObject*>(one)->getProperty();
    auto* p2 = static_cast<BarcodeLabelObject*>(two)->getProperty();
    // Written straight to the core with no command or notification, so the toolbar learns of it
    // through the select() that follows. The same goes for the 16 below.
    p1->setFontSize(14);
    p2->setFontSize(14);
    select({one, two});
    EXPECT_EQ(bar->fontSizeComboBox()->currentText(), QStringLiteral("14"));
    p2->setFontSize(16);
    select({one, two});
    EXPECT_EQ(bar->fontSizeComboBox()->currentText(), QString());
}

// Uses a toolbar of its own and a fake controller in place of the real editor, so that the caret's
// attributes can be set one by one.
TEST_F(SubToolbarTest, TheCaretIsMirroredWhileATextIsEdited)
{
    // Declared before the toolbar that points to it, so it is destroyed after it.
    FakeLabelViewController editing;
    // Makes the toolbar take its state from the caret notification; the selected ID names a real
    // text in the label.
    editing.editing = true;
    editing.selected = {idOf(add(OBJECTTYPE_TEXT))};
    SubToolbar own;
    own.setLabelController(&editing);
    own.initControls();
    // The name, the size and then bold and italic: the bold variant is asked for so that the bold
    // button has to come on and the italic one stay off.
    const std::optional<TukFont> bold = TukFontManager::fontWithFontName(QStringLiteral("DejaVu Sans"), 18, true, false);
    ASSERT_TRUE(bold.has_value());
    // The attributes as an editor would report them. The values are picked so that they can be
    // told apart on the toolbar: decoration 2 checks item 2, underline 1 switches its button on,
    // strikethrough 0 leaves the cancel line off, 103 is right and 202 is the vertical centre.
    QVariantMap caret{
        {QString::fromLatin1(TukNoteKey::Font), QVariant::fromValue(*bold)},
        {QString::fromLatin1(TukNoteKey::TUKFontSize), 18},
        {QString::fromLatin1(TukNoteKey::TUKTextCharDeco), 2},
        {QString::fromLatin1(TukNoteKey::UnderlineStyle), 1},
        {QString::fromLatin1(TukNoteKey::StrikethroughStyle), 0},
        {QString::fromLatin1(TukNoteKey::TUKTextReverse), 1},
        {QString::fromLatin1(TukNoteKey::TUKTextPlacementH), 103},
        {QString::fromLatin1(TukNoteKey::TUKTextPlacementV), 202},
    };
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectTextSelectionNotification), caret);
    EXPECT_EQ(own.fontComboBox()->currentText(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(own.fontSizeComboBox()->currentText(), QStringLiteral("18"));
    EXPECT_TRUE(own.buttonBold()->isChecked());
    EXPECT_FALSE(own.buttonItalic()->isChecked());
    EXPECT_TRUE(own.buttonDecoCharButton()->isChecked());
    EXPECT_TRUE(own.decoCharItem(2)->isChecked());
    EXPECT_TRUE(own.buttonUnderLineButton()->isChecked());
    EXPECT_FALSE(own.buttonCancelLineButton()->isChecked());
    EXPECT_TRUE(own.buttonReversal()->isChecked());
    EXPECT_TRUE(own.positionRight()->isChecked());
    EXPECT_TRUE(own.positionCenterV()->isChecked());
    EXPECT_FALSE(own.positionLeft()->isChecked());
    EXPECT_TRUE(own.buttonReversal()->isEnabled()) << "the edited text takes every format";

    // A selection of mixed sizes, and a caret without a font.
    caret[QString::fromLatin1(TukNoteKey::TUKFontSize)] = 0;
    // Without a font the toolbar has neither a family to show nor a style to read, so the font box
    // empties and bold goes off, though both were set a moment ago.
    caret.remove(QString::fromLatin1(TukNoteKey::Font));
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectTextSelectionNotification), caret);
    // A size of 0 stands for mixed sizes and is shown as an empty box, not as 0 or as the smallest
    // size.
    EXPECT_EQ(own.fontSizeComboBox()->currentText(), QString());
    EXPECT_EQ(own.fontComboBox()->currentText(), QString());
    EXPECT_FALSE(own.buttonBold()->isChecked());

    // No attributes: the format buttons go off.
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectTextSelectionNotification));
    // These three were on after the first notification, so this shows that missing attributes
    // clear the buttons instead of leaving the old state.
    EXPECT_FALSE(own.buttonReversal()->isChecked());
    EXPECT_FALSE(own.positionRight()->isChecked());
    EXPECT_FALSE(own.buttonDecoCharButton()->isChecked());
    // Shuts the toolbar down while the fake controller it points to still exists.
    own.terminate();
}

// The real editor open on a text of three runs: "He" 12, "ll" bold 20, "o" 12.
class SubToolbarEditingTest : public SubToolbarTest {
protected:
    void SetUp() override
    {
        SubToolbarTest::SetUp();
        // Stops here after a failed setup, because add() and select() below need the label and the
        // controller.
        if (HasFatalFailure())
            return;
        TukAttributedString runs = sans(QStringLiteral("Hello"), 12);
        // A range is a start and a length, so {2, 2} covers characters 2 and 3, the "ll" of
        // "Hello".
        AttributedFont::applyFontSize(runs, 20, {2, 2});
        AttributedFont::applyFontBold(runs, true, {2, 2});
        object = add(OBJECTTYPE_TEXT, &runs);
        select({object});
        // The cast gives null if the ID has no view or the view is not a text view, and the ASSERT
        // then ends the setup.
        view = std::dynamic_pointer_cast<TUKTextObjectView>(controller->objectViewAtUUID(idOf(object)));
        ASSERT_NE(view, nullptr);
        // Opens the editor in the view; the check after it makes sure that it is really active
        // before its controller is fetched.
        view->showText();
        ASSERT_TRUE(view->isActivedText());
        editor = view->textViewController();
        // Opening the editor may have sent something; the tests start from an empty list.
        posted.clear();
    }

    void TearDown() override
    {
        // The view is deselected and let go while the canvas still exists, ahead of the base
        // TearDown that closes the main UI. It is null if the setup ended early.
        if (view != nullptr)
            view->setViewSelected(false);
        view.reset();
        SubToolbarTest::TearDown();
    }

    LabelObject* object = nullptr;
    std::shared_ptr<TUKTextObjectView> view;
    // Belongs to the view and is not deleted here; use it only while view is held.
    TukTextViewController* editor = nullptr;
};

TEST_F(SubToolbarEditingTest, TheToolbarFollowsTheCaretAndTheSelection)
{
    // A caret takes the format of the character before it: at 1 that is the "H" with 12, at 3 the
    // first "l" with 20 bold, at 5 the "o" with 12. The range {1, 3} covers "ell" and so mixes 12
    // with 20, which leaves the size empty and bold off.
    struct Case {
        TukRange range;
        QString size;
        bool bold;
        const char* why;
    } const cases[] = {
        {{1, 0}, QStringLiteral("12"), false, "after a plain character"},
        {{3, 0}, QStringLiteral("20"), true, "inside the bold run"},
        {{5, 0}, QStringLiteral("12"), false, "after the last plain character"},
        {{2, 2}, QStringLiteral("20"), true, "the bold run selected"},
        {{1, 3}, QString(), false, "a selection of mixed sizes and styles"},
    };
    for (const Case& c : cases) {
        editor->setSelectedRange(c.range);
        // Lets the toolbar catch up with the new caret before it is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->fontSizeComboBox()->currentText(), c.size) << c.why;
        EXPECT_EQ(bar->buttonBold()->isChecked(), c.bold) << c.why;
        EXPECT_TRUE(bar->buttonReversal()->isEnabled()) << "the edited text takes every format: " << c.why;
        // An empty size marks the mixed case, where the runs differ in style too, so the font box
        // is compared only for a range of one format.
        if (!c.size.isEmpty()) {
            EXPECT_EQ(bar->fontComboBox()->currentText(), QStringLiteral("DejaVu Sans")) << c.why;
        }
    }
}

TEST_F(SubToolbarEditingTest, ACommandWhileEditingChangesOnlyTheEditorsSelection)
{
    // Read before the command, to show later that the object's own format is not touched while the
    // editor is open.
    const int styleBefore = textProperty(object)->getFontStyle();
    editor->setSelectedRange({0, 1});
    editor->setSelectedRange({1, 1});
    // The button toggles, so it must be off here for the click to send bold with YES.
    ASSERT_FALSE(bar->buttonBold()->isChecked());
    bar->buttonBold()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, QStringList{"fontBold=true"});
    EXPECT_TRUE(view->isActivedText()) << "the editor stays open";
    EXPECT_EQ(editor->selectedRange(), (TukRange{1, 1})) << "and keeps its selection";
    // The selection is the "e" alone. Style 2 is bold and 0 is plain; the "H" before it and the
    // "o" at the end are checked to show that the command did not spread.
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(editor->text(), {1, 1}), 2) << "the selection turns bold";
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(editor->text(), {0, 1}), 0) << "the rest does not";
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(editor->text(), {4, 1}), 0);
    EXPECT_EQ(textProperty(object)->getFontStyle(), styleBefore) << "nor the object's own format";
    EXPECT_TRUE(bar->buttonBold()->isChecked()) << "the toolbar shows the new state";

    // The size box acts on the selection too.
    posted.clear();
    // Moves to the "o", so the size goes to a character that the bold command did not touch.
    editor->setSelectedRange({4, 1});
    choose(bar->fontSizeComboBox(), QStringLiteral("36"));
    EXPECT_EQ(posted, QStringList{"fontSize=36"});
    // The casts drop any fraction, so whole sizes are compared.
    EXPECT_EQ(static_cast<int>(AttributedTukString::getFontSizeInRange(editor->text(), {4, 1})), 36);
    EXPECT_EQ(static_cast<int>(AttributedTukString::getFontSizeInRange(editor->text(), {0, 1})), 12);
}

// Pictures of the toolbar in three states into VARNETTA_SCREENSHOT_DIR; skipped when it is not set. Run as:
//   VARNETTA_SCREENSHOT_DIR=$PWD/docs build/tests/varnetta_shell_tests --gtest_filter=SubToolbarScreenshot.*
class SubToolbarScreenshot : public SubToolbarTest {
protected:
    void SetUp() override
    {
        // Tested before the base setup, so no window is opened for a skipped run. The skip leaves
        // out the test body, and save() can count on the variable being set.
        if (std::getenv("VARNETTA_SCREENSHOT_DIR") == nullptr)
            GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
        SubToolbarTest::SetUp();
    }

    void save(const char* name)
    {
        // The toolbar must have taken in the last selection or caret move and been laid out before
        // it is grabbed.
        QCoreApplication::processEvents();
        const QString path = QString::fromLocal8Bit(std::getenv("VARNETTA_SCREENSHOT_DIR")) + "/" + name;
        // Grabs the toolbar alone, not the window around it; a folder that is missing or cannot be
        // written to makes save return false and fails the test.
        EXPECT_TRUE(bar->grab().save(path, "PNG")) << name;
    }
};

TEST_F(SubToolbarScreenshot, ThreeStates)
{
    // An empty list selects nothing, but the toolbar is still told and disables its format
    // controls.
    select({});
    save("format-toolbar-nothing-selected.png");

    LabelObject* barcode = add(OBJECTTYPE_BARCODE);
    select({barcode});
    save("format-toolbar-barcode.png");

    // Takes the barcode out so that the text is the label's only object.
    root->removeAllLabelObject();
    TukAttributedString runs = sans(QStringLiteral("Hello"), 12);
    AttributedFont::applyFontSize(runs, 20, {2, 2});
    AttributedFont::applyFontBold(runs, true, {2, 2});
    AttributedFont::applyFontUnderStyle(runs, 1, {2, 2});
    LabelObject* text = add(OBJECTTYPE_TEXT, &runs);
    select({text});
    auto view = std::dynamic_pointer_cast<TUKTextObjectView>(controller->objectViewAtUUID(idOf(text)));
    ASSERT_NE(view, nullptr);
    view->showText();
    // Puts the caret between the two "l", so the toolbar shows the run's own format: size 20, bold
    // and underlined.
    view->textViewController()->setSelectedRange({3, 0});
    save("format-toolbar-editing-bold-run.png");
    // Deselects the edited text before TearDown; this fixture has no such step of its own.
    view->setViewSelected(false);
}

TEST_F(SubToolbarTest, TheZoomBoxSendsAListedZoomAndShowsWhatIsSent)
{
    QComboBox* zoom = bar->zoomComboBox();
    choose(zoom, TukLocalizedString("MENU_ZOOM_50_TITLE"));
    EXPECT_EQ(posted, QStringList{"zoom=50"});
    // The application keeps the zoom as the text of the number, without the sign or the words of
    // the box's title.
    EXPECT_EQ(app->mZoom(), QStringLiteral("50"));

    posted.clear();
    zoom->setEditText(QStringLiteral("123"));
    pressReturn(zoom->lineEdit());
    // 123 is not in the list, so 100 is sent in its place, once, and the box changes from the
    // typed text to the title of 100.
    EXPECT_EQ(posted, QStringList{"zoom=100"}) << "a typed zoom that is not listed";
    EXPECT_EQ(zoom->currentText(), TukLocalizedString("MENU_ZOOM_100_TITLE"));

    // The View menu's zoom is mirrored.
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectZoomNotification), QVariant(),
        QVariantMap{{QStringLiteral("zoom"), QStringLiteral("Auto")}});
    // The zoom arrives here from outside the box. "Auto" is a value and not a title, so the box
    // has to translate it into the entry it lists.
    EXPECT_EQ(zoom->currentText(), TukLocalizedString("MENU_ZOOM_AUTO_TITLE"));
}

} // namespace
