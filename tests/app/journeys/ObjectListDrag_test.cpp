// Re-stacking a label by dragging a row of the object list with the mouse in the real main window: every row
// stays, the moved row is lit, and the canvas and the saved file take the new order.
#include "RealDrag.h"

#include "app/canvas/TUKObjectView.h"
#include "app/panes/SidePane.h"
#include "core/base/ObjectType.h"
#include "core/label/IllustLabelObject.h"

#include <QListWidget>

#include <algorithm>
#include <cstdlib>

namespace {

using journey::RealDragJourney;

QString kindName(LabelObject* object)
{
    if (object->getType() == OBJECTTYPE_TEXT)
        return QStringLiteral("text");
    if (auto* shape = dynamic_cast<IllustLabelObject*>(object))
        return shape->getIllustType() == 2 ? QStringLiteral("rectangle") : QStringLiteral("ellipse");
    return QStringLiteral("other");
}

QStringList kindsOf(std::vector<LabelObject*>& objects)
{
    QStringList kinds;
    for (LabelObject* object : objects)
        kinds << kindName(object);
    return kinds;
}

// Back-most first, as the label and the canvas hold them, in words a failure prints.
std::string backFirst(QStringList rows)
{
    std::reverse(rows.begin(), rows.end());
    return rows.join(QStringLiteral(", ")).toStdString();
}

std::string words(const QStringList& kinds)
{
    return kinds.join(QStringLiteral(", ")).toStdString();
}

class RealDragObjectList : public RealDragJourney {
protected:
    QListWidget* list() const { return ui->window()->findChild<QListWidget*>(QStringLiteral("sideView")); }

    // A new label: "Alpha" typed, a click on the grey area, then a rectangle and an ellipse dragged on the paper.
    void makeLabel()
    {
        newLabelTyping(QStringLiteral("Alpha"));
        ASSERT_FALSE(HasFatalFailure());
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_FALSE(controller->isEditTextActived());
        dragOut(OBJECTTYPE_ILLUST, 2, {150, 4}, {200, 30});
        dragOut(OBJECTTYPE_ILLUST, 3, {150, 36}, {200, 62});
        QApplication::processEvents();
    }

    // The rows' objects by kind, top row first.
    QStringList rows() const
    {
        QStringList kinds;
        std::vector<LabelObject*>& objects = *current().getRootLabelObjectRef()->getObjectsRef();
        for (int row = 0; row < list()->count(); ++row) {
            const QByteArray id = ui->sidePane()->objectIDAtRow(row);
            QString kind = QStringLiteral("<no object>");
            for (LabelObject* object : objects) {
                const tagTUKObjectID oid = object->getObjectID();
                if (id == QByteArray(reinterpret_cast<const char*>(&oid), sizeof oid))
                    kind = kindName(object);
            }
            kinds << kind;
        }
        return kinds;
    }

    QList<int> litRows() const
    {
        QList<int> lit;
        for (int row = 0; row < list()->count(); ++row)
            if (list()->item(row)->isSelected())
                lit << row;
        return lit;
    }

    // The canvas's object views, back-most first.
    QStringList canvas() const
    {
        QStringList kinds;
        for (const auto& view : root()->objectViews())
            kinds << kindName(view->object());
        return kinds;
    }

    // A drag of a row to the slot above row `slot` (the row count: below the last row).
    bool dragRow(int row, int slot)
    {
        QListWidget* l = list();
        const QPoint from = l->visualItemRect(l->item(row)).center();
        const QRect last = l->visualItemRect(l->item(l->count() - 1));
        const QPoint to = slot < l->count() ? l->visualItemRect(l->item(slot)).topLeft() + QPoint(20, 2)
                                            : QPoint(last.left() + 20, last.bottom() + 8);
        return journey::realDrag(l->viewport(), from, l->viewport(), to);
    }
};

TEST_F(RealDragObjectList, ADraggedRowKeepsEveryRowAndReStacksTheLabel)
{
    ASSERT_NE(list(), nullptr);
    const QString folder = apptest::freshFolder("object-list-drag");
    const struct {
        const char* what;
        int row;
        int slot;
        QStringList rows; // top row (front-most) first
        int lit;
    } cases[] = {
        {"the bottom row above the top", 2, 0, {"text", "ellipse", "rectangle"}, 0},
        {"the top row below the bottom", 0, 3, {"rectangle", "text", "ellipse"}, 2},
        {"the middle row above the top", 1, 0, {"rectangle", "ellipse", "text"}, 0},
        {"the middle row below the bottom", 1, 3, {"ellipse", "text", "rectangle"}, 2},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeLabel();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(words(rows()), "ellipse, rectangle, text");

        ASSERT_TRUE(dragRow(c.row, c.slot)) << "the press and moves start a drag";
        EXPECT_EQ(words(rows()), words(c.rows)) << "every row stays, in the new order";
        EXPECT_EQ(litRows(), QList<int>{c.lit}) << "the moved row is lit";
        EXPECT_EQ(words(canvas()), backFirst(c.rows)) << "the canvas re-stacks";
        EXPECT_EQ(words(kindsOf(*current().getRootLabelObjectRef()->getObjectsRef())), backFirst(c.rows));
        if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR"))
            ui->window()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/object-list-drag-%1.png").arg(++n));

        const QString saved = folder + QStringLiteral("/dragged-%1.vq").arg(c.row * 10 + c.slot);
        answerSave(saved);
        menu(204)->trigger();
        QApplication::processEvents();
        const std::unique_ptr<Label> back = savedLabel(saved);
        ASSERT_NE(back, nullptr) << saved.toStdString();
        EXPECT_EQ(words(kindsOf(*back->getRootLabelObjectRef()->getObjectsRef())), backFirst(c.rows)) << "the saved order";

        // A click on the text on the canvas lights the text's row.
        const qsizetype textView = canvas().indexOf(QStringLiteral("text"));
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseClick(sheet, Qt::LeftButton, {},
            (root()->objectViews().at(textView)->frame().topLeft() + QPointF(3, 3)).toPoint());
        QApplication::processEvents();
        EXPECT_EQ(litRows(), QList<int>{static_cast<int>(c.rows.indexOf(QStringLiteral("text")))});
    }
}

} // namespace
