// The navigation pane over the real core and settings, driven offscreen with the mouse: recent labels after
// saving and reopening one after the save check, bookmarks, applying a recent label type, the stored buttons
// normalised, the divider's snapping, renaming in place and the option dialog.
#include "app/shell/RealCoreFixture.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/controls/charTextField.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/panes/NaviPaneOptionDLG.h"
#include "app/panes/NavigationPane.h"
#include "app/panes/ViewButtonPallete.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelProperty.h"
#include "core/settings/TukNavigationToolbar.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

class Edit : public QUndoCommand {
public:
    void undo() override {}
    void redo() override {}
};

QByteArray utf8(const QString& s)
{
    return TukComFunc::getLPTSTRFromNSString(s);
}

class NavigationPaneTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        RealCoreTest::SetUp();
        settings = AppSettingManager::GetInstance();
        settings->getRecentLabelRef()->clear();
        settings->getRecentTypeRef()->clear();
        settings->getNavigationToolbarRef()->clear();
        settings->setSelectedRecentlyButton(RECENTLYBUTTON_LABEL);
    }

    void TearDown() override
    {
        if (pane != nullptr)
            pane->terminate();
        pane.reset();
        RealCoreTest::TearDown();
    }

    // A pane shown at a fixed size, its controls made.
    NavigationPane& makePane()
    {
        if (pane != nullptr)
            pane->terminate();
        pane = std::make_unique<NavigationPane>();
        pane->resize(220, 520);
        pane->show();
        pane->initControls();
        QCoreApplication::processEvents();
        return *pane;
    }

    ViewButtonMatrix* matrix() const { return pane->pallete()->matrix(); }
    QStringList shownTitles() const
    {
        QStringList titles;
        for (int i = 0; i < matrix()->count(); ++i)
            titles << matrix()->cellAt(i).name;
        return titles;
    }
    QList<QToolButton*> rows() const
    {
        QList<QToolButton*> list;
        for (QToolButton* b : pane->findChildren<QToolButton*>())
            if (b->objectName().startsWith(QLatin1String("row")) && b->parentWidget()->objectName() == "labelRadioButton")
                list << b;
        std::sort(list.begin(), list.end(), [](QToolButton* a, QToolButton* b) { return a->y() < b->y(); });
        return list;
    }
    int visibleIcons() const
    {
        int n = 0;
        for (int k = 1; k <= 3; ++k)
            if (pane->findChild<QToolButton*>(QStringLiteral("image%1View").arg(k))->isVisibleTo(pane.get()))
                ++n;
        return n;
    }

    // Drags the divider to y (split-view coordinates) with the mouse.
    void dragDivider(int y)
    {
        QSplitter* split = pane->naviSplitView();
        QWidget* handle = split->handle(1);
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        const QPoint target = handle->mapFrom(split, QPoint(handle->x() + start.x(), y + start.y()));
        QTest::mouseMove(handle, target);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, target);
        QCoreApplication::processEvents();
    }

    void addRecentLabel(const QString& name, unsigned char bookmark = 0)
    {
        RecentLabel entry;
        QByteArray n = utf8(name);
        char* bytes = n.data();
        entry.setLabelName(bytes);
        entry.setBookmark(bookmark);
        const QByteArray rgb(48 * 24 * 3, char(120));
        entry.setThumbnaiData(reinterpret_cast<const unsigned char*>(rgb.constData()), static_cast<unsigned int>(rgb.size()), 48, 24,
            PICTURECOLOR_RGB);
        entry.setRecentTimestamp(1000 + static_cast<long long>(settings->getRecentLabelRef()->size()));
        settings->getRecentLabelRef()->push_back(entry);
        RecentLabel::sortRecentLabel(*settings->getRecentLabelRef());
    }

    AppSettingManager* settings = nullptr;
    std::unique_ptr<NavigationPane> pane;
};

