// The entry controls driven with key events offscreen: what each one lets in, what Tab makes of its value, and
// which actions it sends.
#include "app/base/TukUIAlert.h"
#include "app/base/controls/TukComboBox.h"
#include "app/base/controls/barcodeTextField.h"
#include "app/base/controls/charTextField.h"
#include "app/base/controls/fontSizeTextField.h"
#include "app/base/controls/myStepper.h"
#include "app/base/controls/myTextField.h"
#include "app/base/controls/nonContextTextField.h"
#include "app/base/controls/positionTextField.h"
#include "app/base/controls/sIntTextField.h"
#include "app/base/controls/uIntTextField.h"
#include "app/base/controls/zoomTextField.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Drives each entry control with real key and clipboard events and compares its text, value and
// sent actions with what is expected. A fresh Host per test supplies the window and a neighbour
// field for Tab to move to. Tables of Edit rows go through run, which sets the text and caret,
// types or pastes, and checks the result. Filtering acts while text is entered, while clamping and
// formatting mostly wait for Tab, so the tests treat the two apart. Alerts are caught by a
// responder, so a refusal never opens a box.
const QChar kField1(0xF0A0);
// Both field characters lie in Unicode's private use area, so ordinary text does not contain them.
// Two different ones are used so that fields are not counted by one fixed character.
const QChar kField2(0xF0A1);

// A window with the control under test and a second field that Tab moves to.
struct Host {
    // Parent of all controls made by add, so they are deleted with the Host and the pointers
    // handed out end there.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit* next = nullptr;

    template <typename Control>
    Control* add()
    {
        // Lets add be called several times on one Host: the first call makes the layout, later
        // ones reuse it.
        auto* layout = window->layout() != nullptr ? window->layout() : new QVBoxLayout(window.get());
        auto* control = new Control(window.get());
        layout->addWidget(control);
        if (next == nullptr) {
            // Made right after the first control because Qt's default Tab order follows creation,
            // so Tab from that control lands here.
            next = new QLineEdit(window.get());
            next->setObjectName("next");
        }
        // Adding a widget that the layout already holds moves it, so the neighbour stays below
        // each newly added control.
        layout->addWidget(next);
        window->show();
        return control;
    }
};

// Where an edit happens: the caret at a position, or a selection.
struct Edit {
    // Set by program before the edit, not typed, so it may be text that typing could not produce.
    const char* before;
    int selStart;
    int selLength; // 0: caret at selStart
    QString typed; // typed key by key; a key that is refused leaves the text as it was
    QString paste; // pasted in one piece instead, when not empty
    QString after;
    const char* why;
};

// Key events that carry their text themselves, so merge-field characters and other text type alike.
void typeText(QWidget* w, const QString& text)
{
    // Goes by UTF-16 unit, so a character outside the basic plane would arrive as two separate
    // keys; the emoji rows paste for that reason.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Runs the rows on one field. Each row sets text and caret anew, so rows do not depend on each
// other, but settings such as the maximum length carry over.
void run(QLineEdit* field, const std::vector<Edit>& cases, const char* control)
{
    for (const Edit& e : cases) {
        field->setText(QString::fromUtf8(e.before));
        field->setFocus();
        if (e.selLength > 0)
            field->setSelection(e.selStart, e.selLength);
        else {
            // Clears any selection first, so that typing inserts at the caret and replaces
            // nothing.
            field->deselect();
            field->setCursorPosition(e.selStart);
        }
        // A row with paste text ignores its typed text. A paste reaches the field as one edit and
        // is taken or refused whole, while typed text is judged key by key.
        if (!e.paste.isEmpty()) {
            QGuiApplication::clipboard()->setText(e.paste);
            QTest::keySequence(field, QKeySequence::Paste);
        } else {
            typeText(field, e.typed);
        }
        EXPECT_EQ(field->text(), e.after) << control << ": " << e.why;
    }
}

class EntryControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps only the message key of each alert and answers 1, so a test can compare the list
        // of keys.
        TukUIAlert::setResponder([this](const TukAlertRequest& r) {
            alerts << r.textKey;
            return 1;
        });
    }
    void TearDown() override { TukUIAlert::setResponder({}); }

    QStringList alerts;
    Host host;
};

