// The barcode page and its two dialogs driven offscreen over the real core label: what each symbology shows,
// the mode and security ranges, the ratio menus, data carried over a change of symbology, the length check on
// OK, the merge-field limits per barcode and per label, several barcodes edited at once, and the create path
// that writes the record without an undo step.
#include "app/editors/PropertyDialogFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukDocumentState.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/base/controls/barcodeTextField.h"
#include "app/base/controls/myStepper.h"
#include "app/base/controls/sIntTextField.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/editors/BarcodePropertyDLG.h"
#include "app/editors/BarcodePropertyView.h"
#include "app/editors/EditBarcodeTextDLG.h"
#include "app/editors/FormatPropertyView.h"
#include "app/editors/PropertyDialogRoad.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/text/TUKString.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include <string>

namespace {

// Returns the placeholder of merge field n as a string of one character, which is why an inserted
// field adds exactly one to the length of the data.
QString field(int n)
{
    return QString(QChar(static_cast<char16_t>(TukComFunc::getFieldIDByIndex(n))));
}

// Placeholders for count consecutive fields, so fields(5, 2) is field 5 followed by field 6. A
// count of 0 gives an empty string.
QString fields(int from, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += field(from + i);
    return out;
}

// Adds recorded alerts and barcode helpers to the property dialog fixture. Tests put barcodes in
// the label with barcode(), open a dialog on them, act on its controls by object name and then
// read the core property back through of() and textOf().
class BarcodeDialogTest : public editortest::PropertyDialogFixture {
protected:
    void SetUp() override
    {
        PropertyDialogFixture::SetUp();
        // Notes the key and answers 1 at once, so a refused OK or field does not wait for a click.
        // Since it captures this, it has to be removed before the fixture goes.
        TukUIAlert::setResponder([this](const TukAlertRequest& r) {
            shownAlerts << r.textKey;
            return 1;
        });
    }

    // The responder goes first, so an alert raised while the base fixture is taken down cannot
    // reach it.
    void TearDown() override
    {
        TukUIAlert::setResponder({});
        PropertyDialogFixture::TearDown();
    }

    // Places a barcode and writes its type and data straight to the property, past the checks of
    // the page. The type is an int so that the case tables can hold it. The data goes in as UTF-8
    // and textOf() reads it back as UTF-8, so placeholders compare equal.
    BarcodeLabelObject* barcode(int type, const QString& data, float y = 20)
    {
        auto* object = static_cast<BarcodeLabelObject*>(addObject(OBJECTTYPE_BARCODE, 20, y, 160, 60));
        BarcodeProperty* p = object->getProperty();
        p->setBarcodeType(static_cast<BARCODETYPE>(type));
        // A named array, because setText is given a pointer into it, and a temporary would be
        // destroyed before the call.
        QByteArray bytes = data.toUtf8();
        char* text = bytes.data();
        p->setText(text);
        return object;
    }

    // A text object holding `count` merge fields, counted by the canvas as the label's.
    LabelObject* textWithFields(int count, float y)
    {
        // Placed at x 200, to the right of the barcodes. The text is "F" followed by fields 1 to
        // count, so a count of 18 adds exactly 18 placeholders to the label's total.
        LabelObject* object = addObject(OBJECTTYPE_TEXT, 200, y, 150, 30);
        QByteArray bytes = (QStringLiteral("F") + fields(1, count)).toUtf8();
        char* chars = bytes.data();
        TUKStringAttribute plain;
        static_cast<TextLabelObject*>(object)->getAttributeTextRef()->initialize(chars, &plain);
        return object;
    }

    // An unchecked cast: pass only objects made as barcodes.
    static BarcodeProperty* of(LabelObject* o) { return static_cast<BarcodeLabelObject*>(o)->getProperty(); }
    static QString textOf(LabelObject* o) { return QString::fromUtf8(of(o)->getText()); }

    static BarcodePropertyView* page(QWidget* window) { return child<BarcodePropertyView>(window, "barcodeView"); }