TEST_F(NavigationPaneTest, SavedLabelsListNewestFirstAndAClickReopensOneAfterTheSaveCheck)
{
    makePane();
    for (const char* name : {"First", "Second", "Third"}) {
        answerPanel(folder + "/" + name + ".vq");
        ASSERT_EQ(manager->saveAsLabel(), 1);
    }
    ASSERT_EQ(shownTitles(), (QStringList{"Third", "Second", "First"})) << "rebuilt on the list's notification";
    EXPECT_EQ(matrix()->cellAt(0).image.size(), QSize(48, 24)) << "each with its thumbnail";
    EXPECT_TRUE(matrix()->cellAt(0).mDict.value("toolTip").toString().contains("Third"));

    // Saved within one second here; a user's saves lie further apart.
    std::vector<RecentLabel>& recent = *settings->getRecentLabelRef();
    for (std::size_t i = 0; i < recent.size(); ++i)
        recent[i].setRecentTimestamp(2000 - static_cast<long long>(i));

    // Unsaved changes: the save check asks first; Cancel opens nothing.
    ui->undoStack()->push(new Edit);
    alerts.clear();
    alertAnswers = {0};
    QTest::mouseClick(matrix(), Qt::LeftButton, {}, matrix()->cellFrame(2).center());
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(manager->labelLink().labelName(), QStringLiteral("Third"));

    // Don't save: "First" opens and moves to the top; the undo history is emptied.
    alertAnswers = {-1};
    QTest::mouseClick(matrix(), Qt::LeftButton, {}, matrix()->cellFrame(2).center());
    EXPECT_EQ(manager->labelLink().labelName(), QStringLiteral("First"));
    EXPECT_EQ(ui->undoStack()->count(), 0);
    EXPECT_EQ(shownTitles(), (QStringList{"First", "Third", "Second"}));

    // A double click opens once.
    int loads = 0;
    QObject observer;
    TukNotificationCenter::defaultCenter().addObserver(&observer, QString::fromLatin1(kLabelLoadNotification),
        [&](const TukNotification&) { ++loads; });
    const QPoint second = matrix()->cellFrame(1).center();
    QTest::mouseClick(matrix(), Qt::LeftButton, {}, second);
    QCoreApplication::processEvents(); // the list was rebuilt: the second click lands on the new column
    QTest::mouseDClick(matrix(), Qt::LeftButton, {}, second);
    QTest::mouseRelease(matrix(), Qt::LeftButton, {}, second);
    EXPECT_EQ(loads, 1);
}

TEST_F(NavigationPaneTest, AtMostFiveBookmarksAndOnlyEightButtons)
{
    for (int i = 0; i < 12; ++i)
        addRecentLabel(QStringLiteral("Label %1").arg(i));
    makePane();
    EXPECT_EQ(matrix()->count(), 8) << "the first 8 of 12";
    for (int n = 0; n < 5; ++n) {
        // The lowest unbookmarked shown entry each time: it moves to the top when marked.
        std::unique_ptr<QMenu> menu(matrix()->menuForPoint(matrix()->cellFrame(7).center()));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->actions().first()->isEnabled()) << n;
        menu->actions().first()->trigger();
    }
    const auto marked = [this] {
        return std::count_if(settings->getRecentLabelRef()->begin(), settings->getRecentLabelRef()->end(),
            [](const RecentLabel& r) { return r.getBookmark() == 1; });
    };
    EXPECT_EQ(marked(), 5);
    EXPECT_EQ(matrix()->cellAt(0).mDict.value("bookmark").toString(), QStringLiteral("ON")) << "bookmarked first";
    std::unique_ptr<QMenu> sixth(matrix()->menuForPoint(matrix()->cellFrame(7).center()));
    ASSERT_NE(sixth, nullptr);
    EXPECT_FALSE(sixth->actions().first()->isEnabled()) << "a sixth bookmark is refused";
    // Asked for anyway (a stale menu), it is refused too.
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kHuxChangeRecentNotification),
        QVariantMap{{"index", 7}, {"mode", "MODE_ADD"}});
    EXPECT_EQ(marked(), 5);
    std::unique_ptr<QMenu> marks(matrix()->menuForPoint(matrix()->cellFrame(0).center()));
    ASSERT_NE(marks, nullptr);
    EXPECT_TRUE(marks->actions().first()->isEnabled()) << "a bookmarked one can still be unmarked";
    EXPECT_EQ(marks->actions().first()->text(), TukLocalizedString("RIGHT_CLICK_MENU_DELRECENT"));
}

