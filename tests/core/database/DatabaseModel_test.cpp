// Record database model: field header, records, tables, databases and the cell search.
#include "core/database/Database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {


// A field ID is "FLD" plus two digits from 01 to 22 and maps to the 1-based field index. A failed
// lookup returns 0xFFFFFFFF, which can never be mistaken for a field.
TEST(TableField, DefaultsAndIdentifiers)
{
    TableField f;
    EXPECT_STREQ(f.getFieldIDAtIndex(7), "FLD07");
    EXPECT_EQ(f.getFieldIndexAtFieldID("FLD07"), 7u);
    EXPECT_EQ(f.getFieldIndexAtFieldID("FLD22"), 22u);
    // Each entry breaks one rule: just below and just above the range, lower case, a missing
    // digit, nothing at all, a trailing space. The ID must therefore match in full.
    for (const char* bad : {"FLD00", "FLD23", "fld07", "FLD7", "", "FLD07 "})
        EXPECT_EQ(f.getFieldIndexAtFieldID(bad), 0xFFFFFFFFu) << bad;
    EXPECT_EQ(f.getFieldIndexAtFieldID(nullptr), 0xFFFFFFFFu);
    for (unsigned int i = 1; i <= 22; ++i) {
        EXPECT_EQ(f.getFieldNameAtFieldIndex(i), nullptr);
        EXPECT_EQ(f.getDisplayFlagAtFieldIndex(i), 1);
    }
    // An unknown ID yields flag 0, although untouched fields report 1. The caller cannot tell this
    // 0 from a field whose flag was set to 0.
    EXPECT_EQ(f.getDisplayFlagAtFieldID("nope"), 0);
    EXPECT_EQ(f.getFieldNameAtFieldID("nope"), nullptr);
}

TEST(TableField, VectorsFillInOrderAndCopyIsDeep)
{
    std::vector<char*> names;
    // This array owns the characters that names points to. Its fixed size keeps the data()
    // pointers valid, whereas a growing vector of strings could move short strings and leave them
    // dangling.
    std::string n[25];
    for (int i = 0; i < 25; ++i) {
        n[i] = "name" + std::to_string(i + 1);
        names.push_back(n[i].data());
    }
    // Vector position 0 fills field 1. Of the 25 names only 22 have a field, and the three flags
    // cover fields 1 to 3, so field 4 keeps its default of 1.
    TableField f(names, {0, 0, 1});
    EXPECT_STREQ(f.getFieldNameAtFieldIndex(22), "name22");
    EXPECT_EQ(f.getDisplayFlagAtFieldIndex(2), 0);
    EXPECT_EQ(f.getDisplayFlagAtFieldIndex(4), 1);

    TableField copy(f);
    copy.setFieldNameAtFieldID("changed", "FLD01");
    copy.setFieldNameAtFieldID("ignored", "FLD99");
    EXPECT_STREQ(f.getFieldNameAtFieldIndex(1), "name1");
    EXPECT_STREQ(copy.getFieldNameAtFieldIndex(1), "changed");
    // Assigns over an object that already holds its own text, so the old "changed" has to give way
    // to the source's name.
    copy = f;
    EXPECT_STREQ(copy.getFieldNameAtFieldIndex(1), "name1");
}

TEST(TableRecord, SetRecordTakesAtMost22AndKeepsTheRest)
{
    std::string s[25];
    std::vector<char*> three, many;
    for (int i = 0; i < 25; ++i) {
        s[i] = std::to_string(i + 1);
        if (i < 3)
            three.push_back(s[i].data());
        many.push_back(s[i].data());
    }
    TableRecord r;
    r.setRecord(&three);
    EXPECT_STREQ(r.getCellAtFieldIndex(3), "3");
    for (unsigned int f = 4; f <= 22; ++f)
        EXPECT_EQ(r.getCellAtFieldIndex(f), nullptr);

    TableRecord full;
    full.setRecord(&many);
    EXPECT_EQ(full.getRecord().size(), 22u);
    EXPECT_STREQ(full.getCellAtFieldIndex(22), "22");

    full.setRecord(&three);  // cells beyond the given count keep their text
    EXPECT_STREQ(full.getCellAtFieldIndex(4), "4");

    // A null entry inside the given count clears its cell, unlike a position past the count, which
    // is left alone.
    std::vector<char*> withNull = {nullptr};
    full.setRecord(&withNull);
    EXPECT_EQ(full.getCellAtFieldIndex(1), nullptr);
}

