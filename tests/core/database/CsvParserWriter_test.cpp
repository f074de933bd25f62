// CSV splitting, text import, encodings and the UTF-8 export.
#include "core/base/MemoryManager.h"
#include "core/database/CsvParserWriter.h"
#include "core/database/CsvSplit.h"
#include "core/database/Database.h"
#include "core/database/DbEncoding.h"
#include "core/database/DbText.h"

#include "DbTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Copies the parser's rows into plain nested vectors, so that they compare with the brace-written
// expectations and print cell by cell when a check fails.
Rows toRows(const CsvRowList& list)
{
    Rows rows;
    for (const CsvRow& r : list)
        rows.emplace_back(r.begin(), r.end());
    return rows;
}

struct SplitCase {
    std::string text;
    Rows expected;
    const char* why;
};

TEST(CsvSplit, Rows)
{
    // In "a"",b" the doubled mark leaves the cell open, so the comma behind it is text and the
    // result is the one cell a",b. In "a"b",c the mark before b is followed by neither a comma nor
    // a line end and stays as text; the next one stands before a comma and closes the cell.
    const SplitCase cases[] = {
        {"a,b,c\r\nd,e", {{"a", "b", "c"}, {"d", "e"}}, "CR LF ends a row; the last row needs no line end"},
        {"a,,b\n", {{"a", "", "b"}}, "empty middle cell"},
        {"a,b,\nc", {{"a", "b"}, {"c"}}, "a line end right after a comma adds no empty cell"},
        {"a\n\nb\n", {{"a"}, {}, {"b"}}, "a blank line is an empty row; no row after the final line end"},
        {"a\rb\r\nc", {{"a"}, {"b"}, {"c"}}, "CR alone ends a line"},
        {"\"x,y\",z", {{"x,y", "z"}}, "quoted comma stays"},
        {"\"\",a", {{"", "a"}}, "two marks make an empty cell"},
        {"\"a\"\",b\"", {{"a\",b"}}, "a doubled mark is one mark"},
        {"\"line1\nline2\",b\nc", {{"line1\nline2", "b"}, {"c"}}, "a quoted cell keeps its line break"},
        {"\"line1\r\nline2\"", {{"line1\r\nline2"}}, "CR LF inside stays as it stands"},
        {"\"open,\nnever closed", {{"open,\nnever closed"}}, "unclosed quoted cell runs to the end"},
        {"ab\"c,d", {{"ab\"c", "d"}}, "a mark inside an unquoted cell is text; nothing is dropped"},
        {"a\"\"b", {{"a\"b"}}, "a pair in an unquoted cell is one mark"},
        {"\"a\"b\",c", {{"a\"b", "c"}}, "a lone mark not followed by a comma is text"},
        {"a,\"b\",\n", {{"a", "b"}}, "comma then line end after a quoted cell"},
        {"a,", {{"a"}}, "trailing comma at the end of the text"},
        {",", {{""}}, "a lone comma gives one empty cell"},
        {"", {}, "empty text gives no row"},
    };
    CsvParserWriter p;
    for (const SplitCase& c : cases) {
        // The list starts with an old row that the parser has to replace. The last case depends on
        // it: empty text must leave no row at all, not the old one.
        CsvRowList rows = {{"old"}};
        EXPECT_EQ(p.dataParse(c.text.data(), static_cast<unsigned int>(c.text.size()), rows), 0u);
        EXPECT_EQ(toRows(rows), c.expected) << c.why;
    }
}

// Lines are found a word at a time: every line end, at every place in a word, behind text with high bytes too.
TEST(CsvSplit, LineEndsAtEveryPlace)
{
    for (const std::string end : {"\n", "\r", "\r\n"}) {
        // Lengths 0 to 20 run past two words of eight bytes, so the line end falls on each offset
        // inside a word, and for CR LF also across the border between two words.
        for (std::size_t length = 0; length <= 20; ++length) {
            // 0x80 and 0xFF have the high bit set and 0x0C is one below CR (0x0D). Such bytes are
            // the ones that arithmetic on whole words can mistake for a match.
            for (const char fill : {'x', '\x80', '\xFF', '\x0C'}) {
                const std::string line(length, fill);
                // The closing dot keeps the third line from being empty, so three lines are
                // expected even when the length is 0.
                const std::string text = line + end + line + end + line + ".";
                const std::vector<csvsplit::Line> lines = csvsplit::lines(text.data(), text.size());
                ASSERT_EQ(lines.size(), 3u) << length << " bytes, end " << end.size();
                // With 3 bytes and CR LF the step is 5: the lines start at 0, 5 and 10 and their
                // contents end at 3, 8 and 14, the last one counting the dot.
                const std::size_t step = length + end.size();
                for (std::size_t k = 0; k < 3; ++k) {
                    EXPECT_EQ(lines[k].start, k * step) << length;
                    EXPECT_EQ(lines[k].contentEnd, k * step + length + (k == 2 ? 1 : 0)) << length;
                    EXPECT_EQ(lines[k].terminated, k < 2) << length;
                }
            }
        }
    }
}

