// Saves a picture of the object list pane into VARNETTA_SCREENSHOT_DIR; skipped when it is not set. Run as:
//   VARNETTA_SCREENSHOT_DIR=$PWD/docs build/tests/varnetta_shell_tests --gtest_filter=SidePaneScreenshot.*
#include "app/shell/RealCoreFixture.h"

#include "app/panes/SidePane.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"

#include <QApplication>

#include <cstdlib>

namespace {

// The variable is checked before any of the core is started, so a run without it costs nothing.
// GTEST_SKIP returns from SetUp, and GoogleTest then leaves out the test body, which is why the
// body can read the variable again without testing for null.
class SidePaneScreenshot : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        if (std::getenv("VARNETTA_SCREENSHOT_DIR") == nullptr)
            GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
        RealCoreTest::SetUp();
    }
};

TEST_F(SidePaneScreenshot, ObjectList)
{
    RootLabelObject* root = LabelManager::GetInstance()->getLabelRef()->getRootLabelObjectRef();
    for (int kind : {OBJECTTYPE_BARCODE, OBJECTTYPE_TEXT, OBJECTTYPE_DATETIME, OBJECTTYPE_ADDRESS}) {
        LabelObject* made = LabelObjectCreator::objectCreate({10, 10}, {60, 30}, nullptr, nullptr,
            static_cast<OBJECTTYPE>(kind));
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(root->addLabelObject(made, 1), TUK_OK);
    }
    SidePane* pane = ui->sidePane();
    pane->makeSideViewTable();
    // Rows run from the front-most object down, so row 1 is the one added last but one, the date
    // and time object. It gives the picture a selected row.
    pane->sideView()->setCurrentRow(1);
    pane->resize(240, 260);
    pane->show();
    // Lets the pending show, resize and layout events run before the pane is grabbed.
    QApplication::processEvents();
    const QString path = QString::fromLocal8Bit(std::getenv("VARNETTA_SCREENSHOT_DIR")) + "/pane-object-list.png";
    EXPECT_TRUE(pane->grab().save(path, "PNG"));
}

} // namespace