// Fills fields from 1 upwards in list order: record({"x", "hit"}) puts "x" in field 1 and "hit" in
// field 2, and the other fields stay null.
TableRecord record(std::initializer_list<const char*> cells, int index = 0)
{
    TableRecord r;
    unsigned int f = 1;
    for (const char* c : cells)
        r.setCellAtFieldIndex(c, f++);
    r.setIndex(index);
    return r;
}

TEST(DatabaseTable, CellsAndRecords)
{
    DatabaseTable t;
    EXPECT_EQ(t.getCell(0, 1u), nullptr);  // no records
    EXPECT_EQ(t.getCell(0, "FLD01"), nullptr);
    EXPECT_EQ(t.getRecord(0), nullptr);

    t.appendRecord(record({"a"}, 1));
    t.appendRecord(record({"b"}, 2));
    t.appendRecord(record({"c"}, 3));
    EXPECT_STREQ(t.getCell(1, "FLD01"), "b");
    EXPECT_EQ(t.getCell(1, "FLD23"), nullptr);
    EXPECT_EQ(t.getCell(3, 1u), nullptr);   // past the end
    EXPECT_EQ(t.getCell(-1, 1u), nullptr);

    t.removeRecordAtIndex(1);  // numbers are not changed
    ASSERT_EQ(t.recordCount(), 2u);
    // Position and stored index now differ: position 1 holds the record numbered 3. An index must
    // not be used as a position after a removal.
    EXPECT_EQ(t.getRecord(0)->getIndex(), 1);
    EXPECT_EQ(t.getRecord(1)->getIndex(), 3);

    t.insertRecord(record({"x"}), 2);  // the count as position appends
    t.insertRecord(record({"y"}), 0);
    // The records went from a, c to a, c, x and then to y, a, c, x, which puts "x" at position 3.
    EXPECT_STREQ(t.getCell(0, 1u), "y");
    EXPECT_STREQ(t.getCell(3, 1u), "x");

    t.setCellAtFieldID("z", 0, "FLD02");
    t.setCellAtFieldID("never", 0, "XYZ");
    EXPECT_STREQ(t.getCell(0, 2u), "z");
    t.setRecord(record({"q"}), 1);
    EXPECT_STREQ(t.getCell(1, 1u), "q");
}

TEST(DatabaseTable, CopyIsIndependent)
{
    DatabaseTable t("orig");
    TableField f;
    f.setFieldNameAtFieldIndex("Name", 1);
    t.setField(&f);
    t.appendRecord(record({"a"}));
    DatabaseTable copy(t);
    copy.setCellAtFieldIndex("changed", 0, 1);
    // getField() gives access to the table's own header, so a header shared between the copies
    // would show "Other" in t as well.
    copy.getField()->setFieldNameAtFieldIndex("Other", 1);
    copy.setTableName("copy");
    EXPECT_STREQ(t.getCell(0, 1u), "a");
    EXPECT_STREQ(t.getField()->getFieldNameAtFieldIndex(1), "Name");
    EXPECT_STREQ(t.getTableName(), "orig");

    DatabaseTable assigned;
    assigned = t;
    // Here the source changes after the assignment, the reverse of the check above, so sharing is
    // ruled out in both directions.
    t.setCellAtFieldIndex("later", 0, 1);
    EXPECT_STREQ(assigned.getCell(0, 1u), "a");

    t.setField(nullptr);
    EXPECT_EQ(t.getField(), nullptr);
}

TEST(Database, InsertTableAppendsOrReplaces)
{
    Database db("db");
    EXPECT_EQ(db.getDatabaseTableAtIndex(0), nullptr);
    EXPECT_EQ(db.getType(), 1u);
    // Position 5 does not exist in an empty database, so the table is appended and lands at
    // position 0 with no gap before it.
    db.insertTableAtIndex(DatabaseTable("first"), 5);
    ASSERT_EQ(db.getTableCount(), 1u);
    db.insertTableAtIndex(DatabaseTable("second"), 0);
    ASSERT_EQ(db.getTableCount(), 1u);
    EXPECT_STREQ(db.getDatabaseTableAtIndex(0)->getTableName(), "second");
    EXPECT_NE(db.getDatabaseTableAtTableName("second"), nullptr);
    EXPECT_EQ(db.getDatabaseTableAtTableName("first"), nullptr);
    // getTables() exposes the live list, so this unnamed table counts at once. Searching for a
    // null name must not match it.
    db.getTables().push_back(DatabaseTable());
    EXPECT_EQ(db.getDatabaseTableAtTableName(nullptr), nullptr);
    db.deleteTableAtIndex(0);
    EXPECT_EQ(db.getTableCount(), 1u);
    EXPECT_EQ(db.getDatabaseTableAtIndex(0)->getTableName(), nullptr);
}