TEST(CsvSplit, WrittenCellsReadBackIdentical)
{
    TempFolder tmp;
    const std::string path = tmp.file("rows.vqdb");
    // The rows differ in length, ten cells and one, so the comparison also fails if writing or
    // reading pads a row. The cells hold what quoting must protect: marks, commas, line breaks, an
    // empty text and a lone mark.
    const CsvRowList rows = {
        {"a\",b", "", "\"", "\"\"", "x\r\ny", "\n", "é日本😀", "tab\there", ",", "\",\""},
        {"second"},
    };
    tagTUKFileHeader header;
    // Behind the four magic characters bytes 4 to 15 hold their own index, so a lost or swapped
    // header byte shows up when the sixteen bytes are compared.
    for (int i = 0; i < 16; ++i)
        header.bytes[i] = static_cast<std::uint8_t>(i == 0 ? 'T' : i == 1 ? 'U' : i == 2 ? 'K' : i == 3 ? '0' : i);
    CsvParserWriter w;
    ASSERT_EQ(w.writeCsv(DATABASEEXTTYPE_COMMA, path.c_str(), rows, &header, "1.0.0", "Name", DBCONNECTTYPE_DEFAULT),
              0u);
    CsvRowList back;
    tagTUKFileHeader h2;
    // Both texts are allocated by parse and belong to the caller, who releases them with
    // MemoryManager::free at the end of the test.
    char* version = nullptr;
    char* name = nullptr;
    // Starts at 0, a value the file does not hold, so the 1 checked below must have come from the
    // file.
    DBCONNECTTYPE type = static_cast<DBCONNECTTYPE>(0);
    ASSERT_EQ(w.parse(path.c_str(), back, &h2, &version, &name, &type), 0u);
    EXPECT_EQ(toRows(back), toRows(rows));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(h2.bytes), 16), std::string(reinterpret_cast<char*>(header.bytes), 16));
    EXPECT_STREQ(version, "1.0.0");
    EXPECT_STREQ(name, "Name");
    EXPECT_EQ(type, 1u);
    MemoryManager::free(version);
    MemoryManager::free(name);
}

struct Written {
    std::vector<std::vector<std::string>> records;
};

// Writes the text to a file, reads it back asking for UTF-8 and returns the cells as strings. The
// raw cells belong to the caller, so they are freed while being copied. A failed status is not
// checked here; it reaches the caller only through the optional pointer.
std::vector<std::vector<std::string>> cellsOf(const std::string& text, TUKSTATUS* status = nullptr)
{
    TempFolder tmp;
    writeBytes(tmp.file("t.txt"), text);
    CsvParserWriter p;
    CHARCODE code = CHARCODE_UTF8;
    std::vector<std::vector<char*>> cells;
    TUKSTATUS st = p.parseToCell(tmp.file("t.txt").c_str(), &code, &cells);
    if (status != nullptr)
        *status = st;
    std::vector<std::vector<std::string>> out;
    for (auto& r : cells) {
        // The row is added before its cells are copied, so a record without cells stays visible as
        // an empty vector.
        out.emplace_back();
        for (char* c : r) {
            out.back().emplace_back(c);
            MemoryManager::free(c);
        }
    }
    return out;
}

