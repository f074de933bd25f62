// The program's popup tables: their sizes, codes and texts, and a popup filled from one.
#include "app/base/MenuTBL.h"
#include "app/base/PopupMenuTables.h"
#include "app/base/TukBundle.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QRegularExpression>
#include <QSet>

namespace {

// What one popup table is expected to hold. The byte size travels with the row pointer because the
// array's length is lost once it becomes a pointer, and the MenuTBL lookups need that size to find
// the end.
struct Table {
    const char* name;
    const MenuTBLRow* rows;
    std::uint64_t size;
    std::uint64_t count;
    std::int64_t first, last; // codes of the first and last rows, in menu order
};

// A macro, since sizeof has to see the array itself; passed to a function by pointer, it would
// yield the pointer's size. It also turns the table's name into text for the failure messages.
#define TUK_TABLE(t, n, f, l) Table{#t, t, sizeof t, n, f, l}

TEST(PopupMenuTables, RowsCodesAndTexts)
{
    // The last two numbers are the codes at the ends of the menu, not the lowest and highest:
    // BARCODETYPE_MENU has 20 distinct codes yet runs from 2 to 13.
    const Table tables[] = {
        TUK_TABLE(NAVIOPTION_MENU, 3, 0, 2),
        TUK_TABLE(FONTSIZE_LIST, 16, 0, 15),
        TUK_TABLE(LABELCATEGORY_MENU, 6, 0, 5),
        TUK_TABLE(LABELMADE_MENU, 2, 0, 1),
        TUK_TABLE(TEXTENCODING_MENU, 2, 1, 2),
        TUK_TABLE(BARCODETYPE_MENU, 20, 2, 13),
        TUK_TABLE(BARRATIO_A_MENU, 3, 2, 4),
        TUK_TABLE(BARRATIO_B_MENU, 3, 1, 4),
        TUK_TABLE(BARCODEFIELD_MENU, 23, 0, 22),
        TUK_TABLE(DECO_MENU, 4, 0, 3),
        TUK_TABLE(UNDERLINE_MENU, 3, 0, 2),
        TUK_TABLE(CANCELLINE_MENU, 3, 0, 2),
        TUK_TABLE(FONTPLACE_H_MENU, 3, 101, 103),
        TUK_TABLE(FONTPLACE_V_MENU, 3, 201, 203),
        TUK_TABLE(BARCODECOUNTRY_MENU, 14, 0, 18),
        TUK_TABLE(BARCODEDISP_MENU, 3, 0, 2),
        TUK_TABLE(BARCODEID_MENU, 6, 0, 50),
        TUK_TABLE(BARCODESTID_MENU, 7, 700, 712),
        TUK_TABLE(DISPDATEFORMAT_MENU, 3, 1, 3),
        TUK_TABLE(LINETYPE_MENU, 4, 1, 4),
        TUK_TABLE(LINEBOLD_MENU, 10, 1, 10),
        TUK_TABLE(PICTUREFRAME_MENU, 3, 0, 2),
        TUK_TABLE(EXPORTTYPE_MENU, 1, 1, 1),
    };
#undef TUK_TABLE
    // Tells text keys from literal texts: "ABC_Def1" matches, while "Center" does not, having no
    // underscore part.
    static const QRegularExpression keyLike(QStringLiteral("^[A-Z][A-Z0-9]*(_[A-Za-z0-9]+)+$"));
    const TukBundle& bundle = TukBundle::mainBundle();
    for (const Table& t : tables) {
        // Stops the test on a mismatch, because the loop and the last-row lookup below both rely
        // on this count.
        ASSERT_EQ(MenuTBL::getMenuCount(t.rows, t.size), t.count) << t.name;
        QSet<std::int64_t> codes;
        for (std::uint64_t i = 1; i <= t.count; ++i) {
            QString text;
            std::int64_t code = -1;
            ASSERT_TRUE(MenuTBL::getMenuKeyStrFromIndex(static_cast<std::int32_t>(i), t.rows, t.size, &text, &code));
            // A lookup by code returns the first match, so a repeated code would make the later
            // row's text unreachable.
            EXPECT_FALSE(codes.contains(code)) << t.name << ": code " << code << " twice";
            codes.insert(code);
            EXPECT_EQ(MenuTBL::getMenuKeyStr(static_cast<std::int32_t>(code), t.rows, t.size), text) << t.name;
            if (keyLike.match(text).hasMatch()) {
                // A key that comes back unchanged counts as having no entry in the bundle; the
                // popup would show the raw key.
                EXPECT_NE(bundle.localizedString(text), text) << t.name << ": " << text.toStdString() << " has no text";
            }
        }
        QString text;
        std::int64_t first = -1, last = -1;
        MenuTBL::getMenuKeyStrFromIndex(1, t.rows, t.size, &text, &first);
        MenuTBL::getMenuKeyStrFromIndex(static_cast<std::int32_t>(t.count), t.rows, t.size, &text, &last);
        EXPECT_EQ(first, t.first) << t.name;
        EXPECT_EQ(last, t.last) << t.name;
    }
}

TEST(PopupMenuTables, FillPopupShowsTextsAndCarriesCodes)
{
    QComboBox popup;
    // Without clearing, this item would stay in the popup and the count would be 4.
    popup.addItem("stale");
    MenuTBL::fillPopup(&popup, FONTPLACE_H_MENU, sizeof FONTPLACE_H_MENU);
    ASSERT_EQ(popup.count(), 3) << "emptied first";
    EXPECT_EQ(popup.itemText(1), "Center");
    EXPECT_EQ(popup.itemData(1).toLongLong(), 102);

    // With the second row skipped, "Three" moves to popup index 1. A popup index is therefore no
    // table index, and the choice has to be read from the item data.
    const MenuTBLRow skipped[] = {{1, "One", 0}, {2, "Two", 1}, {3, "Three", 0}};
    MenuTBL::fillPopup(&popup, skipped, sizeof skipped);
    ASSERT_EQ(popup.count(), 2) << "a skipped row is not offered";
    EXPECT_EQ(popup.itemText(1), "Three") << "a text that is no key shows as it is";
    EXPECT_EQ(popup.itemData(1).toLongLong(), 3);
    // No expectation follows: the call passes if a null popup is tolerated and the test gets to
    // its end.
    MenuTBL::fillPopup(nullptr, skipped, sizeof skipped);
}

} // namespace
