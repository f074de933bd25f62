// A database field's column header dragged with the mouse in the real main window onto a barcode made on the
// canvas: the selected barcode takes the field into its data; a barcode that is not selected and a selected
// rectangle, which takes no fields, refuse it without a word.
#include "RealDrag.h"

#include "app/canvas/TUKObjectView.h"
#include "app/panes/DatabasePane.h"
#include "app/panes/DragTableHeaderView.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"

#include <QHeaderView>
#include <QLineEdit>

#include <cstdlib>

namespace {

using journey::RealDragJourney;

// Drags the first column of a database onto objects on the canvas and compares the barcode's data
// before and after. SetUp registers answers for the dialogs that open while a barcode or a
// database is being made, so the test body never has to handle them. Each case builds a new label
// with a text, a barcode and a rectangle, sets the selection, drops the field and then checks the
// barcode, the rectangle and the alerts. A field that is taken adds the character below to the end
// of the barcode's text.
constexpr char16_t kField1 = 0xF0A0;

class RealDragBarcodeField : public RealDragJourney {
protected:
    void SetUp() override
    {
        RealDragJourney::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it is
        // checked here before the set-up goes on.
        if (IsSkipped() || HasFatalFailure())
            return;
        answers.on(QStringLiteral("SelDBTemplateDLG"), [](QWidget* w) { okOf(w)->click(); });
        // Gives each new barcode the data ABC, the text the cases later compare against.
        answers.on(QStringLiteral("editBarcodeTextDialog"), [](QWidget* w) {
            auto* data = w->findChild<QLineEdit*>(QStringLiteral("barcodeTextA"));
            ASSERT_NE(data, nullptr);
            data->setFocus();
            data->selectAll();
            QTest::keyClicks(data, QStringLiteral("ABC"));
            QTest::mouseClick(okOf(w), Qt::LeftButton);
        });
    }

    QString barcodeData() const
    {
        // Looks through the label's top-level objects and returns the first barcode's text. The
        // marker returned when there is none cannot be mistaken for ABC in a failure message.
        for (LabelObject* object : *current().getRootLabelObjectRef()->getObjectsRef())
            if (auto* code = dynamic_cast<BarcodeLabelObject*>(object))
                return QString::fromUtf8(code->getProperty()->getText());
        return QStringLiteral("<no barcode>");
    }

    bool dragField1(QPoint to)
    {
        DragTableHeaderView* header = ui->databasePane()->headerView();
        // The drag starts in the middle of the first section, away from its edges, where a press
        // could resize the column instead. A section at 0 that is 80 wide in a header 20 high
        // gives the point (40, 10).
        const QPoint from(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
        return journey::realDrag(header->viewport(), from, sheet, to);
    }
};

TEST_F(RealDragBarcodeField, TheSelectedBarcodeTakesTheFieldOthersRefuseIt)
{
    // The values are positions in the list of root views: the typed text is 0, so the barcode is 1
    // and the rectangle 2. They hold as long as the objects are made in that order.
    enum Target { Barcode = 1, Rectangle = 2 }; // their places on the canvas after the default text
    const struct {
        const char* what;
        Target target;
        bool selected;
        bool takes;
    } cases[] = {
        {"onto the selected barcode", Barcode, true, true},
        {"onto a barcode that is not selected", Barcode, false, false},
        {"onto the selected rectangle", Rectangle, true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newLabelTyping(QStringLiteral("Dear"));
        // A fatal assertion inside the helper returns from the helper alone, so the test has to
        // stop itself here.
        ASSERT_FALSE(HasFatalFailure());
        // Text editing is ended first, so the following drags draw new objects instead of acting
        // on the open text.
        controller->deActivateTextObject();
        dragOut(OBJECTTYPE_BARCODE, 0, {8, 40}, {150, 80});
        dragOut(OBJECTTYPE_ILLUST, 2, {170, 40}, {230, 80});
        ASSERT_EQ(root()->objectViews().size(), 3);
        // Confirms that the dialog's answer arrived, as the later comparison is meaningless
        // without ABC.
        ASSERT_EQ(barcodeData().toStdString(), "ABC");
        menu(251)->trigger(); // a new database from a template
        QApplication::processEvents();
        ASSERT_TRUE(ui->databasePane()->headerView()->isVisible());

        // A click near the corner, outside both drawn shapes, clears the selection left by making
        // them. The target is then clicked in the cases that want it selected.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(2, 2));
        const QPoint target = centreOf(c.target);
        if (c.selected)
            QTest::mouseClick(sheet, Qt::LeftButton, {}, target);
        QApplication::processEvents();
        ASSERT_EQ(root()->countSelectedObjectViews(), c.selected ? 1 : 0);
        // The rectangle's serialized bytes are kept, so any change the drop makes to it shows,
        // even in cases aimed at the barcode.
        const QByteArray rectangle = root()->objectViews().at(Rectangle)->doSerialize();
        // Alerts raised while building the label are dropped, so the final check sees those of the
        // drag alone.
        alerts.clear();

        // True is required in the refused cases as well, so it means that the drag was carried
        // out, not that the target took the field.
        ASSERT_TRUE(dragField1(target));
        QApplication::processEvents();
        if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR"))
            ui->window()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/barcode-field-drag-%1.png").arg(++n));
        const QString expected = c.takes ? QStringLiteral("ABC") + QChar(kField1) : QStringLiteral("ABC");
        EXPECT_EQ(barcodeData().toStdU16String(), expected.toStdU16String());
        EXPECT_EQ(root()->objectViews().at(Rectangle)->doSerialize(), rectangle);
        EXPECT_EQ(alerts.join(u',').toStdString(), "");
    }
}

} // namespace