    // Runs the create-or-change dialog like the property dialogs: act, then OK unless it closed.
    bool runEdit(EditBarcodeTextDLG& dialog, BarcodeLabelObject* object, TUKBarcodeObjectView* view,
        const std::function<void(QDialog*)>& act)
    {
        // The label's views are rebuilt first so that they match the objects the test has just
        // added. The steps are queued before show(), which blocks, and run inside its modal loop.
        // A window left open by the steps gets OK, so a test that wants a cancel has to click the
        // button itself.
        controller.rebuildRootGroupView();
        QTimer::singleShot(0, [&] {
            act(dialog.window());
            if (dialog.window()->isVisible())
                dialog.window()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        return dialog.show(object, view);
    }

    // Types over the old content with real key events. Setting the text from code would not
    // exercise the clamping, the field limits and the updates that follow the user's typing.
    static void setField(QWidget* window, const char* name, const QString& text)
    {
        auto* f = child<QLineEdit>(window, name);
        f->setFocus();
        f->selectAll();
        typeKeys(f, text);
    }

    // Chooses by the item's data and not its position, so n is the number of the field wherever
    // the entry stands in the popup.
    static void insertField(QWidget* window, int n) { chooseByData(child<QComboBox>(window, "insertFieldPopup"), n); }

    // Keys of the alerts in the order they appeared. Tests with several cases clear it between
    // them.
    QStringList shownAlerts;
};

// What each symbology gets when chosen: data control, bar height, ratio menu, readable check, mode and
// security shown or not, and their defaults and ranges.
TEST_F(BarcodeDialogTest, EverySymbologyShowsItsControls)
{
    // One row for each symbology. Reading the QR row: multi-line data, only the fixed ratio 5, no
    // readable text, mode 0 within 0 to 3, and security 2 within 1 to 4. Rows without a mode hold
    // zeros for values and ranges alike.
    const struct {
        int code;
        bool multi;
        // The data values of the ratio menu in the order shown, so a reordered menu fails as well
        // as a wrong one.
        QList<int> ratios;
        bool readable;
        int maxChar;
        // Mode and security appear together, but security can be shown and still be disabled, as
        // for the DataBar types and MaxiCode.
        bool modeShown, securityEnabled;
        int mode, modeMin, modeMax, security, securityMin, securityMax;
    } cases[] = {
        {BARCODETYPE_CODE39, false, {2, 3, 4}, true, 75, false, false, 0, 0, 0, 0, 0, 0},
        {BARCODETYPE_ITF, false, {1, 3, 4}, true, 75, false, false, 0, 0, 0, 0, 0, 0},
        {BARCODETYPE_CODE128, false, {5}, true, 75, false, false, 0, 0, 0, 0, 0, 0},
        {BARCODETYPE_UPCA, false, {5}, true, 11, false, false, 0, 0, 0, 0, 0, 0},
        {BARCODETYPE_EAN13, false, {5}, true, 12, false, false, 0, 0, 0, 0, 0, 0},
        {BARCODETYPE_CODABAR, false, {2, 3, 4}, true, 75, false, false, 0, 0, 0, 0, 0, 0},
        {BARCODETYPE_UPCE, false, {5}, true, 7, false, false, 0, 0, 0, 0, 0, 0},
        {BARCODETYPE_EAN8, false, {5}, true, 7, false, false, 0, 0, 0, 0, 0, 0},
        {BARCODETYPE_EAN128, false, {5}, true, 75, false, false, 0, 0, 0, 0, 0, 0},
        {BARCODETYPE_DATABAR_OMNI, false, {5}, true, 13, true, false, 1, 0, 4, 0, 0, 0},
        {BARCODETYPE_DATABAR_TRUNCATED, false, {5}, true, 13, true, false, 1, 0, 4, 0, 0, 0},
        {BARCODETYPE_DATABAR_STACKED, false, {5}, false, 13, true, false, 1, 0, 4, 0, 0, 0},
        {BARCODETYPE_DATABAR_STACKED_OMNI, false, {5}, false, 13, true, false, 1, 0, 4, 0, 0, 0},
        {BARCODETYPE_DATABAR_LIMITED, false, {5}, true, 13, true, false, 1, 0, 4, 0, 0, 0},
        {BARCODETYPE_DATABAR_EXPANDED, false, {5}, true, 0, true, false, 1, 0, 4, 0, 0, 0},
        {BARCODETYPE_DATABAR_EXPANDED_STACKED, false, {5}, false, 0, true, false, 1, 0, 4, 0, 0, 0},
        {BARCODETYPE_MAXICODE, true, {5}, false, 0, true, false, 4, 2, 5, 0, 0, 0},
        {BARCODETYPE_PDF417, true, {5}, false, 0, true, true, 0, 0, 4, -1, -1, 8},
        {BARCODETYPE_DATAMATRIX, true, {5}, false, 0, true, true, 0, 0, 1, 0, 0, 24},
        {BARCODETYPE_QRCODE, true, {5}, false, 0, true, true, 0, 0, 3, 2, 1, 4},
    };
    LabelObject* object = barcode(BARCODETYPE_EAN13, QStringLiteral("123"));
    BarcodePropertyDLG dialog;
    run(dialog, {idOf(object)}, [&](QDialog* w) {
        // The table has 20 rows as well, so a symbology added to the popup without a row here
        // makes this fail.
        EXPECT_EQ(child<QComboBox>(w, "barcodePopup")->count(), 20);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "symbology " << c.code);
            // All choices are made in one dialog, so each row also shows that nothing of the
            // previous symbology's range, ratio or default is left behind.
            chooseByData(child<QComboBox>(w, "barcodePopup"), c.code);
            BarcodePropertyView* p = page(w);
            EXPECT_EQ(p->barcodeType(), c.code);
            // isVisibleTo asks whether the control would be seen inside this window, so exactly
            // one of the two data controls must be switched on for each symbology.
            EXPECT_EQ(child<QWidget>(w, "barcodeTextB")->isVisibleTo(w), c.multi);
            EXPECT_EQ(child<QWidget>(w, "barcodeTextA")->isVisibleTo(w), !c.multi);
            EXPECT_EQ(child<QWidget>(w, "barHeightPopup")->isEnabled(), !c.multi) << "2-D codes have no bar height";
            auto* ratio = child<QComboBox>(w, "barWidthRatioPopup");
            QList<int> ratios;
            for (int i = 0; i < ratio->count(); ++i)
                ratios << ratio->itemData(i).toInt();
            EXPECT_EQ(ratios, c.ratios);
            EXPECT_EQ(child<QWidget>(w, "readableTextChk")->isEnabled(), c.readable);
            EXPECT_EQ(p->getMaxChar(), c.maxChar);
            EXPECT_EQ(child<QWidget>(w, "modeEText")->isVisibleTo(w), c.modeShown);
            EXPECT_EQ(child<QWidget>(w, "securityEText")->isVisibleTo(w), c.modeShown);
            EXPECT_EQ(child<QWidget>(w, "securityEText")->isEnabled(), c.securityEnabled);
            EXPECT_EQ(p->modeValue(), c.mode);
            EXPECT_EQ(p->securityValue(), c.security);
            EXPECT_EQ(child<QLineEdit>(w, "modeEText")->text(), QString::number(c.mode));
            EXPECT_EQ(child<myStepper>(w, "modeStepper")->minValue(), c.modeMin);
            EXPECT_EQ(child<myStepper>(w, "modeStepper")->maxValue(), c.modeMax);
            EXPECT_EQ(child<myStepper>(w, "securityStepper")->minValue(), c.securityMin);
            EXPECT_EQ(child<myStepper>(w, "securityStepper")->maxValue(), c.securityMax);
        }
        // Cancelled on purpose: a window still open after the steps gets OK, and this test is
        // about the controls only.
        dialog.window()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
}

// Follows the security range through changes of mode. Mode 0 allows 0 to 24 and mode 1 allows 1 to
// 6, and each actual change of mode sets security back to the default of the new one.
TEST_F(BarcodeDialogTest, DataMatrixSecurityFollowsTheMode)
{
    LabelObject* object = barcode(BARCODETYPE_CODE128, QStringLiteral("A"));
    BarcodePropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(object)}, [&](QDialog* w) {
        chooseByData(child<QComboBox>(w, "barcodePopup"), BARCODETYPE_DATAMATRIX);
        auto* security = child<myStepper>(w, "securityStepper");
        EXPECT_EQ(security->minValue(), 0);
        EXPECT_EQ(security->maxValue(), 24);
        setField(w, "modeEText", QStringLiteral("1"));
        EXPECT_EQ(page(w)->modeValue(), 1);
        EXPECT_EQ(page(w)->securityValue(), 1) << "a new mode resets security to its default";
        EXPECT_EQ(security->minValue(), 1);
        EXPECT_EQ(security->maxValue(), 6);
        auto* securityText = child<QLineEdit>(w, "securityEText");
        // 9 lies above the mode's limit of 6, so the field itself is rewritten to 6 and not only
        // the value behind it.
        setField(w, "securityEText", QStringLiteral("9"));
        EXPECT_EQ(securityText->text(), QStringLiteral("6"));
        EXPECT_EQ(securityText->selectedText(), QStringLiteral("6")) << "a clamped value is shown selected";
        EXPECT_EQ(page(w)->securityValue(), 6);
        // The stepper goes back down within the mode's range.
        child<myStepper>(w, "securityStepper")->downButton()->click();
        EXPECT_EQ(page(w)->securityValue(), 5);
        EXPECT_EQ(securityText->text(), QStringLiteral("5"));
        // 7 is clamped to 1, which is the mode already set. As that is no change, security keeps
        // its 5 instead of returning to the default of 1.
        setField(w, "modeEText", QStringLiteral("7"));
        EXPECT_EQ(child<QLineEdit>(w, "modeEText")->text(), QStringLiteral("1")) << "mode 7 is past the range";
        EXPECT_EQ(page(w)->securityValue(), 5) << "an unchanged mode keeps the security";
    }));
    EXPECT_EQ(of(object)->getBarcodeType(), BARCODETYPE_DATAMATRIX);
    EXPECT_EQ(of(object)->getBarcodeMode(), 1);
    EXPECT_EQ(of(object)->getBarcodeSecurity(), 5);
}

