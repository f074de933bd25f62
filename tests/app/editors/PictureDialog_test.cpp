// The picture property dialog: the adjustment page's mixed levels and enabling, one undo step per OK, and the
// picture page's sources: a transparent PNG stored white-flattened bottom row first, the clipboard without a
// picture, a cancelled file choice and the clip-art picker.
#include "TestPaths.h"
#include "app/editors/PropertyDialogFixture.h"

#include "app/base/TukFilePanel.h"
#include "app/canvas/TUKPictureObjectView.h"
#include "app/canvas/ObjectRender.h"
#include "app/editors/ClipArtDLG.h"
#include "app/editors/FakeCaptureDevice.h"
#include "app/editors/PicturePropertyDLG.h"
#include "app/editors/PicturePropertyView.h"
#include "app/editors/PictureSettingView.h"
#include "core/label/PictureLabelObject.h"
#include "core/settings/AppSettingManager.h"
#include "core/files/FileManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QTest>

#include <string>

using editortest::PropertyDialogFixture;

// Adds a ready-made picture object to the shared dialog fixture, and clears the camera source and
// file panel answers that the tests replace.
class PictureDialogTest : public PropertyDialogFixture {
protected:
    void TearDown() override
    {
        // Both settings are static and outlive a test, while tests point them at a local camera
        // source and at lambdas that hold references to locals. They are reset so that the next
        // test cannot reach destroyed objects.
        TukCaptureDeviceSource::setCurrent(nullptr);
        TukFilePanel::setResponder({});
        PropertyDialogFixture::TearDown();
    }

    // The object holds a 6 x 4 image of even mid grey and is marked as coming from the clipboard.
    // Tests that need another source kind set it afterwards.
    PictureLabelObject* picture(float x, float y)
    {
        auto* object = static_cast<PictureLabelObject*>(addObject(OBJECTTYPE_PICTURE, x, y, 60, 40));
        QImage grey(6, 4, QImage::Format_Grayscale8);
        grey.fill(128);
        TUKPictureObjectView::setImage(object, grey, SOURCETYPE_CLIPBOARD);
        return object;
    }

    // The cast is unchecked, so only picture objects may be passed.
    static PictureProperty* p(LabelObject* o) { return static_cast<PictureLabelObject*>(o)->getProperty(); }
};

// Use-original on disables the slider and greys its captions; unticking enables them at once.
TEST_F(PictureDialogTest, OriginalBrightnessDisablesTheSlider)
{
    PictureLabelObject* a = picture(20, 20);
    // Set before the dialog runs, so that it opens with the box ticked and the slider off.
    p(a)->setOriginalBrightness(1);
    PicturePropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(a)}, [&](QDialog* w) {
        EXPECT_FALSE(child<QSlider>(w, "brightnessSlider")->isEnabled());
        EXPECT_FALSE(child<QLabel>(w, "brightTitle")->isEnabled());
        // The click is handled before the call returns, so the enabled states can be read on the
        // next lines without waiting.
        child<QCheckBox>(w, "originBrightnessChk")->click();
        EXPECT_TRUE(child<QSlider>(w, "brightnessSlider")->isEnabled());
        EXPECT_TRUE(child<QLabel>(w, "darkTitle")->isEnabled());
        child<QSlider>(w, "brightnessSlider")->setValue(3);
        child<QRadioButton>(w, "dither3")->click();
    }));
    EXPECT_EQ(p(a)->getOriginalBrightness(), 0);
    EXPECT_EQ(p(a)->getBrightness(), 3);
    EXPECT_EQ(p(a)->getDitherType(), DITHERTYPE_BAYER);
    EXPECT_EQ(stack.count(), 1) << "one OK is one undo step";
    // A single undo has to bring back the flag, the level and the dither together. Three separate
    // steps would restore only the last of them.
    manager_->undo();
    EXPECT_EQ(p(a)->getOriginalBrightness(), 1);
    EXPECT_EQ(p(a)->getBrightness(), 0);
    EXPECT_NE(p(a)->getDitherType(), DITHERTYPE_BAYER);
}

