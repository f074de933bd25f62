// A size typed into a size box and taken with Tab is the size applied, kept within 1 to 144: the format
// toolbar's box on a selected text, and the return-address page's box in the dialog of a return address drawn
// on the canvas. The lists of both boxes hold sizes that begin with the digits typed (10, 14, 100 ...).
#include "JourneyFixture.h"

#include "app/canvas/text/AttributedFont.h"
#include "core/base/ObjectType.h"
#include "core/label/AddressLabelObject.h"
#include "core/label/AddressProperty.h"
#include "core/label/ReturnAddress.h"
#include "core/settings/AppSettingManager.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>

#include <string>
#include <vector>

namespace {

using journey::JourneyTest;

const struct SizeCase {
    const char* typed;
    int size;
    const char* why;
} kSizes[] = {
    {"0", 1, "below the smallest size: the smallest, not a listed size that ends in 0"},
    {"1", 1, "the smallest size, the first digit of 10 and 14"},
    {"7", 7, "a listed size, and the first digit of 72"},
    {"200", 144, "above the largest size"},
};

// The size of a text's first character, or -1.
int sizeOf(const TUKString& text)
{
    const std::optional<TukAttributedString> s = AttributedTukString::stringWithTukString(text);
    return s && !s->isEmpty() ? AttributedFont::getFontSizeNSAttributedString(*s) : -1;
}

TEST_F(JourneyTest, TheToolbarsSizeBoxAppliesTheTypedSize)
{
    newLabelTyping(QStringLiteral("HELLO"));
    ASSERT_FALSE(HasFatalFailure());
    controller->deActivateTextObject();
    auto* box = ui->window()->findChild<QComboBox*>(QStringLiteral("fontSizeComboBox"));
    ASSERT_NE(box, nullptr);
    auto* text = dynamic_cast<TextLabelObject*>(current().getRootLabelObjectRef()->getObjectsRef()->at(0));
    ASSERT_NE(text, nullptr);
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.why);
        QTest::mouseClick(sheet, Qt::LeftButton, {}, centreOf(0));
        ASSERT_TRUE(box->isEnabled());
        QApplication::setActiveWindow(ui->window());
        box->lineEdit()->setFocus();
        ASSERT_TRUE(box->lineEdit()->hasFocus()) << "typed into the box as the keyboard reaches it";
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::fromLatin1(c.typed));
        QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(box->currentText().toStdString(), std::to_string(c.size)) << "typed " << c.typed;
        EXPECT_EQ(sizeOf(*text->getAttributeTextRef()), c.size) << "typed " << c.typed;
    }
}

TEST_F(JourneyTest, TheReturnAddressPagesSizeBoxAppliesTheTypedSize)
{
    ReturnAddress home;
    QByteArray name("Home");
    char* bytes = name.data();
    home.setReturnAddress(bytes);
    if (const auto address = AttributedTukString::copyTUKString(TukAttributedString(QStringLiteral("Ann\nMain St"))))
        *home.getReturnAddressTextRef() = *address;
    std::vector<ReturnAddress>& stored = *AppSettingManager::GetInstance()->getReturnAddressRef();
    const std::vector<ReturnAddress> storedBefore = stored;
    stored.assign(1, home);

    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.why);
        QString shown;
        answers.on(QStringLiteral("changeAddressDialog"), [&](QWidget* w) {
            auto* names = w->findChild<QComboBox*>(QStringLiteral("addressComboBox"));
            auto* box = w->findChild<QComboBox*>(QStringLiteral("sizeComboBox"));
            ASSERT_NE(names, nullptr);
            ASSERT_NE(box, nullptr);
            const int index = names->findText(QStringLiteral("Home"));
            ASSERT_GE(index, 0);
            names->setCurrentIndex(index);
            emit names->activated(index);
            // The whole address selected, as the size applies to the selected text.
            auto* entry = w->findChild<QTextEdit*>(QStringLiteral("addressTextView"));
            ASSERT_NE(entry, nullptr);
            entry->setFocus();
            QTest::keySequence(entry, QKeySequence::SelectAll);
            box->lineEdit()->setFocus();
            ASSERT_TRUE(box->lineEdit()->hasFocus());
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), QString::fromLatin1(c.typed));
            QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
            shown = box->currentText();
            QTest::mouseClick(okOf(w), Qt::LeftButton);
        });
        const qsizetype before = root()->objectViews().size();
        dragOut(OBJECTTYPE_ADDRESS, 0, {150, 4}, {260, 60});
        QApplication::processEvents();
        ASSERT_EQ(root()->objectViews().size(), before + 1) << "the return address was made";
        EXPECT_EQ(shown.toStdString(), std::to_string(c.size)) << "typed " << c.typed;
        auto* address = dynamic_cast<AddressLabelObject*>(current().getRootLabelObjectRef()->getObjectsRef()->back());
        ASSERT_NE(address, nullptr);
        ReturnAddress* made = address->getProperty()->getReturnAddressRef();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(sizeOf(*made->getReturnAddressTextRef()), c.size) << "typed " << c.typed;
        controller->deActivateTextObject();
    }
    stored = storedBefore;
}

} // namespace
