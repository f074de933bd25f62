// Text, date-time and return-address views and the in-place editor: the drawn string (serial number, record values), the font commands
// with undo, fitting and its once-only warning, turned drawing, the postal band, field drops and old labels.
#include "CanvasFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFontManager.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukObjectIDData.h"
#include "app/base/TukUIAlert.h"
#include "app/base/TukUIFitStringAlert.h"
#include "app/canvas/TUKAddressObjectView.h"
#include "app/canvas/TUKLabelMainView.h"
#include "app/canvas/TUKDateTimeObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/TukTextView.h"
#include "app/canvas/TukTextViewController.h"
#include "app/canvas/TUKUndoManager.h"
#include "core/label/TextProperty.h"
#include "app/canvas/text/AttributedDatabase.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/label/AddressLabelObject.h"
#include "core/label/DateTimeLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/settings/AppSettingManager.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <functional>

namespace {

using canvastest::CanvasTest;

// A merge field is a single UTF-16 character in the text, so 22 fields make a string of length 22.
// The index counts from 1, like the cells filled by makeTable().
QChar field(int n)
{
    return QChar(static_cast<char16_t>(TukComFunc::getFieldIDByIndex(n)));
}

// Face and size are applied to the whole string. Tests that need mixed formats apply more
// attributes to a range of the result, given as start and length.
TukAttributedString sans(const QString& text, double size = 12, const QString& face = QStringLiteral("DejaVuSans"))
{
    TukAttributedString s(text);
    AttributedFont::applyFontFullName(s, face);
    AttributedFont::applyFontSize(s, size);
    return s;
}

// A null conversion is stored as an empty core string instead of being dereferenced, so the helper
// also takes a text without characters.
void setCoreText(TUKString& core, const TukAttributedString& text)
{
    std::unique_ptr<TUKString> converted = AttributedTukString::copyTUKString(text);
    core = converted != nullptr ? *converted : TUKString();
}

// This is the object's own format, held apart from the attributes inside the text. Several tests
// check that a command changes one, the other or both, so both start from known values.
void setFonts(FontGroup& fonts, unsigned short size)
{
    char family[] = "DejaVu Sans";
    char full[] = "DejaVuSans";
    fonts.setFontName(family);
    fonts.setFullFontName(full);
    fonts.setFontSize(size);
}

QString coreString(const char* text)
{
    return TukComFunc::getNSStringFromLPTSTR(text);
}

// Dark pixels of an image: their count and centre.
struct Ink {
    // Stays 0 when nothing dark was found; check it before relying on the centre, which is then
    // (0, 0) and not a real position.
    int count = 0;
    QPointF centre;
    // The smallest rectangle around the dark pixels, in image coordinates; a null rectangle when
    // there are none.
    QRect bounds;
};

// Counts pixels with a grey value under 100. The band's placeholder grey of 224 and faint
// antialiased edges are above that and do not count as ink.
Ink inkOf(const QImage& image, const QRect& within = QRect())
{
    Ink ink;
    double sx = 0;
    double sy = 0;
    // A null rectangle means the whole image. Any other is clipped to the image, so pixel() is not
    // asked for a point outside it.
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
    // comparison with "<=" here and in the inner loop.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                ++ink.count;
                sx += x;
                sy += y;
                // Uniting with a null rectangle yields the other one, so the first dark pixel
                // starts the bounds without pulling in (0, 0).
                ink.bounds |= QRect(x, y, 1, 1);
            }
    if (ink.count > 0)
        ink.centre = QPointF(sx / ink.count, sy / ink.count);
    return ink;
}

class TextViewTest : public CanvasTest {
protected:
    // Puts recorders in place of the alert dialog and the beep, then switches the fit warnings
    // off, so that only the tests about them see any.
    void SetUp() override
    {
        CanvasTest::SetUp();
        // Answering 1 at once keeps a test from waiting on a dialog; the text keys are kept in
        // order for comparison.
        TukUIAlert::setResponder([this](const TukAlertRequest& request) {
            alerts.append(request.textKey);
            return 1;
        });
        TukUIFitStringAlert::setBeeper([this] { ++beeps; });
        if (AppSettingManager* settings = AppSettingManager::GetInstance()) {
            // The whole structure is copied before any change, because the settings object is
            // shared with the tests that follow.
            savedInfo = *settings->getSettingDialogInfo();
            settings->getSettingDialogInfo()->isEnableFitAlertMsg = 0;
            settings->getSettingDialogInfo()->isEnableFitAlertSound = 0;
        }
    }

    // Undoes the process-wide changes of SetUp() and of the tests themselves: settings, alert
    // hooks, tables and the label's default text.
    void TearDown() override
    {
        if (AppSettingManager* settings = AppSettingManager::GetInstance())
            *settings->getSettingDialogInfo() = savedInfo;
        // Both hooks hold a lambda that captured this fixture, so they must be replaced before the
        // fixture is destroyed.
        TukUIFitStringAlert::setBeeper({});
        TukUIAlert::setResponder({});
        if (Database* db = DatabaseManager::GetInstance()->getDatabase())
            db->getTables().clear();
        // FieldsShowTheSelectedOrPrintedRecord makes its object the default text. The label is
        // still needed here, so this comes before the base fixture's TearDown().
        label->setDefaultTextID(tagTUKObjectID{});
        CanvasTest::TearDown();
    }

    // Every object is placed at (10, 10), so two of them overlap unless the test moves one. The
    // last argument sets only the object's own font size; the characters keep the size given to
    // sans(). Call it before build(), which makes the views.
    TextLabelObject* addText(const TukAttributedString& text, float w = 200, float h = 40, unsigned short size = 12)
    {
        auto* object = static_cast<TextLabelObject*>(addObject(OBJECTTYPE_TEXT, 10, 10, w, h));
        setFonts(*object->getProperty(), size);
        setCoreText(*object->getAttributeTextRef(), text);
        return object;
    }

    // Needs a preceding build(). The result is null when the view at this index is of another
    // kind.
    std::shared_ptr<TUKTextObjectView> text(qsizetype i) const
    {
        return std::dynamic_pointer_cast<TUKTextObjectView>(view(i));
    }

    // The current database's table 0: one record per entry, its cells from field 1 on.
    void currentTable(const std::vector<std::vector<const char*>>& records)
    {
        Database* db = DatabaseManager::GetInstance()->getDatabase();
        // A failed assertion in a helper returns from the helper only; the calling test goes on.
        ASSERT_NE(db, nullptr);
        db->getTables().clear();
        db->getTables().push_back(makeTable(records));
    }

    // The first cell lands in field 1, so {"a", "b", "12345"} puts "12345" into field 3, which the
    // postal tests name as FLD03.
    static DatabaseTable makeTable(const std::vector<std::vector<const char*>>& records)
    {
        DatabaseTable table;
        for (const auto& cells : records) {
            TableRecord record;
            for (std::size_t i = 0; i < cells.size(); ++i)
                record.setCellAtFieldIndex(cells[i], static_cast<unsigned int>(i + 1));
            table.appendRecord(record);
        }
        return table;
    }

    // Paints the view alone on white, with its frame's top left at (0, 0), so pixel positions in
    // the tests are relative to the object. The size is read from the frame at the time of the
    // call and follows a turn or a zoom.
    static QImage render(TUKObjectView& v)
    {
        const QSize size = v.frame().size().toSize();
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        v.paint(p, TukDrawTarget::Screen);
        // The painter is ended before the image is returned, since it is still drawing on that
        // image until then.
        p.end();
        return image;
    }

    // Text keys of the alerts asked for, oldest first. Tests compare the entire list, so an
    // unexpected second alert fails them too.
    QStringList alerts;
    int beeps = 0;
    // Settings as they were before the test; TearDown() writes them back in one assignment.
    tagTUKSettingDialogInfo savedInfo{};
};

// Serial numbers.

TEST_F(TextViewTest, SerialNumberIsDrawnInPlaceOfTheReplaceString)
{
    // Each row sets the numbering properties and compares two strings: the drawn one with the
    // number in it, and the stored one, which must not change.
    struct Case {
        const char* text;
        const char* replace;
        unsigned char dumpZero;
        unsigned short digits;
        unsigned int start;
        const char* drawn;
        const char* why;
    } const cases[] = {
        {"No.#", "#", 1, 5, 42, "No.00042", "leading zeros to five digits"},
        {"No.#", "#", 0, 5, 42, "No.42", "without leading zeros"},
        {"No.#", "#", 1, 2, 123, "No.123", "more digits than asked are all kept"},
        {"#-#", "#", 1, 3, 7, "007-007", "every occurrence, each the same number"},
        {"No.#", "", 1, 5, 42, "No.#", "no replace string: unchanged"},
        {"No.#", "*", 1, 5, 42, "No.#", "replace string absent from the text: unchanged"},
    };
    for (const Case& c : cases) {
        // The previous row's object is removed so that view 0 is the new one after build().
        rootObject->removeAllLabelObject();
        TextLabelObject* object = addText(sans(QString::fromLatin1(c.text)));
        TextProperty* p = object->getProperty();
        p->setSerialization(1);
        QByteArray replace(c.replace);
        // An empty entry in the table is handed over as a null pointer, which stands for an object
        // without a replace string.
        char* r = replace.isEmpty() ? nullptr : replace.data();
        p->setReplaceString(r);
        p->setDumpZero(c.dumpZero);
        p->setDigit(c.digits);
        p->setStartNumber(c.start);
        build();
        // For 42 with five digits and dumpZero 1 this gives "00042". The digit count is a minimum:
        // 123 with two digits stays "123".
        EXPECT_EQ(text(0)->makeDrawStringWithTextData(1.0)->string(), QString::fromLatin1(c.drawn)) << c.why;
        EXPECT_EQ(text(0)->textData()->string(), QString::fromLatin1(c.text)) << "the stored text keeps the mark";
    }
}

