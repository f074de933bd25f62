// Reading files piece by piece: rows, text lines and bad bytes come out as from the whole text
// wherever the pieces end; the cell arena and the records that borrow from it.
#include "core/database/CellArena.h"
#include "core/database/CsvSplit.h"
#include "core/database/DbStream.h"
#include "core/database/DbText.h"
#include "core/database/TableRecord.h"

#include "DbTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Compares reading in pieces with reading the whole text at once. wholeSplit gives the expected
// rows and pieceSplit must give the same ones for every size in kPieces; both deliver into a
// CollectSink, which gathers cells into a row and rows into a table. Bad input must give the same
// status at every size. The later tests take the header lines, the arena that packs copied texts
// into blocks, and records that point into an arena and hold a share of it.
struct CollectSink {
    Rows rows;
    std::vector<std::string> row;
    void cell(const char* s, std::size_t n) { row.emplace_back(s, n); }
    void endRow()
    {
        rows.push_back(row);
        row.clear();
    }
    // Drops the cells of the row under way and leaves finished rows alone, so the next cell starts
    // a fresh row.
    void dropRow() { row.clear(); }
    void progress(std::uint64_t) {}
};

Rows wholeSplit(const std::string& text)
{
    CollectSink sink;
    csvsplit::split(text.data(), text.size(), sink);
    return sink.rows;
}

// Converts real UTF-8, unlike the utf16 helper, which puts a zero after each byte: the bytes E6 97
// A5 become the one unit 65E5, stored as E5 65.
std::string toUTF16(const std::string& utf8)
{
    std::string out;
    dbtext::appendUTF16LE(out, utf8.data(), utf8.size());
    return out;
}

// Splits the file through pieces of the given size; the status of the first failure, else 0.
TUKSTATUS pieceSplit(const std::string& path, dbstream::TextPieces::Source source, std::size_t piece, Rows& rows,
                     bool* notText = nullptr)
{
    dbfile::FileReader file;
    TUKSTATUS st = file.open(path.c_str());
    if (st != TUK_OK)
        return st;
    dbstream::TextPieces in(file, source, piece);
    CollectSink sink;
    // The first piece is fetched before splitting. When that fails the split is skipped, yet
    // notText and the rows so far are still handed back.
    st = in.more();
    if (st == TUK_OK)
        st = dbstream::splitRows(in, sink);
    if (notText != nullptr)
        *notText = in.notText();
    rows = sink.rows;
    return st;
}

// The small sizes cut inside CR LF, quote pairs and multi-byte characters; 4096 takes each test
// text in one piece, the longest being about 1200 bytes as UTF-16.
const std::size_t kPieces[] = {1, 2, 3, 4, 5, 7, 16, 4096};

TEST(DbStream, PiecesSplitLikeTheWholeText)
{
    const std::string longCell(300, 'L');
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"a,b,c\r\nd,e", "CR LF rows"},
        {"a\rb\r\nc\n\n\r\rd", "lone CR, LF and blank lines; CR LF must not be cut into two line ends"},
        {"a,b,\r\nc,\r\n", "a line end after a comma adds no cell, also when the comma ends a piece"},
        {"\"x,y\",\"a\"\"b\",\"\"\r\n\"\"\"\"", "quoted commas, pairs and empty quoted cells"},
        {"\"a\"\"\",b\r\n\"\"\"\",c", "a pair right before the closing mark"},
        {"\"line1\r\nline2\",b\r\n\"x\"y\",z", "quoted line breaks; a lone mark inside a quoted cell"},
        {"\"open,\nnever closed", "an unclosed quoted cell runs to the end"},
        {"ab\"c,d\"\"e\r\n", "marks inside unquoted cells"},
        {"a,", "a comma at the very end"},
        {"a\r", "a CR at the very end"},
        {"\"a\"", "a closing mark at the very end"},
        {"\xEF\xBB\xBF" "a,b\r\n\xEF\xBB\xBF", "a leading mark is dropped, a later one is text"},
        {"\xE6\x97\xA5\xE6\x9C\xAC,\"Zo\xC3\xAB \"\"\xCE\xA9\"\"\"\r\n\xF0\x9F\x98\x80,x",
         "multi-byte characters cut by piece ends"},
        {"s," + longCell + ",\"" + longCell + "\"\r\nt", "rows longer than a piece"},
        {"\r\n", "one blank line"},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        // The piece reader drops a leading mark itself but the whole-text splitter is given plain
        // text, so the mark's three bytes are removed here. The second mark, at the start of row
        // 2, stays in both.
        const std::string text = c.text.rfind("\xEF\xBB\xBF", 0) == 0 ? c.text.substr(3) : c.text;
        const Rows expected = wholeSplit(text);
        writeBytes(tmp.file("u8"), c.text);
        writeBytes(tmp.file("u16"), toUTF16(c.text));
        for (std::size_t piece : kPieces) {
            Rows rows;
            ASSERT_EQ(pieceSplit(tmp.file("u8"), dbstream::TextPieces::Source::UTF8, piece, rows), 0u) << c.why;
            EXPECT_EQ(rows, expected) << c.why << " (UTF-8, pieces of " << piece << ")";
            ASSERT_EQ(pieceSplit(tmp.file("u16"), dbstream::TextPieces::Source::UTF16LE, piece, rows), 0u) << c.why;
            EXPECT_EQ(rows, expected) << c.why << " (UTF-16LE, pieces of " << piece << ")";
        }
    }
}