TEST_F(NavigationPaneTest, ARecentLabelTypeChangesTypeSizeAndMarginsAsOneUndoStep)
{
    Label* label = LabelManager::GetInstance()->getLabelRef();
    ASSERT_NE(label, nullptr);
    const unsigned int before = label->getLabelPropertyRef()->getLabelTypeID();
    std::shared_ptr<TUKLabelType> other;
    for (const auto& type : realcore::installedTypes())
        if (type->getLabelTypeID() != before && (type->getPaperSize().width != label->getSize(1.0f).width
                                                    || type->getPaperSize().height != label->getSize(1.0f).height))
            other = type;
    ASSERT_NE(other, nullptr);
    RecentType entry;
    entry.setLabelTypeID(other->getLabelTypeID());
    entry.setLabelType(other->getTypeName());
    settings->getRecentTypeRef()->push_back(entry);
    settings->setSelectedRecentlyButton(RECENTLYBUTTON_TYPE);
    makePane();
    ASSERT_EQ(matrix()->count(), 1);
    const tagTUKSize oldSize = label->getSize(1.0f);
    const int steps = ui->undoStack()->count();
    QTest::mouseClick(matrix(), Qt::LeftButton, {}, matrix()->cellFrame(0).center());
    EXPECT_EQ(label->getLabelPropertyRef()->getLabelTypeID(), other->getLabelTypeID());
    EXPECT_FLOAT_EQ(label->getSize(1.0f).width, other->getPaperSize().width);
    EXPECT_FLOAT_EQ(label->getMargin(1.0f).left, other->getPaperMargin().left);
    EXPECT_EQ(ui->undoStack()->count(), steps + 1) << "one undo step";
    ui->undoStack()->undo();
    EXPECT_EQ(label->getLabelPropertyRef()->getLabelTypeID(), before);
    EXPECT_FLOAT_EQ(label->getSize(1.0f).width, oldSize.width);
}

TEST_F(NavigationPaneTest, StoredButtonsAreNormalisedAndRenamesSurviveARestart)
{
    std::vector<TUKNavigationToolbar>& stored = *settings->getNavigationToolbarRef();
    const auto record = [](int id, const char* caption, int bar) {
        TUKNavigationToolbar r;
        r.setRecentButtonType(static_cast<RECENTLYBUTTON>(id));
        r.setBarType(static_cast<NAVIGATIONBARTYPE>(bar));
        QByteArray c(caption);
        char* bytes = caption != nullptr ? c.data() : nullptr;
        r.setCaption(bytes);
        return r;
    };
    // Recent labels missing, formats twice, an unknown list.
    stored = {record(2, "Templates", 1), record(2, "Again", 2), record(7, "Unknown", 1)};
    ASSERT_EQ(settings->saveApplPref(), TUK_OK);
    stored.clear();
    ASSERT_EQ(settings->loadApplPref(), TUK_OK);
    ASSERT_EQ(stored.size(), 3u) << "the file holds what was written";
    makePane();
    QStringList order;
    for (const ButtonOrderCls& b : pane->buttonOrder())
        order << QStringLiteral("%1:%2:%3").arg(b.buttonID).arg(b.buttonName).arg(b.barType);
    EXPECT_EQ(order, (QStringList{QStringLiteral("2:Templates:1"), QStringLiteral("1:%1:1").arg(TukLocalizedString("STR_RECENTLY_LABEL")),
                         QStringLiteral("3:%1:1").arg(TukLocalizedString("STR_RECENTLY_TYPE"))}));

    // Rename the lowest row in place: 32 characters at most.
    QList<QToolButton*> shown = rows();
    ASSERT_EQ(shown.size(), 3);
    QTest::mouseDClick(shown.last(), Qt::LeftButton, {}, shown.last()->rect().center());
    auto* field = pane->findChild<charTextField*>(QStringLiteral("row3EText"));
    ASSERT_TRUE(field->isVisible()) << "the lowest row's field";
    QTest::keyClicks(field, QString(40, u'z'));
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->buttonOrder().last().buttonName, QString(32, u'z'));
    EXPECT_FALSE(field->isVisible());

    // Stored at the end, written with the settings, read by the next start.
    pane->terminate();
    ASSERT_EQ(settings->saveApplPref(), TUK_OK);
    stored.clear();
    ASSERT_EQ(settings->loadApplPref(), TUK_OK);
    EXPECT_EQ(stored.size(), 3u) << "the unknown record is gone from the file";
    makePane();
    EXPECT_EQ(pane->buttonOrder().last().buttonName, QString(32, u'z'));
}