// Checks the arithmetic on its own first, then through a view that counts, saves and restores the
// number in its property.
TEST_F(TextViewTest, SerialCountUpWrapsWithinTheRange)
{
    // Numbers run from 1 to 99999. All rows agree with (start - 1 + count * increment) mod 99999 +
    // 1: for 99990 and 12 that is 100001 mod 99999 + 1 = 3. In the row with 4000000000 the product
    // is about 4 * 10^14, far too large for 32 bits.
    struct Case {
        unsigned int start;
        std::int64_t count;
        unsigned int increment;
        unsigned int expected;
        const char* why;
    } const cases[] = {
        {42, 1, 1, 43, "one step"},
        {99999, 1, 1, 1, "past the top wraps to 1"},
        {99990, 1, 12, 3, "a sum 3 beyond the top gives 3"},
        {1, 3, 100, 301, "count times the increment"},
        {5, 4000000000LL, 99999, 5, "a whole number of turns leaves the number; no overflow"},
        {5, 99999LL * 3 + 2, 1, 7, "a count beyond 32 bits still wraps"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tukSerialCountUp(c.start, c.count, c.increment), c.expected) << c.why;

    TextLabelObject* object = addText(sans("#"));
    TextProperty* p = object->getProperty();
    // Starting at the top of the range makes the wrap visible with the smallest possible step.
    p->setStartNumber(99999);
    p->setIncrement(1);
    // Only a number that prints is used up: the data holds the text it replaces.
    QByteArray mark("#");
    char* markText = mark.data();
    p->setReplaceString(markText);
    build();
    // Serialization is still off at this point, so the call must leave the start number alone
    // although the mark is in the text.
    text(0)->countUpSerialNumber(true);
    EXPECT_EQ(p->getStartNumber(), 99999u) << "numbering off: nothing counts";
    p->setSerialization(1);
    TukSerialSnapshots saved;
    // The snapshot is taken before counting, because restoreSerialNumber() can only bring back
    // what was saved.
    text(0)->backupSerialNumber(saved);
    text(0)->countUpSerialNumberAtCount(2, true);
    // Two steps from 99999: the first wraps to 1, the second gives 2.
    EXPECT_EQ(p->getStartNumber(), 2u);
    text(0)->restoreSerialNumber(saved, true);
    EXPECT_EQ(p->getStartNumber(), 99999u);
}

// Merge fields on the screen and in print.

TEST_F(TextViewTest, FieldsShowTheSelectedOrPrintedRecord)
{
    // One view is drawn first against the current database on screen, then against separate print
    // databases, to show which source supplies the field's value in each state.
    TextLabelObject* object = addText(sans(QStringLiteral("Name: ") + field(1)));
    currentTable({{"Anna"}, {"Bern"}});
    build();
    auto v = text(0);
    // Record numbers count from 0 and -1 means none. Without a usable record the field is replaced
    // by an empty string, so neither the placeholder character nor an old value remains.
    struct Case {
        std::int64_t record;
        const char* drawn;
        const char* why;
    } const screen[] = {
        {0, "Name: Anna", "the first record"},
        {1, "Name: Bern", "the selected record changed"},
        {-1, "Name: ", "no record selected: no placeholder"},
        {7, "Name: ", "beyond the table: no placeholder"},
    };
    for (const Case& c : screen) {
        v->setSelectDBRecord(c.record);
        EXPECT_EQ(v->makeDrawStringWithTextData(1.0)->string(), QString::fromLatin1(c.drawn)) << c.why;
    }

    // The print data differs from the current table in every name, so the drawn string shows which
    // database was read.
    Database print;
    print.getTables().push_back(makeTable({{"Carl"}, {"Dora"}}));
    Database line;
    line.getTables().push_back(makeTable({{"Line"}}));
    root->setIsPrinting(true);
    // The root is given plain addresses of local objects, so they have to live as long as it
    // prints from them.
    root->setPrintDataBase(&print);
    root->setFilePrintDataBase(&line);
    v->setSelectDBRecord(1);
    EXPECT_EQ(v->makeDrawStringWithTextData(1.0)->string(), QStringLiteral("Name: Dora")) << "the printed record";
    // Mode 3 alone is not enough: the object must also be the label's default text, which happens
    // three lines further down.
    root->setPrintMode(3);
    EXPECT_EQ(v->makeDrawStringWithTextData(1.0)->string(), QStringLiteral("Name: Dora"))
        << "mode 3 changes only the default text";
    label->setDefaultTextID(object->getObjectID());
    // Record 1 is still selected and this database holds just one record, yet its value is drawn:
    // the default text does not follow the selected record here.
    EXPECT_EQ(v->makeDrawStringWithTextData(1.0)->string(), QStringLiteral("Name: Line"))
        << "the default text prints the file's line";
    // Without a print database the field is empty. It does not fall back to the current table,
    // which does have "Bern" at record 1.
    root->setPrintDataBase(nullptr);
    root->setPrintMode(1);
    EXPECT_EQ(v->makeDrawStringWithTextData(1.0)->string(), QStringLiteral("Name: ")) << "no print database";
    root->setIsPrinting(false);
}

// Covers the view's half of a drop: which drags it accepts and what it posts. Posting and
// inserting are separate, so the insertion is called directly at the end.
TEST_F(TextViewTest, FieldDropPostsTheFieldAndInsertsIt)
{
    addText(sans("A"));
    addText(sans("B"));
    build();
    auto v = text(0);
    QVariantMap posted;
    int posts = 0;
    QObject observer;
    // The lambda writes to locals by reference, so the observer is removed below before the test
    // goes on and those locals go away.
    TukNotificationCenter::defaultCenter().addObserver(&observer, QString::fromLatin1(kObjectFieldIDNotification),
        [&](const TukNotification& n) {
            ++posts;
            posted = n.userInfo;
        });
    QMimeData one;
    one.setText(QString(field(3)));
    // Valid plain text but two characters long, while a field is exactly one.
    QMimeData two;
    two.setText(QStringLiteral("ab"));
    QMimeData image;
    image.setImageData(QImage(2, 2, QImage::Format_RGB32));

    // A drop needs this object to be selected, and to be the only one selected; the next lines go
    // through none, two and one.
    EXPECT_FALSE(v->draggingEntered(&one)) << "not selected";
    EXPECT_FALSE(v->performDragOperation(&one));
    select({0, 1});
    EXPECT_FALSE(v->draggingEntered(&one)) << "two objects selected";
    select({0});
    EXPECT_TRUE(v->acceptsDrops());
    EXPECT_TRUE(v->draggingEntered(&one));
    EXPECT_FALSE(v->draggingEntered(&image)) << "no plain text";
    // True means that the drop was taken, not that a field was found in it; the post counter tells
    // the two apart.
    EXPECT_TRUE(v->performDragOperation(&two));
    EXPECT_EQ(posts, 0) << "two characters are no field";
    EXPECT_TRUE(v->performDragOperation(&one));
    ASSERT_EQ(posts, 1);
    EXPECT_EQ(posted.value(QString::fromLatin1(TukNoteKey::fieldID)).toInt(), TukComFunc::getFieldIDByIndex(3));
    // The post names the receiving object by its ID as bytes, which lets a listener find it
    // without a pointer to the view.
    EXPECT_EQ(posted.value(QString::fromLatin1(TukNoteKey::objectID)).toByteArray(), objectIDToData(v->objectID()));
    TukNotificationCenter::defaultCenter().removeObserver(&observer);

    // What the controller then does with it: the field is appended, one undo step.
    command([&] { EXPECT_TRUE(v->addDBField(TukComFunc::getFieldIDByIndex(3), 0)); });
    // The view's text now ends with the placeholder. The field count and the database connection
    // checked next both follow from that one character.
    EXPECT_EQ(v->getTextWithNString()->string(), QStringLiteral("A") + field(3));
    EXPECT_EQ(v->countDataBaseFieldID(), 1);
    EXPECT_TRUE(v->isConnectDataBase());
    manager_->undo();
    EXPECT_EQ(v->getTextWithNString()->string(), QStringLiteral("A"));
}

// The whole path of a field header dropped on the canvas: the object under the pointer posts the field, the
// controller inserts it into that object as one undo step; the label's 23rd field is refused.
TEST_F(TextViewTest, DroppedFieldHeaderLandsInTheTextUnderThePointer)
{
    QString many;
    // With 21 fields in the second object one place is left: the limit of 22 is counted over the
    // whole label, not per object.
    for (int n = 1; n <= 21; ++n)
        many += field(n);
    addText(sans("Dear "), 200, 40);
    TextLabelObject* other = addText(sans(many), 200, 40);
    // Both objects start at (10, 10). Moving this one to 80, below the first one's height of 40,
    // leaves only the first under the drop point.
    other->getProperty()->setPositionY(80, 1.0f);
    TUKLabelViewController controller;
    // The controller records into the fixture's stack, so the step counts below can be read from
    // it.
    controller.setUndoStack(&stack);
    controller.rebuildRootGroupView();
    TUKRootGroupObjectView* canvas = controller.rootGroupView();
    ASSERT_NE(canvas, nullptr);
    auto dear = std::dynamic_pointer_cast<TUKTextObjectView>(canvas->objectViews().at(0));
    QMimeData header;
    header.setText(QString(field(22)));
    const QPointF inside = dear->frame().center();

    // The canvas looks up the object under the point and passes the drag on, so the selection rule
    // of the view still applies.
    EXPECT_FALSE(canvas->draggingEnteredAt(inside, &header)) << "an unselected object takes no drop";
    dear->setViewSelected(true);
    EXPECT_FALSE(canvas->draggingEnteredAt(QPointF(-5, -5), &header)) << "no object under the pointer";
    EXPECT_TRUE(canvas->draggingEnteredAt(inside, &header));
    const int steps = stack.count();
    EXPECT_TRUE(canvas->performDragOperationAt(inside, &header));
    EXPECT_EQ(dear->getTextWithNString()->string(), QStringLiteral("Dear ") + field(22));
    EXPECT_TRUE(alerts.isEmpty());
    // Ends the step still being collected; without this the stack's count might not include it
    // yet.
    manager_->closeOpenStep();
    EXPECT_EQ(stack.count(), steps + 1) << "one undo step";
    manager_->undo();
    EXPECT_EQ(dear->getTextWithNString()->string(), QStringLiteral("Dear "));
    // The redo puts the field back, which brings the label to its 22 fields for the next part.
    manager_->redo();

    // Now 22 fields on the label: the next drop is refused with the message.
    EXPECT_TRUE(canvas->performDragOperationAt(inside, &header));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("MESS_ERR_MAXFIELD")});
    // The refused drop was still reported as taken, so the count is what shows that nothing was
    // inserted.
    EXPECT_EQ(dear->countDataBaseFieldID(), 1);
}

