// The decorative-frame grid, page and dialogs offscreen over the shipped frames: thumbnails drawn by the frame
// builder, the grid's shape, the cell shown on opening, one undo step per choice, and untouched OKs that keep
// what the frames have.
#include "PropertyDialogFixture.h"

#include "app/base/TukBundle.h"
#include "app/canvas/ObjectRender.h"
#include "app/canvas/TUKFrameObjectView.h"
#include "app/editors/DecoFrameDLG.h"
#include "app/editors/DecoFramePropertyDLG.h"
#include "app/editors/DecoFramePropertyView.h"
#include "app/editors/TukFrameMatrix.h"
#include "core/label/DecoProperty.h"
#include "core/label/FrameLabelObject.h"
#include "core/settings/AppSettingManager.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QToolButton>

namespace {

// These tests work on real files in the decoration folder, so the fixture records what each test
// adds or removes and puts the folder back afterwards. The settings object keeps its own list of
// the files, which has to be dropped after each change on disk.
class FrameDialogsTest : public editortest::PropertyDialogFixture {
protected:
    void SetUp() override
    {
        PropertyDialogFixture::SetUp();
        // The folder is filled before every test, and only the frame files among the copied names
        // are kept as the shipped set.
        shipped = canvastest::copyInstalledFolder("Decoration").filter(QStringLiteral(".vqdc"));
        folder = tukDecorationFolder();
        rereadList();
    }

    void TearDown() override
    {
        // Added copies are deleted first, and the shipped set is copied back only if a test
        // emptied the folder. The list is dropped last, so the next test does not see names from
        // this one.
        for (const QString& name : std::as_const(added))
            QFile::remove(folder + "/" + name);
        if (!removed.isEmpty())
            canvastest::copyInstalledFolder("Decoration");
        rereadList();
        PropertyDialogFixture::TearDown();
    }

    // Without this, tukDecorationFileNames could go on reporting the files as they were before a
    // copy or a removal.
    static void rereadList()
    {
        if (AppSettingManager* settings = AppSettingManager::GetInstance())
            settings->clearDecorationFileList();
    }

    // Another copy of a shipped frame under a new name.
    void addCopy(const QString& name)
    {
        ASSERT_TRUE(QFile::copy(folder + "/" + shipped.first(), folder + "/" + name));
        // Reached only if the copy succeeded, so TearDown deletes just the files that this helper
        // created.
        added.append(name);
        rereadList();
    }

    void removeAll()
    {
        // entryList returns a finished list, so deleting files inside the loop does not disturb
        // the iteration.
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.vqdc")}, QDir::Files)) {
            QFile::remove(folder + "/" + name);
            removed.append(name);
        }
        rereadList();
    }

    // The y position lets several frames sit on one label without overlapping; the frames are 100
    // high, and the multi-frame test moves down by 110 each time.
    FrameLabelObject* frameObject(const QString& file, float y = 20)
    {
        auto* object = static_cast<FrameLabelObject*>(addObject(OBJECTTYPE_FRAME, 20, y, 200, 100));
        QByteArray bytes = file.toUtf8();
        char* text = bytes.data();
        object->getProperty()->setDecoFrameFile(text);
        return object;
    }

    static QString fileOf(FrameLabelObject* object)
    {
        const char* file = object->getProperty()->getDecoFrameFile();
        // A frame without a file gives a null QString, so callers can compare the result without
        // checking the pointer.
        return file != nullptr ? QString::fromUtf8(file) : QString();
    }

    static int selectedCell(QWidget* w) { return child<TukFrameMatrix>(w, "frameMatrix")->selectedIndex(); }

    static void clickCell(QWidget* w, int row, int column)
    {
        QToolButton* cell = child<TukFrameMatrix>(w, "frameMatrix")->cellAt(row, column);
        ASSERT_NE(cell, nullptr);
        cell->click();
    }