// The ratios are the stored codes: 1 is 1:2, 2 is 1:2.2, 3 is 1:2.5, 4 is 1:3 and 5 is fixed. A
// code that the chosen symbology's menu lacks must be replaced, and one that it has must be kept.
TEST_F(BarcodeDialogTest, RatioMenusReplaceRatiosTheyLack)
{
    const struct {
        int storedType, storedRatio, chosen, ratio;
        const char* why;
    } cases[] = {
        {BARCODETYPE_CODE39, 1, BARCODETYPE_CODE39, 2, "Code 39 has no 1:2: 1:2.2"},
        {BARCODETYPE_ITF, 2, BARCODETYPE_ITF, 1, "I-2 of 5 has no 1:2.2: 1:2"},
        {BARCODETYPE_CODE39, 3, BARCODETYPE_CODABAR, 3, "1:2.5 is in Codabar's menu too"},
        {BARCODETYPE_CODE39, 4, BARCODETYPE_ITF, 4, "and 1:3 in I-2 of 5's"},
        {BARCODETYPE_CODE39, 3, BARCODETYPE_QRCODE, 5, "every other code has the fixed ratio"},
        {BARCODETYPE_CODE128, 3, BARCODETYPE_CODE39, 2, "a fixed ratio becomes the menu's default"},
    };
    // The barcodes of earlier rows stay in the label, but each dialog is given one ID and so edits
    // only the barcode made in its own row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        LabelObject* object = barcode(c.storedType, QStringLiteral("12"));
        of(object)->setBarWidthRatio(static_cast<BARCODERATIO>(c.storedRatio));
        BarcodePropertyDLG dialog;
        ASSERT_TRUE(run(dialog, {idOf(object)}, [&](QDialog* w) {
            // In the first two rows the chosen symbology is the stored one. In the last row the
            // stored 3 would fit Code 39, yet 2 is expected, because a Code 128 barcode stands for
            // the fixed ratio whatever is stored.
            chooseByData(child<QComboBox>(w, "barcodePopup"), c.chosen);
            EXPECT_EQ(child<QComboBox>(w, "barWidthRatioPopup")->currentData().toInt(), c.ratio);
        }));
        EXPECT_EQ(of(object)->getBarWidthRatio(), c.ratio);
    }
}