TEST_F(TextViewTest, TwentyThirdFieldIsRefusedWithTheMessage)
{
    // Here one object holds all 22 fields itself, and the 23rd is asked for through addDBField()
    // without a drop.
    QString full;
    for (int n = 1; n <= 22; ++n)
        full += field(n);
    addText(sans(full));
    build();
    auto v = text(0);
    const int steps = stack.count();
    EXPECT_FALSE(v->addDBField(TukComFunc::getFieldIDByIndex(1), 0));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("MESS_ERR_MAXFIELD")});
    EXPECT_EQ(v->countDataBaseFieldID(), 22);
    // Closing first makes the comparison meaningful: a step opened by the refused command would
    // otherwise go unnoticed.
    manager_->closeOpenStep();
    EXPECT_EQ(stack.count(), steps) << "nothing recorded";
}

// Font commands.

TEST_F(TextViewTest, FormatNotificationKeysApplyWithUndo)
{
    // Pairs a notification key and its value with a function that reads the matching property, so
    // one loop can check formats of different types as QVariant.
    struct Case {
        const char* key;
        QVariant value;
        std::function<QVariant(TextProperty*)> read;
        QVariant expected;
    };
    auto style = [](TextProperty* p) { return QVariant(static_cast<int>(p->getFontStyle())); };
    auto deco = [](TextProperty* p) { return QVariant(static_cast<int>(p->getCharDeco())); };
    auto under = [](TextProperty* p) { return QVariant(static_cast<int>(p->getUnderline())); };
    auto cancel = [](TextProperty* p) { return QVariant(static_cast<int>(p->getCancelLine())); };
    // "fontPosition" serves both directions, and the value decides which one: 103 goes to the
    // horizontal placement, 203 to the vertical.
    const std::vector<Case> cases = {
        {"fontName", QStringLiteral("DejaVuSerif"), [](TextProperty* p) { return QVariant(coreString(p->getFullFontName())); },
            QStringLiteral("DejaVuSerif")},
        {"fontSize", 20.0, [](TextProperty* p) { return QVariant(static_cast<int>(p->getFontSize())); }, 20},
        {"fontBold", true, style, 2},
        {"fontItalic", true, style, 1},
        {"fontDecoCharShadow", true, deco, 1},
        {"fontDecoCharHollow", true, deco, 2},
        {"fontDecoCharFrame", true, deco, 3},
        {"fontUnderLine", true, under, 1},
        {"fontDobleUnderLine", true, under, 2},
        {"fontCancelLine", true, cancel, 1},
        {"fontDobleCancelLine", true, cancel, 2},
        {"fontReversal", true, [](TextProperty* p) { return QVariant(static_cast<int>(p->getReversed())); }, 1},
        {"fontPosition", 103, [](TextProperty* p) { return QVariant(static_cast<int>(p->getPlacementH())); }, 103},
        {"fontPosition", 203, [](TextProperty* p) { return QVariant(static_cast<int>(p->getPlacementV())); }, 203},
    };
    TextLabelObject* object = addText(sans("Label"));
    build();
    auto v = text(0);
    TextProperty* p = object->getProperty();
    // Every row runs command, undo, redo and a last undo. That last one matters: it returns the
    // object to its plain state, so the rows do not build on each other.
    for (const Case& c : cases) {
        const QVariant before = c.read(p);
        const QString textBefore = v->textData()->string();
        command([&] { TUKObjectViewFontProtocol::applyFontAttributes(*v, {{QString::fromLatin1(c.key), c.value}}); });
        EXPECT_EQ(c.read(p), c.expected) << c.key;
        // A format command may change attributes but not a single character.
        EXPECT_EQ(v->textData()->string(), textBefore) << c.key;
        manager_->undo();
        EXPECT_EQ(c.read(p), before) << c.key << ": undone";
        manager_->redo();
        EXPECT_EQ(c.read(p), c.expected) << c.key << ": redone";
        manager_->undo();
    }
    const int steps = stack.count();
    // 104 lies just past the horizontal values 101 to 103 and far from the vertical ones at 201,
    // so it must leave no undo step behind.
    command([&] { TUKObjectViewFontProtocol::applyFontAttributes(*v, {{QStringLiteral("fontPosition"), 104}}); });
    manager_->closeOpenStep();
    EXPECT_EQ(stack.count(), steps) << "a position outside both ranges does nothing";
}

TEST_F(TextViewTest, BoldAppliesToTheWholeTextAndUndoRestoresBoth)
{
    TukAttributedString mixed = sans("ab");
    // The range is start and length, so only the "b" becomes bold.
    AttributedFont::applyFontBold(mixed, true, {1, 1});
    TextLabelObject* object = addText(mixed);
    build();
    auto v = text(0);
    // The answer comes from the object's own format, which is still regular although one character
    // is bold.
    EXPECT_FALSE(v->fontBold());
    command([&] { v->applyFontBold(true); });
    EXPECT_TRUE(v->fontBold());
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(*v->textData(), {0, 2}), 2) << "every character";
    // The view's text and the object's core text are two copies. Reading the core text back proves
    // that the command wrote both.
    const auto stored = AttributedTukString::stringWithTukString(*object->getAttributeTextRef());
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(*stored, {0, 2}), 2) << "the core text follows";
    manager_->undo();
    EXPECT_FALSE(v->fontBold());
    // A plain "not bold" on undo would lose the earlier state; the old attributes have to return
    // per character, regular "a" and bold "b".
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(*v->textData(), {0, 1}), 0);
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(*v->textData(), {1, 1}), 2) << "the mix is back";
}

TEST_F(TextViewTest, TextReplacementWithoutTextChangesNothing)
{
    addText(TukAttributedString());
    build();
    auto v = text(0);
    // An object without characters has no text data at all, rather than an empty string; callers
    // must test for it before dereferencing.
    ASSERT_FALSE(v->textData().has_value());
    const int steps = stack.count();
    // Replacing works only on existing text. With none it must neither create one nor leave a step
    // on the stack.
    v->doUpdateText(sans("x"));
    manager_->closeOpenStep();
    EXPECT_FALSE(v->textData().has_value());
    EXPECT_EQ(stack.count(), steps);
    QImage image = render(*v);
    EXPECT_EQ(inkOf(image).count, 0) << "no text draws nothing";
}

// Placement and fitting.

TEST(TextPlacement, VerticalOffsetStaysInsideTheArea)
{
    // Bottom is top + area - text, for example 0 + 30 - 10 = 20; centred is top plus half the
    // difference, 10. For a text of 40 in an area of 30 the differences are negative, -10 and -5,
    // and the result is held at the top so the first line stays visible.
    struct Case {
        int placement;
        double top, area, text, expected;
        const char* why;
    } const cases[] = {
        {202, 0, 30, 10, 10, "centred one line"},
        {203, 0, 30, 10, 20, "bottom"},
        {201, 5, 30, 10, 5, "top is the area's top"},
        {203, 0, 30, 40, 0, "taller than the area: not above its top"},
        {202, 0, 30, 40, 0, "centred and taller"},
        {999, 8, 30, 10, 8, "unknown placement stays at the top"},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TUKTextBaseView::verticalOffset(c.placement, c.top, c.area, c.text), c.expected) << c.why;
}

TEST_F(TextViewTest, FitShrinksOnlyTheDrawnCopyAndWarnsOnce)
{
    // SetUp() switched both warnings off. They are enabled before build(), so that a warning
    // raised at any time from then on is recorded.
    AppSettingManager::GetInstance()->getSettingDialogInfo()->isEnableFitAlertMsg = 1;
    AppSettingManager::GetInstance()->getSettingDialogInfo()->isEnableFitAlertSound = 1;
    TextLabelObject* object = addText(sans("A rather long line of text", 20), 80, 30, 20);
    // The overflow mode is set before the views are built, since this test does not refresh the
    // view before its first check.
    object->getProperty()->setTextOverflow(TEXTOVERFLOW_FIT);
    build();
    auto v = text(0);
    EXPECT_TRUE(v->isFit());
    const QImage fitted = render(*v);
    const Ink ink = inkOf(fitted);
    EXPECT_GT(ink.count, 0);
    EXPECT_LE(ink.bounds.right(), 80) << "the fitted line stays in the frame";
    EXPECT_DOUBLE_EQ(AttributedTukString::getFontSizeInRange(*v->textData(), {0, 1}), 20) << "stored size kept";
    // Several refreshes and paints of the same overflowing text: the view remembers that it has
    // warned, so they must not add to the counts.
    v->doUpdate();
    render(*v);
    v->doUpdate();
    EXPECT_EQ(alerts.count(QStringLiteral("MESS_FIT_MESSAGE")), 1) << "one message per object";
    EXPECT_EQ(beeps, 1) << "one beep per object";

    // Fold: the same text wraps at full size instead.
    object->getProperty()->setTextOverflow(TEXTOVERFLOW_FOLD);
    // The mode was changed directly in the property, so the view has to be told to read its
    // settings again.
    v->changePropertySetting(1.0);
    EXPECT_FALSE(v->isFit());
    // A fitted text is shrunk to the frame, a folded one keeps its 20 points and breaks into
    // lines, so its ink is taller.
    EXPECT_GT(inkOf(render(*v)).bounds.height(), ink.bounds.height()) << "wrapped lines at full size";

    // Nothing is requested while printing.
    rootObject->removeAllLabelObject();
    TextLabelObject* other = addText(sans("Another long line of text", 20), 80, 30, 20);
    other->getProperty()->setTextOverflow(TEXTOVERFLOW_FIT);
    build();
    root->setIsPrinting(true);
    // The view is made by hand and added after printing was switched on; build() would have made
    // it in screen state.
    auto printed = std::make_shared<TUKTextObjectView>(other);
    root->addObjectView(printed, false);
    // Both flags are cleared so that a warning is still possible, and only printing can be the
    // reason for its absence.
    printed->setIsDidFitAlertMessage(false);
    printed->setIsDidFitAlertSound(false);
    alerts.clear();
    printed->checkFitAndShowAleart(1.0);
    EXPECT_TRUE(alerts.isEmpty());
    // The flag stays clear as well, so printing does not use up the one warning the object may
    // give on screen.
    EXPECT_FALSE(printed->isDidFitAlertMessage());
}

