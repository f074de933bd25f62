// The text property dialog and its postal-barcode page offscreen over real text objects: a family change that
// keeps each character's bold and italic, a style that replaces them, one undo step per OK, several texts
// keeping their numbering and postal settings, the postal page's enabling and limits, and the stored field ID.
// With VARNETTA_SCREENSHOT_DIR set it saves a picture of each tab of the text and date-and-time dialogs.
#include "app/editors/PropertyDialogFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukFontManager.h"
#include "app/base/controls/uIntTextField.h"
#include "app/editors/DateTimePropertyDLG.h"
#include "app/editors/FormatPropertyView.h"
#include "app/editors/TextPropertyDLG.h"
#include "app/editors/TextPropertyView.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TukProperty.h"
#include "core/text/TUKString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Checks the text property dialog against real text objects, where settings live in two places:
// the attribute of each character and the property of the whole object. Tests build a text from
// font runs, change widgets inside the run callback, let OK apply the changes, and then compare
// both places, in some tests also after an undo. A callback that presses cancel makes run return
// false, which the picture test relies on. Combo items are mostly picked by their data value and
// list rows by their exact text.
class TextDialogTest : public editortest::PropertyDialogFixture {
protected:
    // Each run pairs a font face with the number of characters it covers, so "AB" with two runs of
    // 1 gives A the first face and B the second.
    LabelObject* text(const char* utf8, const std::vector<std::pair<const char*, int>>& runs, float y = 20)
    {
        return textObject(utf8, runs, y);
    }

    // The cast is unchecked and holds for text objects, which is what the callers pass.
    static TextProperty* property(LabelObject* o) { return static_cast<TextLabelObject*>(o)->getProperty(); }

    static std::string faceAt(LabelObject* o, int index)
    {
        // The attribute is kept in a local, and the name is copied into the returned string before
        // that local goes away. A missing name becomes an empty string, since std::string must not
        // be built from null.
        const TUKStringAttribute a = static_cast<TextLabelObject*>(o)->getAttributeTextRef()->getAtteibute(index, nullptr);
        return a.getFullFontName() != nullptr ? a.getFullFontName() : "";
    }

    static void chooseRow(QWidget* w, const char* list, const QString& text)
    {
        // The match is exact, so a size such as 20 does not pick a longer entry that begins with
        // it. A failed assertion leaves this helper but not the calling callback, which carries
        // on.
        auto* l = child<QListWidget>(w, list);
        const QList<QListWidgetItem*> found = l->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        l->setCurrentItem(found.first());
    }

    // One italic face stands for the whole set; a machine without it skips the italic half of the
    // family test.
    static bool haveItalicFaces() { return TukFontManager::isValidateFontName(QStringLiteral("DejaVuSerif-Italic")); }
};

TEST_F(TextDialogTest, AFamilyChangeKeepsEachCharactersBoldAndItalic)
{
    // Two characters with different weights are the smallest text that shows whether a family
    // change works character by character.
    LabelObject* o = text("AB", {{"DejaVuSans-Bold", 1}, {"DejaVuSans", 1}});
    TextPropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(o)}, [&](QDialog* w) {
        // An empty style field is how the dialog shows a mixed value. As no style is chosen here,
        // each character keeps its own.
        EXPECT_TRUE(child<QLineEdit>(w, "styleEText")->text().isEmpty()) << "bold and regular: style mixed";
        chooseRow(w, "fontList", QStringLiteral("DejaVu Serif"));
    }));
    // The family changes under both characters while the weight stays: DejaVuSans-Bold becomes
    // DejaVuSerif-Bold, and DejaVuSans becomes DejaVuSerif.
    EXPECT_EQ(faceAt(o, 0), "DejaVuSerif-Bold");
    EXPECT_EQ(faceAt(o, 1), "DejaVuSerif");
    // The property holds the family name, whereas the characters hold full face names that include
    // the style.
    EXPECT_STREQ(property(o)->getFontName(), "DejaVu Serif");
    EXPECT_EQ(stack.count(), 1) << "one OK is one undo step";
    manager_->undo();
    EXPECT_EQ(faceAt(o, 0), "DejaVuSans-Bold");
    EXPECT_EQ(faceAt(o, 1), "DejaVuSans");

    if (!haveItalicFaces())
        return; // the italic faces come with the extra package
    // The undo above has put back bold and regular, so this second dialog again starts from a
    // mixed style.
    TextPropertyDLG italic;
    ASSERT_TRUE(run(italic, {idOf(o)}, [&](QDialog* w) {
        chooseRow(w, "fontList", QStringLiteral("DejaVu Serif"));
        // The style rows are localized, so the row is looked up by its translated text. Choosing
        // one makes the style uniform and ends the per-character keeping seen above.
        chooseRow(w, "styleList", TukLocalizedString("LIST_STYLE_ITALIC"));
    }));
    EXPECT_EQ(faceAt(o, 0), "DejaVuSerif-Italic") << "the chosen style replaces the bold";
    EXPECT_EQ(faceAt(o, 1), "DejaVuSerif-Italic");
    EXPECT_STREQ(property(o)->getFullFontName(), "DejaVuSerif-Italic");
}