TEST_F(NavigationPaneTest, TheDividerSnapsBetweenRowsAndIcons)
{
    makePane();
    const int p3 = pane->dividerPositionForRows(3);
    const int p2 = pane->dividerPositionForRows(2);
    const int p0 = pane->dividerPositionForRows(0);
    ASSERT_EQ(pane->dividerPosition(), p3);
    const struct {
        const char* why;
        int y;
        int position;
        int rows;
        int icons;
    } cases[] = {
        {"slightly below three rows snaps back", p3 + 5, p3, 3, 0},
        {"past the midpoint towards two rows", p3 + 20, p2, 2, 1},
        {"to the bottom: all icons", p0 + 40, p0, 0, 3},
        {"exactly on the one-row position", pane->dividerPositionForRows(1), pane->dividerPositionForRows(1), 1, 2},
        {"to the top: all rows", 10, p3, 3, 0},
    };
    for (const auto& c : cases) {
        dragDivider(c.y);
        EXPECT_EQ(pane->dividerPosition(), c.position) << c.why;
        EXPECT_EQ(rows().size(), c.rows) << c.why;
        EXPECT_EQ(visibleIcons(), c.icons) << c.why;
    }

    // The pull-down moves one button at a time.
    pane->requestOptionPullDown(1);
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(pane->dividerPosition(), p2);
    EXPECT_EQ(pane->buttonOrder().last().barType, 2) << "the last row becomes an icon";
    pane->requestOptionPullDown(0);
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(NavigationPaneTest, TheOptionDialogEditsInPlaceAndCancelPutsEverythingBack)
{
    makePane();
    const QList<ButtonOrderCls> before = pane->buttonOrder();
    const auto run = [this](const std::function<void(QDialog*, NaviPaneOptionDLG&)>& steps, bool pressOk) {
        NaviPaneOptionDLG dialog;
        QTimer::singleShot(0, [&] {
            steps(dialog.window(), dialog);
            dialog.window()->findChild<QPushButton*>(pressOk ? "okButton" : "cancelButton")->click();
        });
        return dialog.show(&pane->buttonOrder());
    };
    EXPECT_FALSE(run(
        [](QDialog* w, NaviPaneOptionDLG& dialog) {
            QTableWidget* table = dialog.tableList();
            EXPECT_FALSE(w->findChild<QPushButton*>("moveUpButton")->isEnabled()) << "row 0";
            table->item(0, 0)->setCheckState(Qt::Unchecked);
            table->item(1, 1)->setText(QStringLiteral("Renamed"));
            table->selectRow(2);
            EXPECT_FALSE(w->findChild<QPushButton*>("moveDownButton")->isEnabled()) << "last row";
            w->findChild<QPushButton*>("moveUpButton")->click();
            w->findChild<QPushButton*>("resetButton")->click();
        },
        false));
    EXPECT_EQ(pane->buttonOrder(), before) << "Cancel restores the buttons as they were";

    // Hiding the list being shown moves the choice to the first shown button.
    ASSERT_EQ(pane->selection(), 1);
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == "naviPaneOptionDialog") {
                w->findChild<QTableWidget*>("tableList")->item(0, 0)->setCheckState(Qt::Unchecked);
                w->findChild<QPushButton*>("okButton")->click();
            }
    });
    pane->requestOptionPullDown(2);
    EXPECT_EQ(pane->selection(), 2);
    EXPECT_EQ(pane->title()->text(), TukLocalizedString("STR_RECENTLY_FORMAT"));

    // OK with all three unchecked: no title, no list, only the options item, the divider at the bottom.
    pane->requestOptionPullDown(1);
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == "naviPaneOptionDialog") {
                auto* table = w->findChild<QTableWidget*>("tableList");
                for (int r = 0; r < table->rowCount(); ++r)
                    table->item(r, 0)->setCheckState(Qt::Unchecked);
                w->findChild<QPushButton*>("okButton")->click();
            }
    });
    pane->requestOptionPullDown(2);
    EXPECT_FALSE(pane->title()->isVisibleTo(pane.get()));
    EXPECT_FALSE(pane->findChild<QScrollArea*>("navigationScroll")->isVisibleTo(pane.get()));
    EXPECT_EQ(pane->dividerPosition(), pane->dividerPositionForRows(0));
    const QList<QAction*> items = pane->findChild<QMenu*>("optionMenu")->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isEnabled());
}