TEST_F(EntryControls, UnsignedFieldsTakeDigitsUpToTheirLength)
{
    auto* field = host.add<uIntTextField>();
    // With a limit of 5, "12345" with the "3" selected takes a "9", since the result "12945" still
    // has five digits. Typed "-1" loses only the minus, because each key is judged alone.
    field->setMaxChar(5);
    run(field,
        {
            {"12345", 5, 0, "6", {}, "12345", "a sixth digit is refused"},
            {"12345", 2, 1, "9", {}, "12945", "a digit over a selected digit fits"},
            {"12", 1, 0, {}, "3a4", "12", "a paste with a letter is refused whole"},
            {"12", 2, 0, {}, "345", "12345", "a paste that reaches the length fits"},
            {"12", 2, 0, {}, "3456", "12", "a paste past the length is refused"},
            {"", 0, 0, "-1", {}, "1", "no minus sign"},
        },
        "uIntTextField");
    // Starts from a full field, where a length check that also looked at deletions would get in
    // the way.
    field->setText("12345");
    field->setCursorPosition(5);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "1234") << "deleting always passes";
}

TEST_F(EntryControls, SignedFieldTakesMinusAtTheStartOnly)
{
    auto* field = host.add<sIntTextField>();
    // In the last row nine digits take the "0" as the tenth character and refuse the "1" that
    // follows.
    run(field,
        {
            {"", 0, 0, "-12", {}, "-12", "minus typed first"},
            {"5", 1, 0, "-", {}, "5", "minus after a digit"},
            {"5", 0, 0, "-", {}, "-5", "minus in front of the digits"},
            {"123456789", 9, 0, "01", {}, "1234567890", "ten characters by default"},
        },
        "sIntTextField");
    // Made after the table has run, so only the Tab below is counted.
    QSignalSpy actions(field, &TukFilterTextField::actionSent);
    field->setText("");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(field->getIntValue(), sIntTextField::kNoValue) << "Tab on an empty field marks no value";
    EXPECT_EQ(actions.count(), 1);
    // The field acts on Tab and still lets it through, so focus moves on to the neighbour.
    EXPECT_EQ(host.window->focusWidget(), host.next) << "Tab is not consumed";
}

TEST_F(EntryControls, TabClampsZoomFontSizeAndComboValues)
{
    // One text is tried on both fields: zoom keeps to 50 to 200 and font size to 1 to 144. So "25"
    // becomes 50 as a zoom and stays 25 as a size, and "250" becomes 200 and 144. Empty text
    // counts as below the minimum.
    const struct {
        const char* text;
        int zoom, fontSize;
        const char* why;
    } cases[] = {
        {"", 50, 1, "empty"},
        {"25", 50, 25, "small zoom"},
        {"49", 50, 49, "just below the zoom minimum"},
        {"0", 50, 1, "zero"},
        {"250", 200, 144, "too large"},
        {"100", 100, 100, "in range for both"},
    };
    auto* zoom = host.add<zoomTextField>();
    auto* size = host.add<fontSizeTextField>();
    for (const auto& c : cases) {
        for (TukFilterTextField* f : {static_cast<TukFilterTextField*>(zoom), static_cast<TukFilterTextField*>(size)}) {
            f->setText(c.text);
            f->setFocus();
            QTest::keyClick(f, Qt::Key_Tab);
        }
        EXPECT_EQ(zoom->text(), QString::number(c.zoom)) << "zoom: " << c.why;
        EXPECT_EQ(size->text(), QString::number(c.fontSize)) << "font size: " << c.why;
    }
    // Three digits are the most that a zoom takes.
    run(zoom, {{"100", 3, 0, "0", {}, "100", "a fourth zoom digit"}}, "zoomTextField");
    // Typing may go far past 144 here, since the range is applied only on Tab.
    run(size, {{"1000", 4, 0, "0", {}, "10000", "font sizes have no length rule"}}, "fontSizeTextField");

    auto* combo = host.add<TukComboBox>();
    // The combo box gets its range from its user, here the same 1 to 144 as the font size.
    combo->setMinValue(1);
    combo->setMaxValue(144);
    QSignalSpy actions(combo, &TukComboBox::actionSent);
    const struct {
        const char* text;
        const char* after;
    } comboCases[] = {{"", "1"}, {"999", "144"}, {"0", "1"}, {"72", "72"}};
    for (const auto& c : comboCases) {
        combo->setEditText(c.text);
        combo->editor()->setFocus();
        // The key goes to the inner editor, but the action is sent by the combo box, which the spy
        // watches.
        QTest::keyClick(combo->editor(), Qt::Key_Tab);
        EXPECT_EQ(combo->currentText(), c.after) << "combo box Tab on '" << c.text << "'";
    }
    // One for each of the four rows, including "72", which Tab leaves unchanged.
    EXPECT_EQ(actions.count(), 4) << "each Tab sends the action";
    run(combo->editor(),
        {
            {"123456789", 9, 0, "0", {}, "123456789", "a tenth digit"},
            {"12", 2, 0, "a", {}, "12", "letters"},
        },
        "TukComboBox");
}