// Turned text: laid out upright, the painter turned; the start of the text marks the upright top left.
TEST_F(TextViewTest, TurnedTextPutsItsInkInTheTurnedCorner)
{
    // Says in which half of the turned image the ink must lie. At 90 the line starts at the lower
    // left and runs upwards, at 180 it starts at the lower right, at 270 at the upper right.
    struct Case {
        int rotate;
        bool left;
        bool top;
        bool tall;
    } const cases[] = {
        {0, true, true, false},
        {90, true, false, true},
        {180, false, false, false},
        {270, false, true, true},
    };
    for (const Case& c : cases) {
        rootObject->removeAllLabelObject();
        // Four letters fill only a part of the 200 wide frame; a full line would have its centre
        // in the middle and show no corner.
        addText(sans("MMMM", 14), 200, 40, 14);
        build();
        auto v = text(0);
        v->doRotate(c.rotate);
        // render() reads the frame after the turn, so at 90 and 270 the image is upright, narrow
        // and tall.
        const QImage image = render(*v);
        const Ink ink = inkOf(image);
        // Stops here when nothing was drawn, because the centre of no ink would be (0, 0) and
        // could pass as the top left.
        ASSERT_GT(ink.count, 0) << c.rotate;
        EXPECT_EQ(ink.centre.x() < image.width() / 2.0, c.left) << c.rotate;
        EXPECT_EQ(ink.centre.y() < image.height() / 2.0, c.top) << c.rotate;
        EXPECT_EQ(ink.bounds.height() > ink.bounds.width(), c.tall) << c.rotate;
    }
}

// Postal band.

TEST_F(TextViewTest, PostalBandWithoutImageIsAGreyPlaceholder)
{
    // No country is set, so there is nothing to encode and the band shows as a plain grey area.
    // The positions below rest on its height of 28 at zoom 1.
    TextLabelObject* object = addText(sans("Addr"), 100, 60);
    TextProperty* p = object->getProperty();
    char fieldId[] = "FLD03";
    p->setPostalCodeFieldID(fieldId);
    p->setPostalBarcodePosition(BARCODEDISP_ABOVE);
    build();
    auto v = text(0);
    EXPECT_FALSE(v->isBarcodeConnectDataBase()) << "country 0 takes no data";
    // The band takes the upper 28 of the 60, which leaves 32 for the text, starting at 28.
    EXPECT_EQ(v->textRect(), QRectF(0, 28, 100, 32));
    QImage image = render(*v);
    // The middle of the band, 14 down. Row 29 in the next check is just below its last row, so the
    // pair pins the height closely.
    EXPECT_EQ(image.pixel(50, 14), qRgb(224, 224, 224));
    EXPECT_EQ(image.pixel(50, 29), qRgb(255, 255, 255)) << "below the band";

    build(2.0);
    image = render(*text(0));
    // Rows 54 and 58 lie on either side of the edge at 2 * 28 = 56. The second check only rules
    // out the grey, since text may be drawn there.
    EXPECT_EQ(image.pixel(100, 54), qRgb(224, 224, 224)) << "zoom 2: band 56 high";
    EXPECT_NE(image.pixel(100, 58), qRgb(224, 224, 224));

    // Turned by 90: the band is on the left (the upright top), the text area starts after it.
    build();
    text(0)->doRotate(90);
    // After the turn the frame is 60 wide and 100 high, so the 28 are taken from the width and the
    // text area keeps the full height.
    EXPECT_EQ(text(0)->textRect(), QRectF(28, 0, 32, 100));
    image = render(*text(0));
    EXPECT_EQ(image.pixel(14, 50), qRgb(224, 224, 224));
    EXPECT_NE(image.pixel(40, 50), qRgb(224, 224, 224));
}

// Two failures with the same return code, told apart only by what is painted: bad data shows a
// message, a missing record does not.
TEST_F(TextViewTest, PostalBandShowsTheErrorOnlyWithARecord)
{
    TextLabelObject* object = addText(sans("Addr"), 200, 60);
    TextProperty* p = object->getProperty();
    char fieldId[] = "FLD03";
    p->setPostalCodeFieldID(fieldId);
    p->setPostalBarcodePosition(BARCODEDISP_BELOW);
    p->setBarcodeCountry(BARCODECOUNTRY_US_POSTNET5);
    // The third cell is field 3, the one the band reads; its letters cannot be encoded as a postal
    // code of five digits.
    currentTable({{"x", "y", "not digits"}});
    build();
    auto v = text(0);
    EXPECT_EQ(v->updateBarcodeImageWithScale(1.0), kTukUpdateBarcodeFailed);
    // The band lies at the bottom: 60 - 28 = 32 is its first row. The area leaves out the object's
    // own text above it.
    EXPECT_GT(inkOf(render(*v), QRect(0, 32, 200, 28)).count, 0) << "the message in the band";
    // The code is still a failure, so a caller cannot use it to tell whether a message is shown.
    v->setSelectDBRecord(-1);
    EXPECT_EQ(v->updateBarcodeImageWithScale(1.0), kTukUpdateBarcodeFailed);
    EXPECT_EQ(inkOf(render(*v), QRect(0, 32, 200, 28)).count, 0) << "no record: only the grey band";
    root->setIsPrinting(true);
    const QImage printed = render(*v);
    // The point is the middle of the band, 32 + 14. On paper the grey would be unwanted ink, so an
    // unencodable band stays white.
    EXPECT_EQ(printed.pixel(100, 46), qRgb(255, 255, 255)) << "nothing in print";
    root->setIsPrinting(false);
}

TEST_F(TextViewTest, PrintedBandIsTheVectorFormOfEachPrintedRecord)
{
    TextLabelObject* object = addText(sans("Addr"), 220, 80);
    TextProperty* p = object->getProperty();
    // The print records have a single cell, which makeTable() stores in field 1.
    char fieldId[] = "FLD01";
    p->setPostalCodeFieldID(fieldId);
    p->setPostalBarcodePosition(BARCODEDISP_ABOVE);
    p->setBarcodeCountry(BARCODECOUNTRY_US_POSTNET5);
    // Built in screen state without any current table; the bars can only come from the print
    // database set afterwards.
    build();
    auto v = text(0);
    Database print;
    print.getTables().push_back(makeTable({{"12345"}, {"99999"}}));
    root->setIsPrinting(true);
    root->setPrintDataBase(&print);
    root->setPrinterResolution(300);
    QImage pages[2];
    // Selecting and rendering alternate on the same view, as in a print run, so bars kept from the
    // first record would show up on the second page.
    for (int record = 0; record < 2; ++record) {
        v->setSelectDBRecord(record);
        pages[record] = render(*v);
        EXPECT_TRUE(v->hasImageRep()) << "print draws the vector form";
        // The bitmap used on screen must be absent, which together with the line before shows that
        // only one of the two forms is held.
        EXPECT_TRUE(v->imageData().isNull());
        EXPECT_GT(inkOf(pages[record], QRect(0, 0, 220, 28)).count, 20) << record;
    }
    // The object's own text is the same on both pages, so a difference can only come from the
    // band.
    EXPECT_NE(pages[0], pages[1]) << "each printed record has its own bars";
    // Only records 0 and 1 exist. The band must be cleared, not left with the bars of the last
    // valid record.
    v->setSelectDBRecord(5);
    EXPECT_EQ(inkOf(render(*v), QRect(0, 0, 220, 28)).count, 0) << "no record: an empty band in print";
    root->setIsPrinting(false);
}

// Runs 18 kinds above and below the text, 36 rounds in all, each on a fresh object with data that
// suits the kind.
TEST_F(TextViewTest, PostalBandDrawsEveryPostalKind)
{
    struct Case {
        BARCODECOUNTRY kind;
        const char* data;
    } const cases[] = {
        {BARCODECOUNTRY_AU_PC, "12345678"},
        {static_cast<BARCODECOUNTRY>(2), "12345678"},
        {static_cast<BARCODECOUNTRY>(3), "12345678"},
        {static_cast<BARCODECOUNTRY>(4), "12345678"},
        {static_cast<BARCODECOUNTRY>(5), "12345678"},
        {static_cast<BARCODECOUNTRY>(6), "12345678"},
        {BARCODECOUNTRY_DE, "%000393206219912345678101040"},
        {BARCODECOUNTRY_JP, "15400233-16-4-205"},
        {BARCODECOUNTRY_NL, "2500GG30250"},
        {BARCODECOUNTRY_UK, "SN34RD1A"},
        {BARCODECOUNTRY_US_OneCode, "12345"},
        {BARCODECOUNTRY_US_IMBs, "12345"},
        {BARCODECOUNTRY_US_POSTNET5, "12345"},
        {BARCODECOUNTRY_US_POSTNET6, "123455"},
        {BARCODECOUNTRY_US_POSTNET9, "12345-6789"},
        {BARCODECOUNTRY_US_POSTNET10, "1234567895"},
        {BARCODECOUNTRY_US_POSTNET11, "12345678901"},
        {BARCODECOUNTRY_US_POSTNET12, "123456789014"},
    };
    for (const Case& c : cases) {
        for (BARCODEDISP position : {BARCODEDISP_ABOVE, BARCODEDISP_BELOW}) {
            rootObject->removeAllLabelObject();
            TextLabelObject* object = addText(sans("Addr"), 220, 80);
            TextProperty* p = object->getProperty();
            char fieldId[] = "FLD03";
            p->setPostalCodeFieldID(fieldId);
            p->setPostalBarcodePosition(position);
            p->setBarcodeCountry(c.kind);
            // Set for every kind to keep the loop uniform, so no row depends on a value left from
            // another.
            p->setMailerID(123456);
            currentTable({{"a", "b", c.data}});
            build();
            auto v = text(0);
            // The kind is printed on failure; the assertion stops the test because the checks that
            // follow need an image.
            ASSERT_EQ(v->updateBarcodeImageWithScale(1.0), kTukUpdateOK) << c.kind;
            const QImage image = render(*v);
            const double b = v->bandHeight(1.0);
            // The band height comes from the view instead of a fixed number. With a height of 28,
            // a band below the text starts at 80 - 28 = 52.
            const int bandTop = position == BARCODEDISP_ABOVE ? 0 : 80 - static_cast<int>(b);
            EXPECT_GT(inkOf(image, QRect(0, bandTop, 220, static_cast<int>(b))).count, 20)
                << c.kind << " bars in the band at " << position;
            // More ink in the whole image than in the band means that something was drawn beside
            // it, so the bars have not displaced the text.
            EXPECT_GT(inkOf(image).count, inkOf(image, QRect(0, bandTop, 220, static_cast<int>(b))).count)
                << c.kind << " the text beside the band";
        }
    }
}

