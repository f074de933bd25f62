// A database field's column header dragged with the mouse in the real main window onto the label: the open text
// editor and the selected text take the field, a text that is not selected refuses it.
#include "RealDrag.h"

#include "app/panes/DatabasePane.h"
#include "app/panes/DragTableHeaderView.h"

#include <QHeaderView>
#include <QTextCursor>

#include <cstdlib>

namespace {

using journey::RealDragJourney;

constexpr char16_t kField1 = 0xF0A0;

class RealDragFieldColumn : public RealDragJourney {
protected:
    void SetUp() override
    {
        RealDragJourney::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        answers.on(QStringLiteral("SelDBTemplateDLG"), [](QWidget* w) { okOf(w)->click(); });
    }

    // The text of the label's only text view as the canvas shows it.
    QString canvasText() const
    {
        for (const auto& view : root()->objectViews())
            if (auto* text = dynamic_cast<TUKTextObjectView*>(view.get()))
                return text->getTextWithNString().value_or(TukAttributedString()).string();
        return QStringLiteral("<no text view>");
    }

    // Drags the header of field 1 to a point of the target.
    bool dragField1(QWidget* target, QPoint to)
    {
        DragTableHeaderView* header = ui->databasePane()->headerView();
        const QPoint from(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
        return journey::realDrag(header->viewport(), from, target, to);
    }
};

TEST_F(RealDragFieldColumn, TheEditorAndTheSelectedTextTakeTheFieldAnUnselectedTextDoesNot)
{
    enum Target { OpenEditor, SelectedText, UnselectedText };
    const struct {
        const char* what;
        Target target;
        bool takes;
    } cases[] = {
        {"onto the open editor", OpenEditor, true},
        {"onto the selected text", SelectedText, true},
        {"onto a text that is not selected", UnselectedText, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newLabelTyping(QStringLiteral("Dear"));
        ASSERT_FALSE(HasFatalFailure());
        menu(251)->trigger(); // a new database from a template
        QApplication::processEvents();
        ASSERT_TRUE(ui->databasePane()->headerView()->isVisible());

        if (c.target == OpenEditor) {
            // The database's pane took the focus: a double click opens the text's editor again.
            QTest::mouseClick(sheet, Qt::LeftButton, {}, centreOf(0));
            QTest::mouseDClick(sheet, Qt::LeftButton, {}, centreOf(0));
            QTest::mouseRelease(sheet, Qt::LeftButton, {}, centreOf(0));
            QApplication::processEvents();
            ASSERT_NE(editor(), nullptr);
            editor()->moveCursor(QTextCursor::End);
            const QRect end = editor()->cursorRect();
            ASSERT_TRUE(dragField1(editor()->viewport(), end.center() + QPoint(2, 0)));
            EXPECT_EQ(editor()->toPlainText().toStdString(), (QStringLiteral("Dear") + QChar(kField1)).toStdString());
            controller->deActivateTextObject();
        } else {
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(2, 2));
            ASSERT_FALSE(controller->isEditTextActived());
            const QPoint text = root()->objectViews().at(0)->frame().center().toPoint();
            if (c.target == SelectedText) {
                QTest::mouseClick(sheet, Qt::LeftButton, {}, text);
                QApplication::processEvents();
                ASSERT_EQ(controller->selectedObjectUUID().size(), 1);
            }
            ASSERT_TRUE(dragField1(sheet, text));
        }
        QApplication::processEvents();
        if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR"))
            ui->window()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/field-column-drag-%1.png").arg(++n));
        const QString expected = c.takes ? QStringLiteral("Dear") + QChar(kField1) : QStringLiteral("Dear");
        EXPECT_EQ(canvasText().toStdString(), expected.toStdString());
        EXPECT_EQ(journey::textsOf(current()).join(u'|').toStdString(), expected.toStdString());
    }
}

} // namespace
