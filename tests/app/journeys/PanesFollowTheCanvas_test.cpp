// The panes beside the canvas in the real main window: the object list, the format toolbar and the navigation
// pane's recent label types show and change what the canvas holds, in step with it.
#include "ObjectJourney.h"

#include "app/base/TukObjectIDData.h"
#include "app/panes/NavigationPane.h"
#include "app/panes/ViewButtonPallete.h"
#include "core/settings/AppSettingManager.h"
#include "core/label/LabelProperty.h"
#include "core/settings/TukRecentInfo.h"
#include "core/labeltype/TUKLabelType.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QToolButton>

#include <cstdlib>

namespace {

using journey::ObjectJourney;
using journey::textsOf;

class PanesJourney : public ObjectJourney {
protected:
    QListWidget* list() const { return ui->window()->findChild<QListWidget*>(QStringLiteral("sideView")); }

    // The row of the i-th object on the canvas (the list is front-most first).
    int rowOf(qsizetype i) const { return static_cast<int>(root()->objectViews().size() - 1 - i); }

    void clickRow(int row)
    {
        QListWidget* l = list();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
        QApplication::processEvents();
    }

    // The identifiers lit in the list and those selected on the canvas.
    QList<QByteArray> lit() const
    {
        QList<QByteArray> ids;
        for (int row = 0; row < list()->count(); ++row)
            if (list()->item(row)->isSelected())
                ids << objectIDToData(root()->objectViews().at(rowOf(row))->objectID());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    QList<QByteArray> onCanvas() const
    {
        QList<QByteArray> ids = controller->selectedObjectUUID();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

// A click on the empty part of the list, below its rows, leaves the list and the canvas with one selection.
TEST_F(PanesJourney, TheEmptyPartOfTheListKeepsListAndCanvasTogether)
{
    ASSERT_NE(list(), nullptr);
    const char* names[] = {"text", "rectangle", "barcode"};
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        for (const char* road : {"from the canvas", "from the list"}) {
            SCOPED_TRACE(road);
            select(i);
            ASSERT_FALSE(HasFatalFailure());
            if (QByteArray(road) == "from the list")
                clickRow(rowOf(i));
            ASSERT_EQ(onCanvas().size(), 1);
            const QRect last = list()->visualItemRect(list()->item(list()->count() - 1));
            const QPoint below(last.center().x(), last.bottom() + 12);
            ASSERT_LT(below.y(), list()->viewport()->height()) << "the list has room below its rows";
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, below);
            QApplication::processEvents();
            EXPECT_EQ(lit(), onCanvas());
        }
    }
}

// The format toolbar shows the object picked, whether it was picked in the list or on the canvas, whatever was
// selected before.
TEST_F(PanesJourney, TheFormatToolbarShowsTheObjectPickedInTheList)
{
    QWidget* bar = ui->window()->findChild<QWidget*>(QStringLiteral("SubToolbar"));
    ASSERT_NE(bar, nullptr);
    const auto shown = [bar] {
        const auto* size = bar->findChild<QComboBox*>(QStringLiteral("fontSizeComboBox"));
        const auto* bold = bar->findChild<QAbstractButton*>(QStringLiteral("buttonBold"));
        return QStringLiteral("size %1 %2, bold %3")
            .arg(size->currentText(), size->isEnabled() ? "on" : "off", bold->isEnabled() ? "on" : "off")
            .toStdString();
    };
    const char* names[] = {"text", "rectangle", "barcode"};
    for (qsizetype from = 0; from < 3; ++from) {
        for (qsizetype to = 0; to < 3; ++to) {
            if (from == to)
                continue;
            SCOPED_TRACE(QStringLiteral("%1 then %2").arg(names[from], names[to]).toStdString());
            select(to);
            ASSERT_FALSE(HasFatalFailure());
            const std::string onTheCanvas = shown();
            select(from);
            ASSERT_FALSE(HasFatalFailure());
            clickRow(rowOf(to));
            EXPECT_EQ(shown(), onTheCanvas);
            EXPECT_EQ(lit(), onCanvas());
        }
    }
}

// A double click on a text's row while that text is being typed ends the editing first: the typed words are one
// undo step of their own, and making the text the default text again changes nothing.
TEST_F(PanesJourney, ADoubleClickedTextRowEndsTheEditingFirst)
{
    select(0);
    ASSERT_FALSE(HasFatalFailure());
    const QPoint corner = (root()->objectViews().at(0)->frame().topLeft() + QPointF(3, 3)).toPoint();
    QTest::mouseDClick(sheet, Qt::LeftButton, {}, corner);
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, corner);
    QApplication::processEvents();
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(editor(), Qt::Key_End);
    QTest::keyClicks(editor(), QStringLiteral(" WORLD"));
    QListWidget* l = list();
    const QPoint row = l->visualItemRect(l->item(rowOf(0))).center();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, row);
    QApplication::processEvents();
    EXPECT_FALSE(controller->isEditTextActived()) << "the editor was closed";
    EXPECT_EQ(textsOf(current()), QStringList{QStringLiteral("HELLO WORLD")});
    EXPECT_EQ(ui->undoStack()->count(), 1) << "the typing is the only step";
    pressUndoKey();
    EXPECT_EQ(textsOf(current()), QStringList{QStringLiteral("HELLO")}) << "one undo takes the typing back";
}