// Date and time, return address.

class StampTest : public TextViewTest {
protected:
    // The arguments are plain numbers cast to the enumerations, which lets the tests pass values
    // outside the known ones, such as order 4 or source 0. Call build() afterwards to get the
    // view.
    DateTimeProperty* addStamp(int source, int content, int order)
    {
        auto* object = static_cast<DateTimeLabelObject*>(addObject(OBJECTTYPE_DATETIME, 10, 10, 200, 30));
        DateTimeProperty* p = object->getProperty();
        setFonts(*p, 12);
        p->setDateTimeSetting(static_cast<DATETIMESETTING>(source));
        p->setDateTimeFormat(static_cast<DATETIMEFORMAT>(content));
        p->setDispDateFormat(static_cast<DISPDATEFORMAT>(order));
        // Month 3 and day 5 differ, so a swapped order shows in the text. Only source 3 reads this
        // value.
        p->getUserDateTimeRef()->setDateTimeValue(2024, 3, 5, 9, 7);
        return p;
    }
    // Looks at view 0 only and is null if that is no date-time view; it is fetched anew on every
    // call, so a rebuild cannot leave an old pointer in the test.
    std::shared_ptr<TUKDateTimeObjectView> stamp() const
    {
        return std::dynamic_pointer_cast<TUKDateTimeObjectView>(view(0));
    }
};

TEST_F(StampTest, EachFormatOfTheUserValue)
{
    // Content 1 is the date, 2 the time, 3 both with a space between. Order 1 is year first, 2
    // month first, 3 day first; the unknown orders 0 and 4 are drawn like 1.
    struct Case {
        int content;
        int order;
        const char* text;
    } const cases[] = {
        {3, 3, "05/03/2024 09:07"},
        {3, 1, "2024/03/05 09:07"},
        {3, 2, "03/05/2024 09:07"},
        {1, 1, "2024/03/05"},
        {1, 2, "03/05/2024"},
        {1, 3, "05/03/2024"},
        {2, 1, "09:07"},
        {1, 0, "2024/03/05"},
        {1, 4, "2024/03/05"},
    };
    for (const Case& c : cases) {
        rootObject->removeAllLabelObject();
        addStamp(3, c.content, c.order);
        build();
        // The next line dereferences the optional, so the test has to stop here when there is no
        // text.
        ASSERT_TRUE(stamp()->textData().has_value());
        EXPECT_EQ(stamp()->textData()->string(), QString::fromLatin1(c.text)) << c.content << "/" << c.order;
        EXPECT_GT(inkOf(render(*stamp())).count, 0);
    }
}

TEST_F(StampTest, SourcesKeepOrTakeTheMoment)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    // Source 1 with the date only and the year first, the same form as the string built above.
    DateTimeProperty* p = addStamp(1, 1, 1);
    build();
    EXPECT_EQ(stamp()->textData()->string(), today) << "a new stamp takes the day it is made";
    // The moment was written into the property, not just drawn; that is what lets the stamp keep
    // it later.
    EXPECT_NE(p->getSettingDateTimeRef()->getYear(), 0);
    // Replacing the stored moment by an old one separates the two sources: source 1 must show 2020
    // after a refresh, source 2 today.
    p->getSettingDateTimeRef()->setDateTimeValue(2020, 1, 2, 3, 4);
    stamp()->changePropertySetting(1.0);
    EXPECT_EQ(stamp()->textData()->string(), QStringLiteral("2020/01/02")) << "source 1 keeps its moment";

    p->setDateTimeSetting(DATETIMESETTING_NOW);
    stamp()->changePropertySetting(1.0);
    EXPECT_EQ(stamp()->textData()->string(), today) << "source 2 is now at every refresh";

    p->setDateTimeSetting(static_cast<DATETIMESETTING>(0));
    // The refresh reports the unknown source with -1 and drops the text, so the date of the
    // previous source does not stay on the label.
    EXPECT_EQ(stamp()->changePropertySetting(1.0), -1);
    EXPECT_FALSE(stamp()->textData().has_value()) << "an unknown source draws nothing";
}

// The stamp's text is made again from its property at every refresh, so only formats with a place
// in the property survive; bold has one, the shadow does not.
TEST_F(StampTest, BoldReachesThePropertyAShadowLastsUntilTheRebuild)
{
    DateTimeProperty* p = addStamp(3, 1, 1);
    build();
    command([&] { stamp()->applyFontBold(true); });
    EXPECT_EQ(p->getFontStyle(), FONTSTYLE_BOLD);
    command([&] { stamp()->applyFontDecoCharShadow(true); });
    // Before the refresh the shadow is there, in the view's text only. Without this check the 0
    // below could also mean that it was never applied.
    EXPECT_EQ(AttributedTukString::getCharDecoInRange(*stamp()->textData(), {0, 1}), 1);
    stamp()->changePropertySetting(1.0);
    EXPECT_EQ(AttributedTukString::getCharDecoInRange(*stamp()->textData(), {0, 1}), 0);
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(*stamp()->textData(), {0, 1}), 2) << "bold stays";
}

TEST_F(TextViewTest, ReturnAddressShowsItsTextWithItsFonts)
{
    auto* object = static_cast<AddressLabelObject*>(addObject(OBJECTTYPE_ADDRESS, 10, 10, 200, 60));
    AddressProperty* p = object->getProperty();
    setFonts(*p, 12);
    TukAttributedString address = sans("Varnetta Ltd\n");
    address.append(sans("1 Main Street", 12, QStringLiteral("DejaVuSerif")));
    // The text lies in the return address inside the property, not in an attributed text of the
    // object as for text labels.
    setCoreText(*p->getReturnAddressRef()->getReturnAddressTextRef(), address);
    build();
    auto v = std::dynamic_pointer_cast<TUKAddressObjectView>(view(0));
    ASSERT_TRUE(v->textData().has_value());
    EXPECT_EQ(v->textData()->string(), address.string());
    EXPECT_EQ(AttributedTukString::getFontFullNameInRange(*v->textData(), {0, 1}), QStringLiteral("DejaVuSans"));
    // "Varnetta Ltd" and the line break are 13 characters, so index 13 is the first of the second
    // line.
    EXPECT_EQ(AttributedTukString::getFontFullNameInRange(*v->textData(), {13, 1}), QStringLiteral("DejaVuSerif"));
    EXPECT_GT(inkOf(render(*v)).count, 0);

    command([&] { v->applyFontItalic(true); });
    // Reads the core text back instead of the view's copy. The range of 12 covers the first line
    // without its line break.
    const auto stored = AttributedTukString::stringWithTukString(*p->getReturnAddressRef()->getReturnAddressTextRef());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(*stored, {0, 12}), 1) << "the address is italic, and stored";
    EXPECT_EQ(p->getFontStyle(), FONTSTYLE_ITALIC);
}

// Old labels.

TEST_F(TextViewTest, OldFieldCodesAndFontNamesAreSwapped)
{
    // Two identical characters, of which one gets the flag, so a swap that goes by the character
    // code alone would be noticed.
    TextLabelObject* object = addText(sans(QStringLiteral("a\u00A3\u00A3")));
    TUKString& core = *object->getAttributeTextRef();
    TUKStringAttribute flagged = core.getAtteibute(1, nullptr);
    flagged.setIsCharactor(1);
    // Start 1 and length 1: the second pound sign keeps its unflagged attribute.
    core.setAtteibute(1, 1, flagged);
    TUKTextObjectView::swapFieldIDCode(object);
    const auto swapped = AttributedTukString::stringWithTukString(core);
    ASSERT_TRUE(swapped.has_value());
    // The flagged U+00A3 moves up by 0xF000 to U+F0A3; the other one is ordinary text and stays.
    EXPECT_EQ(swapped->string(), QStringLiteral("a\uF0A3\u00A3")) << "only the flagged character";
    // A null object has to be accepted without any effect; reaching the next line is the check.
    TUKTextObjectView::swapFieldIDCode(nullptr);

    TextProperty* p = object->getProperty();
    // A font that is not installed, set as both names: each must become the PostScript name of the
    // default user font.
    char missing[] = "NoSuchFont-Regular";
    p->setFontName(missing);
    p->setFullFontName(missing);
    TUKTextObjectView::swapFontName(object);
    const QString fallback = TukFontManager::userFontOfSize(1.0).postScriptName;
    EXPECT_EQ(coreString(p->getFontName()), fallback);
    EXPECT_EQ(coreString(p->getFullFontName()), fallback);
    char serif[] = "DejaVuSerif";
    // An installed font keeps its full name, but here the full name also sits in the family field,
    // where the swap must replace it by the real family.
    p->setFullFontName(serif);
    p->setFontName(serif);
    TUKTextObjectView::swapFontName(object);
    EXPECT_EQ(coreString(p->getFullFontName()), QStringLiteral("DejaVuSerif"));
    EXPECT_EQ(coreString(p->getFontName()), QStringLiteral("DejaVu Serif")) << "the family name";
}

