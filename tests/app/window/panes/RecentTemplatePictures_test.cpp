// Recent Templates in the navigation pane of the real window shows each template's own icon, its magenta ground
// taken out, at 48 x 24: after Label > Save as Template, after Label > Apply Template, and for entries read back
// from a recent-format file, which store the icon's file name with its extension.
#include "TestPaths.h"
#include "app/print/DialogAnswerer.h"
#include "app/shell/RealCoreFixture.h"

#include "app/panes/NavigationPane.h"
#include "app/panes/ViewButtonPallete.h"
#include "app/shell/MainUIController.h"
#include "core/settings/AppSettingManager.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kRecentTemplates = 2;

// The icon as the cell must show it: the generated file's pixels, pure magenta transparent, at 48 x 24, over
// the cell's ground.
QImage iconOverGround(const QString& file, QRgb ground)
{
    QImage icon = QImage(QString::fromLocal8Bit(testpaths::buildShareDir()) + QStringLiteral("/icons/templates/")
        + file).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < icon.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < icon.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFF00FF)
                line[x] = 0;
    }
    const QImage small = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .scaled(48, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(48, 24, QImage::Format_RGB32);
    out.fill(ground);
    QPainter p(&out);
    p.drawImage(0, 0, small);
    return out;
}

class RecentTemplatePicturesTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        if (HasFatalFailure())
            return;
        AppSettingManager::GetInstance()->getRecentFormatRef()->clear();
        ui->showMainUI();
        ui->window()->resize(1100, 800);
        QApplication::processEvents();
        pane = ui->navigationPane();
        ASSERT_NE(pane, nullptr);
    }

    // Label > Save as Template with the name and the icon of that column.
    void saveAsTemplate(const QString& name, int column)
    {
        printtest::DialogAnswerer answers;
        answers.on(QStringLiteral("SaveTemplateLabelDLG"), [&](QWidget* window) {
            window->findChild<QComboBox*>(QStringLiteral("templateComboBox"))->setEditText(name);
            window->findChild<QListWidget*>(QStringLiteral("iconMatrix"))->setCurrentRow(column);
            window->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        ageRecents();
        ui->menuItemWithTag(302)->trigger();
        ASSERT_EQ(answers.shown(QStringLiteral("SaveTemplateLabelDLG")), 1);
    }

    // Label > Apply Template of the template of that name.
    void applyTemplate(const QString& name)
    {
        printtest::DialogAnswerer answers;
        answers.on(QStringLiteral("ApplyTemlpateLabelDLG"), [&](QWidget* window) {
            auto* list = window->findChild<QTableWidget*>(QStringLiteral("tableList"));
            const QList<QTableWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << name.toStdString();
            list->selectRow(found.first()->row());
            window->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        ageRecents();
        ui->menuItemWithTag(301)->trigger();
        ASSERT_EQ(answers.shown(QStringLiteral("ApplyTemlpateLabelDLG")), 1);
    }

    // The list is ordered by seconds: what is there is made older, so the next entry is the newest.
    static void ageRecents()
    {
        for (RecentFormat& r : *AppSettingManager::GetInstance()->getRecentFormatRef())
            r.setRecentTimestamp(r.getRecentTimestamp() - 100);
    }

    // A click on the pane's Recent Templates row.
    void showRecentTemplates()
    {
        for (QToolButton* row : pane->findChildren<QToolButton*>())
            if (row->property("tag").toInt() == kRecentTemplates && row->objectName().startsWith(QLatin1String("row"))) {
                QTest::mouseClick(row, Qt::LeftButton);
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no Recent Templates row";
    }

    // The cell of the template shows the icon file's picture where its picture goes: centred across, ten points
    // above the middle; no pink is left of its ground.
    void expectPicture(const QString& title, const char* file, const char* why)
    {
        ViewButtonMatrix* matrix = pane->pallete()->matrix();
        int row = -1;
        for (int i = 0; i < matrix->count(); ++i)
            if (matrix->cellAt(i).name == title)
                row = i;
        ASSERT_GE(row, 0) << why << ": " << title.toStdString() << " is listed";
        const QImage shot = matrix->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect cell = matrix->cellFrame(row);
        const QRect picture(cell.x() + (cell.width() - 48) / 2, cell.y() + (cell.height() - 24) / 2 - 10, 48, 24);
        const QRgb ground = shot.pixel(cell.left() + 2, picture.center().y());
        const QImage expected = iconOverGround(QString::fromLatin1(file), ground);
        ASSERT_FALSE(expected.isNull()) << file;
        int differing = 0;
        int pink = 0;
        int drawn = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 48; ++x) {
                const QRgb got = shot.pixel(picture.x() + x, picture.y() + y);
                const QRgb want = expected.pixel(x, y);
                if (std::abs(qRed(got) - qRed(want)) > 12 || std::abs(qGreen(got) - qGreen(want)) > 12
                    || std::abs(qBlue(got) - qBlue(want)) > 12)
                    ++differing;
                if (qRed(got) > 180 && qBlue(got) > 180 && qGreen(got) < 140)
                    ++pink;
                if ((got & 0xFFFFFF) != (ground & 0xFFFFFF))
                    ++drawn;
            }
        EXPECT_GT(drawn, 48 * 24 / 3) << why << ": the icon is drawn in " << title.toStdString() << "'s cell";
        EXPECT_LE(differing, 48 * 24 / 50) << why << ": the cell shows " << file;
        EXPECT_EQ(pink, 0) << why << ": the magenta ground is taken out, edges too";
    }

    NavigationPane* pane = nullptr;
};

TEST_F(RecentTemplatePicturesTest, RecentTemplatesShowEachTemplatesIcon)
{
    showRecentTemplates();
    ASSERT_EQ(pane->selection(), kRecentTemplates);

    // Saved: the second icon, then another.
    saveAsTemplate(QStringLiteral("Shelf"), 1);
    expectPicture(QStringLiteral("Shelf"), "temp003.png", "saved as a template");
    saveAsTemplate(QStringLiteral("Jars"), 16);
    expectPicture(QStringLiteral("Jars"), "temp018.png", "another saved as a template");
    expectPicture(QStringLiteral("Shelf"), "temp003.png", "the earlier one below it");

    // Applied: the entry made by applying it.
    applyTemplate(QStringLiteral("Shelf"));
    ASSERT_EQ(pane->pallete()->matrix()->cellAt(0).name, QStringLiteral("Shelf")) << "applied goes first";
    expectPicture(QStringLiteral("Shelf"), "temp003.png", "applied");

    if (const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR"))
        pane->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/navigation-pane-recent-templates.png"));

    // Read back: the entries as a recent-format file stores them, file names with their extension.
    AppSettingManager* settings = AppSettingManager::GetInstance();
    std::vector<RecentFormat>& recents = *settings->getRecentFormatRef();
    ASSERT_EQ(recents.size(), 2U);
    char thumbnail[] = "temp040.png";
    recents.back().setThumbnaiFileName(thumbnail);
    ASSERT_EQ(settings->saveRecentFormat(), TUK_OK);
    recents.clear();
    ASSERT_EQ(settings->loadRecentFormat(), TUK_OK);
    ASSERT_EQ(recents.size(), 2U);
    pane->updateNavigationView();
    expectPicture(QString::fromUtf8(recents.back().getFormatName()), "temp040.png", "read back from the file");
    expectPicture(QString::fromUtf8(recents.front().getFormatName()), "temp003.png", "read back from the file");
}

// A thumbnail name from the file is a file name of the image folders: a path to elsewhere draws nothing.
TEST_F(RecentTemplatePicturesTest, OnlyAPlainFileNameOfTheImageFoldersIsDrawn)
{
    const struct {
        const char* name;
        bool drawn;
    } cases[] = {
        {"temp002.png", true},
        {"temp002", true},
        {"temp002.png.svg", false},
        {"../templates/temp002.png", false},
        {"/etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const ViewButtonCell cell = ViewButtonCell::cellWithDictionary(
            {{"type", "FORMAT"}, {"title", "T"}, {"thumnail", QString::fromLatin1(c.name)}});
        EXPECT_EQ(!cell.image.isNull(), c.drawn) << c.name;
        if (c.drawn) {
            EXPECT_EQ(cell.image.size(), QSize(48, 24)) << c.name;
        }
    }
}

} // namespace
