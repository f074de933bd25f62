// The format and serial-numbering pages over real core objects: styles offered per family, mixed values that an
// untouched OK leaves alone, typed sizes and numbers brought into range, the substitution text's rules, a font
// that is not installed kept as stored.
#include "app/editors/PropertyDialogFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukFontManager.h"
#include "app/base/controls/charTextField.h"
#include "app/base/controls/fontSizeTextField.h"
#include "app/base/controls/uIntTextField.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/editors/DrawTextView.h"
#include "app/editors/FormatPropertyView.h"
#include "app/editors/SerialPropertyView.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TukProperty.h"
#include "core/text/TUKString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>

#include <string>
#include <vector>

namespace {

// A host as the barcode and text dialogs use the pages: the format page writes a barcode's font and
// placement, the serial page is written for one object only.
template <class View> class PageHostDLG : public PropertyDialogBase {
public:
    PageHostDLG()
        : PropertyDialogBase(TUK_KEY("STR_CAP_ILLUST_PROPERTY"))
    {
        // Only the barcode host builds a format page. In the text host `format` stays null, so a
        // test may reach through `dialog.format` only with the barcode instantiation.
        if constexpr (std::is_same_v<View, TUKBarcodeObjectView>) {
            format = new FormatPropertyView;
            // The reduced layout is chosen before the page is added, just as the tests that use
            // the page alone call it ahead of initControls.
            format->showFontAndPlacementOnly();
            addPage(format, TUK_KEY("STR_PROPATY_SETTAB"));
        }
        serial = new SerialPropertyView;
        addPage(serial, TUK_KEY("STR_PROPATY_SETTAB"));
        addCommonPage();
        setControlString();
    }

    FormatPropertyView* format = nullptr;
    SerialPropertyView* serial = nullptr;

protected:
    // This check is what makes the unchecked static_cast in applyToView valid: a view of another
    // kind must be turned away here.
    bool acceptsView(const TUKObjectView& view) const override { return dynamic_cast<const View*>(&view) != nullptr; }
    void applyToView(TUKObjectView& view, LabelObject&) override
    {
        auto& typed = static_cast<View&>(view);
        if constexpr (std::is_same_v<View, TUKBarcodeObjectView>)
            format->applyFontTo(typed);
        // Serial values are written only when exactly one object is being edited. With two ids the
        // page has no common numbering to offer, so writing it would overwrite both objects' own
        // start, step and text.
        if (mUUIDArray.size() == 1)
            serial->applyTo(typed);
        // Unlike the serial values, placement is applied to each view however many objects are
        // selected.
        applyPlacement(view);
    }
};

class FormatSerialTest : public editortest::PropertyDialogFixture {
protected:
    // Puts a barcode on the label with the given size and face, at the same position each time,
    // since the tests care about properties and not layout.
    LabelObject* barcode(unsigned short size, const char* fullFontName = "DejaVuSans")
    {
        LabelObject* object = addObject(OBJECTTYPE_BARCODE, 20, 20, 120, 60);
        BarcodeProperty* p = static_cast<BarcodeLabelObject*>(object)->getProperty();
        p->setFontSize(size);
        // The literal goes through a local string because a writable char* is handed to the
        // setter, which a const literal cannot supply.
        std::string name = fullFontName;
        char* text = name.data();
        p->setFullFontName(text);
        // As a stored label holds it: the face's family beside the face.
        if (const auto face = TukFontManager::fontWithName(QString::fromUtf8(fullFontName), size)) {
            QByteArray family = face->family.toUtf8();
            char* familyText = family.data();
            p->setFontName(familyText);
        }
        return object;
    }

    // Each run pairs a face with the number of characters it covers, so "AB" with two runs of 1
    // gives A and B different faces.
    LabelObject* text(const char* utf8, const std::vector<std::pair<const char*, int>>& runs = {})
    {
        return textObject(utf8, runs, 100);
    }