TEST_F(TextDialogTest, EveryPageOfOneTextIsOneUndoStep)
{
    LabelObject* o = text("Hi", {{"DejaVuSans", 2}});
    TextPropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(o)}, [&](QDialog* w) {
        chooseRow(w, "sizeList", QStringLiteral("24"));
        // These numbers are item data. The checks below tie them to stored values: 3 is the frame
        // decoration, 1 the single cancel line, 102 centred horizontally and 203 the bottom.
        chooseByData(child<QComboBox>(w, "decoPopup"), 3);
        chooseByData(child<QComboBox>(w, "cancelLinePopup"), 1);
        chooseByData(child<QComboBox>(w, "placeHPopup"), 102);
        chooseByData(child<QComboBox>(w, "placeVPopup"), 203);
        child<QCheckBox>(w, "reversalChk")->click();
        child<QCheckBox>(w, "serializeChk")->click();
        // Numbering needs a text to replace that the text holds, or OK refuses.
        auto* replace = child<QLineEdit>(w, "substitutionEText");
        // Selecting everything first makes the typed H replace whatever the field held, so the
        // text to replace is exactly H, which "Hi" contains.
        replace->selectAll();
        QTest::keyClicks(replace, QStringLiteral("H"));
        auto* field = child<QComboBox>(w, "postalCodePopup");
        const int second = field->findData(QStringLiteral("FLD02"));
        field->setCurrentIndex(second);
        // setCurrentIndex does not emit activated, which QComboBox keeps for a choice by the user,
        // so the test sends it to make the page react.
        emit field->activated(second);
    }));
    // Index 1 is the last character of "Hi", so the settings must have reached beyond the first
    // one.
    const TUKStringAttribute a = static_cast<TextLabelObject*>(o)->getAttributeTextRef()->getAtteibute(1, nullptr);
    EXPECT_EQ(a.getFontSize(), 24);
    EXPECT_EQ(a.getCharDeco(), CHARDECO_FRAME);
    EXPECT_EQ(a.getCancelLine(), CANCELLINE_SINGLE);
    EXPECT_EQ(a.getPlacementH(), FONTPLACE_H_CENTER);
    EXPECT_EQ(a.getReversed(), 1);
    // Vertical placement is read from the property and horizontal placement from the character,
    // because a text has one vertical position as a whole.
    EXPECT_EQ(property(o)->getPlacementV(), FONTPLACE_V_BOTTOM);
    EXPECT_EQ(property(o)->getSerialization(), 1);
    EXPECT_STREQ(property(o)->getPostalCodeFieldID(), "FLD02");
    EXPECT_EQ(stack.count(), 1);
    manager_->undo();
    // The attribute is fetched again, since the copy taken before the undo still holds the changed
    // values.
    const TUKStringAttribute back = static_cast<TextLabelObject*>(o)->getAttributeTextRef()->getAtteibute(1, nullptr);
    EXPECT_EQ(back.getFontSize(), 12);
    EXPECT_EQ(back.getCharDeco(), CHARDECO_NONE);
    EXPECT_EQ(back.getReversed(), 0);
    EXPECT_EQ(property(o)->getSerialization(), 0);
}

TEST_F(TextDialogTest, TwoTextsKeepTheirNumberingPostalSettingsAndPlaces)
{
    LabelObject* a = text("One", {{"DejaVuSans", 3}}, 20);
    LabelObject* b = text("Two", {{"DejaVuSans", 3}}, 120);
    // The first text gets numbering and the second a postal field, so copying either object's
    // settings to the other would break one of the checks below.
    property(a)->setSerialization(1);
    property(a)->setStartNumber(7);
    std::string field = "FLD04";
    // The field ID is passed as char*, which a string literal does not convert to, so it goes
    // through the buffer of a local string.
    char* fieldText = field.data();
    property(b)->setPostalCodeFieldID(fieldText);
    property(b)->setBarcodeCountry(static_cast<BARCODECOUNTRY>(12));
    TextPropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(a), idOf(b)}, [&](QDialog* w) {
        for (const char* name : {"postalCodePopup", "countryPopup", "mailerIDEText", "serializeChk"})
            EXPECT_FALSE(child<QWidget>(w, name)->isEnabled()) << name;
        // One real change makes OK write something, so the kept values are tested during an actual
        // update of both texts.
        chooseRow(w, "sizeList", QStringLiteral("20"));
    }));
    EXPECT_EQ(property(a)->getSerialization(), 1);
    EXPECT_EQ(property(a)->getStartNumber(), 7u);
    EXPECT_STREQ(property(b)->getPostalCodeFieldID(), "FLD04");
    EXPECT_EQ(property(b)->getBarcodeCountry(), 12);
    // The texts start at y 20 and 120; a shared position would have pulled the second one up to
    // 20.
    EXPECT_FLOAT_EQ(property(b)->getPositionY(1.0f), 120.0f);
    for (LabelObject* o : {a, b}) {
        // The size has to arrive in both places, in the property and in the characters.
        EXPECT_EQ(property(o)->getFontSize(), 20);
        EXPECT_EQ(static_cast<TextLabelObject*>(o)->getAttributeTextRef()->getAtteibute(0, nullptr).getFontSize(), 20);
    }
}