// The in-place editor: typing goes through one change function (tabs become spaces, the label's 22 fields),
// closing writes the text back, and the whole edit is one step of the window's undo.
class TextEditorTest : public TextViewTest {
protected:
    // Adds one text, selects it and opens the editor in the host widget. The editor is open on
    // return; deselecting the view closes it and writes the text back.
    std::shared_ptr<TUKTextObjectView> editText(const QString& text, double zoom = 1.0)
    {
        addText(sans(text));
        build(zoom);
        auto v = std::dynamic_pointer_cast<TUKTextObjectView>(view(0));
        v->setViewSelected(true);
        // Gives the host room for the editor's mount, which lies around the object's frame at the
        // chosen zoom.
        host.resize(600, 400);
        v->showText(&host);
        return v;
    }

    QWidget host;
};

TEST_F(TextEditorTest, TypingClosingAndOneUndoStep)
{
    auto v = editText(QStringLiteral("Hi"), 2.0);
    ASSERT_TRUE(v->isActivedText());
    TukTextView* edit = v->textViewController()->textView();
    ASSERT_NE(edit, nullptr);
    const QRect mount = v->textViewController()->mountTextView()->geometry();
    // The mount extends 4 pixels past the frame on each side, so it starts 4 up and left and is 8
    // wider. This margin does not grow with the zoom.
    EXPECT_EQ(mount.topLeft(), (v->frame().topLeft() - QPointF(4, 4)).toPoint()) << "over the object at the zoom";
    EXPECT_EQ(mount.width(), qRound(v->frame().width() + 8));
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral(" A"));
    // The tab is stored as one space, so "Hi A" becomes "Hi A " before the B is typed.
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClicks(edit, QStringLiteral("B"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Hi A B"));
    // The widget's document and the controller's working text are separate, and each key must
    // reach both.
    EXPECT_EQ(v->textViewController()->text().string(), QStringLiteral("Hi A B")) << "the working text in step";
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("C"));
    EXPECT_EQ(v->textViewController()->text().string(), QStringLiteral("Hi A C"));
    // Index 5 is the "C" just typed; it has no format of its own and takes over that of the text
    // in front.
    EXPECT_EQ(AttributedTukString::getFontFullNameInRange(v->textViewController()->text(), {5, 1}),
        QStringLiteral("DejaVuSans")) << "typed text takes the attributes before it";

    // Nothing has reached the window's stack so far, since typing goes to the editor's own
    // history.
    const int steps = stack.count();
    command([&] { v->setViewSelected(false); });
    EXPECT_FALSE(v->isActivedText()) << "deselection closes the editor";
    EXPECT_EQ(v->getTextWithNString()->string(), QStringLiteral("Hi A C")) << "and writes the text back";
    manager_->closeOpenStep();
    EXPECT_EQ(stack.count(), steps + 1) << "the whole edit is one step";
    // One undo takes back all keys, the Backspace included, because the window knows only the text
    // before and after the edit.
    manager_->undo();
    EXPECT_EQ(v->getTextWithNString()->string(), QStringLiteral("Hi"));
    manager_->redo();
    EXPECT_EQ(v->getTextWithNString()->string(), QStringLiteral("Hi A C"));
}

TEST_F(TextEditorTest, PastedFieldsBeyondTheLabelsLimitAreRefused)
{
    // One less than the limit, so the first paste is the last one allowed and the second must
    // fail.
    QString fields;
    for (int n = 1; n <= 21; ++n)
        fields += QChar(static_cast<char16_t>(TukComFunc::getFieldIDByIndex(n)));
    auto v = editText(fields);
    TukTextView* edit = v->textViewController()->textView();
    edit->moveCursor(QTextCursor::End);
    QMimeData one;
    one.setText(QString(QChar(static_cast<char16_t>(TukComFunc::getFieldIDByIndex(22)))));
    // Called directly because this is the function that QTextEdit's paste uses, which spares the
    // test the clipboard.
    edit->insertFromMimeData(&one);
    EXPECT_TRUE(alerts.isEmpty()) << "the 22nd field fits";
    // The editor has not been closed, so the view must count in the working text and not in the
    // stored one.
    EXPECT_EQ(v->countDataBaseFieldID(), 22) << "counted through the editor";
    edit->insertFromMimeData(&one);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("MESS_ERR_MAXFIELD")});
    EXPECT_EQ(v->countDataBaseFieldID(), 22) << "the 23rd is refused";
    // A field is one character, so the length of the document also proves that nothing was
    // inserted.
    EXPECT_EQ(edit->toPlainText().size(), 22);
}

// The attribute report: the caret form carries the typing attributes, the selection form those of the selected
// storage, mixed values reported as mixed.
TEST_F(TextEditorTest, AttributeReportInCaretAndSelectionForms)
{
    TukAttributedString ab = sans(QStringLiteral("AB"));
    // "A" stays at 12 points without a line, "B" gets 20 points and a double underline. Face and
    // placement are the same for both, which separates mixed from uniform values.
    AttributedFont::applyFontSize(ab, 20, {1, 1});
    AttributedFont::applyFontUnderStyle(ab, 2, {1, 1});
    addText(ab);
    build(2.0);
    auto v = text(0);
    v->setViewSelected(true);
    host.resize(600, 400);
    QObject observer;
    QList<QVariantMap> posted;
    // This notification carries its report in the object, not in the user info as the field drop
    // does.
    TukNotificationCenter::defaultCenter().addObserver(&observer,
        QString::fromLatin1(kObjectTextSelectionNotification),
        [&](const TukNotification& n) { posted.append(n.object.toMap()); });
    v->showText(&host);
    ASSERT_FALSE(posted.isEmpty()) << "opening reports the caret";
    const auto key = [](const char* k) { return QString::fromLatin1(k); };
    EXPECT_EQ(posted.last().value(key(TukNoteKey::TUKFontSize)).toInt(), 12) << "caret at the start: the first character";

    TukTextViewController* editor = v->textViewController();
    // Cleared before each selection change, so that the last entry surely belongs to that change.
    posted.clear();
    // A length of 0 is a caret. Behind the "B" it reports that character's attributes, as the next
    // typed one would get them.
    editor->setSelectedRange({2, 0});
    ASSERT_FALSE(posted.isEmpty());
    QVariantMap caret = posted.last();
    EXPECT_EQ(caret.value(key(TukNoteKey::TUKFontSize)).toInt(), 20) << "stored size, not the zoomed one";
    EXPECT_EQ(caret.value(key(TukNoteKey::UnderlineStyle)).toInt(), 2);
    // 101 and 201 are the placements of a text that never had any set: left and top.
    EXPECT_EQ(caret.value(key(TukNoteKey::TUKTextPlacementH)).toInt(), 101);
    EXPECT_EQ(caret.value(key(TukNoteKey::TUKTextPlacementV)).toInt(), 201);
    EXPECT_EQ(caret.value(key(TukNoteKey::TUKTextReverse)).value<uchar>(), 0);
    ASSERT_TRUE(caret.contains(key(TukNoteKey::Font)));
    EXPECT_EQ(caret.value(key(TukNoteKey::Font)).value<TukFont>().family, QStringLiteral("DejaVu Sans"));

    posted.clear();
    editor->setSelectedRange({0, 2});
    ASSERT_FALSE(posted.isEmpty());
    const QVariantMap selection = posted.last();
    // A size of 0 cannot occur in a text, so it can stand for "mixed"; the underline uses 0xFFFF,
    // because 0 already means no line.
    EXPECT_EQ(selection.value(key(TukNoteKey::TUKFontSize)).toInt(), 0) << "mixed sizes";
    EXPECT_EQ(selection.value(key(TukNoteKey::UnderlineStyle)).toInt(), 0xFFFF) << "mixed underline";
    EXPECT_EQ(selection.value(key(TukNoteKey::TUKTextPlacementH)).toInt(), 101) << "uniform placement";
    EXPECT_TRUE(selection.contains(key(TukNoteKey::Font))) << "one face over the selection";
}