    // Runs the one-frame dialog with a user's actions before its OK.
    bool runFrameDialog(DecoFrameDLG& dialog, FrameLabelObject* frame, TUKFrameObjectView* view,
        const std::function<void(QDialog*)>& act)
    {
        // show() blocks until the dialog closes, so the user's part is queued beforehand and runs
        // once the dialog's event loop starts. The lambda may capture by reference because show()
        // is still on the stack at that time.
        QTimer::singleShot(0, [&] {
            act(dialog.window());
            // The actions may already have closed the dialog, in which case there is no OK left to
            // press.
            if (dialog.window()->isVisible())
                dialog.window()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        return dialog.show(frame, view);
    }

    TUKFrameObjectView* frameView(FrameLabelObject* object)
    {
        // The result is null when the object has no view or one of another kind. The raw pointer
        // does not keep the view alive, so the tests fetch it again instead of holding on to it.
        return dynamic_cast<TUKFrameObjectView*>(controller.objectViewAtUUID(idOf(object)).get());
    }

    QStringList shipped;
    QStringList added;
    QStringList removed;
    QString folder;
};

// Counts the dark pixels in a box that must lie inside the image. Both edges are included, as
// QRect's right() and bottom() name the last pixel: a 12 x 12 box at 0,0 covers 0 to 11 each way,
// 144 pixels.
int inkIn(const QImage& image, const QRect& box)
{
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The alpha test is needed because a fully transparent pixel is usually stored as
            // black and would otherwise count as ink.
            ink += qAlpha(p) > 0 && qGray(p) < 160;
        }
    return ink;
}

} // namespace

// Every shipped frame gets a cell whose thumbnail is the frame drawn around an empty 210 x 96 middle.
TEST_F(FrameDialogsTest, EveryShippedFrameHasAThumbnail)
{
    ASSERT_EQ(shipped.size(), 3);
    TukFrameMatrix matrix;
    matrix.setFrames(folder, tukDecorationFileNames());
    ASSERT_EQ(matrix.names().size(), shipped.size());
    // Three frames fit one row because the grid is three cells wide.
    EXPECT_EQ(matrix.rows(), 1);
    for (const QString& name : matrix.names()) {
        const QImage thumb = TukFrameMatrix::renderThumbnail(folder + "/" + name);
        ASSERT_EQ(thumb.size(), QSize(210, 96)) << name.toStdString();
        // The boxes touch the outer edges of the 210 x 96 thumbnail: 210 - 12 = 198 across and 96
        // - 12 = 84 down. Ink in all four shows that the frame was drawn at full size and not just
        // in one corner.
        for (const QRect& corner : {QRect(0, 0, 12, 12), QRect(198, 0, 12, 12), QRect(0, 84, 12, 12),
                 QRect(198, 84, 12, 12)})
            EXPECT_GT(inkIn(thumb, corner), 0) << name.toStdString() << " corner " << corner.x() << "," << corner.y();
        EXPECT_EQ(qAlpha(thumb.pixel(105, 48)), 0) << name.toStdString() << ": the middle stays transparent";
    }
    // No file of this name is in the folder. The caller still gets an image it can put on a cell,
    // only without any ink in it.
    EXPECT_TRUE(TukFrameMatrix::renderThumbnail(folder + "/Removed_p.vqdc").isNull() == false);
    EXPECT_EQ(inkIn(TukFrameMatrix::renderThumbnail(folder + "/Removed_p.vqdc"), QRect(0, 0, 210, 96)), 0)
        << "a frame that cannot be built gives an empty thumbnail";
}