TEST(DbStream, BadBytesAreFoundWhereverThePiecesEnd)
{
    // Two of the rows in bytes: C0 AF spells 2F, which needs only one byte, and 3D D8 is the unit
    // D83D, which counts only with a second half from DC00 to DFFF behind it. Text with a zero
    // byte is built with an explicit length, since a plain literal would end there.
    const struct {
        std::string bytes;
        dbstream::TextPieces::Source source;
        const char* why;
    } cases[] = {
        {"abc,\xE6\x97", dbstream::TextPieces::Source::UTF8, "a sequence cut short by the end of the file"},
        {"abc,\xE6\x97x,d", dbstream::TextPieces::Source::UTF8, "a sequence broken in the middle"},
        {"abcdef\x80", dbstream::TextPieces::Source::UTF8, "a lone continuation byte"},
        {"ab\xC0\xAF", dbstream::TextPieces::Source::UTF8, "an overlong form"},
        {std::string("ab\0c", 4), dbstream::TextPieces::Source::UTF8, "a zero byte"},
        {utf16("abc") + "x", dbstream::TextPieces::Source::UTF16LE, "an odd last byte"},
        {utf16("abc") + std::string("\x3D\xD8", 2), dbstream::TextPieces::Source::UTF16LE,
         "a first half of a pair at the end"},
        {utf16("ab") + std::string("\x3D\xD8", 2) + utf16("c"), dbstream::TextPieces::Source::UTF16LE,
         "a first half of a pair without its second"},
        {utf16("ab") + std::string("\x00\xDE", 2), dbstream::TextPieces::Source::UTF16LE, "a lone second half"},
        {utf16("abcd") + std::string("\0\0", 2), dbstream::TextPieces::Source::UTF16LE, "a zero unit"},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        writeBytes(tmp.file("bad"), c.bytes);
        for (std::size_t piece : kPieces) {
            Rows rows;
            // Starts false and stays so if the file cannot be opened, so the check below also
            // tells bad text from a failed open.
            bool notText = false;
            EXPECT_EQ(pieceSplit(tmp.file("bad"), c.source, piece, rows, &notText), 0x1001u) << c.why << " / " << piece;
            EXPECT_TRUE(notText) << c.why << " / " << piece;
        }
    }
    Rows rows;
    EXPECT_EQ(pieceSplit(tmp.file("missing"), dbstream::TextPieces::Source::UTF8, 4, rows), 0x1006u);
    EXPECT_EQ(pieceSplit(tmp.path(), dbstream::TextPieces::Source::UTF8, 4, rows), 0x1002u);
}

TEST(DbStream, TextLinesWaitForTheirLineEnds)
{
    // The used count covers the bytes before the rows: 5 for the version line, 6 for the name and
    // 3 for the type with its CR LF make 14; without the last CR LF it is 12.
    const struct {
        std::string text;
        bool final;
        dbstream::TextLines result;
        std::size_t used;
        const char* why;
    } cases[] = {
        {"1.0\r\nName\r\n1\r\n\"a\"", false, dbstream::TextLines::Done, 14, "three lines and the rows behind them"},
        {"1.0\r\nName\r\n1\r", false, dbstream::TextLines::NeedMore, 0, "a CR at the end may be half of CR LF"},
        {"1.0\r\nName\r\n1", false, dbstream::TextLines::NeedMore, 0, "the third line may go on"},
        {"1.0\r\nName\r\n1", true, dbstream::TextLines::Done, 12, "at the end of the file the third line needs no line end"},
        {"1.0\r\nName", true, dbstream::TextLines::NotDatabase, 0, "two lines are not a database body"},
        {"", false, dbstream::TextLines::NeedMore, 0, "nothing yet"},
        {"", true, dbstream::TextLines::NotDatabase, 0, "an empty body"},
    };
    for (const auto& c : cases) {
        DatabaseFileText out;
        std::size_t used = 0;
        EXPECT_EQ(dbstream::readTextLines(c.text.data(), c.text.size(), c.final, out, used), c.result) << c.why;
        if (c.result == dbstream::TextLines::Done) {
            EXPECT_EQ(used, c.used) << c.why;
            EXPECT_EQ(out.version, "1.0") << c.why;
            EXPECT_EQ(out.name, "Name") << c.why;
            EXPECT_EQ(out.type, 1u) << c.why;
        }
    }
}