TEST_F(EntryControls, PositionFieldKeepsOneSeparator)
{
    auto* field = host.add<positionTextField>();
    // The edit is judged by the text it would leave. In "12.5", selecting "2." and typing a
    // separator gives "1.5", which has just one. A separator needs a digit in front of it, and six
    // characters such as "123.45" are the most that fit.
    run(field,
        {
            {"12.5", 4, 0, ".", {}, "12.5", "a second separator"},
            {"125", 1, 0, ".", {}, "1.25", "a separator after the first digit"},
            {"", 0, 0, ".", {}, "", "a separator into an empty field"},
            {"125", 0, 0, ".", {}, "125", "a separator at the start"},
            {"12.5", 2, 1, ".", {}, "12.5", "replacing the separator by itself"},
            {"12.5", 1, 2, ".", {}, "1.5", "a selection that holds the separator may get one"},
            {"123.45", 6, 0, "6", {}, "123.45", "a seventh character"},
            {"12", 0, 0, "-", {}, "12", "no minus sign"},
            {"12", 2, 0, "x", {}, "12", "no letters"},
        },
        "positionTextField");

    // Surplus decimals are cut, not rounded: 3.456 gives "3.45", where plain printf rounding would
    // give "3.46". The value read back comes from the shown text, so the lost digit stays lost.
    field->setDoubleValue(3.456, "%.2f");
    EXPECT_EQ(field->text(), "3.45");
    EXPECT_DOUBLE_EQ(field->getDoubleValue(), 3.45);
    field->setText("");
    EXPECT_DOUBLE_EQ(field->getDoubleValue(), 0.0);

    QSignalSpy actions(field, &TukFilterTextField::actionSent);
    field->setText("");
    field->setFocus();
    typeText(field, "12");
    // An edit by key sets the changed flag, and the Tab below clears it again.
    EXPECT_TRUE(field->isChange());
    // The unit decides how Tab writes the value: "12" becomes "12.0" in millimetres, and "1.239"
    // becomes "1.23" in inches.
    field->setInchUnit(false);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(field->text(), "12.0") << "millimetres show one decimal";
    EXPECT_FALSE(field->isChange());
    field->setInchUnit(true);
    field->setText("1.239");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(field->text(), "1.23") << "inches truncate to two decimals";
    // One for each Tab; typing "12" sent none.
    EXPECT_EQ(actions.count(), 2);
}

TEST_F(EntryControls, TextFieldsCountUtf16UnitsAndRefuseFieldCharacters)
{
    auto* field = host.add<charTextField>();
    // Length is counted in UTF-16 units: "ab" and the emoji make 4 and fit, "abc" and the emoji
    // make 5, and the whole paste is refused rather than half the pair kept.
    field->setMaxChar(4);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8F\xB7"); // two UTF-16 units
    run(field,
        {
            {"ab", 2, 0, {}, emoji, QString("ab") + emoji, "a surrogate pair fills two units"},
            {"abc", 3, 0, {}, emoji, "abc", "one unit left is not enough for a pair"},
            {"ab", 2, 0, {}, QString("x") + kField1, "ab", "a paste with a merge-field character"},
        },
        "charTextField");
    // Zero stands for no limit, not for an empty field. The refusal of field characters does not
    // depend on it.
    field->setMaxChar(0);
    run(field,
        {
            {"", 0, 0, {}, QString(600, u'a'), QString(600, u'a'), "no limit"},
            {"", 0, 0, kField1, {}, "", "merge fields whatever the limit"},
        },
        "charTextField without limit");

    QSignalSpy actions(field, &TukFilterTextField::actionSent);
    field->setText("");
    field->setFocus();
    typeText(field, "a");
    EXPECT_EQ(actions.count(), 0) << "edits are not reported by default";
    // From here each edit sends the action, so "b" brings the count to 1 and Return to 2.
    field->setUseDidChange(true);
    typeText(field, "b");
    EXPECT_EQ(actions.count(), 1);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(actions.count(), 2) << "Return sends the action";

    auto* name = host.add<TukTemplateNameComboBox>();
    auto* address = host.add<TukAddressComboBox>();
    // The limit depends on whether text is selected: at a bare caret 63 units fit and 64 do not,
    // while 64 fit when they replace a selection.
    run(name->editor(),
        {
            {"", 0, 0, {}, QString(63, u'n'), QString(63, u'n'), "63 units"},
            {"", 0, 0, {}, QString(64, u'n'), "", "64 units at the caret are one too many"},
            {"", 0, 0, {}, QString(65, u'n'), "", "65 is too many"},
            {"ab", 0, 2, {}, QString(64, u'n'), QString(64, u'n'), "64 units replacing a selection"},
            {"ab", 0, 2, {}, QString(65, u'n'), "ab", "65 is too many even for a selection"},
        },
        "TukTemplateNameComboBox");
    const QString n63(63, u'n');
    name->setEditText(n63);
    // Puts the caret at the end with nothing selected, where the lower limit of 63 applies.
    name->editor()->setCursorPosition(63);
    typeText(name->editor(), "x");
    EXPECT_EQ(name->currentText(), n63) << "typing stops at 63 units";
    run(address->editor(),
        {
            {"", 0, 0, {}, QString(32, u'a'), QString(32, u'a'), "exactly 32"},
            {"", 0, 0, {}, QString(33, u'a'), "", "33"},
        },
        "TukAddressComboBox");
}

