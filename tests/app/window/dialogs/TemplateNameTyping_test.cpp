// The template name typed key by key into the save-template dialog that the main window's menu opens: typing stops
// one short of the longest name, a selection replaced reaches it, and that name is what the template is saved as.
#include "app/shell/RealCoreFixture.h"

#include "core/settings/AppSettingManager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class TemplateNameTypingTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        if (HasFatalFailure())
            return;
        ui->showMainUI();
        QApplication::processEvents();
    }

    bool templateNamed(const QString& name)
    {
        AppSettingManager::GetInstance()->updateTemplateLabelList();
        for (TUKTemplateList& entry : *AppSettingManager::GetInstance()->getTemplateLabelListRef())
            if (QString::fromUtf8(entry.getTemplateName()) == name)
                return true;
        return false;
    }
};

TEST_F(TemplateNameTypingTest, TypingStopsAtSixtyThreeAndASelectionReplacedMakesSixtyFour)
{
    // Ten different letters over and over, so a key dropped anywhere shows in the text.
    QString keys;
    for (int i = 0; i < 70; ++i)
        keys += QChar(u'a' + i % 10);
    const QString typed = keys.left(63);
    const QString longest = typed.left(62) + QStringLiteral("YZ");

    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no dialog";
        ASSERT_EQ(dialog->objectName(), QStringLiteral("SaveTemplateLabelDLG"));
        shown = true;
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("templateComboBox"));
        ASSERT_NE(box, nullptr);
        QLineEdit* field = box->lineEdit();
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, keys);
        EXPECT_EQ(field->text().toStdString(), typed.toStdString()) << "typing stops at 63";

        // In the middle as well as at the end.
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClicks(field, QStringLiteral("Q"));
        EXPECT_EQ(field->text().toStdString(), typed.toStdString());

        // The last character selected and two pasted over it: 64.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("YZ"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text().toStdString(), longest.toStdString()) << "a selection replaced makes 64";

        // Past 64 even over a selection: the text stays.
        QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("Q"));
        EXPECT_EQ(field->text().toStdString(), longest.toStdString()) << "no 65th";

        // A character deleted frees a place for one typed, and no more.
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text().toStdString(), longest.left(63).toStdString());
        QTest::keyClicks(field, QStringLiteral("Q"));
        EXPECT_EQ(field->text().toStdString(), longest.left(63).toStdString()) << "typing at 63 stops";
        QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("ZZ"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text().toStdString(), (longest.left(62) + QStringLiteral("ZZ")).toStdString());

        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okButton"));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ui->menuItemWithTag(302)->trigger();
    QApplication::processEvents();
    if (auto* left = QApplication::activeModalWidget())
        left->close();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(templateNamed(longest.left(62) + QStringLiteral("ZZ"))) << "saved under the name of 64";
}

} // namespace