// The format toolbar's commands reach the open editor: over a selection they change only the selection (and the
// object's own format when the selection starts the text), at a caret only what is typed next.
TEST_F(TextEditorTest, FormatCommandsApplyToTheSelectionOrAtTheCaret)
{
    using Query = std::function<int(const TukAttributedString&, TukRange)>;
    // Each query reduces one attribute to an int, with yes or no as 1 or 0, so a single table can
    // drive all commands.
    const Query style = [](const TukAttributedString& t, TukRange r) { return AttributedTukString::getFontStyleInRange(t, r); };
    const Query size = [](const TukAttributedString& t, TukRange r) { return static_cast<int>(AttributedTukString::getFontSizeInRange(t, r)); };
    const Query under = [](const TukAttributedString& t, TukRange r) { return AttributedTukString::getUnderLineInRange(t, r); };
    const Query cancel = [](const TukAttributedString& t, TukRange r) { return AttributedTukString::getCancelLineInRange(t, r); };
    const Query deco = [](const TukAttributedString& t, TukRange r) { return AttributedTukString::getCharDecoInRange(t, r); };
    const Query reversed = [](const TukAttributedString& t, TukRange r) { return AttributedTukString::getReversedInRange(t, r) ? 1 : 0; };
    const Query serif = [](const TukAttributedString& t, TukRange r) {
        return AttributedTukString::getFontNameInRange(t, r) == QLatin1String("DejaVuSerif") ? 1 : 0;
    };
    // Holds the value expected inside the selection, and the one expected outside it, which is
    // also the state before the command.
    struct Case {
        const char* key;
        QVariant value;
        Query query;
        int expected;
        int before;
    };
    const Case cases[] = {
        {"fontBold", true, style, 2, 0},
        {"fontItalic", true, style, 1, 0},
        {"fontSize", 20.0, size, 20, 12},
        {"fontUnderLine", true, under, 1, 0},
        {"fontDobleUnderLine", true, under, 2, 0},
        {"fontCancelLine", true, cancel, 1, 0},
        {"fontDobleCancelLine", true, cancel, 2, 0},
        {"fontDecoCharShadow", true, deco, 1, 0},
        {"fontDecoCharHollow", true, deco, 2, 0},
        {"fontDecoCharFrame", true, deco, 3, 0},
        {"fontReversal", true, reversed, 1, 0},
        {"fontName", QStringLiteral("DejaVu Serif"), serif, 1, 0},
    };
    for (const Case& c : cases) {
        // Names the command in every failure message of the round, as the checks in the loop are
        // the same for all of them.
        SCOPED_TRACE(c.key);
        auto v = editText(QStringLiteral("Hello"), 2.0);
        TukTextViewController* editor = v->textViewController();
        const QVariantMap info{{QString::fromLatin1(c.key), c.value}};
        // A copy of the property, not a reference, since it is compared with the live one after
        // the command.
        const TextProperty before(*v->typedProperty());

        // Start 1 and length 3 select "ell", so the "H" before and the "o" behind can show whether
        // the command spread.
        editor->setSelectedRange({1, 3});
        TUKObjectViewFontProtocol::applyFontAttributes(*v, info);
        EXPECT_EQ(c.query(editor->text(), {1, 3}), c.expected) << "the selection changes";
        EXPECT_EQ(c.query(editor->text(), {0, 1}), c.before) << "the rest does not";
        EXPECT_EQ(c.query(editor->text(), {4, 1}), c.before);
        // The object's own format follows a command only when the selection begins at the first
        // character.
        EXPECT_EQ(v->typedProperty()->getFontStyle(), before.getFontStyle()) << "not from the start: object unchanged";
        EXPECT_EQ(v->typedProperty()->getUnderline(), before.getUnderline());
        EXPECT_EQ(editor->selectedRange(), (TukRange{1, 3})) << "the selection stays";

        // A caret at the end of "Hello". The command now sets only the typing attributes, which
        // the "X" below picks up.
        editor->setSelectedRange({5, 0});
        TUKObjectViewFontProtocol::applyFontAttributes(*v, info);
        EXPECT_EQ(c.query(editor->text(), {4, 1}), c.before) << "a caret changes no text";
        QTest::keyClicks(editor->textView(), QStringLiteral("X"));
        EXPECT_EQ(c.query(editor->text(), {5, 1}), c.expected) << "but what is typed next";
        // The storage is what the widget shows at zoom 2; it must still report the unzoomed size,
        // 20 and not 40.
        EXPECT_EQ(c.query(editor->textView()->storage(), {5, 1}), c.expected) << "the storage follows";
        // The round is taken down in order: the editor closes, the undo steps go, then the views,
        // and last the objects the views stand for.
        v->setViewSelected(false);
        stack.clear();
        root.reset();
        rootObject->removeAllLabelObject();
    }
}

TEST_F(TextEditorTest, SelectionFromTheStartAlsoSetsTheObjectsFormat)
{
    auto v = editText(QStringLiteral("Hello"), 1.0);
    TukTextViewController* editor = v->textViewController();
    // Only "He" is selected, but it includes the first character, and that is enough to change the
    // object's own format too.
    editor->setSelectedRange({0, 2});
    v->applyFontBold(true);
    EXPECT_EQ(v->typedProperty()->getFontStyle(), FONTSTYLE_BOLD);
    v->applyFontUnderLine(true);
    EXPECT_EQ(v->typedProperty()->getUnderline(), UNDERLINE_SINGLE);

    // A caret at the start: the typing attributes and the object's own, each undoable in the editor.
    editor->setSelectedRange({0, 0});
    v->applyFontReversal(true);
    // There is no selected character to look at, so the editor itself is asked for its typing
    // attribute.
    EXPECT_TRUE(editor->fontReversed());
    EXPECT_EQ(v->typedProperty()->getReversed(), 1);
    QObject observer;
    QList<QVariantMap> posted;
    TukNotificationCenter::defaultCenter().addObserver(&observer,
        QString::fromLatin1(kObjectTextSelectionNotification),
        [&](const TukNotification& n) { posted.append(n.object.toMap()); });
    // The key goes to the text widget, so the editor's history handles it. The step has to cover
    // the typing attribute and the object's property together.
    QTest::keyClick(editor->textView(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(editor->fontReversed()) << "the editor's undo";
    EXPECT_EQ(v->typedProperty()->getReversed(), 0);
    // The toolbar learns of the change only through this report, so an undo must send one just as
    // a caret move does.
    ASSERT_FALSE(posted.isEmpty());
    EXPECT_EQ(posted.last().value(QString::fromLatin1(TukNoteKey::TUKTextReverse)).value<uchar>(), 0)
        << "the report follows the undo";
}

// The editor's history lives while it is open; the window's gets the whole edit, format included, as one step.
TEST_F(TextEditorTest, EditorHistoryIsDroppedAndTheWholeEditIsOneWindowStep)
{
    auto v = editText(QStringLiteral("Hi"), 1.0);
    TukTextViewController* editor = v->textViewController();
    TukTextView* edit = editor->textView();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral("X"));
    // Ends the typing step; otherwise the bold command might join it and a single undo would take
    // back both.
    editor->undoManager()->closeOpenStep();
    editor->setSelectedRange({0, 3});
    v->applyFontBold(true);
    EXPECT_EQ(v->typedProperty()->getFontStyle(), FONTSTYLE_BOLD);
    // The first undo removes the bold and keeps the "X"; the second, further down, removes the
    // "X".
    edit->undo();
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(editor->text(), {0, 3}), 0)
        << "Edit > Undo while editing: the editor's step";
    EXPECT_EQ(editor->text().string(), QStringLiteral("HiX"));
    edit->undo();
    EXPECT_EQ(editor->text().string(), QStringLiteral("Hi")) << "a keystroke";
    // Two steps were undone, so two redos are needed, first the letter and then the bold.
    edit->redo();
    edit->redo();
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(editor->text(), {0, 3}), 2);
    // The window's stack must stay untouched until the editor closes, or the edit would appear
    // there in pieces.
    EXPECT_EQ(stack.count(), 0) << "nothing on the window's stack while editing";

    // Closing inside command() turns the difference between start and end into the single step
    // checked next.
    command([&] { v->setViewSelected(false); });
    manager_->closeOpenStep();
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(v->getTextWithNString()->string(), QStringLiteral("HiX"));
    manager_->undo();
    EXPECT_EQ(v->getTextWithNString()->string(), QStringLiteral("Hi"));
    // The bold was set on the property while the editor was open, so the step has to remember the
    // format from before the opening, not from before the closing.
    EXPECT_EQ(v->typedProperty()->getFontStyle(), FONTSTYLE_REGULAR) << "the object's format goes back too";
    manager_->redo();
    EXPECT_EQ(v->typedProperty()->getFontStyle(), FONTSTYLE_BOLD);
    EXPECT_EQ(AttributedTukString::getFontStyleInRange(*v->getTextWithNString(), {0, 3}), 2);
}

// Typing in a small frame with the fit mode on: checks the order and number of the warnings, and
// that shrinking touches only the font that is shown.
TEST_F(TextEditorTest, FitWhileTypingBeepsThenWarnsOnceAndKeepsStoredSizes)
{
    QStringList events;
    // Replaces the fixture's recorders, because the order of beep and message can only be seen
    // when both write to one list.
    TukUIAlert::setResponder([&](const TukAlertRequest& request) {
        events.append(request.textKey);
        return 1;
    });
    TukUIFitStringAlert::setBeeper([&] { events.append(QStringLiteral("beep")); });
    AppSettingManager::GetInstance()->getSettingDialogInfo()->isEnableFitAlertMsg = 1;
    AppSettingManager::GetInstance()->getSettingDialogInfo()->isEnableFitAlertSound = 1;
    // A single letter fits the 60 by 20 frame, so opening the editor gives no warning; the
    // overflow arises while typing.
    auto* object = addText(sans(QStringLiteral("A")), 60, 20);
    object->getProperty()->setTextOverflow(TEXTOVERFLOW_FIT);
    build(2.0);
    auto v = text(0);
    v->setViewSelected(true);
    host.resize(600, 400);
    v->showText(&host);
    TukTextViewController* editor = v->textViewController();
    editor->textView()->moveCursor(QTextCursor::End);
    // With the first letter this makes 16 characters, the length used in the ranges below.
    QTest::keyClicks(editor->textView(), QStringLiteral("BCDEFGHIJKLMNOP"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("beep"), QStringLiteral("MESS_FIT_MESSAGE")}))
        << "the beep first, then the message, each once";
    EXPECT_EQ(AttributedTukString::getFontSizeInRange(editor->text(), {0, 16}), 12) << "the working text keeps its size";
    const TukAttributedString& shown = editor->textView()->storage();
    ASSERT_TRUE(shown.attributesAt(0).font.has_value());
    // The stored 12 points would be shown as 24 at zoom 2, so anything below 24 means the text was
    // shrunk.
    EXPECT_LT(shown.attributesAt(0).font->pointSize, 24) << "the shown text shrinks";
    // The storage carries the stored size beside the font in use. Shrinking changes just the font,
    // and so cannot end up in the label when the text is written back.
    EXPECT_EQ(AttributedTukString::getFontSizeInRange(shown, {0, 16}), 12) << "its stored size stays";
    // The area is the 60 by 20 frame at zoom 2.
    EXPECT_FALSE(AttributedFont::isFontSizeOverRect(shown, QRectF(0, 0, 120, 40))) << "and fits the zoomed area";
    TukUIFitStringAlert::setBeeper({});
}