// Going from the multi-line control to the single-line one keeps the first line alone, and the
// rest is not held anywhere to return later.
TEST_F(BarcodeDialogTest, ChangingSymbologyCarriesTheData)
{
    LabelObject* object = barcode(BARCODETYPE_QRCODE, QStringLiteral("first line\nsecond line"));
    BarcodePropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(object)}, [&](QDialog* w) {
        auto* multi = child<QTextEdit>(w, "barcodeTextB");
        EXPECT_EQ(multi->toPlainText(), QStringLiteral("first line\nsecond line"));
        chooseByData(child<QComboBox>(w, "barcodePopup"), BARCODETYPE_CODE128);
        EXPECT_EQ(child<QLineEdit>(w, "barcodeTextA")->text(), QStringLiteral("first line"));
        chooseByData(child<QComboBox>(w, "barcodePopup"), BARCODETYPE_QRCODE);
        EXPECT_EQ(multi->toPlainText(), QStringLiteral("first line")) << "only what the line held comes back";
        // Ends on Code 128, so the OK that follows takes its data from the single-line control.
        chooseByData(child<QComboBox>(w, "barcodePopup"), BARCODETYPE_CODE128);
    }));
    EXPECT_EQ(of(object)->getBarcodeType(), BARCODETYPE_CODE128);
    EXPECT_EQ(textOf(object), QStringLiteral("first line"));
}

// OK measures the data in the control; too long keeps the dialog open with nothing written.
TEST_F(BarcodeDialogTest, DataLongerThanTheSymbologyAllowsIsRefused)
{
    // UPC-A takes 11 characters here. The test first offers 12, which must be refused without
    // touching the object or the undo stack, and then 11 in the same open dialog.
    LabelObject* object = barcode(BARCODETYPE_UPCA, QStringLiteral("1"));
    BarcodePropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(object)}, [&](QDialog* w) {
        setField(w, "barcodeTextA", QStringLiteral("012345678901"));
        // Clicked within the steps, so that the refusal can be observed. The helper's own OK comes
        // only after the data has been shortened.
        w->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(shownAlerts, QStringList{QStringLiteral("MESS_ERR_MAXBARCODETEXT")});
        EXPECT_EQ(textOf(object), QStringLiteral("1"));
        EXPECT_EQ(stack.count(), 0);
        setField(w, "barcodeTextA", QStringLiteral("01234567890"));
    }));
    EXPECT_EQ(textOf(object), QStringLiteral("01234567890"));
    EXPECT_EQ(stack.count(), 1);

    // The change dialog measures what the control holds too, an inserted field counting one.
    shownAlerts.clear();
    // The change dialog works on an object's view, so the views are built first. The label holds
    // just this barcode, which makes the first view the right one and the cast valid.
    build();
    auto view = std::static_pointer_cast<TUKBarcodeObjectView>(root->objectViews().constFirst());
    EditBarcodeTextDLG edit;
    ASSERT_TRUE(runEdit(edit, static_cast<BarcodeLabelObject*>(object), view.get(), [&](QDialog* w) {
        auto* line = child<QLineEdit>(w, "barcodeTextA");
        line->setFocus();
        // Moves the caret to the end without selecting, so the field is added after the 11 digits
        // instead of replacing them.
        line->end(false);
        insertField(w, 1);
        // 11 digits and one placeholder make 12, one over the limit. The control accepts them, and
        // it is OK that refuses.
        EXPECT_EQ(line->text().size(), 12);
        w->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(shownAlerts, QStringList{QStringLiteral("MESS_ERR_MAXBARCODETEXT")});
        // Ten digits and one placeholder make 11, which fits.
        setField(w, "barcodeTextA", QStringLiteral("0123456789") + field(1));
    }));
    EXPECT_EQ(textOf(object), QStringLiteral("0123456789") + field(1));
}

