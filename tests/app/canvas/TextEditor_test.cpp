// The in-place text editor: typing goes through one change function (tabs become spaces, the label's 22
// fields), closing writes the text back, and the whole edit is one step of the window's undo.
#include "CanvasFixture.h"

#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/TukTextView.h"
#include "app/canvas/TukTextViewController.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/dialogs/TukUIAlert.h"
#include "app/shell/TukComFunc.h"
#include "core/label/TextLabelObject.h"

#include <QMimeData>
#include <QTest>
#include <QWidget>

namespace {

// Gives the whole text one font name and size, so a test can tell whether typed characters took
// over the attributes of their neighbours.
TukAttributedString sans(const QString& text)
{
    TukAttributedString s(text);
    AttributedFont::applyFontFullName(s, QStringLiteral("DejaVuSans"));
    AttributedFont::applyFontSize(s, 12);
    return s;
}

class TextEditorTest : public canvastest::CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // Answers each alert at once with 1 and keeps its text key, so a test can check which
        // alerts were raised and does not wait for a user.
        TukUIAlert::setResponder([this](const TukAlertRequest& request) {
            alerts.append(request.textKey);
            return 1;
        });
        host.resize(600, 400);
    }

    void TearDown() override
    {
        // The responder captures this fixture, so it must be removed before the fixture goes away.
        TukUIAlert::setResponder({});
        CanvasTest::TearDown();
    }

    std::shared_ptr<TUKTextObjectView> editText(const QString& text, double zoom = 1.0)
    {
        auto* object = static_cast<TextLabelObject*>(addObject(OBJECTTYPE_TEXT, 10, 10, 200, 40));
        std::unique_ptr<TUKString> core = AttributedTukString::copyTUKString(sans(text));
        // The text is put into the core object before build(), so the view finds it there when it
        // is made. If the conversion yields nothing, the object keeps the text it was created
        // with.
        if (core != nullptr)
            *object->getAttributeTextRef() = *core;
        build(zoom);
        auto v = std::dynamic_pointer_cast<TUKTextObjectView>(view(0));
        v->setViewSelected(true);
        v->showText(&host);
        return v;
    }

    QWidget host;
    QStringList alerts;
};

TEST_F(TextEditorTest, TypingClosingAndOneUndoStep)
{
    auto v = editText(QStringLiteral("Hi"), 2.0);
    ASSERT_TRUE(v->isActivedText());
    TukTextView* edit = v->textViewController()->textView();
    ASSERT_NE(edit, nullptr);
    const QRect mount = v->textViewController()->mountTextView()->geometry();
    // The editor's mount reaches 4 pixels beyond the object on each side, so it starts 4 up and
    // left and is 8 wider than the zoomed frame.
    EXPECT_EQ(mount.topLeft(), (v->frame().topLeft() - QPointF(4, 4)).toPoint()) << "over the object at the zoom";
    EXPECT_EQ(mount.width(), qRound(v->frame().width() + 8));
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral(" A"));
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClicks(edit, QStringLiteral("B"));
    // The tab key puts in a single space, so the text is six characters long and the last one
    // typed sits at index 5, where the font is checked below.
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Hi A B"));
    EXPECT_EQ(v->textViewController()->text().string(), QStringLiteral("Hi A B")) << "the working text in step";
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("C"));
    EXPECT_EQ(v->textViewController()->text().string(), QStringLiteral("Hi A C"));
    EXPECT_EQ(AttributedTukString::getFontFullNameInRange(v->textViewController()->text(), {5, 1}),
        QStringLiteral("DejaVuSans")) << "typed text takes the attributes before it";

    const int steps = stack.count();
    command([&] { v->setViewSelected(false); });
    EXPECT_FALSE(v->isActivedText()) << "deselection closes the editor";
    EXPECT_EQ(v->getTextWithNString()->string(), QStringLiteral("Hi A C")) << "and writes the text back";
    // The edit's undo step can still be open after the editor closes, so it is closed before steps
    // are counted or undone. One undo then leads straight back to "Hi", with no stop at the text
    // typed in between.
    manager_->closeOpenStep();
    EXPECT_EQ(stack.count(), steps + 1) << "the whole edit is one step";
    manager_->undo();
    EXPECT_EQ(v->getTextWithNString()->string(), QStringLiteral("Hi"));
    manager_->redo();
    EXPECT_EQ(v->getTextWithNString()->string(), QStringLiteral("Hi A C"));
}

TEST_F(TextEditorTest, PastedFieldsBeyondTheLabelsLimitAreRefused)
{
    // Each field is a single character in the text, so 21 of them leave room for exactly one more,
    // and the text's length equals the number of fields.
    QString fields;
    for (int n = 1; n <= 21; ++n)
        fields += QChar(static_cast<char16_t>(TukComFunc::getFieldIDByIndex(n)));
    auto v = editText(fields);
    TukTextView* edit = v->textViewController()->textView();
    edit->moveCursor(QTextCursor::End);
    QMimeData one;
    one.setText(QString(QChar(static_cast<char16_t>(TukComFunc::getFieldIDByIndex(22)))));
    edit->insertFromMimeData(&one);
    EXPECT_TRUE(alerts.isEmpty()) << "the 22nd field fits";
    EXPECT_EQ(v->countDataBaseFieldID(), 22) << "counted through the editor";
    // Pastes the same field a second time. It is refused although its ID is already in the label,
    // so the limit counts occurrences and not different fields.
    edit->insertFromMimeData(&one);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("MESS_ERR_MAXFIELD")});
    EXPECT_EQ(v->countDataBaseFieldID(), 22) << "the 23rd is refused";
    EXPECT_EQ(edit->toPlainText().size(), 22);
}

} // namespace
