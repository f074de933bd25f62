// The thumbnail button column on its own: hover and pressed states follow the mouse, one action per click
// (also for a double click), and the bookmark menu only on recent labels.
#include "app/panes/ViewButtonPallete.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include <memory>

namespace {

QVariantMap entry(const char* type, const char* title)
{
    QVariantMap d{{"title", QString::fromLatin1(title)}, {"bookmark", "OFF"}};
    if (type != nullptr)
        d.insert("type", QString::fromLatin1(type));
    return d;
}

TEST(ViewButtonPallete, StatesFollowTheMouseAndAClickActsOnce)
{
    ViewButtonPallete pallete;
    ViewButtonMatrix* m = pallete.matrix();
    pallete.setCellSize({120, 45});
    for (const char* title : {"One", "Two", "Three"})
        pallete.addButtonWithDictionary(entry("LABEL", title));
    m->show();
    QList<int> clicked;
    pallete.setAction([&](int row) { clicked << row; });

    const QPoint second = m->cellFrame(1).center();
    QTest::mouseMove(m, second);
    EXPECT_EQ(m->cellAt(1).cellState, 2u) << "under the mouse";
    QTest::mousePress(m, Qt::LeftButton, {}, second);
    EXPECT_EQ(m->cellAt(1).cellState, 1u) << "pressed";
    QTest::mouseRelease(m, Qt::LeftButton, {}, second);
    EXPECT_EQ(m->cellAt(1).cellState, 2u) << "released where the mouse still is";
    EXPECT_EQ(clicked, QList<int>{1});

    // Pressed on one cell and released on another: no action.
    QTest::mousePress(m, Qt::LeftButton, {}, m->cellFrame(0).center());
    QTest::mouseRelease(m, Qt::LeftButton, {}, m->cellFrame(2).center());
    EXPECT_EQ(clicked, QList<int>{1});

    clicked.clear();
    // A double click as the window system sends it: press, release, double-click press, release.
    const QPoint third = m->cellFrame(2).center();
    QTest::mouseClick(m, Qt::LeftButton, {}, third);
    QTest::mouseDClick(m, Qt::LeftButton, {}, third);
    QTest::mouseRelease(m, Qt::LeftButton, {}, third);
    EXPECT_EQ(clicked, QList<int>{2}) << "a double click acts once";
    EXPECT_EQ(m->indexAtPoint(QPoint(5, m->height() + 10)), -1);
}

TEST(ViewButtonPallete, OnlyRecentLabelsHaveTheBookmarkMenu)
{
    ViewButtonPallete pallete;
    ViewButtonMatrix* m = pallete.matrix();
    pallete.addButtonWithDictionary(entry("LABEL", "Label"));
    pallete.addButtonWithDictionary(entry("FORMAT", "Template"));
    pallete.addButtonWithDictionary(entry(nullptr, "Label type"));
    std::unique_ptr<QMenu> label(m->menuForPoint(m->cellFrame(0).center()));
    EXPECT_NE(label, nullptr);
    EXPECT_EQ(std::unique_ptr<QMenu>(m->menuForPoint(m->cellFrame(1).center())), nullptr) << "a recent format";
    EXPECT_EQ(std::unique_ptr<QMenu>(m->menuForPoint(m->cellFrame(2).center())), nullptr) << "a recent label type";
    EXPECT_EQ(std::unique_ptr<QMenu>(m->menuForPoint(QPoint(5, m->height() + 20))), nullptr) << "empty space";
}

} // namespace