// At most three fields in a barcode, 22 in the label, the edited barcode's stored fields counted once.
TEST_F(BarcodeDialogTest, MergeFieldLimits)
{
    // Each row tries to insert one more field. It is accepted if the barcode then holds at most 3
    // and the label at most 22, that is, elsewhere + inBarcode + 1. With 19 and 2 the sum is 22
    // and passes; with 20 and 2 it is 23 and fails.
    const struct {
        int elsewhere;
        int inBarcode;
        bool multi;
        bool accepted;
        const char* why;
    } cases[] = {
        {0, 2, false, true, "a third field fits"},
        {0, 3, false, false, "a fourth field in one barcode is refused"},
        {18, 2, false, true, "18 elsewhere + 2 here + 1 = 21"},
        {19, 2, false, true, "19 elsewhere + 2 here + 1 = 22"},
        {20, 2, false, false, "20 elsewhere + 2 here + 1 = 23"},
        {0, 3, true, false, "the multi-line view has the same limit"},
        {21, 1, true, false, "and the label's: 21 + 1 + 1 = 23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Fields left in the label by the row before would be added to this row's total.
        rootObject->removeAllLabelObject();
        shownAlerts.clear();
        if (c.elsewhere > 0)
            textWithFields(c.elsewhere, 300);
        // The barcode's own fields start at number 5, so field 1 can be in its data only if the
        // insertion below was accepted. In the text object the same numbers may occur again: the
        // limit counts placeholders, not different fields.
        LabelObject* object = barcode(c.multi ? BARCODETYPE_QRCODE : BARCODETYPE_CODE128,
            QStringLiteral("A") + fields(5, c.inBarcode));
        BarcodePropertyDLG dialog;
        ASSERT_TRUE(run(dialog, {idOf(object)}, [&](QDialog* w) {
            // The page keeps the two counts apart. If the barcode's stored fields were part of the
            // count for elsewhere, they would be added twice and the row with 19 elsewhere would
            // be refused.
            EXPECT_EQ(page(w)->oldDBFieldLinkCount(), c.inBarcode);
            EXPECT_EQ(page(w)->fieldsElsewhere(), c.elsewhere);
            insertField(w, 1);
        }));
        // One occurrence of field 1 means accepted and none means refused. The OK itself succeeds
        // either way, since a refused field leaves the earlier data in place.
        EXPECT_EQ(textOf(object).count(field(1)), c.accepted ? 1 : 0);
        EXPECT_EQ(shownAlerts, c.accepted ? QStringList() : QStringList{QStringLiteral("MESS_ERR_MAXFIELD")});
    }
}

// Typing or pasting placeholders meets the same limits, a paste refused as a whole.
TEST_F(BarcodeDialogTest, PastedFieldsAreRefusedAsAWhole)
{
    LabelObject* object = barcode(BARCODETYPE_QRCODE, QStringLiteral("A") + fields(1, 2));
    BarcodePropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(object)}, [&](QDialog* w) {
        auto* multi = child<QTextEdit>(w, "barcodeTextB");
        multi->setFocus();
        multi->moveCursor(QTextCursor::End);
        // Two fields are present and the clipboard brings two more, which makes four. The whole
        // paste is dropped, the harmless "x" included, instead of being cut down to what would
        // fit.
        QGuiApplication::clipboard()->setText(QStringLiteral("x") + fields(3, 2));
        multi->paste();
        EXPECT_EQ(multi->toPlainText(), QStringLiteral("A") + fields(1, 2));
        EXPECT_EQ(shownAlerts, QStringList{QStringLiteral("MESS_ERR_MAXFIELD")});
        // With one field on the clipboard the total is exactly three, so both characters go in.
        QGuiApplication::clipboard()->setText(QStringLiteral("x") + field(3));
        multi->paste();
        EXPECT_EQ(multi->toPlainText(), QStringLiteral("A") + fields(1, 2) + QStringLiteral("x") + field(3));
    }));
    EXPECT_EQ(textOf(object), QStringLiteral("A") + fields(1, 2) + QStringLiteral("x") + field(3));

    // The single-line field counts the label the same way: 20 elsewhere leave room for two.
    rootObject->removeAllLabelObject();
    shownAlerts.clear();
    // 20 fields in the text and one in the barcode make 21. Typing field 2 brings the label to 22
    // and is accepted; field 3 would make 23. The barcode itself would then hold only three, so it
    // is the label's limit that refuses.
    textWithFields(20, 300);
    LabelObject* line = barcode(BARCODETYPE_CODE128, field(1));
    BarcodePropertyDLG second;
    ASSERT_TRUE(run(second, {idOf(line)}, [&](QDialog* w) {
        auto* f = child<QLineEdit>(w, "barcodeTextA");
        f->setFocus();
        f->end(false);
        typeKeys(f, field(2));
        EXPECT_TRUE(shownAlerts.isEmpty());
        typeKeys(f, field(3));
        EXPECT_EQ(shownAlerts, QStringList{QStringLiteral("MESS_ERR_MAXFIELD")});
    }));
    EXPECT_EQ(textOf(line), fields(1, 2));
}

