// Saves pictures of labels holding text, postal-band, date-time and return-address objects into
// VARNETTA_SCREENSHOT_DIR; skipped when it is not set. Run as:
//   VARNETTA_SCREENSHOT_DIR=$PWD/docs build/tests/varnetta_canvas_tests --gtest_filter=TextScreenshots.*
#include "CanvasFixture.h"

#include "app/base/TukComFunc.h"
#include "app/base/TukUIAlert.h"
#include "app/base/TukUIFitStringAlert.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/text/AttributedDatabase.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/label/AddressLabelObject.h"
#include "core/label/DateTimeLabelObject.h"
#include "core/label/TextLabelObject.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdlib>

namespace {

// The label as the canvas shows it: the paper, and every view painted at its frame.
class LabelPicture : public QWidget {
public:
    // The root is borrowed, not owned: it has to outlive this widget, which walks the root's views
    // afresh at each paint.
    LabelPicture(TUKRootGroupObjectView* root, QSize size) : mRoot(root) { resize(size); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(200, 200, 204));
        // The white paper is inset by 8 pixels on each side, the same 8 that save() and Turned
        // hand to build() for the views.
        p.fillRect(QRectF(8, 8, width() - 16, height() - 16), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        for (const TUKObjectViewPtr& view : mRoot->objectViews()) {
            p.save();
            // A view paints from (0, 0) in its own coordinates, so the painter is moved to the
            // frame first; save() and restore() keep that shift and the pen from leaking into the
            // next view.
            p.translate(view->frame().topLeft());
            view->paint(p, TukDrawTarget::Screen);
            // Drawn after the view, so the frame stays visible even where the object paints up to
            // its edge.
            p.setPen(QPen(QColor(170, 170, 170), 0.5, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(QPointF(0, 0), view->frame().size()));
            p.restore();
        }
    }

private:
    TUKRootGroupObjectView* mRoot;
};

// Without a range the face and size cover the whole text. The face is a full font name,
// "DejaVuSans", not the family "DejaVu Sans".
TukAttributedString sans(const QString& text, double size, const QString& face = QStringLiteral("DejaVuSans"))
{
    TukAttributedString s(text);
    AttributedFont::applyFontFullName(s, face);
    AttributedFont::applyFontSize(s, size);
    return s;
}

// Sets the object's own font, which is separate from the fonts carried inside its text.
void setFonts(FontGroup& fonts, unsigned short size)
{
    char family[] = "DejaVu Sans";
    char full[] = "DejaVuSans";
    fonts.setFontName(family);
    fonts.setFullFontName(full);
    fonts.setFontSize(size);
}

class TextScreenshots : public canvastest::CanvasTest {
protected:
    void SetUp() override
    {
        // The skip returns before the base fixture is set up, and the test body does not run;
        // googletest still calls TearDown() afterwards.
        if (std::getenv("VARNETTA_SCREENSHOT_DIR") == nullptr)
            GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
        CanvasTest::SetUp();
        // The fitted sample overflows on purpose: no warning dialog in a picture run.
        TukUIAlert::setResponder([](const TukAlertRequest&) { return 1; });
        TukUIFitStringAlert::setBeeper([] {});
    }

    void TearDown() override
    {
        // The database manager is shared by the whole process, so a table left by PostalBand would
        // feed fields in later tests.
        if (Database* db = DatabaseManager::GetInstance()->getDatabase())
            db->getTables().clear();
        TukUIFitStringAlert::setBeeper({});
        TukUIAlert::setResponder({});
        CanvasTest::TearDown();
    }

    // Position and size are in label units, before the zoom of 2 used for the picture. The object
    // is returned so that a test can set overflow, numbering or postal properties before save()
    // builds the views.
    TextLabelObject* text(const TukAttributedString& s, float x, float y, float w, float h)
    {
        auto* object = static_cast<TextLabelObject*>(addObject(OBJECTTYPE_TEXT, x, y, w, h));
        setFonts(*object->getProperty(), 14);
        std::unique_ptr<TUKString> core = AttributedTukString::copyTUKString(s);
        *object->getAttributeTextRef() = *core;
        return object;
    }