struct SearchCase {
    const char* cell;
    const char* text;
    // Held as a plain number and cast at the call, so that a row can also pass a value such as 7
    // that matches no search type.
    std::uint32_t type;
    unsigned char expected;
    const char* why;
};

TEST(Search, SingleCellTests)
{
    // The type 4 row with "bcd" and "abcd" guards the length check: the compare offset would be 3
    // - 4, which lies before the start of the cell.
    const SearchCase cases[] = {
        {"Hello", "hELLO", 0, 1, "case of ASCII letters ignored"},
        {"Hello", "Hell", 0, 0, "type 0 compares up to the terminator"},
        {"Héllo", "HÉLLO", 0, 0, "non-ASCII letters keep their case"},
        {"abcdef", "cde", 1, 1, "contains"},
        {"abc", "", 1, 1, "the empty text is contained in any cell"},
        {"abc", "abc", 2, 1, "equal"},
        {"abc", "ABC", 2, 0, "byte for byte"},
        {"abcd", "ab", 3, 1, "begins with"},
        {"xyz", "", 3, 1, "empty search text begins every cell"},
        {"bcd", "abcd", 4, 0, "cell shorter than the search text"},
        {"abcd", "cd", 4, 1, "ends with"},
        {"abc", "abc", 16, 1, "exact"},
        {"abc", "abc", 7, 0, "unknown type never matches"},
        {nullptr, "", 1, 0, "a null cell never matches"},
    };
    for (const SearchCase& c : cases)
        EXPECT_EQ(DatabaseTable::serchCell(c.cell, c.text, static_cast<SEARCHTYPE>(c.type)), c.expected) << c.why;
}

TEST(Search, Scopes)
{
    // "hit" ends up at position 1, field 1 and at position 2, field 2. The expected results below
    // all follow from these two places.
    DatabaseTable t;
    t.appendRecord(record({"a", "b"}));
    TableRecord hitRecord = record({"hit"});
    t.appendRecord(hitRecord);
    t.appendRecord(record({"x", "hit"}));

    struct {
        int pos;
        unsigned int field;
        int scope;
        unsigned char expected;
        int foundPos;
        unsigned int foundField;
        // Two rows traced: from position 1, field 2, scope 0 passes the empty rest of that record
        // and "x" before reaching position 2, field 2. From position 0, field 2, scope 2 sees "b",
        // null and then "hit".
        const char* why;
    } cases[] = {
        {0, 22, 0, 1, 1, 1, "scope 0 runs on into the next record from field 1"},
        {0, 22, 1, 0, -7, 99, "scope 1 stays in the start record"},
        {1, 1, 0, 1, 1, 1, "the start cell itself is tested"},
        {1, 2, 0, 1, 2, 2, "continues behind a previous hit"},
        {0, 2, 2, 1, 2, 2, "scope 2 goes down one field"},
        {0, 3, 2, 0, -7, 99, "scope 2 does not leave its field"},
        {3, 1, 0, 0, -7, 99, "start beyond the records finds nothing"},
        {0, 1, 5, 0, -7, 99, "unknown scope finds nothing"},
    };
    for (const auto& c : cases) {
        // Neither -7 nor 99 can be a real result, so they show that a failed search leaves both
        // outputs untouched. They are set anew for each row to keep an earlier hit from leaking
        // in.
        int pos = -7;
        unsigned int field = 99;
        EXPECT_EQ(t.serchCell(c.pos, c.field, "hit", SEARCHTYPE_CONTAIN, c.scope, &pos, &field), c.expected) << c.why;
        EXPECT_EQ(pos, c.foundPos) << c.why;
        EXPECT_EQ(field, c.foundField) << c.why;
    }
}

}  // namespace
