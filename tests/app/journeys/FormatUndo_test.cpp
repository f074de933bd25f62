// A format command from the toolbar on the whole text of the in-place editor, undone: the text is as it was on
// the canvas, in the label and in the saved file, whether the undo came in the open editor or after it closed.
// With VARNETTA_SCREENSHOT_DIR set, the canvas after each undo is saved there.
#include "JourneyFixture.h"

#include "../canvas/ObjectRender.h"

#include "core/label/TextProperty.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include <cstdlib>

namespace {

using journey::JourneyTest;

// What a user can tell of the label's first text: its words, its runs' format and the object's own format.
std::string formatOf(Label& label)
{
    auto* text = dynamic_cast<TextLabelObject*>(label.getRootLabelObjectRef()->getObjectsRef()->at(0));
    if (text == nullptr)
        return "<no text object>";
    const TextProperty* p = text->getProperty();
    const TukAttributedString s
        = AttributedTukString::stringWithTukString(*text->getAttributeTextRef()).value_or(TukAttributedString());
    const TukRange all{0, static_cast<int>(s.length())};
    return QStringList{QStringLiteral("words ") + s.string(),
        QStringLiteral("run family ") + AttributedTukString::getFontNameInRange(s, all),
        QStringLiteral("run style %1").arg(AttributedTukString::getFontStyleInRange(s, all)),
        QStringLiteral("run underline %1").arg(AttributedTukString::getUnderLineInRange(s, all)),
        QStringLiteral("object family ") + QString::fromUtf8(p->getFontName()),
        QStringLiteral("object face ") + QString::fromUtf8(p->getFullFontName()),
        QStringLiteral("object style %1").arg(static_cast<int>(p->getFontStyle())),
        QStringLiteral("object underline %1").arg(static_cast<int>(p->getUnderline()))}
        .join(QStringLiteral("; "))
        .toStdString();
}

class FormatUndoJourney : public JourneyTest {
protected:
    QToolButton* toolButton(const char* name) const
    {
        return ui->window()->findChild<QToolButton*>(QString::fromLatin1(name));
    }

    // The default text holding plain words, its editor closed by a click on the grey area.
    void plainText()
    {
        newLabelTyping(QStringLiteral("Plain"));
        ASSERT_FALSE(HasFatalFailure());
        clickGrey();
        ASSERT_FALSE(controller->isEditTextActived());
        TukDocumentState::clearUndo();
    }

    void clickGrey()
    {
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(2, 2));
        QApplication::processEvents();
    }

    QImage textOnCanvas() const
    {
        return canvastest::renderView(*root()->objectViews().at(0), TukDrawTarget::Screen, 2.0, 4);
    }
};

TEST_F(FormatUndoJourney, AnUndoneFormatLeavesTheTextAsItWas)
{
    const struct Command {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"bold", [this] { QTest::mouseClick(toolButton("buttonBold"), Qt::LeftButton); }},
        {"italic", [this] { QTest::mouseClick(toolButton("buttonItalic"), Qt::LeftButton); }},
        {"underline", [this] { QTest::mouseClick(toolButton("buttonUnderLineButton"), Qt::LeftButton); }},
        {"font name",
            [this] {
                auto* font = ui->window()->findChild<QComboBox*>(QStringLiteral("fontComboBox"));
                ASSERT_NE(font, nullptr);
                font->lineEdit()->setFocus();
                font->lineEdit()->selectAll();
                QTest::keyClicks(font->lineEdit(), QStringLiteral("DejaVu Serif"));
                QTest::keyClick(font->lineEdit(), Qt::Key_Return);
            }},
    };
    const bool inEditor[] = {true, false};
    const char* shots = std::getenv("VARNETTA_SCREENSHOT_DIR");
    const QString saved = folder + QStringLiteral("/format.vq");
    for (const Command& command : commands) {
        for (const bool open : inEditor) {
            SCOPED_TRACE(std::string(command.name) + (open ? ", undone in the open editor" : ", undone after"));
            plainText();
            ASSERT_FALSE(HasFatalFailure());
            const std::string before = formatOf(current());
            const QImage drawn = textOnCanvas();

            // Double-click the text, select all of it, give the command.
            QTest::mouseClick(sheet, Qt::LeftButton, {}, centreOf(0));
            QTest::mouseDClick(sheet, Qt::LeftButton, {}, centreOf(0));
            QTest::mouseRelease(sheet, Qt::LeftButton, {}, centreOf(0));
            QApplication::processEvents();
            ASSERT_NE(editor(), nullptr) << "the double click opened the editor";
            QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
            command.run();
            ASSERT_FALSE(HasFatalFailure());
            QApplication::processEvents();
            ASSERT_NE(editor(), nullptr) << "the command kept the editor open";

            if (open) {
                QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
                QApplication::processEvents();
                clickGrey();
            } else {
                clickGrey();
                ASSERT_NE(formatOf(current()), before) << "the command changed the text";
                ASSERT_EQ(ui->undoStack()->count(), 1) << "the edit is one step";
                pressUndoKey();
                EXPECT_FALSE(ui->undoStack()->canUndo()) << "Ctrl+Z undid the edit";
            }
            ASSERT_FALSE(controller->isEditTextActived());
            EXPECT_EQ(formatOf(current()), before);
            EXPECT_TRUE(textOnCanvas() == drawn) << "the canvas draws the text as before the command";
            if (shots != nullptr)
                ui->window()->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/format-undo-%1-%2.png")
                                              .arg(QString::fromLatin1(command.name).replace(' ', '-'),
                                                  open ? QStringLiteral("open") : QStringLiteral("closed")));

            // A size from the toolbar on the selected text writes the object's format as the canvas holds it.
            QTest::mouseClick(sheet, Qt::LeftButton, {}, centreOf(0));
            auto* size = ui->window()->findChild<QComboBox*>(QStringLiteral("fontSizeComboBox"));
            ASSERT_NE(size, nullptr);
            size->lineEdit()->setFocus();
            size->lineEdit()->selectAll();
            QTest::keyClicks(size->lineEdit(), QStringLiteral("16"));
            QTest::keyClick(size->lineEdit(), Qt::Key_Return);
            QApplication::processEvents();
            // The size command stores the object's family by its face name, a separate matter left out here.
            const auto withoutFamily = [](std::string f) {
                const auto at = f.find("; object family ");
                return f.erase(at, f.find(';', at + 2) - at);
            };
            EXPECT_EQ(withoutFamily(formatOf(current())), withoutFamily(before))
                << "the size command brought nothing else back";

            QFile::remove(saved);
            answerSave(saved);
            menu(203)->trigger();
            QApplication::processEvents();
            const std::unique_ptr<Label> file = savedLabel(saved);
            ASSERT_NE(file, nullptr) << "Label > Save wrote the file";
            EXPECT_EQ(withoutFamily(formatOf(*file)), withoutFamily(before))
                << "the saved file holds the text as before the command";
        }
    }
}

} // namespace