// Five frames fill two rows; the sixth cell is disabled, and the fourth file opens at row 1, column 0.
TEST_F(FrameDialogsTest, FiveFramesMakeTwoRowsAndTheStoredOneIsShown)
{
    addCopy(QStringLiteral("Extra1_p.vqdc"));
    addCopy(QStringLiteral("Extra2_p.vqdc"));
    const QStringList names = tukDecorationFileNames();
    ASSERT_EQ(names.size(), 5);
    // Index 3 in a grid of three columns is row 3 / 3 = 1 and column 3 % 3 = 0, which is the cell
    // expected to be checked.
    FrameLabelObject* frame = frameObject(names.at(3));
    // The view is looked up through the controller, so the views are rebuilt after the object is
    // added and before frameView is called.
    controller.rebuildRootGroupView();
    DecoFrameDLG dialog;
    const bool ok = runFrameDialog(dialog, frame, frameView(frame), [&](QDialog* w) {
        auto* matrix = child<TukFrameMatrix>(w, "frameMatrix");
        EXPECT_EQ(matrix->rows(), 2);
        EXPECT_TRUE(matrix->cellAt(1, 0)->isChecked()) << "the fourth file is at row 1, column 0";
        // Row 1, column 2 is index 1 * 3 + 2 = 5, one past the last of the five frames. Clicking
        // it must leave the choice at 3.
        EXPECT_FALSE(matrix->cellAt(1, 2)->isEnabled());
        matrix->cellAt(1, 2)->click();
        EXPECT_EQ(matrix->selectedIndex(), 3) << "a cell without a frame ignores clicks";
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fileOf(frame), names.at(3));
    EXPECT_EQ(stack.count(), 0) << "keeping the frame is no change";
}

// Choosing a frame draws it on the canvas, as one undo step, from either dialog.
TEST_F(FrameDialogsTest, ChoosingAFrameDrawsItInOneUndoStep)
{
    const QStringList names = tukDecorationFileNames();
    FrameLabelObject* frame = frameObject(names.at(0));
    DecoFramePropertyDLG dialog;
    const bool ok = run(dialog, {idOf(frame)}, [&](QDialog* w) {
        EXPECT_EQ(selectedCell(w), 0);
        EXPECT_FALSE(child<QCheckBox>(w, "sameAspectRatioChk")->isVisibleTo(w));
        clickCell(w, 0, 2);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(fileOf(frame), names.at(2));
    EXPECT_EQ(stack.count(), 1) << "one OK is one undo step";
    TUKFrameObjectView* view = frameView(frame);
    ASSERT_NE(view, nullptr);
    // The view takes up the changed property here, before its image parts are looked at.
    view->changePropertySetting(1.0);
    EXPECT_FALSE(view->imageArray().isEmpty()) << "the chosen frame has parts to draw";
    manager_->undo();
    EXPECT_EQ(fileOf(frame), names.at(0));

    // Emptying the stack makes the later count of 1 refer to the second dialog alone.
    stack.clear();
    DecoFrameDLG change;
    ASSERT_TRUE(runFrameDialog(change, frame, frameView(frame), [&](QDialog* w) { clickCell(w, 0, 1); }));
    EXPECT_EQ(fileOf(frame), names.at(1));
    EXPECT_EQ(stack.count(), 1);
    manager_->undo();
    EXPECT_EQ(fileOf(frame), names.at(0));
}

// An untouched OK writes no frame file the user did not choose.
TEST_F(FrameDialogsTest, UntouchedOkKeepsTheFramesFiles)
{
    const QStringList names = tukDecorationFileNames();
    struct Case {
        QStringList files;
        bool emptyFolder;
        const char* why;
    };
    // The empty-folder case must stay last: removeAll is not undone until TearDown, so a case
    // after it would find no frames. The names were read beforehand and stay valid as text when
    // the files are gone.
    const Case cases[] = {
        {{names.at(1), names.at(2)}, false, "two frames with different files keep both"},
        {{names.at(2)}, false, "one frame writes back its own file"},
        {{QStringLiteral("Removed_p.vqdc")}, false, "a stored frame missing from the list stays"},
        {{names.at(1)}, true, "an empty frame folder never clears a frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.emptyFolder)
            removeAll();
        QList<QByteArray> ids;
        QList<FrameLabelObject*> frames;
        float y = 20;
        for (const QString& file : c.files) {
            frames.append(frameObject(file, y));
            ids.append(idOf(frames.last()));
            y += 110;
        }
        DecoFramePropertyDLG dialog;
        ASSERT_TRUE(run(dialog, ids, [&](QDialog* w) {
            if (c.files.size() > 1) {
                // -1 means that no cell is selected. The OK must read it as "leave the files
                // alone", not as an empty file name.
                EXPECT_EQ(selectedCell(w), -1) << "different files show no choice";
            }
        }));
        for (qsizetype i = 0; i < frames.size(); ++i)
            EXPECT_EQ(fileOf(frames.at(i)), c.files.at(i));

        // The one-frame dialog has its own path to the object, so the same rule is checked again
        // there, including the missing file and the empty folder.
        DecoFrameDLG one;
        ASSERT_TRUE(runFrameDialog(one, frames.first(), frameView(frames.first()), [](QDialog*) {}));
        EXPECT_EQ(fileOf(frames.first()), c.files.first());
        // Clears the label so that the next case starts with its own frames only.
        rootObject->removeAllLabelObject();
    }
}

// A new frame, not yet on the label, opens at the user's default frame and takes the choice directly.
TEST_F(FrameDialogsTest, NewFrameTakesTheChoiceWithoutUndo)
{
    const QStringList names = tukDecorationFileNames();
    AppSettingManager* settings = AppSettingManager::GetInstance();
    DecoProperty* defaults = settings != nullptr ? settings->getFramePropertyUserSetting() : nullptr;
    ASSERT_NE(defaults, nullptr);
    const QString saved = QString::fromUtf8(defaults->getDecoFrameFile() ? defaults->getDecoFrameFile() : "");
    QByteArray second = names.at(1).toUtf8();
    char* text = second.data();
    // The second file is made the default on purpose: if the dialog simply fell back to the first
    // cell, index 0 would show and the check for 1 would fail.
    defaults->setDecoFrameFile(text);

    FrameLabelObject fresh;
    DecoFrameDLG dialog;
    // There is no view to pass because the frame was never added to the label. The choice goes
    // straight into the object, and the undo stack stays empty.
    ASSERT_TRUE(runFrameDialog(dialog, &fresh, nullptr, [&](QDialog* w) {
        EXPECT_EQ(selectedCell(w), 1) << "the user's default frame";
        clickCell(w, 0, 2);
    }));
    EXPECT_EQ(fileOf(&fresh), names.at(2));
    EXPECT_EQ(stack.count(), 0);

    // The settings are shared by the whole process, so the user's earlier default is put back for
    // the tests that follow.
    QByteArray back = saved.toUtf8();
    char* restore = back.data();
    defaults->setDecoFrameFile(restore);
}

// As the default-settings page the dialog is titled so and shows only the frame tab; as the property dialog
// it keeps both tabs.
TEST_F(FrameDialogsTest, DefaultModeHasItsTitleAndNoPlacementTab)
{
    struct Case {
        int mode;
        const char* titleKey;
        int tabs;
    };
    for (const Case& c : {Case{0, "STR_CAP_DECO_PROPERTY", 2}, Case{1, "STR_CAP_DEFAULT", 1}}) {
        DecoFramePropertyDLG dialog;
        // Giving the window as the timer's context ties the callback to it: if the window were
        // destroyed first, the callback would not run.
        QTimer::singleShot(0, dialog.window(), [&] {
            EXPECT_EQ(dialog.window()->windowTitle(), TukLocalizedString(c.titleKey)) << c.mode;
            ASSERT_EQ(dialog.tabView()->count(), c.tabs) << c.mode;
            EXPECT_EQ(dialog.tabView()->widget(0), dialog.frameView());
            // Cancelling ends the dialog's loop, which is why show() is expected to return false
            // below.
            dialog.cancel();
        });
        EXPECT_FALSE(dialog.show(c.mode, {}));
    }
}

// Screenshots of the frame dialogs, taken only when asked:
//   VARNETTA_SCREENSHOT_DIR=$PWD/docs build/tests/varnetta_editors_tests --gtest_filter=FrameDialogsTest.Screenshots
TEST_F(FrameDialogsTest, Screenshots)
{
    if (std::getenv("VARNETTA_SCREENSHOT_DIR") == nullptr)
        GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
    const QString dir = QString::fromLocal8Bit(std::getenv("VARNETTA_SCREENSHOT_DIR"));
    const QStringList names = tukDecorationFileNames();
    FrameLabelObject* frame = frameObject(names.at(1));
    controller.rebuildRootGroupView();
    DecoFrameDLG picker;
    ASSERT_TRUE(runFrameDialog(picker, frame, frameView(frame), [&](QDialog* w) {
        // The picture is taken inside the callback, while the dialog is open and filled; after the
        // OK there would be nothing left to grab.
        EXPECT_TRUE(w->grab().save(dir + "/frame-picker.png", "PNG"));
    }));
    DecoFramePropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(frame)}, [&](QDialog* w) {
        EXPECT_TRUE(w->grab().save(dir + "/frame-dialog.png", "PNG"));
    }));
}
