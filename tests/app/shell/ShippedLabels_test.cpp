// Every shipped sample label and template, opened through the main window as a user opens it, lies inside the
// printable area of its label type as the canvas shows it (turned to the label's orientation).
#include "TestPaths.h"
#include "RealCoreFixture.h"

#include "app/canvas/TUKLabelMainView.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKObjectView.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/shell/DocumentCommands.h"
#include "core/label/CommonProperty.h"
#include "core/label/Label.h"
#include "core/label/LabelObject.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QScrollArea>

#include <cstdlib>

namespace {

using realcore::RealCoreTest;

// Gathers the .vq files below two folders of the build's share directory and takes each through
// two checks. The first opens the label directly through the manager and compares its objects'
// positions and sizes with the printable area. The second opens the same path in the window and
// compares the frames of the canvas views with the page. The first label is deleted before the
// window opens its own, so the two checks share only the file.
QStringList shippedLabels()
{
    QStringList files;
    for (const char* tree : {"/.Documents", "/.Varnetta/Template"}) {
        QDirIterator it(QString::fromUtf8(testpaths::buildShareDir()) + QString::fromLatin1(tree), {QStringLiteral("*.vq")},
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // The directory iterator promises no order; sorting keeps runs and their traces comparable.
    files.sort();
    return files;
}

TEST_F(RealCoreTest, EveryShippedLabelAndTemplateLiesInsideItsPrintableArea)
{
    const QStringList files = shippedLabels();
    // A missing or empty folder yields no files, and the loop below would then pass without
    // checking anything.
    ASSERT_GE(files.size(), 4) << "three sample labels and the return-address template";
    const char* screenshots = std::getenv("VARNETTA_SCREENSHOT_DIR");
    ui->window()->resize(1000, 700);
    ui->showMainUI();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const bool isTemplate = file.contains(QStringLiteral("/.Varnetta/Template/"));
        // The core's positions, against the printable area turned as the label is shown.
        Label* label = manager->openLabelWithPath(file, false, isTemplate);
        ASSERT_NE(label, nullptr);
        // Area, positions and sizes are all taken at scale 1, so they can be compared directly.
        const QRectF area = UILabelManager::getLabelAreaSizeDidOrient(1.0f, UILabelManager::getLabelFold(label), label);
        const std::vector<LabelObject*>* objects = UILabelManager::getLabelObjects(label);
        ASSERT_NE(objects, nullptr);
        ASSERT_FALSE(objects->empty());
        for (LabelObject* object : *objects) {
            const QRectF box(object->getProperty()->getPositionX(1.0f), object->getProperty()->getPositionY(1.0f),
                object->getSize(1.0f).width, object->getSize(1.0f).height);
            // Only the area's size counts, laid at the origin. The 0.01 absorbs float rounding: on
            // an area 100 wide, a box from 60 to 100.005 passes and one to 100.02 fails.
            EXPECT_TRUE(QRectF(QPointF(0, 0), area.size()).adjusted(-0.01, -0.01, 0.01, 0.01).contains(box))
                << "object at " << box.x() << ", " << box.y() << " size " << box.width() << " x " << box.height()
                << " on an area of " << area.width() << " x " << area.height();
        }
        delete label;

        // The same label on the canvas: every view inside the page area.
        ASSERT_TRUE(ui->openLabelFromPath(file)) << alerts.join(", ").toStdString();
        // Lets events already queued by the opening run before the frames are read.
        QApplication::processEvents();
        TUKRootGroupObjectView* root = app->mLabelViewController()->rootGroupView();
        const QRectF page = root->pageAreaBounds();
        ASSERT_FALSE(page.isEmpty());
        for (const TUKObjectViewPtr& view : root->objectViews())
            EXPECT_TRUE(page.adjusted(-0.5, -0.5, 0.5, 0.5).contains(view->frame()))
                << "view frame " << view->frame().width() << " x " << view->frame().height() << " on a page of "
                << page.width() << " x " << page.height();
        // The name keeps everything before the last dot, with spaces turned to hyphens: "My
        // Card.vq" is saved as "shipped-My-Card.png".
        if (screenshots != nullptr)
            ui->labelMainView()->scrollArea()->parentWidget()->grab().save(QString::fromLocal8Bit(screenshots)
                + QStringLiteral("/shipped-") + QFileInfo(file).completeBaseName().replace(' ', '-') + ".png");
    }
    // Catches an alert raised even though the label opened.
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(", ").toStdString();
    ui->window()->hide();
}

} // namespace