// Reads the same file by two routes, as allocated texts and as parts of one text buffer, and
// requires equal records from both. Each case that goes through this helper therefore covers
// parseToText and parseToRecords together.
std::vector<std::string> textsOf(const std::string& text)
{
    TempFolder tmp;
    writeBytes(tmp.file("t.txt"), text);
    CsvParserWriter p;
    CHARCODE code = CHARCODE_UTF8;
    std::vector<char*> texts;
    EXPECT_EQ(p.parseToText(tmp.file("t.txt").c_str(), &code, &texts), 0u);
    std::vector<std::string> out;
    for (char* c : texts) {
        out.emplace_back(c);
        MemoryManager::free(c);
    }
    // The record window's road gives the same records as parts of the text.
    TextRecords records;
    // The code is passed by pointer and can be changed by a read, so it is set again to give the
    // second route the same request.
    code = CHARCODE_UTF8;
    EXPECT_EQ(p.parseToRecords(tmp.file("t.txt").c_str(), &code, records), 0u);
    std::vector<std::string> parts;
    for (std::size_t k = 0; k < records.count(); ++k)
        parts.emplace_back(records.record(k));
    EXPECT_EQ(parts, out);
    return out;
}

// One input with two expected results, since the cell reader and the record splitter follow the
// same directives but keep different things. Cells lose their line breaks, while texts keep the
// breaks inside a record as they stood.
struct TextCase {
    std::string text;
    Rows cells;
    std::vector<std::string> texts;
    const char* why;
};