// A recent label type clicked while a text is being typed takes the typed text first: the editor closes, and
// undo takes back the type change before the text.
TEST_F(PanesJourney, ARecentLabelTypeEndsTheEditingFirst)
{
    const unsigned int before = current().getLabelPropertyRef()->getLabelTypeID();
    std::shared_ptr<TUKLabelType> other;
    for (const auto& type : realcore::installedTypes())
        if (type->getLabelTypeID() != before && type->getPaperSize().width != current().getSize(1.0f).width)
            other = type;
    ASSERT_NE(other, nullptr);
    AppSettingManager* settings = AppSettingManager::GetInstance();
    settings->getRecentTypeRef()->clear();
    RecentType entry;
    entry.setLabelTypeID(other->getLabelTypeID());
    entry.setLabelType(other->getTypeName());
    settings->getRecentTypeRef()->push_back(entry);
    auto* pane = ui->window()->findChild<NavigationPane*>();
    ASSERT_NE(pane, nullptr);
    QToolButton* types = nullptr;
    for (QToolButton* row : pane->findChildren<QToolButton*>())
        if (row->property("tag").toInt() == 3 && row->parentWidget()->objectName() == "labelRadioButton")
            types = row;
    ASSERT_NE(types, nullptr);
    QTest::mouseClick(types, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(pane->selection(), 3);

    const QString typed = QStringLiteral("TYPED");
    newLabelTyping(typed);
    ASSERT_FALSE(HasFatalFailure());
    ViewButtonMatrix* matrix = pane->pallete()->matrix();
    int cell = -1;
    for (int i = 0; i < matrix->count(); ++i)
        if (matrix->cellAt(i).name == QString::fromUtf8(other->getTypeName()))
            cell = i;
    ASSERT_GE(cell, 0) << "the type is offered";
    const float width = current().getSize(1.0f).width;
    QTest::mouseClick(matrix, Qt::LeftButton, {}, matrix->cellFrame(cell).center());
    QApplication::processEvents();
    EXPECT_FALSE(controller->isEditTextActived()) << "the editor was closed";
    EXPECT_EQ(current().getLabelPropertyRef()->getLabelTypeID(), other->getLabelTypeID());
    EXPECT_EQ(textsOf(current()), QStringList{typed});

    pressUndoKey();
    EXPECT_EQ(current().getLabelPropertyRef()->getLabelTypeID(), before) << "the first undo takes the type back";
    EXPECT_FLOAT_EQ(current().getSize(1.0f).width, width);
    EXPECT_EQ(textsOf(current()), QStringList{typed}) << "and keeps the text";
    pressUndoKey();
    EXPECT_EQ(textsOf(current()), QStringList{QString()}) << "the second takes the text back";
    EXPECT_EQ(current().getLabelPropertyRef()->getLabelTypeID(), before);
}

} // namespace
