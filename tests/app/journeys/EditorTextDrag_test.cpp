// Words selected in the open text editor and dragged with the mouse to another place of the text: copied there,
// the selected words stay where they were, and the label takes the new text when the editor closes.
#include "RealDrag.h"

#include <QTextCursor>

namespace {

using journey::RealDragJourney;

class RealDragEditorText : public RealDragJourney {};

TEST_F(RealDragEditorText, SelectedWordsDraggedToTheEndAreCopiedThere)
{
    newLabelTyping(QStringLiteral("Alpha Beta"));
    ASSERT_FALSE(HasFatalFailure());
    TukTextView* text = editor();
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    const auto caretAt = [text](int position) {
        QTextCursor at = text->textCursor();
        at.setPosition(position);
        return text->cursorRect(at).center();
    };

    ASSERT_TRUE(journey::realDrag(text->viewport(), caretAt(2), text->viewport(), caretAt(10) + QPoint(3, 0)));
    EXPECT_EQ(text->toPlainText().toStdString(), "Alpha BetaAlpha");
    controller->deActivateTextObject();
    EXPECT_EQ(journey::textsOf(current()).join(u'|').toStdString(), "Alpha BetaAlpha");
}

} // namespace