// An inserted field is shown red in the merge-field font, in both data controls.
TEST_F(BarcodeDialogTest, InsertedFieldsShowRed)
{
    // Counts strongly red pixels in a picture of the control, since the colour is to be checked as
    // painted and not as a property. The thresholds let through slightly blended edges but not
    // greys or black.
    const auto redPixels = [](QWidget* widget) {
        const QImage image = widget->grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return red;
    };
    LabelObject* object = barcode(BARCODETYPE_CODE128, QStringLiteral("AB"));
    BarcodePropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(object)}, [&](QDialog* w) {
        auto* line = child<QLineEdit>(w, "barcodeTextA");
        // Without a field there must be no red at all, so the red counted after the insertion can
        // only come from the field.
        EXPECT_EQ(redPixels(line), 0);
        line->setFocus();
        // The caret goes between "A" and "B", so the field must land in the middle and not at the
        // end.
        line->setCursorPosition(1);
        insertField(w, 2);
        EXPECT_EQ(line->text(), QStringLiteral("A") + field(2) + QStringLiteral("B"));
        EXPECT_EQ(line->cursorPosition(), 2) << "the caret follows the field";
        EXPECT_GT(redPixels(line), 10);
        EXPECT_EQ(page(w)->addFieldName(), QStringLiteral("Field 2"));

        chooseByData(child<QComboBox>(w, "barcodePopup"), BARCODETYPE_QRCODE);
        auto* multi = child<QTextEdit>(w, "barcodeTextB");
        QTextCursor cursor(multi->document());
        // QTextCursor::charFormat describes the character before the cursor. Position 2 therefore
        // reads the field, and position 1 reads the "A" in front of it, which must have stayed
        // black.
        cursor.setPosition(2);
        EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(Qt::red));
        EXPECT_EQ(cursor.charFormat().font().family(), QStringLiteral("ZEDudu"));
        cursor.setPosition(1);
        EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(Qt::black));
    }));
    EXPECT_EQ(QString::fromUtf8(of(object)->getAddFieldName()), QStringLiteral("Field 2"));
}

// Several barcodes: the page is read-only and OK changes only rotation, font and placement.
TEST_F(BarcodeDialogTest, SeveralBarcodesKeepTheirData)
{
    // The selection mixes two symbologies, so no single type, data or length limit could be right
    // for all three.
    LabelObject* a = barcode(BARCODETYPE_CODE128, QStringLiteral("AAA"), 20);
    LabelObject* b = barcode(BARCODETYPE_CODE128, QStringLiteral("BBB"), 100);
    LabelObject* c = barcode(BARCODETYPE_QRCODE, QStringLiteral("CCC"), 180);
    // All start at 10, so that 14 is a real change for each of them.
    for (LabelObject* o : {a, b, c})
        of(o)->setFontSize(10);
    BarcodePropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(a), idOf(b), idOf(c)}, [&](QDialog* w) {
        auto* popup = child<QComboBox>(w, "barcodePopup");
        EXPECT_EQ(popup->currentIndex(), -1);
        EXPECT_FALSE(popup->isEnabled());
        EXPECT_EQ(page(w)->getMaxChar(), 0);
        // The single-line control is shown, empty and disabled, even though one of the objects is
        // a QR code.
        EXPECT_TRUE(child<QWidget>(w, "barcodeTextA")->isVisibleTo(w));
        EXPECT_FALSE(child<QWidget>(w, "barcodeTextA")->isEnabled());
        EXPECT_TRUE(child<QLineEdit>(w, "barcodeTextA")->text().isEmpty());
        EXPECT_FALSE(child<QWidget>(w, "modeEText")->isVisibleTo(w));
        EXPECT_FALSE(child<QWidget>(w, "defaultButton")->isEnabled());
        auto* sizes = child<QLineEdit>(w, "sizeEText");
        sizes->setFocus();
        sizes->selectAll();
        typeKeys(sizes, QStringLiteral("14"));
    }));
    // Expected data and types in the order of the loop below, which walks the objects with the
    // same index.
    const QString data[] = {QStringLiteral("AAA"), QStringLiteral("BBB"), QStringLiteral("CCC")};
    const int types[] = {BARCODETYPE_CODE128, BARCODETYPE_CODE128, BARCODETYPE_QRCODE};
    int i = 0;
    for (LabelObject* o : {a, b, c}) {
        EXPECT_EQ(textOf(o), data[i]);
        EXPECT_EQ(of(o)->getBarcodeType(), types[i]);
        EXPECT_EQ(of(o)->getFontSize(), 14);
        ++i;
    }
    // Three objects changed by one OK are still a single step to undo.
    EXPECT_EQ(stack.count(), 1);
}