TEST_F(NavigationPaneTest, Screenshots)
{
    const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "VARNETTA_SCREENSHOT_DIR is not set";
    const QString folderOut = QString::fromLocal8Bit(dir);
    // A drawn miniature per label, as the canvas's thumbnail would give.
    int drawn = 0;
    manager->setThumbnailSource([&drawn] {
        QImage image(48, 24, QImage::Format_RGB32);
        image.fill(QColor(235, 235, 235));
        QPainter p(&image);
        p.setPen(QColor(150, 150, 150));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(1.5, 1.5, 45, 21), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        const int widths[][3] = {{30, 22, 26}, {20, 34, 14}, {36, 18, 28}, {24, 24, 32}};
        for (int i = 0; i < 3; ++i)
            p.drawRect(6, 5 + i * 5, widths[drawn % 4][i], 3);
        ++drawn;
        return image;
    });
    for (const char* name : {"Shelf labels", "Price tags", "Name badge", "Jam jars"}) {
        answerPanel(folder + "/" + name + ".vq");
        ASSERT_EQ(manager->saveAsLabel(), 1);
    }
    std::vector<RecentLabel>& recent = *settings->getRecentLabelRef();
    RecentLabel::updateBookmark(recent, 2, 1);
    RecentLabel::sortRecentLabel(recent);
    makePane();
    pane->resize(200, 460);
    QCoreApplication::processEvents();
    pane->updateNavigationView();
    QCoreApplication::processEvents();
    pane->grab().save(folderOut + "/navigation-pane-rows.png");
    dragDivider(pane->dividerPositionForRows(1));
    pane->grab().save(folderOut + "/navigation-pane-one-row.png");
    dragDivider(pane->dividerPositionForRows(0) + 10);
    pane->grab().save(folderOut + "/navigation-pane-icons.png");
    NaviPaneOptionDLG dialog;
    QTimer::singleShot(0, [&] {
        dialog.window()->adjustSize();
        dialog.window()->grab().save(folderOut + "/navigation-pane-options.png");
        dialog.window()->findChild<QPushButton*>("cancelButton")->click();
    });
    dialog.show(&pane->buttonOrder());
}

} // namespace