TEST(CellArena, CopiesRewindsAndKeepsItsBlocks)
{
    {
        // The inner scope matters: the arena gives up its blocks when destroyed, and the kept
        // bytes are read after that.
        CellArena arena(CellArena::kSlab);
        char* first = arena.dup("abc", 3);
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first, "abc");
        EXPECT_STREQ(arena.dup("", 0), "");

        const CellArena::Mark mark = arena.mark();
        char* dropped = arena.dup("dropped", 7);
        // Everything copied after the mark is given up, so the text behind dropped must not be
        // read after this; only its address is compared.
        arena.rewind(mark);
        EXPECT_EQ(arena.dup("again", 5), dropped) << "a rewound copy's room is used again";

        const std::string big(CellArena::kSlab, 'B');  // larger than a block: a block of its own
        char* own = arena.dup(big.data(), big.size());
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(std::string(own), big);
        char* next = arena.dup("next", 4);
        // The text "again" takes 5 bytes and a closing zero, so the next copy starts 6 bytes on.
        EXPECT_EQ(next, dropped + 6) << "the long text did not take the block being filled";

        for (int i = 0; i < 3000; ++i)  // fills more than one full-size block
            ASSERT_NE(arena.dup(big.data(), 200), nullptr);
        EXPECT_STREQ(first, "abc") << "earlier copies stay where they are";
    }
    const std::size_t kept = CellArena::retainedBytes();
    EXPECT_GE(kept, 2 * CellArena::kSlab) << "full-size blocks are kept";
    EXPECT_LE(kept, CellArena::kRetainLimit);
    CellArena later(CellArena::kSlab);
    EXPECT_STREQ(later.dup("x", 1), "x");
    // retainedBytes counts for the class, not for one arena, so taking one block lowers it by
    // exactly one slab.
    EXPECT_EQ(CellArena::retainedBytes(), kept - CellArena::kSlab) << "a kept block is taken";
}

TEST(CellArena, ATextLongerThanTheFirstSmallBlockFitsInItsBlock)
{
    // A small file starts with small blocks; a cell between one small block and a quarter slab must still fit.
    CellArena arena(16);
    // A short text goes first so that a small block is already in use when the long ones arrive.
    EXPECT_STREQ(arena.dup("a", 1), "a");
    for (std::size_t n : {std::size_t{4096}, std::size_t{43055}, CellArena::kSlab / 4 - 1}) {
        const std::string text(n, 'L');
        char* copy = arena.dup(text.data(), text.size());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::string(copy), text) << n;
    }
    EXPECT_STREQ(arena.dup("after", 5), "after");
}

TEST(TableRecord, BorrowedCellsLiveAsLongAsTheirRecords)
{
    // Both live outside the inner scope, so they are read after the test's own share of the arena
    // is gone.
    TableRecord moved;
    TableRecord copy;
    {
        auto arena = std::make_shared<CellArena>();
        TableRecord r;
        r.borrowCellAtFieldIndex(arena->dup("one", 3), 1, arena);
        r.borrowCellAtFieldIndex(arena->dup("two", 3), 2, arena);
        // Fields run from 1 to 22, the size checked below, so index 23 falls just outside.
        r.borrowCellAtFieldIndex(arena->dup("out", 3), 23, arena);  // ignored
        r.setCellAtFieldIndex("owned", 2);                          // replaces a borrowed cell
        copy = r;
        EXPECT_NE(copy.getCellAtFieldIndex(1), r.getCellAtFieldIndex(1)) << "a copy owns its cells";
        moved = std::move(r);
        EXPECT_EQ(r.getCellAtFieldIndex(1), nullptr) << "a moved-from record holds no cells";
    }
    // The arena went out of scope; the record still holds it.
    EXPECT_STREQ(moved.getCellAtFieldIndex(1), "one");
    EXPECT_STREQ(moved.getCellAtFieldIndex(2), "owned");
    EXPECT_STREQ(copy.getCellAtFieldIndex(1), "one");
    EXPECT_EQ(moved.getRecord().size(), 22u);

    auto other = std::make_shared<CellArena>();
    // The new cell comes from another arena while cell 1 still dates from the first. Resetting
    // other then leaves the record as the one that keeps the new text alive.
    moved.borrowCellAtFieldIndex(other->dup("new", 3), 3, other);
    other.reset();
    EXPECT_STREQ(moved.getCellAtFieldIndex(1), "one") << "cells of the first arena survive the change of arena";
    EXPECT_STREQ(moved.getCellAtFieldIndex(3), "new");
    // Adopting null empties the field.
    moved.adoptCellAtFieldIndex(nullptr, 1);
    EXPECT_EQ(moved.getCellAtFieldIndex(1), nullptr);
}

}  // namespace