// Different levels, flags and dithers show mixed, and an untouched OK keeps each picture's own values; a moved
// slider or a chosen dither goes to both.
TEST_F(PictureDialogTest, MixedAdjustmentsSurviveAnUntouchedOk)
{
    PictureLabelObject* a = picture(20, 20);
    PictureLabelObject* b = picture(120, 20);
    p(a)->setOriginalBrightness(0);
    p(b)->setOriginalBrightness(1);
    p(a)->setBrightness(2);
    p(b)->setBrightness(-1);
    p(a)->setDitherType(DITHERTYPE_FLOYD_STEINBERG);
    p(b)->setDitherType(DITHERTYPE_BURKES);
    PicturePropertyDLG untouched;
    ASSERT_TRUE(run(untouched, {idOf(a), idOf(b)}, [&](QDialog* w) {
        EXPECT_EQ(child<QCheckBox>(w, "originBrightnessChk")->checkState(), Qt::PartiallyChecked);
        EXPECT_TRUE(child<QSlider>(w, "brightnessSlider")->isEnabled()) << "mixed flags leave the slider on";
        // The levels 2 and -1 show as 0, which neither picture has. If an untouched OK wrote the
        // slider's value, both levels would be lost, and the checks after the run would see it.
        EXPECT_EQ(child<QSlider>(w, "brightnessSlider")->value(), 0);
        EXPECT_EQ(untouched.settingView()->ditherType(), PictureSettingView::kMixedDither);
        // None of the four buttons may be ticked, since a ticked one would claim a dither that at
        // least one of the pictures does not have.
        for (int code = 0; code < 4; ++code)
            EXPECT_FALSE(child<QRadioButton>(w, QStringLiteral("dither%1").arg(code).toLatin1().constData())->isChecked());
        EXPECT_FALSE(child<QRadioButton>(w, "source0")->isEnabled()) << "one picture only";
    }));
    EXPECT_EQ(p(a)->getBrightness(), 2);
    EXPECT_EQ(p(b)->getBrightness(), -1);
    EXPECT_EQ(p(a)->getOriginalBrightness(), 0);
    EXPECT_EQ(p(b)->getOriginalBrightness(), 1);
    EXPECT_EQ(p(a)->getDitherType(), DITHERTYPE_FLOYD_STEINBERG);
    EXPECT_EQ(p(b)->getDitherType(), DITHERTYPE_BURKES);

    // A fresh dialog loads the still differing values again. This time the level and the dither
    // are set by hand, so each has one definite value that goes to both pictures.
    PicturePropertyDLG moved;
    ASSERT_TRUE(run(moved, {idOf(a), idOf(b)}, [&](QDialog* w) {
        child<QSlider>(w, "brightnessSlider")->setValue(-4);
        child<QRadioButton>(w, "dither3")->click();
    }));
    EXPECT_EQ(p(a)->getBrightness(), -4);
    EXPECT_EQ(p(b)->getBrightness(), -4);
    EXPECT_EQ(p(a)->getDitherType(), DITHERTYPE_BAYER);
    EXPECT_EQ(p(b)->getDitherType(), DITHERTYPE_BAYER);
}

// The open panel offers only formats this installation can read: a format whose image plugin is missing (TIFF
// without its plugin) would be chosen and then fail as "not a picture".
TEST_F(PictureDialogTest, ThePanelOffersOnlyReadableFormats)
{
    PictureLabelObject* a = picture(20, 20);
    QStringList offered;
    // The responder stands in for the open panel: it notes the offered types and returns a default
    // answer, which counts as a cancelled choice.
    TukFilePanel::setResponder([&offered](const TukPanelRequest& request) {
        offered = request.fileTypes;
        return TukPanelAnswer{};
    });
    PicturePropertyDLG dialog;
    // The result of the run is ignored, because only the list handed to the panel matters here.
    run(dialog, {idOf(a)}, [&](QDialog* w) { child<QRadioButton>(w, "source0")->click(); });
    ASSERT_FALSE(offered.isEmpty());
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    for (const QString& type : std::as_const(offered))
        EXPECT_TRUE(readable.contains(type.toLatin1())) << type.toStdString() << " is offered but cannot be read";
    // Without this loop, a list cut down to a single readable format would pass the check above.
    for (const char* common : {"png", "jpg", "bmp"})
        EXPECT_TRUE(offered.contains(QLatin1String(common))) << common;
}