// A symbology without readable text shows the box off, yet the stored flag stays as it was.
TEST_F(BarcodeDialogTest, StackedDataBarKeepsTheReadableFlag)
{
    // Starts with the readable flag set in a symbology that supports it, so that a flag cleared by
    // the change would be noticed.
    LabelObject* object = barcode(BARCODETYPE_CODE128, QStringLiteral("0950110153000"));
    of(object)->setReadableText(1);
    BarcodePropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(object)}, [&](QDialog* w) {
        chooseByData(child<QComboBox>(w, "barcodePopup"), BARCODETYPE_DATABAR_STACKED);
        auto* box = child<QCheckBox>(w, "readableTextChk");
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
        // The page answers with the flag it keeps and not with the state of the box, and OK writes
        // that flag. Reading the box would turn the text off for good, even after a return to a
        // symbology that has it.
        EXPECT_EQ(page(w)->readableText(), 1);
    }));
    EXPECT_EQ(of(object)->getBarcodeType(), BARCODETYPE_DATABAR_STACKED);
    EXPECT_EQ(of(object)->getReadableText(), 1);
}

// The change dialog: a new object (not in the label, no view) is written directly with no undo step; with a
// view the change is one undo step; Cancel writes nothing.
TEST_F(BarcodeDialogTest, CreateOrChangeDialog)
{
    // This one is placed in the label; the object made next stays outside it. The same dialog
    // class must therefore choose between writing through the undo stack and writing directly.
    LabelObject* placed = barcode(BARCODETYPE_CODE39, QStringLiteral("OLD"));
    BarcodeLabelObject* fresh = nullptr;
    {
        LabelObject* made = LabelObjectCreator::objectCreate({10, 10}, {110, 60}, nullptr, nullptr, OBJECTTYPE_BARCODE);
        ASSERT_NE(made, nullptr);
        fresh = static_cast<BarcodeLabelObject*>(made);
    }
    EditBarcodeTextDLG create;
    // A null view tells the dialog that the object is not on the canvas, so there is nothing that
    // an undo step could refer to.
    ASSERT_TRUE(runEdit(create, fresh, nullptr, [&](QDialog* w) {
        EXPECT_EQ(w->windowTitle(), TukLocalizedString("STR_CAP_EDITBARCODETEXT"));
        EXPECT_EQ(page(w)->barcodeType(), BARCODETYPE_CODE39) << "the default settings";
        chooseByData(child<QComboBox>(w, "barcodePopup"), BARCODETYPE_QRCODE);
        child<QTextEdit>(w, "barcodeTextB")->setPlainText(QStringLiteral("new\ndata"));
        setField(w, "modeEText", QStringLiteral("2"));
    }));
    EXPECT_EQ(of(fresh)->getBarcodeType(), BARCODETYPE_QRCODE);
    EXPECT_EQ(QString::fromUtf8(of(fresh)->getText()), QStringLiteral("new\ndata"));
    EXPECT_EQ(of(fresh)->getBarcodeMode(), 2);
    EXPECT_EQ(of(fresh)->getBarWidthRatio(), BARCODERATIO_FIXED);
    EXPECT_EQ(of(fresh)->getAddFieldName(), nullptr) << "no field chosen stores no name";
    EXPECT_EQ(stack.count(), 0);
    // The new object was not added to the label, so the test gives up its own reference here.
    fresh->Release();

    // The views are built now that only the placed barcode matters; it is the label's only object,
    // so the first view belongs to it.
    build();
    auto view = std::static_pointer_cast<TUKBarcodeObjectView>(root->objectViews().constFirst());
    EditBarcodeTextDLG cancelled;
    EXPECT_FALSE(runEdit(cancelled, static_cast<BarcodeLabelObject*>(placed), view.get(), [&](QDialog* w) {
        EXPECT_EQ(child<QLineEdit>(w, "barcodeTextA")->text(), QStringLiteral("OLD"));
        setField(w, "barcodeTextA", QStringLiteral("NEW"));
        // Cancel has to be clicked within the steps, because runEdit would otherwise press OK and
        // write "NEW".
        w->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    }));
    EXPECT_EQ(textOf(placed), QStringLiteral("OLD"));

    EditBarcodeTextDLG change;
    ASSERT_TRUE(runEdit(change, static_cast<BarcodeLabelObject*>(placed), view.get(), [&](QDialog* w) {
        setField(w, "barcodeTextA", QStringLiteral("NEW"));
        // A second attribute is changed next to the text, so that the count of one step below
        // shows both going into the same step, and the undo brings back the old text together with
        // the height of 28.
        chooseByData(child<QComboBox>(w, "barHeightPopup"), 40);
    }));
    EXPECT_EQ(textOf(placed), QStringLiteral("NEW"));
    EXPECT_EQ(of(placed)->getBarHeight(), 40);
    EXPECT_EQ(stack.count(), 1);
    stack.undo();
    EXPECT_EQ(textOf(placed), QStringLiteral("OLD"));
    EXPECT_EQ(of(placed)->getBarHeight(), 28);
}