TEST_F(TextDialogTest, AnEmptyTextChangesOnlyItsProperties)
{
    // No characters are added, so there are no attributes to change and the underline can go only
    // into the property.
    LabelObject* o = addObject(OBJECTTYPE_TEXT, 20, 20, 200, 40);
    TextPropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(o)}, [&](QDialog* w) {
        chooseByData(child<QComboBox>(w, "underLinePopup"), 2);
    }));
    EXPECT_EQ(property(o)->getUnderline(), UNDERLINE_DOUBLE);
    const char* chars = static_cast<TextLabelObject*>(o)->getAttributeTextRef()->getStrings();
    // Both null and an empty string count as no text; what matters is that OK put no characters
    // in.
    EXPECT_TRUE(chars == nullptr || chars[0] == '\0');
}

TEST_F(TextDialogTest, ThePostalPageEnablesTheIntelligentMailNumbersForTheirKindOnly)
{
    LabelObject* o = text("Zip", {{"DejaVuSans", 3}});
    std::string none = "NONE";
    char* noneText = none.data();
    // The ID is set to NONE explicitly, so the page starts in its no-field state, with the country
    // and barcode choices disabled.
    property(o)->setPostalCodeFieldID(noneText);
    TextPropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(o)}, [&](QDialog* w) {
        auto* field = child<QComboBox>(w, "postalCodePopup");
        EXPECT_EQ(field->currentIndex(), 0) << "no field shows the first item";
        EXPECT_FALSE(child<QWidget>(w, "countryPopup")->isEnabled());
        EXPECT_FALSE(child<QWidget>(w, "barcodePopup")->isEnabled());
        const int third = field->findData(QStringLiteral("FLD03"));
        field->setCurrentIndex(third);
        // As in the earlier test, the signal is sent by hand, and the enabled state checked next
        // depends on it.
        emit field->activated(third);
        EXPECT_TRUE(child<QWidget>(w, "countryPopup")->isEnabled());
        chooseByData(child<QComboBox>(w, "countryPopup"), 12);
        for (const char* name : {"mailerIDEText", "serialNoEText", "barcodeIDPopup", "serviceTypePopup"})
            EXPECT_TRUE(child<QWidget>(w, name)->isEnabled()) << name << ": kind 12";
        auto* mailer = child<uIntTextField>(w, "mailerIDEText");
        mailer->selectAll();
        typeKeys(mailer, QStringLiteral("1234567"));
        // Seven digits are typed and the last is refused, leaving 123456.
        EXPECT_EQ(mailer->text(), QStringLiteral("123456")) << "no seventh digit";
        // Moving from kind 12 to kind 8 must disable the same four widgets that were just enabled.
        chooseByData(child<QComboBox>(w, "countryPopup"), 8);
        for (const char* name : {"mailerIDEText", "serialNoEText", "barcodeIDPopup", "serviceTypePopup"})
            EXPECT_FALSE(child<QWidget>(w, name)->isEnabled()) << name << ": kind 8";
        EXPECT_EQ(mailer->text(), QStringLiteral("123456")) << "disabling keeps the value";
    }));
    EXPECT_STREQ(property(o)->getPostalCodeFieldID(), "FLD03") << "the field is stored by its ID";
    EXPECT_EQ(property(o)->getBarcodeCountry(), 8);
    // The mailer ID is stored although its field was disabled when OK came: disabling blocks
    // editing but does not clear or hold back the value.
    EXPECT_EQ(property(o)->getMailerID(), 123456u);
}

// Pictures of every tab for the documentation; skipped unless VARNETTA_SCREENSHOT_DIR is set.
TEST_F(TextDialogTest, TabPictures)
{
    const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
    LabelObject* t = text("Hello", {{"DejaVuSans", 5}});
    LabelObject* d = addObject(OBJECTTYPE_DATETIME, 20, 200, 120, 30);
    // The assertion sits inside a lambda, so a failure ends that dialog's pictures and the next
    // dialog is still tried. False is the expected result because the callback cancels.
    const auto shoot = [&](PropertyDialogBase& dialog, LabelObject* o, const char* name) {
        ASSERT_FALSE(run(dialog, {idOf(o)}, [&](QDialog* w) {
            auto* tabs = w->findChild<QTabWidget*>();
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                w->adjustSize();
                EXPECT_TRUE(w->grab().save(
                    QStringLiteral("%1/property-%2-tab%3.png").arg(QString::fromLocal8Bit(dir), name).arg(i + 1)));
            }
            child<QPushButton>(w, "cancelButton")->click();
        }));
    };
    TextPropertyDLG textDialog;
    shoot(textDialog, t, "text");
    DateTimePropertyDLG dateDialog;
    shoot(dateDialog, d, "datetime");
}

} // namespace
