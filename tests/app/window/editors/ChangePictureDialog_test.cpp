// The change-picture dialog: each source into a new picture (written directly, no undo step) and into one on
// the canvas (one undo step), the failed and cancelled picks that leave the picture alone, and pictures from a
// transparent PNG, a JPEG and the clipboard stored grey on white bottom row first, drawn the same after the
// label is saved and opened again.
#include "app/editors/PropertyDialogFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFilePanel.h"
#include "app/canvas/CanvasFixture.h"
#include "app/canvas/ObjectRender.h"
#include "app/canvas/TUKPictureObjectView.h"
#include "app/editors/ChangePictureDLG.h"
#include "app/editors/FakeCaptureDevice.h"
#include "app/shell/RealCoreFixture.h"
#include "core/database/Database.h"
#include "core/label/PictureLabelObject.h"
#include "core/settings/AppSettingManager.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <functional>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using capturetest::FakeCamera;
using editortest::pressInNextModal;

// Runs the dialog through its entry for the picture (and view): source cell `row` is chosen unless negative,
// `before` runs, then `button` is pressed. A dialog still open after that has the name of its chosen source cell
// put in leftOpenAt (when given) and is cancelled.
bool change(PictureLabelObject* picture, TUKPictureObjectView* view, int row,
    const std::function<void(QDialog*)>& before = {}, const char* button = "okButton", QString* leftOpenAt = nullptr)
{
    QTimer::singleShot(0, [row, before, button, leftOpenAt] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->objectName(), QStringLiteral("changePictureDialog"));
        if (row >= 0)
            w->findChild<QRadioButton*>(QStringLiteral("source%1").arg(row))->click();
        if (before)
            before(w);
        if (w->isVisible())
            w->findChild<QPushButton*>(QLatin1String(button))->click();
        if (w->isVisible()) {
            for (QRadioButton* cell : w->findChildren<QRadioButton*>())
                if (cell->isChecked() && leftOpenAt != nullptr)
                    *leftOpenAt = cell->objectName();
            w->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        }
    });
    return ChangePictureDLG::showCreateChangeDialog(picture, view);
}

// Grey rows as the picture shows them: top row first.
QImage flattenedOnWhite(const QImage& image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

// The stored pixels are the picture flattened on white, in grey, bottom row first.
void expectStoredBottomUp(PictureLabelObject* picture, const QImage& source, const char* why)
{
    const QImage stored = TUKPictureObjectView::pictureImage(picture);
    ASSERT_EQ(stored.size(), source.size()) << why;
    const QImage flat = flattenedOnWhite(source);
    int worst = 0;
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x)
            worst = std::max(worst, std::abs(qGray(stored.pixel(x, flat.height() - 1 - y)) - qGray(flat.pixel(x, y))));
    EXPECT_LE(worst, 2) << why;
}

// A picture with a black top row, a half-transparent black middle row and a transparent rest.
QImage translucent(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h / 3; ++y) {
            image.setPixel(x, y, qRgba(0, 0, 0, 255));
            image.setPixel(x, y + h / 3, qRgba(0, 0, 0, 128));
        }
    return image;
}

// A grey ramp with a dark block top left, so an upside-down picture shows.
QImage ramp(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = x < w / 3 && y < h / 3 ? 20 : 120 + 120 * x / w;
            image.setPixel(x, y, qRgb(v, v, v));
        }
    return image;
}

QString homeFile(const char* name)
{
    return QDir(QString::fromLocal8Bit(std::getenv("HOME"))).filePath(QString::fromLatin1(name));
}

class ChangePictureDialogTest : public editortest::PropertyDialogFixture {
protected:
    void SetUp() override
    {
        PropertyDialogFixture::SetUp();
        camera = &cameras.add(QStringLiteral("Desk camera"), QStringLiteral("desk"));
        TukCaptureDeviceSource::setCurrent(&cameras);
    }

    void TearDown() override
    {
        TukCaptureDeviceSource::setCurrent(nullptr);
        TukFilePanel::setResponder({});
        PropertyDialogFixture::TearDown();
    }

    // A picture holding 6 x 4 mid-grey pixels from the clipboard.
    PictureLabelObject* picture()
    {
        auto* object = static_cast<PictureLabelObject*>(addObject(OBJECTTYPE_PICTURE, 20, 20, 60, 40));
        QImage grey(6, 4, QImage::Format_Grayscale8);
        grey.fill(128);
        TUKPictureObjectView::setImage(object, grey, SOURCETYPE_CLIPBOARD);
        return object;
    }

    // The open panel answers with the path (null: cancelled) and records the folder it was opened in.
    void answerPanel(const QString& path)
    {
        TukFilePanel::setResponder([this, path](const TukPanelRequest& request) {
            panelFolder = request.directory;
            TukPanelAnswer answer;
            if (!path.isNull()) {
                answer.result = 1;
                answer.paths << path;
            }
            return answer;
        });
    }