    // Call it last: it builds the views from the objects as they stand. The size is in label
    // units, so 212 by 186 gives a picture of 424 by 372 pixels.
    void save(const char* name, QSize size)
    {
        build(2.0, 8, 8);
        LabelPicture picture(root.get(), size * 2);
        picture.show();
        QApplication::processEvents();
        const QString path = QString::fromLocal8Bit(std::getenv("VARNETTA_SCREENSHOT_DIR")) + "/" + name;
        // Saving does not create the folder; a missing or unwritable one makes save() return false
        // and fails the test under the picture's name.
        EXPECT_TRUE(picture.grab().save(path, "PNG")) << name;
    }
};

TEST_F(TextScreenshots, Decorations)
{
    TukAttributedString plain = sans(QStringLiteral("Plain, "), 16);
    TukAttributedString bold = sans(QStringLiteral("bold"), 16, QStringLiteral("DejaVuSans-Bold"));
    // The appended part keeps its own face, which puts two fonts into one object.
    plain.append(bold);
    text(plain, 6, 4, 180, 24);
    TukAttributedString shadow = sans(QStringLiteral("Shadow"), 18);
    AttributedFont::applyFontCharDeco(shadow, 1);
    text(shadow, 6, 30, 90, 26);
    TukAttributedString hollow = sans(QStringLiteral("Hollow"), 18, QStringLiteral("DejaVuSans-Bold"));
    AttributedFont::applyFontCharDeco(hollow, 2);
    text(hollow, 100, 30, 90, 26);
    TukAttributedString framed = sans(QStringLiteral("Framed"), 16);
    AttributedFont::applyFontCharDeco(framed, 3);
    text(framed, 6, 60, 90, 24);
    TukAttributedString reversed = sans(QStringLiteral("Reversed"), 16);
    AttributedFont::applyFontReversed(reversed, true);
    text(reversed, 100, 60, 90, 24);
    TukAttributedString lines = sans(QStringLiteral("Underline"), 14);
    AttributedFont::applyFontUnderStyle(lines, 2);
    TukAttributedString cancel = sans(QStringLiteral(" cancel"), 14);
    AttributedFont::applyFontCancelStyle(cancel, 1);
    lines.append(cancel);
    text(lines, 6, 88, 180, 22);
    TukAttributedString centred = sans(QStringLiteral("Centred in\nits frame"), 12);
    // 102 and 202 are the centred values of the two placements; horizontal and vertical are set
    // separately.
    AttributedFont::applyFontPlaceH(centred, 102);
    AttributedFont::applyFontPlaceV(centred, 202);
    text(centred, 6, 114, 90, 50);
    TextLabelObject* fit = text(sans(QStringLiteral("Fitted to a small frame"), 20), 100, 114, 90, 24);
    fit->getProperty()->setTextOverflow(TEXTOVERFLOW_FIT);
    TextLabelObject* serial = text(sans(QStringLiteral("No.#"), 16), 100, 142, 90, 22);
    TextProperty* p = serial->getProperty();
    char mark[] = "#";
    // With these settings the mark is drawn as "No.00042": 42 padded with zeros to five digits.
    p->setSerialization(1);
    p->setReplaceString(mark);
    p->setDumpZero(1);
    p->setDigit(5);
    p->setStartNumber(42);
    save("text-normal.png", QSize(212, 186));
}

TEST_F(TextScreenshots, Turned)
{
    const int rotations[] = {0, 90, 180, 270};
    // The frames are given upright, 120 by 36 for every object; the turn comes later from the
    // view.
    const QRectF places[] = {{6, 6, 120, 36}, {140, 50, 120, 36}, {6, 60, 120, 36}, {190, 50, 120, 36}};
    for (int i = 0; i < 4; ++i)
        text(sans(QStringLiteral("Turned %1\u00B0").arg(rotations[i]), 16), places[i].x(), places[i].y(),
            places[i].width(), places[i].height());
    // Turning is a view command, so the views must exist first. The test then repeats the steps of
    // save() instead of calling it, because save() would build the views again.
    build(2.0, 8, 8);
    for (int i = 1; i < 4; ++i)
        view(i)->doRotate(rotations[i]);
    LabelPicture picture(root.get(), QSize(278, 150) * 2);
    picture.show();
    QApplication::processEvents();
    const QString path = QString::fromLocal8Bit(std::getenv("VARNETTA_SCREENSHOT_DIR")) + "/text-turned.png";
    EXPECT_TRUE(picture.grab().save(path, "PNG"));
}

TEST_F(TextScreenshots, PostalBand)
{
    Database* db = DatabaseManager::GetInstance()->getDatabase();
    ASSERT_NE(db, nullptr);
    DatabaseTable table;
    TableRecord record;
    // Only fields 1 and 3 are filled. FLD03 therefore finds a postal code, while the third band's
    // FLD05 has no value to encode.
    record.setCellAtFieldIndex("Ann Smith", 1);
    record.setCellAtFieldIndex("12345-6789", 3);
    table.appendRecord(record);
    db->getTables().clear();
    db->getTables().push_back(table);
    struct Band {
        BARCODECOUNTRY kind;
        BARCODEDISP position;
        const char* field;
        float y;
    } const bands[] = {
        {BARCODECOUNTRY_US_POSTNET9, BARCODEDISP_ABOVE, "FLD03", 6},
        {BARCODECOUNTRY_US_POSTNET9, BARCODEDISP_BELOW, "FLD03", 70},
        {BARCODECOUNTRY_US_POSTNET9, BARCODEDISP_BELOW, "FLD05", 134},
    };
    for (const Band& b : bands) {
        TukAttributedString s = sans(QString(), 14);
        // The field is stored as a placeholder in the text and replaced by the record's value,
        // "Ann Smith", when drawn.
        AttributedDatabase::addFieldID(s, TukComFunc::getFieldIDByIndex(1), QStringLiteral("DejaVuSans"));
        s.append(sans(QStringLiteral("\n12345-6789"), 14));
        TextLabelObject* object = text(s, 6, b.y, 200, 58);
        TextProperty* p = object->getProperty();
        QByteArray id(b.field);
        p->setPostalCodeFieldID(id.data());
        p->setBarcodeCountry(b.kind);
        p->setPostalBarcodePosition(b.position);
    }
    save("text-postal.png", QSize(222, 206));
}

TEST_F(TextScreenshots, DateTime)
{
    struct Stamp {
        // Source 3 is the user's value, 2 the current time and 1 the moment kept by the stamp.
        // Content is 1 for date, 2 for time, 3 for both. Order {3, 3, 3} gives "05/03/2024 09:07".
        // The last two rows change with the time of the run.
        int source, content, order;
    } const stamps[] = {{3, 1, 1}, {3, 2, 1}, {3, 3, 2}, {3, 3, 3}, {2, 3, 1}, {1, 1, 3}};
    float y = 6;
    for (const Stamp& s : stamps) {
        auto* object = static_cast<DateTimeLabelObject*>(addObject(OBJECTTYPE_DATETIME, 6, y, 180, 22));
        DateTimeProperty* p = object->getProperty();
        setFonts(*p, 14);
        p->setDateTimeSetting(static_cast<DATETIMESETTING>(s.source));
        p->setDateTimeFormat(static_cast<DATETIMEFORMAT>(s.content));
        p->setDispDateFormat(static_cast<DISPDATEFORMAT>(s.order));
        p->getUserDateTimeRef()->setDateTimeValue(2024, 3, 5, 9, 7);
        // Rows are 22 high with a gap of 4, so the sixth ends at 6 + 5 * 26 + 22 = 158.
        y += 26;
    }
    save("text-datetime.png", QSize(202, 172));
}

TEST_F(TextScreenshots, ReturnAddress)
{
    auto* object = static_cast<AddressLabelObject*>(addObject(OBJECTTYPE_ADDRESS, 6, 6, 200, 70));
    AddressProperty* p = object->getProperty();
    setFonts(*p, 14);
    // The line break belongs to the bold part, so the serif part starts on a new line.
    TukAttributedString address = sans(QStringLiteral("Varnetta Labels Ltd\n"), 16, QStringLiteral("DejaVuSans-Bold"));
    address.append(sans(QStringLiteral("12 Harbour Street\nPortside PS1 2AB"), 14, QStringLiteral("DejaVuSerif")));
    std::unique_ptr<TUKString> core = AttributedTukString::copyTUKString(address);
    *p->getReturnAddressRef()->getReturnAddressTextRef() = *core;
    save("text-address.png", QSize(222, 92));
}

} // namespace