TEST_F(EntryControls, BarcodeFieldLimitsMergeFields)
{
    auto* field = host.add<barcodeTextField>();
    int labelFields = 0;
    // Captures the count by reference, so each row changes what the field is told without setting
    // the function again.
    field->setLabelFieldCount([&labelFields] { return labelFields; });
    const QString two = QString(kField1) + kField2;
    // A barcode holds at most three fields and the label at most 22, the new ones included.
    // Pasting two onto two makes four and is refused; with 20 in the label two more give 22 and
    // pass, with 21 they give 23 and fail. Data without fields is not checked against either
    // limit.
    const struct {
        QString before;
        QString paste;
        int label;
        bool accepted;
        const char* why;
    } cases[] = {
        {"123", "456", 22, true, "data without fields passes whatever the label holds"},
        {"1", two, 0, true, "two fields"},
        {QString("1") + kField1, two, 0, true, "three in the barcode"},
        {two, two, 0, false, "four in the barcode"},
        {"1", two, 20, true, "22 in the label"},
        {"1", two, 21, false, "23 in the label"},
    };
    for (const auto& c : cases) {
        alerts.clear();
        field->setText(c.before);
        field->setFocus();
        // At the end, so an accepted paste gives exactly the old text followed by the new.
        field->setCursorPosition(static_cast<int>(c.before.size()));
        labelFields = c.label;
        QGuiApplication::clipboard()->setText(c.paste);
        QTest::keySequence(field, QKeySequence::Paste);
        EXPECT_EQ(field->text(), c.accepted ? c.before + c.paste : c.before) << c.why;
        // A refusal raises one alert and an accepted paste none, so the user learns why the text
        // did not change.
        EXPECT_EQ(alerts, c.accepted ? QStringList() : QStringList{"MESS_ERR_MAXFIELD"}) << c.why;
    }
    alerts.clear();
    // The label count is still 21 from the last row, so one more would make an allowed 22; the
    // refusal comes from the three fields already in the barcode.
    field->setText(two + kField1);
    field->setCursorPosition(3);
    typeText(field, QString(kField2));
    EXPECT_EQ(field->text(), two + kField1) << "a typed field character is counted too";
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(EntryControls, StepperActsOncePerClickAndFeedsItsLinks)
{
    auto* stepper = host.add<myStepper>();
    auto* field = host.add<myTextField>();
    stepper->setMinValue(1);
    stepper->setMaxValue(12);
    stepper->setIntValue(11);
    // Linked both ways: the stepper writes its value into the field, and the field's edits move
    // the stepper and take its range.
    stepper->setLinks(field);
    field->setLinks(stepper);
    QSignalSpy stepped(stepper, &myStepper::actionSent);

    QTest::mouseClick(stepper->upButton(), Qt::LeftButton);
    EXPECT_EQ(stepped.count(), 1) << "one click, one action";
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(field->selectedText(), "12") << "the linked field's text is selected";
    QTest::mouseClick(stepper->upButton(), Qt::LeftButton);
    EXPECT_EQ(stepper->intValue(), 12) << "stops at the maximum";
    // Pressed on the button but released away from it, which Qt does not count as a click.
    QTest::mousePress(stepper->downButton(), Qt::LeftButton);
    QTest::mouseRelease(stepper->downButton(), Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(stepper->intValue(), 12) << "a press released outside does nothing";
    // Two clicks, two actions: the second was sent although the value already stood at the
    // maximum.
    EXPECT_EQ(stepped.count(), 2);

    // The field follows the stepper's range on every edit.
    QSignalSpy edited(field, &TukFilterTextField::actionSent);
    field->setText("");
    field->setFocus();
    // The "4" is in range and stands, then "40" is above 12 and is cut to it at once, without
    // waiting for Tab.
    typeText(field, "40");
    EXPECT_EQ(field->text(), "12") << "above the maximum";
    EXPECT_EQ(stepper->intValue(), 12);
    field->setText("");
    typeText(field, "0");
    EXPECT_EQ(field->text(), "1") << "below the minimum";
    EXPECT_EQ(stepper->intValue(), 1);
    // The keys "4", "0" and "0" make three; the setText calls between them send nothing.
    EXPECT_EQ(edited.count(), 3) << "each edit sends the action";
    run(field, {{"1", 1, 0, "a", {}, "1", "digits only"}}, "myTextField");
}

TEST_F(EntryControls, ContextMenus)
{
    // The controls are made by functions, so each is created only when its row runs, all in the
    // fixture's one window. A false menu means the policy Qt::NoContextMenu.
    const struct {
        std::function<QLineEdit*()> make;
        bool menu;
        const char* name;
    } cases[] = {
        {[this] { return host.add<nonContextTextField>(); }, false, "nonContextTextField"},
        {[this] { return host.add<uIntTextFieldTab>(); }, false, "uIntTextFieldTab"},
        {[this] { return host.add<TukComboBox>()->editor(); }, false, "TukComboBox"},
        {[this] { return host.add<TukAddressComboBox>()->editor(); }, false, "TukAddressComboBox"},
        {[this] { return host.add<uIntTextField>(); }, true, "uIntTextField"},
        {[this] { return host.add<charTextField>(); }, true, "charTextField"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.make()->contextMenuPolicy() != Qt::NoContextMenu, c.menu) << c.name;

    // The variant that reports on Tab alone: the typed "7" and Return leave the count at 0, and
    // Tab raises it to 1.
    auto* tab = host.add<uIntTextFieldTab>();
    QSignalSpy actions(tab, &TukFilterTextField::actionSent);
    tab->setFocus();
    typeText(tab, "7");
    QTest::keyClick(tab, Qt::Key_Return);
    EXPECT_EQ(actions.count(), 0) << "neither edits nor Return report";
    QTest::keyClick(tab, Qt::Key_Tab);
    EXPECT_EQ(actions.count(), 1) << "Tab does";
}

} // namespace