    QString panelFolder;
    capturetest::FakeSource cameras;
    FakeCamera* camera = nullptr;
};

// The picker that opens next: the clip-art picker, or the camera dialog after a frame arrived.
std::function<void()> inClipArt(const char* button)
{
    return [button] { pressInNextModal("ClipArtDLG", button); };
}

std::function<void()> inCamera(FakeCamera** camera, const char* button, const QImage& frame)
{
    return [camera, button, frame] {
        pressInNextModal("CameraCaptureDLG", button, [camera, frame](QWidget*) {
            (*camera)->send(frame);
            QCoreApplication::processEvents();
        });
    };
}

// A new picture takes the chosen source directly, with no undo step; a failed or cancelled pick and Cancel
// answer false and leave it as it was.
TEST_F(ChangePictureDialogTest, NewPictureTakesTheChosenSourceOrStaysAsItWas)
{
    canvastest::copyInstalledFolder("Clipart");
    AppSettingManager::GetInstance()->clearClipartFileList();
    const QString png = homeFile("new.png");
    ASSERT_TRUE(ramp(8, 6).save(png));
    const QString notPicture = homeFile("text.png");
    {
        QFile file(notPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    struct Case {
        const char* why;
        int row;                    // source cell, -1 for none
        QString panel;              // the open panel's answer (null: cancelled)
        std::function<void()> picker; // answers the picker OK opens, when it opens one
        const char* button;         // pressed in the dialog
        bool ok;
        int kind;                   // the stored kind
        const char* alert;
        const char* reason = nullptr; // the line after the path, when the file could not be read
    };
    // A socket and a loop of links chosen in the panel: the message says which, not that the file is no picture.
    const QString socketPath = homeFile("s.png");
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(socketPath);
        ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()) + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    const QString loopPath = homeFile("loop1.png");
    ASSERT_EQ(::symlink("loop2.png", QFile::encodeName(loopPath).constData()), 0);
    ASSERT_EQ(::symlink("loop1.png", QFile::encodeName(homeFile("loop2.png")).constData()), 0);
    const Case cases[] = {
        {"a reference keeps the full path", 1, png, nullptr, "okButton", true, SOURCETYPE_FILEREF, nullptr},
        {"clip art keeps its file name", 3, {}, inClipArt("okButton"), "okButton", true, SOURCETYPE_CLIPART, nullptr},
        {"a camera still is embedded", 4, {}, inCamera(&camera, "okButton", ramp(8, 6)), "okButton", true,
            SOURCETYPE_CAMERA, nullptr},
        {"a file is embedded", 0, png, nullptr, "okButton", true, SOURCETYPE_FILE, nullptr},
        {"a cancelled panel", 1, {}, nullptr, "okButton", false, SOURCETYPE_CLIPBOARD, nullptr},
        {"a file that is no picture", 0, notPicture, nullptr, "okButton", false, SOURCETYPE_CLIPBOARD,
            "MESS_ERR_NONEIMAGEFILE"},
        {"a socket", 0, socketPath, nullptr, "okButton", false, SOURCETYPE_CLIPBOARD, "MESS_ERR_NONEIMAGEFILE",
            "MESS_WHY_NOTREGULAR"},
        {"a loop of links", 0, loopPath, nullptr, "okButton", false, SOURCETYPE_CLIPBOARD, "MESS_ERR_NONEIMAGEFILE",
            "MESS_WHY_LINKLOOP"},
        {"a clipboard without a picture", 2, {}, nullptr, "okButton", false, SOURCETYPE_CLIPBOARD, "MESS_ERR_NONEIMAGE"},
        {"a cancelled clip-art picker", 3, {}, inClipArt("cancelButton"), "okButton", false, SOURCETYPE_CLIPBOARD,
            nullptr},
        {"a cancelled camera", 4, {}, inCamera(&camera, "cancelButton", ramp(8, 6)), "okButton", false,
            SOURCETYPE_CLIPBOARD, nullptr},
        {"Cancel runs no picker", 0, png, nullptr, "cancelButton", false, SOURCETYPE_CLIPBOARD, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        alerts.clear();
        QApplication::clipboard()->setText(QStringLiteral("just text"));
        PictureLabelObject* a = picture();
        const QImage before = TUKPictureObjectView::pictureImage(a);
        answerPanel(c.panel);
        panelFolder.clear();
        QString leftOpenAt;
        const bool ok = change(a, nullptr, c.row, [&](QDialog*) {
            if (c.picker)
                c.picker();
        }, c.button, &leftOpenAt);
        EXPECT_EQ(ok, c.ok);
        // Closing after the clipboard's refusal would drop the new picture: the dialog waits with the choice.
        const bool clipboardRefused = c.alert != nullptr && std::strcmp(c.alert, "MESS_ERR_NONEIMAGE") == 0;
        EXPECT_EQ(leftOpenAt, clipboardRefused ? QStringLiteral("source2") : QString());
        if (clipboardRefused && !alerts.empty()) {
            EXPECT_EQ(alerts[0].text, TukLocalizedString("MESS_ERR_NONEIMAGE") + QLatin1Char('\n')
                    + TukLocalizedString("MESS_WHY_CLIPBOARD_TEXT") + QLatin1Char('\n')
                    + TukLocalizedString("MESS_DO_CLIPBOARD_PICTURE"));
        }
        EXPECT_EQ(a->getProperty()->getSourceType(), c.kind);
        EXPECT_EQ(stack.count(), 0) << "a new picture is not on the label's undo history";
        EXPECT_EQ(alerts.size(), c.alert != nullptr ? 1u : 0u);
        if (c.alert != nullptr && !alerts.empty()) {
            EXPECT_EQ(alerts[0].textKey, c.alert);
        }
        if (c.reason != nullptr && !alerts.empty()) {
            EXPECT_TRUE(alerts[0].text.endsWith(QLatin1Char('\n') + TukLocalizedString(c.reason)))
                << alerts[0].text.toStdString();
        }
        if (!c.ok) {
            EXPECT_EQ(TUKPictureObjectView::pictureImage(a), before) << "the picture is kept";
        } else if (c.kind == SOURCETYPE_FILEREF) {
            EXPECT_STREQ(a->getImagePath(), png.toUtf8().constData());
            EXPECT_EQ(panelFolder, QDir::homePath());
        } else if (c.kind == SOURCETYPE_CLIPART) {
            EXPECT_STREQ(a->getImagePath(), AppSettingManager::GetInstance()->getClipartFileList()->front());
        } else {
            expectStoredBottomUp(a, ramp(8, 6), c.why);
            if (c.kind == SOURCETYPE_FILE) {
                EXPECT_EQ(panelFolder, TukComFunc::getUserPictureDirectoryPath());
            }
        }
    }
}

// The dialog opens at the picture's own source.
TEST_F(ChangePictureDialogTest, OpensAtThePicturesSource)
{
    PictureLabelObject* a = picture();
    a->getProperty()->setSourceType(SOURCETYPE_CLIPART);
    change(a, nullptr, -1, [](QDialog* w) {
        EXPECT_TRUE(w->findChild<QRadioButton*>(QStringLiteral("source3"))->isChecked());
        EXPECT_TRUE(w->findChild<QRadioButton*>(QStringLiteral("source4"))->isEnabled());
    }, "cancelButton");
}

// A picture on the canvas changes through its view: one undo step, and undo brings the old picture back.
TEST_F(ChangePictureDialogTest, PictureOnTheCanvasChangesInOneUndoStep)
{
    PictureLabelObject* a = picture();
    const QImage before = TUKPictureObjectView::pictureImage(a);
    controller.rebuildRootGroupView();
    auto view = std::dynamic_pointer_cast<TUKPictureObjectView>(controller.objectViewAtUUID(idOf(a)));
    ASSERT_NE(view, nullptr);
    const QImage shot = translucent(9, 6);
    QApplication::clipboard()->setImage(shot);
    ASSERT_TRUE(change(a, view.get(), 2));
    expectStoredBottomUp(a, shot, "clipboard");
    EXPECT_EQ(stack.count(), 1);
    manager_->undo();
    EXPECT_EQ(TUKPictureObjectView::pictureImage(a), before);
    EXPECT_EQ(a->getProperty()->getSourceType(), SOURCETYPE_CLIPBOARD);
}

// The dialog, for the screenshot folder in VARNETTA_SCREENSHOT_DIR when it is set.
TEST_F(ChangePictureDialogTest, Screenshot)
{
    const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
    const QString path = QString::fromLocal8Bit(dir) + QStringLiteral("/picture-change-dialog.png");
    PictureLabelObject* a = picture();
    a->getProperty()->setSourceType(SOURCETYPE_FILE);
    change(a, nullptr, -1, [&path](QDialog* w) {
        w->adjustSize();
        EXPECT_TRUE(w->grab().save(path));
    }, "cancelButton");
}

// The program started for real, so the label's type is installed and its file opens again.
class PictureSaveReopenTest : public realcore::RealCoreTest, public canvastest::CanvasModel {
protected:
    void SetUp() override
    {
        realcore::RealCoreTest::SetUp();
        setUpCanvas();
        label->setLabelTypeID(realcore::installedTypes().front()->getLabelTypeID());
        label->getLabelPropertyRef()->setLabelTypeID(label->getLabelTypeID());
        dir = testenv::makeTempFolder("varnetta-picture");
        ASSERT_FALSE(dir.empty());
    }

    void TearDown() override
    {
        tearDownCanvas();
        std::filesystem::remove_all(dir);
        realcore::RealCoreTest::TearDown();
    }

    // Each picture's view prepared at zoom 1, in label order.
    std::vector<QImage> drawn()
    {
        build(1.0);
        std::vector<QImage> images;
        for (const TUKObjectViewPtr& v : root->objectViews()) {
            auto picture = std::dynamic_pointer_cast<TUKPictureObjectView>(v);
            EXPECT_NE(picture, nullptr);
            if (picture == nullptr)
                continue;
            EXPECT_EQ(picture->updataImageWithScale(1.0), kTukUpdateOK);
            images.push_back(picture->imageData());
        }
        return images;
    }

    std::string dir;
};

// A transparent PNG, a JPEG and a clipboard picture are stored grey on white, bottom row first, and the label
// saved and opened again holds the same pixels and draws them the same.
TEST_F(PictureSaveReopenTest, StoredPicturesDrawTheSameAfterSaveAndReopen)
{
    const QString png = QString::fromStdString(dir + "/clear.png");
    const QString jpeg = QString::fromStdString(dir + "/photo.jpg");
    ASSERT_TRUE(translucent(30, 21).save(png));
    ASSERT_TRUE(ramp(32, 24).save(jpeg, "JPEG", 90));
    const QImage decodedJpeg = QImage(jpeg);
    const QImage shot = translucent(12, 9).scaled(24, 18);

    auto* fromPng = static_cast<PictureLabelObject*>(addObject(OBJECTTYPE_PICTURE, 10, 10, 60, 40));
    auto* fromJpeg = static_cast<PictureLabelObject*>(addObject(OBJECTTYPE_PICTURE, 10, 80, 60, 40));
    auto* fromClipboard = static_cast<PictureLabelObject*>(addObject(OBJECTTYPE_PICTURE, 10, 150, 60, 40));
    for (PictureLabelObject* p : {fromPng, fromJpeg, fromClipboard})
        p->getProperty()->setScale(IMAGESCALE_FIT);
    // The PNG into a new picture, the JPEG through the view of a picture on the label.
    answerPanel(png);
    ASSERT_TRUE(change(fromPng, nullptr, 0));
    build(1.0);
    answerPanel(jpeg);
    ASSERT_TRUE(change(fromJpeg, std::dynamic_pointer_cast<TUKPictureObjectView>(view(1)).get(), 0));
    QApplication::clipboard()->setImage(shot);
    ASSERT_TRUE(change(fromClipboard, nullptr, 2));

    expectStoredBottomUp(fromPng, translucent(30, 21), "png");
    expectStoredBottomUp(fromJpeg, decodedJpeg, "jpeg");
    expectStoredBottomUp(fromClipboard, shot, "clipboard");
    const int kinds[] = {SOURCETYPE_FILE, SOURCETYPE_FILE, SOURCETYPE_CLIPBOARD};
    std::vector<QImage> stored;
    for (PictureLabelObject* p : {fromPng, fromJpeg, fromClipboard})
        stored.push_back(TUKPictureObjectView::pictureImage(p));
    const std::vector<QImage> before = drawn();
    ASSERT_EQ(before.size(), 3u);

    std::string path = dir + "/pictures.vq";
    char* cpath = path.data();
    ASSERT_EQ(LabelManager::GetInstance()->saveLabel(cpath, 1, LABELTYPE_LABEL), TUK_OK);
    root.reset();
    rootObject->removeAllLabelObject();
    ASSERT_NE(LabelManager::GetInstance()->openLabel(cpath, 1, nullptr, nullptr), nullptr);
    label = LabelManager::GetInstance()->getLabelRef();
    rootObject = label->getRootLabelObjectRef();
    ASSERT_EQ(rootObject->getObjectsRef()->size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        auto* p = static_cast<PictureLabelObject*>(rootObject->getObjectsRef()->at(i));
        EXPECT_EQ(p->getProperty()->getSourceType(), kinds[i]) << i;
        EXPECT_EQ(TUKPictureObjectView::pictureImage(p), stored[i]) << i;
    }
    const std::vector<QImage> after = drawn();
    ASSERT_EQ(after.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(after[i].isNull()) << i;
        EXPECT_EQ(after[i], before[i]) << "picture " << i << " draws the same";
    }
    // Drawn upright: the picture's dark top stays at the top of the drawn image.
    const QImage& png0 = after[0];
    EXPECT_LT(qGray(png0.pixel(png0.width() / 2, 1)), qGray(png0.pixel(png0.width() / 2, png0.height() - 2)));
}

} // namespace