// A PNG with transparency becomes grey pixels on white, stored bottom row first, and draws upright.
TEST_F(PictureDialogTest, TransparentPngIsStoredFlattenedBottomUp)
{
    PictureLabelObject* a = picture(20, 20);
    QImage png(4, 3, QImage::Format_ARGB32);
    // Qt::transparent is black with zero alpha. Merely dropping the alpha would therefore store
    // black, and only blending onto white gives the 255 expected below.
    png.fill(Qt::transparent);
    for (int x = 0; x < 4; ++x)
        png.setPixel(x, 0, qRgba(0, 0, 0, 255)); // a black top row, the rest transparent
    const QString path = QDir(QString::fromStdString(std::string(std::getenv("HOME")))).filePath("clear.png");
    ASSERT_TRUE(png.save(path));
    TukFilePanel::setResponder([&path](const TukPanelRequest& request) {
        EXPECT_TRUE(request.fileTypes.contains(QStringLiteral("png")));
        TukPanelAnswer answer;
        // A result of 1 together with a path is an accepted choice, unlike the default answer that
        // other tests use to cancel.
        answer.result = 1;
        answer.paths << path;
        return answer;
    });
    PicturePropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(a)}, [&](QDialog* w) { child<QRadioButton>(w, "source0")->click(); }));
    EXPECT_EQ(p(a)->getSourceType(), SOURCETYPE_FILE);
    // The image comes back in its stored row order. Of the three rows, y 2 is thus the picture's
    // black top and y 0 its transparent bottom.
    const QImage stored = TUKPictureObjectView::pictureImage(a);
    ASSERT_EQ(stored.size(), QSize(4, 3));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(qGray(stored.pixel(x, 2)), 0) << "the picture's top row is stored last";
        EXPECT_EQ(qGray(stored.pixel(x, 0)), 255) << "transparent is white";
    }
    EXPECT_EQ(stack.count(), 1);
}

// An untouched OK keeps the picture's own source: its kind and its path or pixels.
TEST_F(PictureDialogTest, UntouchedOkKeepsTheSource)
{
    struct Case {
        const char* why;
        int kind;
        const char* path; // null: the embedded pixels
    };
    const Case cases[] = {
        {"clip art keeps its file name", SOURCETYPE_CLIPART, "Star.jpg"},
        {"a reference keeps its path", SOURCETYPE_FILEREF, "/home/someone/photo.png"},
        {"an embedded picture keeps its pixels", SOURCETYPE_FILE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Pictures of earlier rounds stay on the label, but the dialog receives only the new one's
        // ID.
        PictureLabelObject* a = picture(20, 20);
        if (c.path != nullptr) {
            std::string path = c.path;
            char* text = path.data();
            a->setImagePath(text);
        }
        // Replaces the clipboard kind that picture() has set, so each case starts with its own
        // source.
        p(a)->setSourceType(static_cast<SOURCETYPE>(c.kind));
        const QImage pixels = TUKPictureObjectView::pictureImage(a);
        PicturePropertyDLG dialog;
        // The empty action makes run() press OK at once, with no control touched.
        ASSERT_TRUE(run(dialog, {idOf(a)}, [](QDialog*) {}));
        EXPECT_EQ(p(a)->getSourceType(), c.kind);
        if (c.path != nullptr)
            EXPECT_STREQ(a->getImagePath(), c.path);
        else
            EXPECT_EQ(TUKPictureObjectView::pictureImage(a), pixels);
    }
}

// The clipboard without a picture alerts and brings the previous source back; so does a cancelled file panel.
TEST_F(PictureDialogTest, FailedOrCancelledPicksKeepTheSource)
{
    PictureLabelObject* a = picture(20, 20);
    p(a)->setSourceType(SOURCETYPE_FILE);
    QApplication::clipboard()->setText(QStringLiteral("just text"));
    // A default answer cancels the panel opened by the reference button further down.
    TukFilePanel::setResponder([](const TukPanelRequest&) { return TukPanelAnswer{}; });
    PicturePropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(a)}, [&](QDialog* w) {
        auto* clipboard = child<QRadioButton>(w, "source2");
        auto* reference = child<QRadioButton>(w, "source1");
        clipboard->click();
        // A failed ASSERT inside the lambda leaves only the lambda. run() then still presses OK,
        // so the dialog does not stay open.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].textKey, "MESS_ERR_NONEIMAGE");
        // The button may be released after click() has returned, so the test waits for it. The 60
        // seconds are only an upper limit, as the wait ends once the condition holds.
        EXPECT_TRUE(QTest::qWaitFor([clipboard] { return !clipboard->isChecked(); }, 60000));
        reference->click();
        EXPECT_TRUE(QTest::qWaitFor([reference] { return !reference->isChecked(); }, 60000));
        EXPECT_TRUE(child<QRadioButton>(w, "source0")->isChecked()) << "the previous source is back";
        EXPECT_EQ(dialog.pictureView()->sourceType(), SOURCETYPE_FILE);
    }));
    EXPECT_EQ(p(a)->getSourceType(), SOURCETYPE_FILE);
    EXPECT_FALSE(TUKPictureObjectView::pictureImage(a).isNull()) << "the picture is kept";
}