TEST(TextImport, CellsAndTexts)
{
    // With [break=2] the single blank line between a and b is below two and becomes an empty cell,
    // while the two behind b end the record: a, "", b, then c. In the case that starts with x, the
    // cell reader counts x as the first of two lines and gives x,a and b,c; the splitter starts
    // behind the directive and gives a,b and c.
    const TextCase cases[] = {
        {"a\nb\n\nc\nd\n\n", {{"a", "b"}, {"c", "d"}}, {"a\nb", "c\nd"}, "blank lines end records; none at the end"},
        {"[fixed=3]\na\nb\nc\nd", {{"a", "b", "c"}, {"d"}}, {"a\nb\nc", "d"}, "fixed count of lines"},
        {"[break=2]\na\n\nb\n\n\nc", {{"a", "", "b"}, {"c"}}, {"a\n\nb", "c"}, "short blank runs give empty cells"},
        {"[break=0]\na\n\nb\n[fixed=1]\n", {{"a", "", "b", "[fixed=1]"}}, {"a\n\nb\n[fixed=1]"},
         "N = 0: every line is a cell of one record"},
        {"a\n\n\nb", {{"a"}, {}, {"b"}}, {"a", "", "b"}, "N = 1: a second blank line gives an empty record"},
        {"a\r\nb\rc", {{"a", "b", "c"}}, {"a\r\nb\rc"}, "CR, LF and CR LF all end lines; breaks kept"},
        {"a\n[fixed=2]", {{"a", "[fixed=2]"}}, {"a\n[fixed=2]"}, "a last line without line end is data"},
        {"x\n[fixed=2]\na\nb\nc\n", {{"x", "a"}, {"b", "c"}}, {"a\nb", "c"},
         "the cell reader keeps lines before a directive; the splitter drops them"},
        {"a\nb\n", {{"a", "b"}}, {"a\nb"}, "the file's final line break is no part of the last record"},
        {"Cid Moe\r\nRome\r\n\r\n", {{"Cid Moe", "Rome"}}, {"Cid Moe\r\nRome"}, "nor a CR LF and a blank line"},
        {"[break=0]\na\n\nb\n\n", {{"a", "", "b", ""}}, {"a\n\nb"}, "one record to the end: its blank tail dropped"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(cellsOf(c.text), c.cells) << c.why;
        EXPECT_EQ(textsOf(c.text), c.texts) << c.why;
    }
}

// The records handed over as parts of the text, in every encoding.
TEST(TextImport, RecordsAsPartsOfTheTextInEveryEncoding)
{
    // The byte-order mark and the text are separate literals because a hex escape takes in all hex
    // digits that follow: "\xBFa" would read the letter a as part of the number. Text with a zero
    // byte needs an explicit length, as building a string from a plain literal stops at the first
    // zero.
    const struct {
        std::string bytes;
        CHARCODE asked;
        TUKSTATUS status;
        std::vector<std::string> records;
        const char* why;
    } cases[] = {
        {"\xEF\xBB\xBF" "a\n\nb", CHARCODE_DEFAULT, 0, {"a", "b"}, "the mark is no part of the first record"},
        {"\xEF\xBB\xBF" "a\n\nb", CHARCODE_UTF8, 0, {"a", "b"}, "nor when UTF-8 is asked for"},
        {"caf\xE9\n\nx", CHARCODE_DEFAULT, 0, {"caf\xC3\xA9", "x"}, "a code page is converted"},
        {"caf\xE9\n\nx", CHARCODE_CP932, 0, {"caf\xC3\xA9", "x"}, "any code page asked for is the language's"},
        {std::string("a\0b\n\nc", 7), CHARCODE_DEFAULT, 0x1001, {}, "a zero byte is not text"},
        {"\n\n\n", CHARCODE_DEFAULT, 0, {"", "", ""}, "blank lines alone"},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        writeBytes(tmp.file("t.txt"), c.bytes);
        CsvParserWriter p;
        CHARCODE code = c.asked;
        TextRecords records;
        // The language is English here, so byte E9 becomes é (C3 A9) through code page 1252, even
        // in the case that names CP932. The asked code only says that some code page is meant.
        EXPECT_EQ(p.parseToRecords(tmp.file("t.txt").c_str(), &code, records, HUXLANGUAGEID_ENGLISH), c.status) << c.why;
        std::vector<std::string> parts;
        // A refused read must leave the record list empty: the zero-byte case expects no parts at
        // all.
        for (std::size_t k = 0; k < records.count(); ++k)
            parts.emplace_back(records.record(k));
        EXPECT_EQ(parts, c.records) << c.why;
    }
}

TEST(TextImport, Directives)
{
    // Each line goes through both directive readers, so a row states both answers. A line that is
    // not a reader's own directive sets that reader's default, 1 for the break count and 0 for the
    // fixed count. The name is matched by exact case, and a count that is no number reads as 0.
    struct {
        const char* line;
        unsigned char isBreak;
        unsigned int breakCount;
        unsigned char isFixed;
        unsigned int fixedCount;
    } cases[] = {
        {"[break=2]", 1, 2, 0, 0},
        {"[fixed=12]", 0, 1, 1, 12},
        {"[break=x]", 1, 0, 0, 0},
        {"[Break=2]", 0, 1, 0, 0},
        {"plain", 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // Neither default is 99, so a reader that left the count alone would be caught. The
        // variable is then handed on: for [fixed=12] isBreak sets it to 1 and isFixed must replace
        // that with 12.
        unsigned int n = 99;
        EXPECT_EQ(isBreak(c.line, &n), c.isBreak) << c.line;
        EXPECT_EQ(n, c.breakCount) << c.line;
        EXPECT_EQ(isFixed(c.line, &n), c.isFixed) << c.line;
        EXPECT_EQ(n, c.fixedCount) << c.line;
    }
}

// The code goes in as a request and comes out as the finding. In the table 0 asks for detection, 1
// insists on UTF-8 and other numbers mean the language's code page. When the status is not 0,
// codeOut and firstCell are not compared; the loop checks that nothing changed instead.
struct EncodingCase {
    std::string bytes;
    std::uint32_t codeIn;
    HUXLANGUAGEID language;
    TUKSTATUS status;
    std::uint32_t codeOut;
    std::string firstCell;
    const char* why;
};

TEST(Import, Encodings)
{
    // The bytes C3 A9 show the difference between detection and a request. Under code 0 they are
    // valid UTF-8 and give é; under code 5 each byte is a character of page 1252, so they become Ã
    // and ©, which is C3 83 C2 A9 in UTF-8.
    const EncodingCase cases[] = {
        {"\xEF\xBB\xBF" "caf\xC3\xA9,b", 0, HUXLANGUAGEID_ENGLISH, 0, 1, "caf\xC3\xA9", "UTF-8 with mark; the mark is not in the cell"},
        {"caf\xC3\xA9,b", 0, HUXLANGUAGEID_ENGLISH, 0, 1, "caf\xC3\xA9", "valid UTF-8 without a mark is UTF-8"},
        {"caf\xE9,b", 0, HUXLANGUAGEID_ENGLISH, 0, 11, "caf\xC3\xA9", "not UTF-8: the language's code page (1252)"},
        {"caf\xE9,b", 0, HUXLANGUAGEID_NONE, 0, 11, "caf\xC3\xA9", "no language: code page 1252"},
        {"\x83\x65\x83\x58\x83\x67", 0, HUXLANGUAGEID_JAPANESE, 0, 3, "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88",
         "Japanese interface: Shift JIS"},
        {"\xEF\xBB\xBF" "a", 1, HUXLANGUAGEID_ENGLISH, 0, 1, "a", "asked for UTF-8: mark removed"},
        {"caf\xE9", 1, HUXLANGUAGEID_ENGLISH, 0x1001, 1, "", "asked for UTF-8 but it is not"},
        {"caf\xE9", 11, HUXLANGUAGEID_ENGLISH, 0, 11, "caf\xC3\xA9", "another code: the code page, code unchanged"},
        {"\xC3\xA9", 5, HUXLANGUAGEID_ENGLISH, 0, 5, "\xC3\x83\xC2\xA9", "any other code means the code page, not UTF-8"},
        {std::string("a\0b", 3), 0, HUXLANGUAGEID_ENGLISH, 0x1001, 0, "", "zero bytes are not text"},
        {"\xFF\xFE" + utf16("ab"), 0, HUXLANGUAGEID_ENGLISH, 0x1001, 0, "", "UTF-16 is refused, not taken as garbage"},
    };
    for (const EncodingCase& c : cases) {
        TempFolder tmp;
        const std::string path = tmp.file("in.csv");
        writeBytes(path, c.bytes);
        CsvParserWriter p;
        CHARCODE code = static_cast<CHARCODE>(c.codeIn);
        // The row put in beforehand must be gone after a good read and still be there after a
        // refused one.
        CsvRowList rows = {{"keep"}};
        EXPECT_EQ(p.parse(path.c_str(), &code, rows, c.language), c.status) << c.why;
        // A refused file leaves both the rows and the caller's code as they were, so a caller can
        // try again with the same variables.
        if (c.status != 0) {
            EXPECT_EQ(toRows(rows), Rows({{"keep"}})) << c.why;
            EXPECT_EQ(code, c.codeIn) << c.why;
            continue;
        }
        EXPECT_EQ(code, c.codeOut) << c.why;
        // Ends the test on an empty list, because front() below may not be called on one.
        ASSERT_FALSE(rows.empty()) << c.why;
        EXPECT_EQ(rows.front().front(), c.firstCell) << c.why;
    }
}

// What a refused file is, so its message can say why: the encodings a spreadsheet's "Unicode text" and other
// programs write, with and without a byte-order mark, in either byte order; text the importers read is none.
TEST(Import, UnreadEncodingsAreNamed)
{
    using dbencoding::Unread;
    // Exchanges the two bytes of each pair, which turns little-endian UTF-16 into big-endian. The
    // bound i + 1 leaves an odd last byte where it is.
    const auto swapped = [](const std::string& units) {
        std::string out = units;
        for (std::size_t i = 0; i + 1 < out.size(); i += 2)
            std::swap(out[i], out[i + 1]);
        return out;
    };
    // Gives the little-endian UTF-32 form of ASCII text: the character's byte followed by three
    // zeros, so N becomes 4E 00 00 00.
    const auto utf32 = [](const std::string& ascii) {
        std::string out;
        for (char c : ascii)
            out += std::string(1, c) + std::string(3, '\0');
        return out;
    };
    // The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark FF FE, so the longer one has to
    // be looked for first. Without a mark only the pattern of zero bytes can tell: every second
    // byte for ASCII in UTF-16, three of four in UTF-32.
    const struct {
        std::string bytes;
        Unread expected;
        const char* why;
    } cases[] = {
        {"\xFF\xFE" + utf16("Name\tCity\r\n"), Unread::UTF16, "a spreadsheet's Unicode text: UTF-16LE with mark"},
        {"\xFE\xFF" + swapped(utf16("Name,City")), Unread::UTF16, "UTF-16BE with mark"},
        {utf16("Name,City\n"), Unread::UTF16, "UTF-16LE without mark"},
        {swapped(utf16("Name,City\n")), Unread::UTF16, "UTF-16BE without mark"},
        {std::string("\xFF\xFE\0\0", 4) + utf32("Name"), Unread::UTF32, "UTF-32LE with mark, not UTF-16"},
        {std::string("\0\0\xFE\xFF", 4), Unread::UTF32, "UTF-32BE mark"},
        {utf32("Name,City\n"), Unread::UTF32, "UTF-32LE without mark"},
        {"\xEF\xBB\xBFName,City\n", Unread::None, "UTF-8 with mark"},
        {"caf\xE9,b\n", Unread::None, "a code page"},
        {std::string("a\0b,c,d,e\n", 11), Unread::None, "one stray zero byte is no wide text"},
        {"", Unread::None, "nothing at all"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dbencoding::unreadEncoding(c.bytes.data(), c.bytes.size()), c.expected) << c.why;
}

TEST(Import, ReadFailures)
{
    TempFolder tmp;
    writeBytes(tmp.file("empty.csv"), "");
    // A missing and an empty file share one status, while a folder gets another. The three
    // importers are run on each path and must agree on it.
    struct {
        std::string path;
        TUKSTATUS status;
        const char* why;
    } cases[] = {
        {tmp.file("missing.csv"), 0x1006, "missing file"},
        {tmp.file("empty.csv"), 0x1006, "empty file"},
        {tmp.path(), 0x1002, "a folder cannot be read as a file"},
    };
    CsvParserWriter p;
    for (const auto& c : cases) {
        CHARCODE code = CHARCODE_DEFAULT;
        CsvRowList rows;
        std::vector<std::vector<char*>> cells;
        std::vector<char*> texts;
        EXPECT_EQ(p.parse(c.path.c_str(), &code, rows), c.status) << c.why;
        EXPECT_EQ(p.parseToCell(c.path.c_str(), &code, &cells), c.status) << c.why;
        EXPECT_EQ(p.parseToText(c.path.c_str(), &code, &texts), c.status) << c.why;
        // On failure no cell or text is handed out, so a caller has nothing to free.
        EXPECT_TRUE(cells.empty() && texts.empty()) << c.why;
    }
}

// Builds a one-table database for the export tests. Field 1 has a quotation mark in its name, and
// of the three records the middle one is unchecked, which makes the export leave it out. Fields
// count from 1, tables and records from 0.
Database exportDatabase()
{
    Database db("d");
    DatabaseTable t;
    TableField f;
    f.setFieldNameAtFieldIndex("Na\"me", 1);
    t.setField(&f);
    const char* first[] = {"r1", "r2", "r3"};
    for (int i = 0; i < 3; ++i) {
        TableRecord r;
        r.setCellAtFieldIndex(first[i], 1);
        r.setCellAtFieldIndex("q\"", 2);
        r.setChecked(i != 1 ? 1 : 0);
        t.appendRecord(r);
    }
    db.insertTableAtIndex(t, 0);
    return db;
}

// The expected line for one row: the two given cells and twenty empty ones, 22 in all, each in
// marks. The texts go in unchanged, so callers pass them with their inner marks already doubled.
std::string exportRow(const std::string& first, const std::string& second)
{
    std::string row = "\"" + first + "\",\"" + second + "\"";
    for (int i = 2; i < 22; ++i)
        row += ",\"\"";
    return row;
}

TEST(Export, UTF8Csv)
{
    const std::string mark = "\xEF\xBB\xBF";
    const std::string r1 = exportRow("r1", "q\"\""), r3 = exportRow("r3", "q\"\""), title = exportRow("Na\"\"me", "");
    Database all = exportDatabase();
    Database none = exportDatabase();
    // Unchecks the records of the second database only, which leaves an export without any record
    // to write.
    for (unsigned int r = 0; r < 3; ++r)
        none.getDatabaseTableAtIndex(0)->getRecord(static_cast<int>(r))->setChecked(0);
    struct {
        const Database* db;
        unsigned short title;
        std::string expected;
        const char* why;
    } cases[] = {
        {&all, 0, mark + r1 + "\r\n" + r3, "two checked of three, one CR LF between, none at the end"},
        {&all, 1, mark + title + "\r\n" + r1 + "\r\n" + r3, "title row first"},
        {&none, 1, mark + title + "\r\n", "title row ends with CR LF when no record follows"},
        {&none, 0, "", "nothing to write: the file stays empty, no mark"},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps an earlier out.csv from standing in for a file the
        // export failed to write, which matters most for the case that expects empty content.
        TempFolder tmp;
        CsvParserWriter w;
        EXPECT_EQ(w.exportDBforUTF8(tmp.file("out.csv").c_str(), c.db, c.title), 0u) << c.why;
        EXPECT_EQ(readBytes(tmp.file("out.csv")), c.expected) << c.why;
    }
}

TEST(Export, ReadsBackThroughTheImport)
{
    TempFolder tmp;
    Database db = exportDatabase();
    // Sets field 3 of record 0, which is the third cell of the first row after reading. The text
    // combines a line break, a comma and marks, so it survives only if writer and parser agree on
    // quoting.
    db.getDatabaseTableAtIndex(0)->setCellAtFieldIndex("multi\nline, \"quoted\"", 0, 3);
    CsvParserWriter w;
    ASSERT_EQ(w.exportDBforUTF8(tmp.file("out.csv").c_str(), &db, 0), 0u);
    CHARCODE code = CHARCODE_DEFAULT;
    CsvRowList rows;
    ASSERT_EQ(w.parse(tmp.file("out.csv").c_str(), &code, rows), 0u);
    // The request was for detection, and the mark at the start of the exported file makes it
    // report UTF-8.
    EXPECT_EQ(code, CHARCODE_UTF8);
    ASSERT_EQ(rows.size(), 2u);
    Rows r = toRows(rows);
    EXPECT_EQ(r[0][0], "r1");
    EXPECT_EQ(r[0][1], "q\"");
    EXPECT_EQ(r[0][2], "multi\nline, \"quoted\"");
    // The full width comes back because empty cells are written as two marks. A bare comma at the
    // end of a row would add no cell, and the count would fall short.
    EXPECT_EQ(r[0].size(), 22u);
}

TEST(Export, FailuresAreReported)
{
    TempFolder tmp;
    Database db = exportDatabase();
    CsvParserWriter w;
    // The export does not create missing folders: it reports that the file cannot be opened, and
    // writeCsv returns the same status.
    EXPECT_EQ(w.exportDBforUTF8((tmp.path() + "/no/such/folder.csv").c_str(), &db, 1), 0x1002u);
    EXPECT_EQ(w.writeCsv(DATABASEEXTTYPE_COMMA, (tmp.path() + "/no/x").c_str(), {}, nullptr, nullptr, nullptr,
                         DBCONNECTTYPE_DEFAULT),
              0x1002u);
}

TEST(DbText, CutToUTF16UnitsNeverSplitsACharacter)
{
    // A character beyond U+FFFF is four bytes in UTF-8 but two units in UTF-16. In a followed by
    // U+1F600 the a uses one unit, so a limit of 2 leaves room for half the pair and the cut falls
    // back behind the a; a limit of 3 holds everything.
    struct {
        std::string text;
        std::size_t units;
        std::string expected;
        const char* why;
    } cases[] = {
        {"abcdef", 3, "abc", "ASCII"},
        {"ab", 5, "ab", "shorter text unchanged"},
        {"a\xC3\xA9z", 2, "a\xC3\xA9", "two-byte character is one unit"},
        {"a\xF0\x9F\x98\x80", 2, "a", "a surrogate pair does not fit in one unit"},
        {"a\xF0\x9F\x98\x80", 3, "a\xF0\x9F\x98\x80", "a surrogate pair takes two units"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 1, "\xE6\x97\xA5", "three-byte character is one unit"},
        {"abc", 0, "", "zero units"},
    };
    for (const auto& c : cases) {
        std::string s = c.text;
        dbtext::cutToUTF16Units(s, c.units);
        EXPECT_EQ(s, c.expected) << c.why;
    }
}

TEST(DbText, UTF16Decoding)
{
    std::string out;
    // The four bytes are the units D83D and DE00, low byte first. Their offsets 3D and 200 combine
    // as 3D × 400 + 200 + 10000 in hex, which is 1F600.
    const std::string good = utf16("ab") + std::string("\x3D\xD8\x00\xDE", 4);  // a b U+1F600
    EXPECT_TRUE(dbtext::decodeUTF16LE(reinterpret_cast<const unsigned char*>(good.data()), good.size(), out));
    EXPECT_EQ(out, "ab\xF0\x9F\x98\x80");
    // In order: half a unit, a high surrogate at the end, a low surrogate without a high one, a
    // high surrogate followed by an ordinary A, and a zero character. Each makes the whole text
    // invalid.
    for (const std::string& bad : {std::string("a", 1), std::string("\x3D\xD8", 2), std::string("\x00\xDE", 2),
                                   std::string("\x3D\xD8\x41\x00", 4), std::string("\0\0", 2)})
        EXPECT_FALSE(dbtext::decodeUTF16LE(reinterpret_cast<const unsigned char*>(bad.data()), bad.size(), out));
}

}  // namespace

// A long read tells how far it has come and can be stopped: the records are the same as without progress,
// also when a code page is converted in pieces, and a stop hands out nothing.
TEST(Import, TextReadProgressKeepsTheRecordsAndStopsOnRequest)
{
    // In the first case the second character is 83 41, whose trail byte equals an ASCII A. A
    // decoder that started in the middle of it would still find a plausible letter, so a badly
    // placed piece border would change the text and not merely fail.
    struct Case {
        HUXLANGUAGEID language;
        std::string character; // one character in the language's code page, or UTF-8
        const char* why;
    } const cases[] = {
        {HUXLANGUAGEID_JAPANESE, "\x82\xA0\x83\x41", "two-byte code page 932"},
        {HUXLANGUAGEID_CHINESE_SIMPLIFIED, "\xC4\xE3\xBA\xC3", "two-byte code page 936"},
        {HUXLANGUAGEID_ENGLISH, "B\xF6", "one-byte code page 1252"},
        {HUXLANGUAGEID_ENGLISH, "\xC3\xB6", "UTF-8"},
    };
    TempFolder tmp;
    const std::string path = tmp.file("long.txt");
    for (const Case& c : cases) {
        // About 2.5 MB of lines of odd lengths, so that pieces of 1 MB end inside lines.
        std::string bytes = "a";
        // The limit 5 << 19 is 2,621,440 bytes. Lines repeat the text 7 to 19 times and every
        // fifth one is followed by a blank line, so a record has five lines. The single a at the
        // start moves the two-byte characters to odd offsets, which puts one across an even piece
        // border.
        for (int i = 0; bytes.size() < (5u << 19); ++i) {
            for (int k = 0; k < 7 + i % 13; ++k)
                bytes += c.character;
            bytes += (i % 5 == 4) ? "\n\n" : "\n";
        }
        writeBytes(path, bytes);
        // Reads the file once with the given progress function and returns the records as strings,
        // freeing the originals. An empty function means a read without progress.
        auto read = [&](const dbfile::ReadProgress& progress, TUKSTATUS* status) {
            CsvParserWriter p;
            CHARCODE code = CHARCODE_DEFAULT;
            std::vector<char*> texts;
            *status = p.parseToText(path.c_str(), &code, &texts, c.language, 0, 0, progress);
            std::vector<std::string> out;
            for (char* t : texts) {
                out.emplace_back(t);
                MemoryManager::free(t);
            }
            return out;
        };
        TUKSTATUS status = 0;
        // The read without progress is the measure: following the progress must not change a
        // single record.
        const std::vector<std::string> plain = read({}, &status);
        ASSERT_EQ(status, 0u) << c.why;
        ASSERT_GT(plain.size(), 1000u) << c.why;

        std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
        const std::vector<std::string> followed = read(
            [&reports](std::uint64_t done, std::uint64_t total) {
                reports.emplace_back(done, total);
                // Returning true lets the read go on; false asks it to stop.
                return true;
            },
            &status);
        EXPECT_EQ(status, 0u) << c.why;
        EXPECT_EQ(followed, plain) << c.why;
        ASSERT_GT(reports.size(), 2u) << "the read reports piece by piece: " << c.why;
        // Two rules hold between reports: the amount done does not go back, and it does not exceed
        // the total.
        for (std::size_t i = 1; i < reports.size(); ++i) {
            EXPECT_GE(reports[i].first, reports[i - 1].first) << c.why;
            EXPECT_LE(reports[i].first, reports[i].second) << c.why;
        }
        EXPECT_EQ(reports.back().first, reports.back().second) << "it ends at the whole: " << c.why;

        // Stops at the first report and at the last one. Even at the last, when the file has been
        // worked through, no records may come out.
        for (std::size_t stopAt : {std::size_t{0}, reports.size() - 1}) {
            std::size_t calls = 0;
            const std::vector<std::string> stopped = read(
                [&calls, stopAt](std::uint64_t, std::uint64_t) { return calls++ < stopAt; }, &status);
            EXPECT_EQ(status, 0x1003u) << c.why << ", stopped at report " << stopAt;
            EXPECT_TRUE(stopped.empty()) << c.why;
        }
    }
}