    // This cast and the one below are unchecked: the caller must pass an object that was created
    // with the matching object type.
    static BarcodeProperty* barcodeOf(LabelObject* o) { return static_cast<BarcodeLabelObject*>(o)->getProperty(); }
    static TextProperty* textOf(LabelObject* o) { return static_cast<TextLabelObject*>(o)->getProperty(); }

    // Taking the SerialGroup base lets one helper fill both text and barcode properties. It turns
    // numbering on but leaves leading zeros alone, so a test that wants them calls setDumpZero
    // itself.
    static void setSerial(SerialGroup* p, unsigned start, unsigned inc, unsigned short digit, const char* replace)
    {
        p->setSerialization(1);
        p->setStartNumber(start);
        p->setIncrement(inc);
        p->setDigit(digit);
        std::string r = replace;
        char* text = r.data();
        p->setReplaceString(text);
    }

    static QStringList rows(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    // Makes the row current through the widget, so the page reacts as it would to a user's pick. A
    // missing row fails the test, but the ASSERT returns from this helper only and the caller
    // carries on with the old row.
    static void chooseRow(QListWidget* list, const QString& text)
    {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        list->setCurrentItem(found.first());
    }
};

TEST_F(FormatSerialTest, StylesComeFromWhatTheFamilyHas)
{
    // The style numbers are the page's own ids. The Z003 row ties 0 to regular and 1 to italic,
    // which the check on the visible row texts further down confirms.
    const struct {
        const char* family;
        QList<int> styles;
        const char* why;
    } cases[] = {
        {"DejaVu Sans", {0, 1, 2, 3}, "a family with all four faces"},
        {"Z003", {0, 1}, "an italic-only family: regular and italic, no bold"},
        {"DejaVu Math TeX Gyre", {0}, "a single face offers regular only"},
    };
    FormatPropertyView page;
    page.initControls();
    auto* list = child<QListWidget>(&page, "fontList");
    auto* styles = child<QListWidget>(&page, "styleList");
    for (const auto& c : cases) {
        const std::optional<TukFont> font = TukFontManager::fontWithName(QString::fromLatin1(c.family), 12);
        // The lookup may answer with a font of another family, so a non-empty result is not
        // enough: the family has to match before the case means anything.
        if (!font || font->family != QLatin1String(c.family))
            continue; // not installed here
        // Only the four-style case depends on the oblique face. Without it the family would
        // rightly offer fewer styles, so the case is passed over instead of failing.
        if (c.styles.size() == 4 && !TukFontManager::isValidateFontName(QStringLiteral("DejaVuSans-Oblique")))
            continue; // the oblique faces come with the extra package
        // The same expectation is checked twice: on the static lookup, and then on the page after
        // a row is chosen, which also proves that the selection refreshes the style list.
        EXPECT_EQ(FormatPropertyView::stylesOfFont(*font), c.styles) << c.why;
        chooseRow(list, QString::fromLatin1(c.family));
        EXPECT_EQ(page.mStyleArray(), c.styles) << c.why;
        EXPECT_EQ(styles->count(), c.styles.size()) << c.why;
        EXPECT_EQ(page.mFontName(), font->postScriptName) << c.why << ": choosing a family picks its face";
    }
    if (TukFontManager::fontWithName(QStringLiteral("Z003"), 12)) {
        chooseRow(list, QStringLiteral("Z003"));
        // Ids alone would not show a wrong label, so the row texts are compared too, in the order
        // of the ids: regular, then italic.
        EXPECT_EQ(rows(styles), QStringList({TukLocalizedString("LIST_STYLE_REGULER"), TukLocalizedString("LIST_STYLE_ITALIC")}));
    }
    EXPECT_FALSE(page.mFontArray().contains(QLatin1String(kFieldIDCustomFontName))) << "the merge-field font is ours";
}

TEST_F(FormatSerialTest, TwoBarcodeSizesStayMixedThroughAnUntouchedOk)
{
    // The two barcodes differ in both size and face, so each control has a mixed value to deal
    // with. The callback below only reads the controls, which makes the OK an untouched one.
    LabelObject* a = barcode(10);
    LabelObject* b = barcode(12, "DejaVuSerif");
    PageHostDLG<TUKBarcodeObjectView> dialog;
    ASSERT_TRUE(run(dialog, {idOf(a), idOf(b)}, [&](QDialog* w) {
        EXPECT_TRUE(child<QLineEdit>(w, "sizeEText")->text().isEmpty());
        // Size 0 is how the page says "no common size". It goes with the empty field, and the
        // checks after the OK show that it is never written to the barcodes.
        EXPECT_EQ(dialog.format->mFontSize(), 0);
        auto* sizes = child<QListWidget>(w, "sizeList");
        ASSERT_NE(sizes->currentItem(), nullptr);
        EXPECT_EQ(sizes->currentItem()->text(), QStringLiteral("10")) << "the list keeps the first object's row";
        EXPECT_TRUE(child<QLineEdit>(w, "fontEText")->text().isEmpty()) << "two faces";
        // A null string, not merely an empty one, stands for "no common face".
        EXPECT_TRUE(dialog.format->mFontName().isNull());
        // Barcodes show font, style, size and horizontal placement only.
        EXPECT_FALSE(child<QGroupBox>(w, "textOverGroup")->isVisibleTo(w));
        // isVisibleTo(w) asks whether the control would show if w did, so the answer depends on
        // what the page hid and not on the state of the window itself.
        for (const char* hidden : {"decoPopup", "underLinePopup", "cancelLinePopup", "placeVPopup"})
            EXPECT_FALSE(child<QWidget>(w, hidden)->isVisibleTo(w)) << hidden;
        EXPECT_FALSE(child<QWidget>(w, "reversalChk")->isVisibleTo(w));
        EXPECT_TRUE(child<QComboBox>(w, "placeHPopup")->isVisibleTo(w));
    }));
    // Both objects must come back exactly as they went in: sizes 10 and 12, and two different
    // faces. Writing the first object's values to both would fail on b.
    EXPECT_EQ(barcodeOf(a)->getFontSize(), 10);
    EXPECT_EQ(barcodeOf(b)->getFontSize(), 12);
    EXPECT_STREQ(barcodeOf(a)->getFullFontName(), "DejaVuSans");
    EXPECT_STREQ(barcodeOf(b)->getFullFontName(), "DejaVuSerif");
}

TEST_F(FormatSerialTest, TheFontAreaMovesUpWithoutTheOverflowBox)
{
    FormatPropertyView full;
    FormatPropertyView barcodeOnly;
    barcodeOnly.showFontAndPlacementOnly();
    // Both pages get the same size, so the hidden overflow box is the only thing left that can
    // explain a different position.
    for (FormatPropertyView* page : {&full, &barcodeOnly}) {
        page->initControls();
        page->resize(640, 600);
        page->show();
    }
    // The layout has to be carried out before y() is read; until the pending events have run, the
    // positions may still be the initial ones.
    QApplication::processEvents();
    EXPECT_LT(child<QWidget>(&barcodeOnly, "fontBaseView")->y(), child<QWidget>(&full, "fontBaseView")->y());
}

TEST_F(FormatSerialTest, TypedSizesAreBroughtIntoRange)
{
    // The expected row follows from keystrokes, not from the final number. Typing 200 passes
    // through 20, which selects row "20"; the third key makes 200, which is cut to 144, and as no
    // row matches that, "20" stays. Typing 13 never meets a listed size, so the starting row "10"
    // stays.
    const struct {
        const char* typed;
        const char* shown;
        int size;
        const char* row;
        const char* why;
    } cases[] = {
        {"200", "144", 144, "20", "above the largest size; the list keeps the row last matched"},
        {"0", "1", 1, "10", "below the smallest size"},
        {"13", "13", 13, "10", "a size the list lacks leaves its row"},
        {"24", "24", 24, "24", "a listed size selects its row"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty label and a new size 10 barcode, which is what makes "10"
        // the known row before typing.
        rootObject->removeAllLabelObject();
        LabelObject* a = barcode(10);
        FormatPropertyView page;
        page.initControls();
        page.setControlValues({idOf(a)});
        auto* field = child<fontSizeTextField>(&page, "sizeEText");
        // Selecting the text makes the first key replace the stored 10; otherwise the typed digits
        // would be added to it.
        field->selectAll();
        typeKeys(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.why;
        EXPECT_EQ(page.mFontSize(), c.size) << c.why;
        EXPECT_EQ(child<QListWidget>(&page, "sizeList")->currentItem()->text(), QString::fromLatin1(c.row)) << c.why;
    }
}

TEST_F(FormatSerialTest, TextFormatsMixedWithinAndAcrossTexts)
{
    // One letter in each face makes the text mixed within itself, before a second object comes
    // into play.
    LabelObject* twoFamilies = text("AB", {{"DejaVuSans", 1}, {"DejaVuSerif", 1}});
    FormatPropertyView page;
    page.initControls();
    page.setControlValues({idOf(twoFamilies)});
    EXPECT_TRUE(page.mFontName().isNull()) << "two families in one text";
    EXPECT_TRUE(child<QLineEdit>(&page, "fontEText")->text().isEmpty());
    EXPECT_TRUE(child<QListWidget>(&page, "fontList")->selectedItems().isEmpty());
    // Each attribute is judged separately: the faces differ, yet the size common to both runs is
    // still shown.
    EXPECT_EQ(page.mFontSize(), 12);

    LabelObject* sans = text("Hello", {{"DejaVuSans", 5}});
    // A text without characters has no runs to take a font from, but its object-wide settings,
    // overflow and reversal, still count in the comparison.
    LabelObject* empty = addObject(OBJECTTYPE_TEXT, 20, 200, 100, 30);
    textOf(empty)->setTextOverflow(TEXTOVERFLOW_FIT);
    textOf(sans)->setTextOverflow(TEXTOVERFLOW_FOLD);
    textOf(empty)->setReversed(1);
    FormatPropertyView pair;
    pair.initControls();
    pair.setControlValues({idOf(sans), idOf(empty)});
    EXPECT_EQ(pair.mTextOver(), FormatPropertyView::kMixed);
    // The reversal value is -1 when the objects disagree, here 1 on the empty text against the
    // untouched setting of the other, and the check box shows that as its third state.
    EXPECT_EQ(pair.mReversal(), -1);
    EXPECT_EQ(child<QCheckBox>(&pair, "reversalChk")->checkState(), Qt::PartiallyChecked);
    // Compares two yes/no answers: a styled sample must exist exactly when a common face was
    // found. The check therefore holds whichever way the page treats the font of an empty text.
    EXPECT_TRUE(pair.sampleView()->styledSample().has_value() == !pair.mFontName().isNull());
}

TEST_F(FormatSerialTest, AFontThatIsNotInstalledIsKeptUnlessTheUserPicksOne)
{
    LabelObject* a = barcode(10, "NoSuchFace-Regular");
    // As a stored label holds it: the family goes with the face (a barcode view gives a missing family the user's).
    std::string family = "NoSuchFace";
    char* familyText = family.data();
    barcodeOf(a)->setFontName(familyText);
    PageHostDLG<TUKBarcodeObjectView> dialog;
    ASSERT_TRUE(run(dialog, {idOf(a)}, [&](QDialog* w) {
        // The field shows a translated message around the face name, not the bare name. That
        // display text must not leak into the object, which the check after the OK confirms.
        EXPECT_EQ(child<QLineEdit>(w, "fontEText")->text(),
            TukLocalizedString("STR_FONT_NOTINSTALLED").arg(QStringLiteral("NoSuchFace-Regular")));
        EXPECT_TRUE(child<QListWidget>(w, "fontList")->selectedItems().isEmpty());
        EXPECT_TRUE(dialog.format->sampleView()->styledSample().has_value()) << "sampled in the fallback face";
    }));
    EXPECT_STREQ(barcodeOf(a)->getFullFontName(), "NoSuchFace-Regular");

    // A second dialog on the same barcode shows the other half of the rule: an explicit pick does
    // replace the missing face, and face and family change together, to "DejaVuSerif" and "DejaVu
    // Serif".
    PageHostDLG<TUKBarcodeObjectView> again;
    ASSERT_TRUE(run(again, {idOf(a)}, [&](QDialog* w) { chooseRow(child<QListWidget>(w, "fontList"), "DejaVu Serif"); }));
    EXPECT_STREQ(barcodeOf(a)->getFullFontName(), "DejaVuSerif");
    EXPECT_STREQ(barcodeOf(a)->getFontName(), "DejaVu Serif");
}

TEST_F(FormatSerialTest, TwoSerialTextsDisableThePageAndKeepTheirNumbering)
{
    LabelObject* a = text("No. 0");
    LabelObject* b = text("No. 0");
    // Start, increment, digits, substitution text and leading zeros all differ between the two, so
    // a value carried from one to the other would show up afterwards.
    setSerial(textOf(a), 5, 2, 3, "0");
    setSerial(textOf(b), 100, 1, 1, "#");
    textOf(b)->setDumpZero(1);
    PageHostDLG<TUKTextObjectView> dialog;
    ASSERT_TRUE(run(dialog, {idOf(a), idOf(b)}, [&](QDialog* w) {
        auto* serialize = child<QCheckBox>(w, "serializeChk");
        // Both texts are numbered, and still the box is unchecked and disabled: numbering belongs
        // to a single object, so the page offers none for a pair.
        EXPECT_FALSE(serialize->isChecked());
        EXPECT_FALSE(serialize->isEnabled());
        for (const char* name : {"substitutionEText", "numberEText", "incEText", "askStartfNoChk", "addZeroChk", "digitEText"})
            EXPECT_FALSE(child<QWidget>(w, name)->isEnabled()) << name;
        // Only b has leading zeros set, so this box shows the mixed state even while it is
        // disabled.
        EXPECT_EQ(child<QCheckBox>(w, "addZeroChk")->checkState(), Qt::PartiallyChecked);
        EXPECT_TRUE(child<QLineEdit>(w, "numberEText")->text().isEmpty());
    }));
    // The unchecked box must not be taken as "numbering off": both texts keep the values given by
    // setSerial.
    EXPECT_EQ(textOf(a)->getSerialization(), 1);
    EXPECT_EQ(textOf(a)->getStartNumber(), 5u);
    EXPECT_STREQ(textOf(a)->getReplaceString(), "0");
    EXPECT_EQ(textOf(b)->getStartNumber(), 100u);
    EXPECT_EQ(textOf(b)->getDumpZero(), 1);
    EXPECT_STREQ(textOf(b)->getReplaceString(), "#");
}

TEST_F(FormatSerialTest, SerialNumbersAreClampedAsTyped)
{
    // The limits work in two ways. A value below 1 is rewritten, so 0 becomes 1. Too many digits
    // are stopped at the key: 123456 keeps 12345, and 100 in the digits field keeps 10, without
    // jumping to the maximum.
    const struct {
        const char* field;
        const char* typed;
        const char* shown;
        const char* why;
    } cases[] = {
        {"numberEText", "0", "1", "start below 1"},
        {"numberEText", "99999", "99999", "the largest start the field takes"},
        {"numberEText", "123456", "12345", "a sixth digit is refused"},
        {"incEText", "0", "1", "increment below 1"},
        {"incEText", "99999", "99999", "the largest increment"},
        {"digitEText", "0", "1", "digits below 1"},
        {"digitEText", "99", "99", "the most digits"},
        {"digitEText", "100", "10", "a third digit is refused"},
    };
    for (const auto& c : cases) {
        SerialPropertyView page;
        page.initControls();
        // The values are set on the page first, then setControlValue brings them to the controls
        // and enableDisable opens the fields. Leading zeros are switched on because the digits
        // field is disabled without them, which would stop the digit cases at the ASSERT.
        page.setMUseSerialization(1);
        page.setMForwardZero(1);
        page.setControlValue();
        page.enableDisable();
        auto* field = child<uIntTextField>(&page, c.field);
        ASSERT_TRUE(field->isEnabled()) << c.why;
        field->selectAll();
        typeKeys(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.why;
        // Picks the getter that belongs to the field under test, with the digit count as the
        // remaining case. Wrapping the name in std::string compares its characters and not the
        // pointers.
        const unsigned stored = std::string(c.field) == "numberEText" ? page.mNumber()
            : std::string(c.field) == "incEText"                     ? page.mIncrement()
                                                                     : page.mDigit();
        EXPECT_EQ(stored, QString::fromLatin1(c.shown).toUInt()) << c.why;
    }

    SerialPropertyView page;
    page.initControls();
    page.setMUseSerialization(1);
    page.setMNumber(42);
    page.setControlValue();
    page.enableDisable();
    auto* start = child<uIntTextField>(&page, "numberEText");
    start->selectAll();
    // With the whole text selected, one Backspace empties the field. The page must treat that as
    // "nothing typed yet" and keep 42, not read it as 0 and raise it to 1.
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(start, &erase);
    EXPECT_TRUE(start->text().isEmpty());
    EXPECT_EQ(page.mNumber(), 42u) << "an emptied field keeps the previous start number";
}

TEST_F(FormatSerialTest, TheSubstitutionTextRefusesFieldCharactersAndAnEleventhCharacter)
{
    SerialPropertyView page;
    page.initControls();
    page.setMUseSerialization(1);
    page.setControlValue();
    page.enableDisable();
    auto* field = child<charTextField>(&page, "substitutionEText");
    // Twelve letters are typed and the first ten stay; K and L are refused and do not push out
    // earlier letters.
    typeKeys(field, QStringLiteral("ABCDEFGHIJKL"));
    EXPECT_EQ(field->text(), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(page.mStringReplace(), QStringLiteral("ABCDEFGHIJ"));
    // The field is full at this point. Unless it is cleared, X would be refused for length and the
    // next check would say nothing about the merge-field character.
    field->clear();
    typeKeys(field, QString(QChar(0xF0A1)) + QStringLiteral("X"));
    EXPECT_EQ(field->text(), QStringLiteral("X")) << "a merge-field character never enters";
}

TEST_F(FormatSerialTest, EnablingFollowsTheTwoCheckBoxes)
{
    SerialPropertyView page;
    page.initControls();
    auto* serialize = child<QCheckBox>(&page, "serializeChk");
    auto* zeros = child<QCheckBox>(&page, "addZeroChk");
    auto* digits = child<QWidget>(&page, "digitEText");
    EXPECT_FALSE(zeros->isEnabled());
    // click() toggles the box and emits its signals as a mouse click would, so the page's own
    // handlers do the enabling and the test need not call enableDisable.
    serialize->click();
    EXPECT_EQ(page.mUseSerialization(), 1);
    EXPECT_TRUE(child<QWidget>(&page, "numberEText")->isEnabled());
    EXPECT_FALSE(digits->isEnabled()) << "digits need leading zeros";
    zeros->click();
    EXPECT_TRUE(digits->isEnabled());
    // The zeros box is left checked on purpose, to show that switching numbering off takes
    // precedence over it.
    serialize->click();
    EXPECT_FALSE(digits->isEnabled()) << "off disables everything, whatever the zeros";
    EXPECT_FALSE(zeros->isEnabled());
}

TEST_F(FormatSerialTest, OneBarcodeTakesItsSerialAndFontAsOneUndoStep)
{
    LabelObject* a = barcode(10);
    PageHostDLG<TUKBarcodeObjectView> dialog;
    ASSERT_TRUE(run(dialog, {idOf(a)}, [&](QDialog* w) {
        // Numbering has to be switched on first, since the fields typed into below are disabled
        // until then.
        child<QCheckBox>(w, "serializeChk")->click();
        typeKeys(child<QWidget>(w, "substitutionEText"), QStringLiteral("##"));
        auto* start = child<QLineEdit>(w, "numberEText");
        start->selectAll();
        typeKeys(start, QStringLiteral("7"));
        chooseRow(child<QListWidget>(w, "sizeList"), QStringLiteral("14"));
        // The item is found by its data, not its label, so the test does not depend on the
        // language; the check on getPlacementH shows that it is the right-hand placement.
        chooseByData(child<QComboBox>(w, "placeHPopup"), 103);
    }));
    EXPECT_EQ(barcodeOf(a)->getSerialization(), 1);
    EXPECT_STREQ(barcodeOf(a)->getReplaceString(), "##");
    EXPECT_EQ(barcodeOf(a)->getStartNumber(), 7u);
    EXPECT_EQ(barcodeOf(a)->getFontSize(), 14);
    EXPECT_EQ(barcodeOf(a)->getPlacementH(), FONTPLACE_H_RIGHT);
    // Values from the serial page, the format page and the placement list all arrive in one undo
    // entry, so a single undo has to bring back both the numbering and the size.
    EXPECT_EQ(stack.count(), 1);
    manager_->undo();
    EXPECT_EQ(barcodeOf(a)->getSerialization(), 0);
    EXPECT_EQ(barcodeOf(a)->getFontSize(), 10);
}

} // namespace

namespace {

// Pictures of the pages for the documentation; skipped unless VARNETTA_SCREENSHOT_DIR is set.
TEST_F(FormatSerialTest, PagePictures)
{
    const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
    LabelObject* hello = text("Hello", {{"DejaVuSans", 5}});
    textOf(hello)->setTextOverflow(TEXTOVERFLOW_FIT);
    LabelObject* code = barcode(10);
    setSerial(barcodeOf(code), 1001, 1, 5, "#");
    barcodeOf(code)->setDumpZero(1);
    const auto save = [&](QWidget& page, const char* name) {
        // expandedTo takes the larger value in each direction, so the page is at least 560 wide
        // while its height follows its hint: a hint of 480 x 300 would give 560 x 300.
        page.resize(page.sizeHint().expandedTo(QSize(560, 0)));
        page.show();
        // Lets the pending layout and show events run before the page is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(page.grab().save(QStringLiteral("%1/%2.png").arg(QString::fromLocal8Bit(dir), name), "PNG"));
    };
    FormatPropertyView textPage;
    textPage.initControls();
    textPage.setControlValues({idOf(hello)});
    // Decoration and underline are chosen through the controls after loading, so the picture shows
    // them in use; without a dialog around the page there is no OK to write them to the text.
    chooseByData(child<QComboBox>(&textPage, "decoPopup"), 1);
    chooseByData(child<QComboBox>(&textPage, "underLinePopup"), 1);
    save(textPage, "page-format-text");
    FormatPropertyView barcodePage;
    barcodePage.showFontAndPlacementOnly();
    barcodePage.initControls();
    barcodePage.setControlValues({idOf(code)});
    save(barcodePage, "page-format-barcode");
    SerialPropertyView serialPage;
    serialPage.initControls();
    serialPage.setControlValues({idOf(code)});
    // Loading the values is followed by an explicit enableDisable so the picture shows the fields
    // as usable for a numbered barcode.
    serialPage.enableDisable();
    save(serialPage, "page-serial");
}

} // namespace