// A camera still taken after a clip-art choice replaces the chosen name and is stored grey on white, bottom row
// first; a cancelled camera, and a system without one, bring the previous source back.
TEST_F(PictureDialogTest, CameraStillReplacesTheClipArtChoice)
{
    // The files are copied before the list is cleared, so a list built afterwards can contain
    // them.
    canvastest::copyInstalledFolder("Clipart");
    AppSettingManager::GetInstance()->clearClipartFileList();
    capturetest::FakeSource cameras;
    capturetest::FakeCamera& camera = cameras.add(QStringLiteral("Desk camera"), QStringLiteral("desk"));
    TukCaptureDeviceSource::setCurrent(&cameras);
    QImage frame(10, 8, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            frame.setPixel(x, y, qRgba(0, 0, 0, 255)); // a black top half, the rest transparent
    // Passed as the step before the button press in the camera window. Events are processed after
    // sending, so that queued deliveries of the frame are handled before the button is clicked.
    const auto sendFrame = [&camera, &frame](QWidget*) {
        camera.send(frame);
        QCoreApplication::processEvents();
    };
    PictureLabelObject* a = picture(20, 20);
    PicturePropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(a)}, [&](QDialog* w) {
        const PicturePropertyView& page = *dialog.pictureView();
        // Has to be queued before the click: the click opens the picker's modal loop, and the
        // queued press is what ends it.
        editortest::pressInNextModal("ClipArtDLG", "okButton");
        child<QRadioButton>(w, "source3")->click();
        EXPECT_EQ(page.sourceType(), SOURCETYPE_CLIPART);
        EXPECT_FALSE(page.sourcePath().isEmpty());
        editortest::pressInNextModal("CameraCaptureDLG", "okButton", sendFrame);
        child<QRadioButton>(w, "source4")->click();
        EXPECT_EQ(page.sourceType(), SOURCETYPE_CAMERA);
        // The clip-art name chosen a moment ago must be gone, otherwise the object would have both
        // a path and a camera image.
        EXPECT_TRUE(page.sourcePath().isNull());
        EXPECT_EQ(page.sourceImage().size(), frame.size());
    }));
    EXPECT_EQ(p(a)->getSourceType(), SOURCETYPE_CAMERA);
    // Row y of the eight-row frame is stored as row 7 - y. The black rows 0 to 3 land in 7 to 4,
    // so column 5 is white at row 0 and black at row 7.
    const QImage stored = TUKPictureObjectView::pictureImage(a);
    ASSERT_EQ(stored.size(), frame.size());
    EXPECT_EQ(qGray(stored.pixel(5, 0)), 255) << "the transparent bottom is white and stored first";
    EXPECT_EQ(qGray(stored.pixel(5, 7)), 0) << "the black top is stored last";
    // The clip-art choice and the camera still were made in one dialog, so they count as one undo
    // step.
    EXPECT_EQ(stack.count(), 1);

    // The previous source must differ from the camera, or its return after a cancelled capture
    // could not be told from a successful one.
    p(a)->setSourceType(SOURCETYPE_CLIPBOARD);
    PicturePropertyDLG again;
    ASSERT_TRUE(run(again, {idOf(a)}, [&](QDialog* w) {
        auto* clipboard = child<QRadioButton>(w, "source2");
        auto* cameraCell = child<QRadioButton>(w, "source4");
        editortest::pressInNextModal("CameraCaptureDLG", "cancelButton", sendFrame);
        cameraCell->click();
        EXPECT_TRUE(QTest::qWaitFor([clipboard] { return clipboard->isChecked(); }, 60000)) << "cancelled";
        // Cancelling is the user's own choice and raises no alert. The missing camera below raises
        // exactly one.
        EXPECT_TRUE(alerts.empty());
        capturetest::FakeSource none;
        TukCaptureDeviceSource::setCurrent(&none);
        cameraCell->click();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].textKey, QStringLiteral("MESS_ERR_PICUREDEVICENONE"));
        EXPECT_TRUE(QTest::qWaitFor([clipboard] { return clipboard->isChecked(); }, 60000)) << "no camera";
        // The empty source is a local of this lambda. The outer one is put back before it is
        // destroyed, so the pointer stays valid for the rest of the run.
        TukCaptureDeviceSource::setCurrent(&cameras);
    }));
    EXPECT_EQ(p(a)->getSourceType(), SOURCETYPE_CLIPBOARD);
    EXPECT_EQ(TUKPictureObjectView::pictureImage(a), stored) << "the picture is kept";
}

