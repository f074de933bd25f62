// Saves pictures of the canvas with a sample label of shapes when VARNETTA_SCREENSHOT_DIR names a folder; skipped
// otherwise. Run as: xvfb-run -a env QT_QPA_PLATFORM=xcb VARNETTA_SCREENSHOT=1 VARNETTA_SCREENSHOT_DIR=<folder>
//         build/tests/varnetta_shell_tests --gtest_filter=CanvasScreenshots.*
#include "app/canvas/CanvasFixture.h"

#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/TUKLabelMainView.h"
#include "app/canvas/TUKRulerView.h"
#include "app/shell/RealCoreFixture.h"
#include "core/label/IllustProperty.h"

#include <QApplication>
#include <QThread>

#include <cstdlib>

namespace {

// Builds a label of nine shapes straight in the core, shows it in the main window and writes five
// PNG files: three zoom levels, then the inch and the point ruler. shape() fills the label before
// the controller loads it, and after that each change of zoom or unit is followed by settle()
// before save() grabs the widget. The checks cover only that the shapes have views and the files
// get written; how the pictures look is left to the person viewing them.
class CanvasScreenshots : public realcore::RealCoreTest {
protected:
    // Ten rounds with 20 ms pauses, about 200 ms in all, so events that arrive late or are posted
    // by earlier ones are also handled before a grab.
    void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
    }

    // Takes two corners, not a position and size. The assert leaves only this helper, so after a
    // failed creation the test runs on until its count of views fails.
    void shape(int kind, float x0, float y0, float x1, float y1, int type, int bold, bool keepAspect = false)
    {
        int item = kind;
        LabelObject* object = LabelObjectCreator::objectCreate({x0, y0}, {x1, y1}, nullptr, &item, OBJECTTYPE_ILLUST);
        ASSERT_NE(object, nullptr);
        auto* property = static_cast<IllustProperty*>(object->getProperty());
        property->setLineType(static_cast<LINETYPE>(type));
        property->setLineBold(bold);
        property->setFixAspectRatio(keepAspect ? 1 : 0);
        LabelManager::GetInstance()->getLabelRef()->getRootLabelObjectRef()->addLabelObject(object, 1);
        // Gives up the creator's own reference once the root object has taken the shape; object
        // must not be used after this.
        object->Release();
    }

    // The setting is stored before the notification goes out, so a listener finds the same value
    // in the app and in the message.
    void zoom(const char* percent)
    {
        app->setMZoom(QString::fromLatin1(percent));
        TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectZoomNotification),
            QVariant(), {{TukNoteKey::zoom, QString::fromLatin1(percent)}});
        settle();
    }

    void save(const QString& folder, const char* name)
    {
        // The scroll area's parent is grabbed, so that what surrounds the scroll area gets into
        // the picture too.
        QWidget* area = ui->labelMainView()->scrollArea()->parentWidget();
        EXPECT_TRUE(area->grab().save(folder + QStringLiteral("/") + QString::fromLatin1(name), "PNG")) << name;
    }
};

TEST_F(CanvasScreenshots, SampleLabelAtEachZoomAndRulerUnit)
{
    const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
    const QString folder = QString::fromLocal8Bit(dir);
    app->setMDeviceScale(1.0);
    app->setMUnit(1);
    manager->makeNewLabel(2, 10300, QStringLiteral("Shipping"), std::nullopt, 1101, 1201);
    Label* label = LabelManager::GetInstance()->getLabelRef();
    ASSERT_NE(label, nullptr);
    // Emptied so that the views' indexes follow the calls below: the loop gives 0 to 3, at heights
    // 14, 30, 46 and 62 with thickness 4, 6, 8 and 10, and the diagonal is 4.
    label->getRootLabelObjectRef()->removeAllLabelObject();
    // Every line type at growing thickness, a diagonal, rectangles, an ellipse and a kept-aspect circle.
    for (int type = 1; type <= 4; ++type)
        shape(1, 12, 14.0f + 16 * (type - 1), 130, 14.0f + 16 * (type - 1), type, 2 * type + 2);
    shape(1, 145, 12, 195, 62, 1, 5);
    shape(2, 12, 80, 82, 132, 1, 4);
    shape(2, 94, 80, 164, 132, 3, 3);
    shape(3, 176, 80, 266, 136, 4, 5);
    // The box is 60 by 50, so without the kept aspect this would come out as an ellipse.
    shape(3, 206, 12, 266, 62, 2, 4, true);

    ui->window()->resize(1100, 760);
    ui->window()->show();
    TUKLabelViewController* controller = app->mLabelViewController();
    controller->loadLabel();
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kLabelLoadNotification));
    // The double rectangle and the diagonal are selected.
    const QList<TUKObjectViewPtr> views = controller->rootGroupView()->objectViews();
    // Four lines, a diagonal, two rectangles and two round shapes make 9; a fatal check, because
    // at(4) and at(6) need those entries.
    ASSERT_EQ(views.size(), 9);
    views.at(4)->setViewSelected(true);
    views.at(6)->setViewSelected(true);
    settle();

    for (const char* percent : {"50", "100", "200"}) {
        zoom(percent);
        // The temporary byte array lives until save() returns, so the pointer from constData()
        // stays valid for the call.
        save(folder, QStringLiteral("canvas-%1.png").arg(QString::fromLatin1(percent)).toLatin1().constData());
    }
    // The loop ends at 200, so the zoom is put back to 100 for the ruler pictures.
    zoom("100");
    app->setMUnit(2);
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kChangeUnitNotification));
    settle();
    save(folder, "canvas-ruler-inch.png");
    // The point ruler is the rulers' own third unit; the unit setting offers millimetres and inches.
    ui->labelMainView()->rulerH()->setRulerUnit(2);
    // The rulers number their units differently from the app: 2 is points here, while setMUnit(2)
    // above chose inches.
    ui->labelMainView()->rulerV()->setRulerUnit(2);
    settle();
    save(folder, "canvas-ruler-point.png");
    ui->window()->hide();
}

} // namespace
