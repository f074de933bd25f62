// The clip-art picker: the grid of five columns over the clip-art folder (case-sensitive extensions), inert
// cells past the last item, selection by click and double click, and the name OK returns.
#include "app/base/DialogDriver.h"
#include "app/editors/ClipArtDLG.h"
#include "core/files/FileManager.h"
#include "core/settings/AppSettingManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <string>

namespace {

QString clipartFolder()
{
    std::string folder;
    FileManager::getAppSettingDirectory(folder);
    FileManager::stringByAppendingPathComponent(folder, "Clipart", true);
    return QString::fromStdString(folder);
}

// A folder holding exactly these files (each a small JPEG), with the settings' list read anew.
void fillClipart(const QStringList& names)
{
    // The settings exist first: their first start copies the installed clip art into the folder.
    ASSERT_NE(AppSettingManager::GetInstance(), nullptr);
    QDir folder(clipartFolder());
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(60, 110, 190));
    for (const QString& name : names)
        ASSERT_TRUE(image.save(folder.filePath(name), "JPEG"));
    AppSettingManager::GetInstance()->clearClipartFileList();
}

QPoint centreOf(int row, int column)
{
    return {column * ClipArtDLG::kCellSize + ClipArtDLG::kCellSize / 2,
        row * ClipArtDLG::kCellSize + ClipArtDLG::kCellSize / 2};
}

const QStringList kSeven = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpeg"),
    QStringLiteral("d.jpg"), QStringLiteral("e.jpg"), QStringLiteral("f.jpg"), QStringLiteral("g.jpeg"),
    QStringLiteral("X.JPG")};

} // namespace

// Seven clip arts: five columns, two rows, "X.JPG" left out; the empty cells ignore clicks; the seventh is
// returned.
TEST(ClipArtPicker, GridOfFiveAndTheSeventhReturned)
{
    fillClipart(kSeven);
    ClipArtDLG dialog;
    const bool ok = dialogtest::runDialog(dialog, [&dialog] {
        TukClipArtMatrix* m = dialog.clipartMatrix();
        EXPECT_EQ(dialog.imageNames().size(), 7);
        EXPECT_FALSE(dialog.imageNames().contains(QStringLiteral("X.JPG"))) << "the extension test is case-sensitive";
        EXPECT_EQ(m->numberOfColumns(), 5);
        EXPECT_EQ(m->numberOfRows(), 2);
        EXPECT_EQ(m->selectedRow(), 0);
        EXPECT_EQ(m->selectedColumn(), 0) << "the first clip art is selected on opening";
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(m->cellAtRow(1, c)->isEnabled(), c < 2) << "column " << c;
        EXPECT_FALSE(m->cellAtRow(0, 0)->mImage.isNull());

        QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, centreOf(1, 3));
        EXPECT_EQ(m->selectedRow(), 0) << "an empty cell ignores the click";
        QTest::mouseDClick(m, Qt::LeftButton, Qt::NoModifier, centreOf(0, 2));
        EXPECT_EQ(m->selectedColumn(), 2);
        EXPECT_TRUE(dialog.window()->isVisible()) << "a double click selects and leaves the picker open";
        QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, centreOf(1, 1));
        EXPECT_EQ(m->selectedRow(), 1);
        EXPECT_EQ(m->selectedColumn(), 1);
        dialog.window()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(dialog.getImageName(), dialog.imageNames().at(6));
}

// Cancel returns no name; an empty folder leaves OK disabled.
TEST(ClipArtPicker, CancelAndAnEmptyFolder)
{
    fillClipart({QStringLiteral("one.jpg")});
    ClipArtDLG dialog;
    EXPECT_FALSE(dialogtest::runDialog(dialog, [&dialog] {
        dialog.window()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    }));
    EXPECT_TRUE(dialog.getImageName().isNull());

    fillClipart({});
    ClipArtDLG empty;
    EXPECT_FALSE(dialogtest::runDialog(empty, [&empty] {
        QPushButton* ok = empty.window()->findChild<QPushButton*>(QStringLiteral("okButton"));
        EXPECT_FALSE(ok->isEnabled());
        ok->click();
    }));
    EXPECT_TRUE(empty.getImageName().isNull());
}