// The main window's change request: the first object's change dialog when it is a barcode, written as one undo
// step of its own (so the label is unsaved) and the views told; other kinds open nothing.
TEST_F(BarcodeDialogTest, ChangeRequestOfTheMainWindow)
{
    // The request looks at the first ID only, so the barcode and the illustration are passed in
    // both orders.
    LabelObject* code = barcode(BARCODETYPE_CODE128, QStringLiteral("OLD"));
    LabelObject* other = addObject(OBJECTTYPE_ILLUST, 20, 200, 50, 50);
    controller.rebuildRootGroupView();
    // Starts from an empty undo history, so the single step and the unsaved state checked below
    // come from this change.
    TukDocumentState::clearUndo();
    QStringList posted;
    QObject observer;
    // Each observer copies name, because the loop variable changes with every round, while posted
    // is shared by reference so that both notifications end up in one list.
    for (const char* name : {kObjectUpdateNotification, kObjectSelectionNotification})
        TukNotificationCenter::defaultCenter().addObserver(&observer, name,
            [&posted, name](const TukNotification&) { posted << QString::fromLatin1(name); });
    // An illustration comes first, so nothing opens although a barcode follows it. The empty list
    // is refused in the same way.
    EXPECT_FALSE(PropertyDialogRoad::showCreateChangeDialog({idOf(other), idOf(code)}));
    EXPECT_FALSE(PropertyDialogRoad::showCreateChangeDialog({}));
    // Queued only after the two calls that open nothing, right before the one that does. The
    // dialog belongs to the road, so the steps reach it as the active modal window.
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QStringLiteral("editBarcodeTextDialog"));
        setField(w, "barcodeTextA", QStringLiteral("NEW"));
        w->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    EXPECT_TRUE(PropertyDialogRoad::showCreateChangeDialog({idOf(code), idOf(other)}));
    EXPECT_EQ(textOf(code), QStringLiteral("NEW"));
    EXPECT_EQ(stack.count(), 1);
    EXPECT_FALSE(stack.isClean()) << "the step marks the label unsaved";
    EXPECT_TRUE(posted.contains(QString::fromLatin1(kObjectUpdateNotification)));
    EXPECT_TRUE(posted.contains(QString::fromLatin1(kObjectSelectionNotification)));
    stack.undo();
    EXPECT_EQ(textOf(code), QStringLiteral("OLD")) << "one Undo takes the change back";
    TukDocumentState::clearUndo();
}

// Pictures of the dialog for the documentation; skipped unless VARNETTA_SCREENSHOT_DIR is set.
TEST_F(BarcodeDialogTest, DialogPictures)
{
    const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
    // Widens the window to at least 560 and keeps the suggested height, so a hint of 480 by 400
    // gives 560 by 400. The events are processed before the picture is taken, so that the new
    // layout has been applied.
    const auto save = [&](QDialog* w, const char* name) {
        w->resize(w->sizeHint().expandedTo(QSize(560, 0)));
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(QStringLiteral("%1/%2.png").arg(QString::fromLocal8Bit(dir), name), "PNG"));
    };
    LabelObject* linear = barcode(BARCODETYPE_CODE39, QStringLiteral("VARNETTA-"));
    BarcodePropertyDLG one;
    run(one, {idOf(linear)}, [&](QDialog* w) {
        auto* line = child<QLineEdit>(w, "barcodeTextA");
        // The caret is put at the end, so the field follows the text instead of being placed
        // wherever the caret stood.
        line->end(false);
        insertField(w, 3);
        save(w, "barcode-dialog-code39");
        // Pictures must leave the label as it is, so every dialog here is cancelled before the
        // helper can press OK.
        w->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    LabelObject* square = barcode(BARCODETYPE_QRCODE, QStringLiteral("Order "), 100);
    of(square)->setBarcodeSecurity(2);
    BarcodePropertyDLG two;
    run(two, {idOf(square)}, [&](QDialog* w) {
        auto* multi = child<QTextEdit>(w, "barcodeTextB");
        multi->moveCursor(QTextCursor::End);
        insertField(w, 1);
        // The caret is moved to the end again before the second line is added, so the result does
        // not depend on where the insertion left it. The data then reads as a line with field 1
        // and a line with field 2.
        multi->moveCursor(QTextCursor::End);
        multi->insertPlainText(QStringLiteral("\nShip to "));
        insertField(w, 2);
        save(w, "barcode-dialog-qrcode");
        w->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    build();
    // The Code 39 barcode was added first, so the first view is the one that belongs to it.
    auto view = std::static_pointer_cast<TUKBarcodeObjectView>(root->objectViews().constFirst());
    EditBarcodeTextDLG edit;
    runEdit(edit, static_cast<BarcodeLabelObject*>(linear), view.get(), [&](QDialog* w) {
        save(w, "barcode-dialog-change");
        w->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
}

} // namespace
