// The dialogs of a return address on the label, opened from the real window: the property dialog (Object >
// Properties) and the change dialog (the object's menu). The object's text is its own, copied when a name was
// chosen: the name list shows no choice, so nothing suggests the object still follows that entry, and the
// buttons that act on a chosen entry are off. The property dialog showed the object's entry chosen.
#include "app/journeys/JourneyFixture.h"

#include "app/base/TukComFunc.h"
#include "app/canvas/TUKObjectView.h"
#include "app/editors/TukMultiFontTextView.h"
#include "core/base/ObjectType.h"
#include "core/label/ReturnAddress.h"
#include "core/settings/AppSettingManager.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace {

constexpr int kProperties = 242;

class ReturnAddressObjectDialogsTest : public journey::JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        if (HasFatalFailure())
            return;
        std::vector<ReturnAddress>& stored = *AppSettingManager::GetInstance()->getReturnAddressRef();
        stored.clear();
        for (const char* name : {"Home", "Work"}) {
            ReturnAddress address;
            QByteArray bytes = TukComFunc::getLPTSTRFromNSString(QString::fromLatin1(name));
            char* chars = bytes.data();
            address.setReturnAddress(chars);
            const std::unique_ptr<TUKString> text =
                AttributedTukString::copyTUKString(TukAttributedString(QStringLiteral("%1 Street").arg(name)));
            ASSERT_NE(text, nullptr);
            *address.getReturnAddressTextRef() = *text;
            stored.push_back(address);
        }
    }
};

TEST_F(ReturnAddressObjectDialogsTest, TheNameListShowsNoChoice)
{
    // Made as a user makes one: a drag with the tool, "Work" chosen with the arrow keys, OK.
    answers.on(QStringLiteral("changeAddressDialog"), [](QWidget* w) {
        auto* names = w->findChild<QComboBox*>(QStringLiteral("addressComboBox"));
        ASSERT_NE(names, nullptr);
        names->lineEdit()->setFocus();
        QTest::keyClick(names->lineEdit(), Qt::Key_Down);
        QTest::keyClick(names->lineEdit(), Qt::Key_Down);
        ASSERT_EQ(names->currentText().toStdString(), "Work");
        QTest::mouseClick(okOf(w), Qt::LeftButton);
    });
    dragOut(OBJECTTYPE_ADDRESS, 0, {20, 20}, {200, 80});
    QApplication::processEvents();
    qsizetype at = -1;
    for (qsizetype i = 0; i < root()->objectViews().size(); ++i)
        if (root()->objectViews().at(i)->objectType() == OBJECTTYPE_ADDRESS)
            at = i;
    ASSERT_GE(at, 0) << "the return address is on the label";
    const TUKObjectViewPtr view = root()->objectViews().at(at);

    const struct {
        const char* window;
        std::function<void()> open;
        const char* why;
    } dialogs[] = {
        {"propertyDialog",
            [this, at] {
                QTest::mouseClick(sheet, Qt::LeftButton, {}, centreOf(at));
                menu(kProperties)->trigger();
            },
            "the property dialog"},
        {"changeAddressDialog",
            [this, &view] {
                // The object's menu, as a right click on it builds it.
                ASSERT_NE(root()->menuForEvent(view->frame().center().toPoint()), nullptr);
                QAction* change = view->menuAction("RIGHT_CLICK_MENU_ADDRESS");
                ASSERT_NE(change, nullptr);
                change->trigger();
            },
            "the change dialog"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.why);
        bool ran = false;
        answers.on(QString::fromLatin1(d.window), [&ran](QWidget* w) {
            ran = true;
            auto* names = w->findChild<QComboBox*>(QStringLiteral("addressComboBox"));
            auto* entry = w->findChild<TukMultiFontTextView*>(QStringLiteral("addressTextView"));
            ASSERT_TRUE(names != nullptr && entry != nullptr);
            EXPECT_EQ(names->currentIndex(), -1) << "no name chosen";
            EXPECT_EQ(names->currentText().toStdString(), "");
            EXPECT_EQ(names->count(), 2) << "the names are there to choose from";
            EXPECT_EQ(entry->toPlainText().toStdString(), "Work Street") << "the object's own text";
            EXPECT_TRUE(entry->isEnabled() && !entry->isReadOnly());
            for (const char* button : {"editNameButton", "deleteButton"})
                EXPECT_FALSE(w->findChild<QPushButton*>(QString::fromLatin1(button))->isEnabled()) << button;
            EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("newButton"))->isEnabled());
            QTest::mouseClick(cancelOf(w), Qt::LeftButton);
        });
        d.open();
        QApplication::processEvents();
        EXPECT_TRUE(ran) << "the dialog opened";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace
