// Body writer: text is converted to UTF-16LE straight into the file writer's buffer.
#include "core/database/CsvBodyWriter.h"

#include "core/database/DbText.h"

#include <cstring>
#include <string>

// Puts the text lines and rows of a database body into the file writer's buffer as UTF-16LE and
// has it flushed as it fills. A row is one beginRow followed by a cell call per value. The two
// flags they share put breaks between rows and separators between cells, so nothing follows the
// last of either.
CsvBodyWriter::CsvBodyWriter(DbFileWriter& out, DATABASEEXTTYPE dialect)
    : mOut(out), mSeparator(dialect == DATABASEEXTTYPE_TAB ? '\t' : ',')
{
}

void CsvBodyWriter::text(const char* s, std::size_t n)
{
    dbtext::appendUTF16LE(mOut.buffer(), s, n);
    mOut.flushIfFull();
}

void CsvBodyWriter::textLines(const char* version, const char* name, DBCONNECTTYPE type)
{
    std::string number = std::to_string(static_cast<std::uint32_t>(type));
    text(version, std::strlen(version));
    text("\r\n", 2);
    text(name, std::strlen(name));
    text("\r\n", 2);
    text(number.data(), number.size());
    text("\r\n", 2);
}

void CsvBodyWriter::beginRow()
{
    if (!mFirstRow)
        text("\r\n", 2);
    mFirstRow = false;
    mFirstCell = true;
}

void CsvBodyWriter::cell(const char* s)
{
    std::string& b = mOut.buffer();  // the same object across flushes
    if (!mFirstCell) {
        b.push_back(mSeparator);
        b.push_back('\0');
    }
    mFirstCell = false;
    b.append("\"\0", 2);
    if (s != nullptr) {
        const char* p = s;
        // The piece handed on includes the mark found, so a"b goes out as a" plus one more mark,
        // then b.
        while (const char* q = std::strchr(p, '"')) {
            text(p, static_cast<std::size_t>(q - p) + 1);
            b.append("\"\0", 2);  // every quotation mark doubled
            p = q + 1;
        }
        text(p, std::strlen(p));
    }
    b.append("\"\0", 2);
    mOut.flushIfFull();
}