TEST_F(TextEditorTest, VerticalPlacementMovesTheTextAsTheCanvasDoes)
{
    auto* object = addText(sans(QStringLiteral("A")), 100, 100);
    (void)object;
    build(1.0);
    auto v = text(0);
    v->setViewSelected(true);
    host.resize(600, 400);
    v->showText(&host);
    TukTextViewController* editor = v->textViewController();
    // The first position is the reference for the offsets below; it equals the mount's margin of
    // 4.
    const int top = editor->textView()->y();
    EXPECT_EQ(top, 4) << "top: where the text area starts in the mount";
    // The height is measured from the same storage the editor shows, so the expected offsets do
    // not depend on the font's exact metrics.
    const double h = AttributedTukString::stringHeightWithWidth(editor->textView()->storage(), 100);
    struct Case {
        int placement;
        double offset;
    };
    // For a height of 14 the offsets would be 43 and 86. The last case goes back to the top and
    // shows that an offset is replaced, not added to.
    for (const Case& c : {Case{202, (100 - h) / 2}, Case{203, 100 - h}, Case{201, 0}}) {
        v->applyFontPlacementV(c.placement);
        // Widget positions are whole pixels while the measured height is not, hence the tolerance
        // of 1.
        EXPECT_NEAR(editor->textView()->y(), top + c.offset, 1.0) << c.placement;
        EXPECT_EQ(v->typedProperty()->getPlacementV(), c.placement) << "the object's placement";
        EXPECT_EQ(AttributedTukString::getPlacementVInRange(editor->text(), {0, 1}), c.placement) << "the whole text";
    }
}

TEST_F(TextEditorTest, ContextMenuEnablingAndAFieldDroppedOnAFullLabel)
{
    auto v = editText(QStringLiteral("Hello"));
    TukTextView* edit = v->textViewController()->textView();
    // The clipboard is shared with other tests and programs, and its content decides whether Paste
    // is enabled.
    QGuiApplication::clipboard()->clear();
    const auto entries = [&] {
        // The menu is built anew for each call, as the enabled states are fixed when it is made;
        // the test owns it and copies the states before it is deleted.
        std::unique_ptr<QMenu> menu(edit->makeContextMenu());
        std::map<QString, bool> enabled;
        for (QAction* a : menu->actions())
            enabled[a->text()] = a->isEnabled();
        return enabled;
    };
    auto menu = entries();
    EXPECT_FALSE(menu[TukLocalizedString("RIGHT_CLICK_MENU_CUT")]) << "nothing selected";
    EXPECT_FALSE(menu[TukLocalizedString("RIGHT_CLICK_MENU_COPY")]);
    EXPECT_FALSE(menu[TukLocalizedString("RIGHT_CLICK_MENU_PASTE")]) << "no text to paste";
    EXPECT_TRUE(menu[TukLocalizedString("RIGHT_CLICK_MENU_SELECTALL")]);
    EXPECT_TRUE(menu[TukLocalizedString("RIGHT_CLICK_MENU_TEXT_PSITION_V")]);
    v->textViewController()->setSelectedRange({0, 2});
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    menu = entries();
    EXPECT_TRUE(menu[TukLocalizedString("RIGHT_CLICK_MENU_CUT")]);
    EXPECT_TRUE(menu[TukLocalizedString("RIGHT_CLICK_MENU_PASTE")]);
    // Removes the selected "He" through the editor, so the working text changes along with the
    // widget.
    edit->cut();
    EXPECT_EQ(v->textViewController()->text().string(), QStringLiteral("llo")) << "cut goes through the editor";

    // 22 fields elsewhere on the label: a dropped field is refused at once.
    v->setViewSelected(false);
    QString fields;
    for (int n = 1; n <= 22; ++n)
        fields += field(n);
    addText(sans(fields));
    build(1.0);
    // The views were rebuilt, so the pointer is fetched again. View 0 is still the first object,
    // now holding "llo" from the closed editor.
    v = text(0);
    v->setViewSelected(true);
    v->showText(&host);
    edit = v->textViewController()->textView();
    QMimeData data;
    data.setText(QString(field(3)));
    // A refusal by returning false could let the widget's default drop handling insert the
    // character after all.
    EXPECT_TRUE(edit->performDragOperation(&data, QPoint(5, 5))) << "taken, so nothing else inserts it";
    EXPECT_EQ(alerts, QStringList{QStringLiteral("MESS_ERR_MAXFIELD")});
    EXPECT_EQ(v->textViewController()->text().string(), QStringLiteral("llo"));

    // With 21 the drop goes in at the drop point.
    v->setViewSelected(false);
    rootObject->removeAllLabelObject();
    // The refusal above is in the list and would hide whether the next drop raises an alert.
    alerts.clear();
    addText(sans(QStringLiteral("ab")));
    // One field fewer on the label; the object that receives the drop has none itself.
    addText(sans(fields.left(21)));
    build(1.0);
    v = text(0);
    v->setViewSelected(true);
    v->showText(&host);
    edit = v->textViewController()->textView();
    // A point at the far left of the first line lies before the "a", so the field has to come out
    // as the first character.
    EXPECT_TRUE(edit->performDragOperation(&data, QPoint(0, 2)));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(v->textViewController()->text().string(), QString(field(3)) + QStringLiteral("ab"));
}

// The running canvas: a double click on a text opens the editor over it in the canvas widget.
TEST_F(TextEditorTest, DoubleClickOnTheCanvasOpensTheEditor)
{
    addText(sans(QStringLiteral("Hi")), 200, 40); // frame (30, 40, 200, 40) at zoom 1
    build(1.0);
    TUKLabelMainView sheet;
    sheet.resize(800, 600);
    sheet.addSubviewWithRootGroup(root);
    sheet.show();
    // Well inside the frame, which covers x from 30 to 230 and y from 40 to 80.
    const QPoint inside(100, 60);
    // A plain click comes first, as it would from a user, so the object has already been clicked
    // when the double click arrives.
    QTest::mouseClick(&sheet, Qt::LeftButton, {}, inside);
    QTest::mouseDClick(&sheet, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(&sheet, Qt::LeftButton, {}, inside);
    auto v = text(0);
    ASSERT_TRUE(v->isActivedText());
    QWidget* mount = v->textViewController()->mountTextView();
    // No host is passed here as in editText(), so the canvas has to choose itself as the parent.
    EXPECT_EQ(mount->parentWidget(), &sheet) << "hosted by the canvas widget";
    EXPECT_EQ(mount->geometry().topLeft(), (v->frame().topLeft() - QPointF(4, 4)).toPoint());
    TukTextView* edit = v->textViewController()->textView();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral("!"));
    // Clearing the selection of the whole canvas closes the editor just like deselecting the one
    // view, and the typed "!" is written back.
    command([&] { root->allObjectViewsResetSelect(); });
    EXPECT_FALSE(v->isActivedText());
    EXPECT_EQ(v->getTextWithNString()->string(), QStringLiteral("Hi!"));
}

// Pictures of the editor open on a decorated, a reversed and a turned text at zoom 2, saved when
// VARNETTA_SCREENSHOT_DIR names a folder (skipped otherwise). Run under xvfb-run with QT_QPA_PLATFORM=xcb.
TEST_F(TextEditorTest, Screenshots)
{
    const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
    // Like addText() but with a free position, which the pictures need to keep the three objects
    // apart, and with wrapping instead of shrinking.
    const auto place = [&](const TukAttributedString& t, float x, float y, float w, float h) {
        auto* object = static_cast<TextLabelObject*>(addObject(OBJECTTYPE_TEXT, x, y, w, h));
        setFonts(*object->getProperty(), 14);
        object->getProperty()->setTextOverflow(TEXTOVERFLOW_FOLD);
        setCoreText(*object->getAttributeTextRef(), t);
        return object;
    };
    TukAttributedString decorated = sans(QStringLiteral("Shadow framed\nunderlined struck"), 14);
    // Ranges in "Shadow framed\nunderlined struck": "Shadow" is 0 to 5, "framed" 7 to 12, the line
    // break 13, "underlined" 14 to 23 and "struck" 25 to 30.
    AttributedFont::applyFontCharDeco(decorated, 1, {0, 6});
    AttributedFont::applyFontCharDeco(decorated, 3, {7, 6});
    AttributedFont::applyFontUnderStyle(decorated, 2, {14, 10});
    AttributedFont::applyFontCancelStyle(decorated, 1, {25, 6});
    place(decorated, 10, 10, 150, 44);
    TukAttributedString reversed = sans(QStringLiteral("Reversed text"), 16);
    AttributedFont::applyFontReversed(reversed, true, {0, 8});
    place(reversed, 10, 70, 150, 30);
    // The turn is set on the property before the build, so the frame is given in its turned form,
    // 30 wide and 120 high.
    place(sans(QStringLiteral("Turned a quarter"), 12), 180, 10, 30, 120)->getProperty()->setObjectRotate(OBJECTROTATE_90);
    build(2.0);
    TUKLabelMainView sheet;
    sheet.resize(760, 360);
    sheet.addSubviewWithRootGroup(root);
    sheet.show();
    struct Shot {
        qsizetype index;
        const char* name;
        TukRange selection;
    };
    // The selections show three states: {19, 5} marks "lined" in the decorated text, {13, 0} is a
    // caret at the end of the reversed one, and {7, 1} marks the single "a" in the turned one.
    for (const Shot& shot : {Shot{0, "text-editor-decorated.png", {19, 5}}, Shot{1, "text-editor-reversed.png", {13, 0}},
             Shot{2, "text-editor-rotated.png", {7, 1}}}) {
        auto v = text(shot.index);
        root->allObjectViewsDeSelect();
        v->setViewSelected(true);
        v->showText();
        ASSERT_TRUE(v->isActivedText());
        v->textViewController()->setSelectedRange(shot.selection);
        // About 200 milliseconds of event handling, so that layout, selection and pending repaints
        // are done before the picture is taken.
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
        const QRect around = v->textViewController()->mountTextView()->geometry().adjusted(-30, -30, 30, 30);
        // The area covers the editor's mount and the object's frame, each with a border of 30, and
        // is cut to the canvas so the grab does not reach past it.
        const QRect visible = around.united(v->frame().toAlignedRect().adjusted(-30, -30, 30, 30)).intersected(sheet.rect());
        EXPECT_TRUE(sheet.grab(visible).save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(shot.name)), "PNG"));
        // Closes this editor, so the next picture shows one open editor only.
        v->setViewSelected(false);
    }
}

} // namespace