// Pictures of the dialog's pages and of the clip-art picker, into VARNETTA_SCREENSHOT_DIR when it is set.
TEST_F(PictureDialogTest, Screenshots)
{
    // Without the variable the test is skipped, so ordinary runs write no picture files.
    const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
    const QString folder = QString::fromLocal8Bit(dir);
    PictureLabelObject* a = picture(20, 20);
    p(a)->setOriginalBrightness(0);
    p(a)->setBrightness(-2);
    PicturePropertyDLG dialog;
    run(dialog, {idOf(a)}, [&](QDialog* w) {
        auto* tabs = w->findChild<QTabWidget*>();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // The window is fitted again after each page change, so the grab has the size that
            // suits the page shown. Page index 0 is saved as tab1.
            w->adjustSize();
            EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/picture-property-tab%1.png").arg(i + 1)));
        }
    });

    // The installed clip art, as the first start copies it.
    ASSERT_NE(AppSettingManager::GetInstance(), nullptr);
    std::string clipart;
    FileManager::getAppSettingDirectory(clipart);
    FileManager::stringByAppendingPathComponent(clipart, "Clipart", true);
    const QString from = (QString::fromUtf8(testpaths::buildShareDir()) + QStringLiteral("/.Varnetta/Clipart"));
    // Creates missing parent folders as well and also succeeds when the folder exists. QFile::copy
    // does not overwrite, so clip art already there is kept.
    QDir().mkpath(QString::fromStdString(clipart));
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + "/" + name, QString::fromStdString(clipart) + "/" + name);
    AppSettingManager::GetInstance()->clearClipartFileList();
    ClipArtDLG picker;
    // Queued before show(), so that it runs once the picker's loop does. The picker's window is
    // the timer's context, which drops the call if the window is destroyed first.
    QTimer::singleShot(0, picker.window(), [&picker, folder] {
        // A cell is clicked before the grab, and the picker is then rejected so that show() can
        // return.
        QTest::mouseClick(picker.clipartMatrix(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 40));
        picker.window()->adjustSize();
        EXPECT_TRUE(picker.window()->grab().save(folder + QStringLiteral("/picture-clipart-picker.png")));
        picker.window()->done(QDialog::Rejected);
    });
    picker.show();
}
