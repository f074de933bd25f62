// The CSV splitter shared by the database reader and the CSV import, whole or piece by piece, and
// the line scanner of the text import. Splitting never fails: every text splits into rows.
//
// Rules: a comma ends a cell; CR, LF or CR LF ends a row (a blank line is an empty row; a line end
// right after a comma adds no empty cell). A cell that starts with a quotation mark is quoted: a
// pair of marks inside stands for one mark, and a single mark closes the cell only when a comma,
// a line end or the end of the text follows it. Quoted cells may hold commas and line breaks.
// A mark inside an unquoted cell is plain text. Every cell's text turns pairs of marks into one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace csvsplit {

// Copies a cell's text with every pair of quotation marks turned into one.
inline void quotationCheck(const char* cell, std::size_t length, std::string& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < length) {
        const void* mark = std::memchr(cell + i, '"', length - i);
        const std::size_t j = mark != nullptr ? static_cast<std::size_t>(static_cast<const char*>(mark) - cell) : length;
        out.append(cell + i, j - i);
        if (j == length)
            break;
        out.push_back('"');
        i = j + 1;
        if (i < length && cell[i] == '"')
            ++i;
    }
}

inline bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// True when one of the 8 bytes of w is a CR or an LF: a line of a long record is passed over 8 bytes at a time.
inline bool hasLineEnd(std::uint64_t w)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    const std::uint64_t cr = w ^ (kOnes * '\r');
    const std::uint64_t lf = w ^ (kOnes * '\n');
    return (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighBits;
}

// Index just behind the line end at i (CR LF counts as one).
inline std::size_t skipLineEnd(const char* t, std::size_t n, std::size_t i)
{
    if (t[i] == '\r' && i + 1 < n && t[i + 1] == '\n')
        return i + 2;
    return i + 1;
}

// Sink: void cell(const char* text, std::size_t length); void endRow(); void dropRow();
// endRow is called for every row, also an empty one.
//
// With final false the text is a piece of a longer one: a row whose end depends on what follows
// the piece is left for the next piece. Its cells already handed out are taken back with dropRow(),
// and the index of its start is returned (the caller hands that part again, with more text behind
// it). With final true every row is split and n is returned.
template <class Sink>
std::size_t splitSome(const char* t, std::size_t n, bool final, Sink& sink)
{
    std::string scratch;
    auto emit = [&](const char* raw, std::size_t len, bool hasQuote) {
        if (hasQuote) {
            quotationCheck(raw, len, scratch);
            sink.cell(scratch.data(), scratch.size());
        } else {
            sink.cell(raw, len);
        }
    };
    std::size_t i = 0;
    std::size_t rowStart = 0;
    bool rowHasCells = false;
    auto endRow = [&]() {
        sink.endRow();
        rowHasCells = false;
        rowStart = i;
    };
    auto leaveRow = [&]() {
        if (rowHasCells)
            sink.dropRow();
        return rowStart;
    };
    // A CR at the end of a piece may be the first half of CR LF.
    auto lineEndOpen = [&](std::size_t at) { return !final && t[at] == '\r' && at + 1 >= n; };
    while (i < n) {
        // i is at the start of a cell.
        if (isLineEnd(t[i])) {  // only at the start of a line: a blank line
            if (lineEndOpen(i))
                return leaveRow();
            i = skipLineEnd(t, n, i);
            endRow();
            continue;
        }
        if (t[i] == '"') {
            std::size_t j = i + 1;
            bool hasPair = false;
            while (j < n) {
                const void* mark = std::memchr(t + j, '"', n - j);
                if (mark == nullptr) {
                    j = n;
                    break;
                }
                j = static_cast<std::size_t>(static_cast<const char*>(mark) - t);
                if (j + 1 < n && t[j + 1] == '"') {
                    hasPair = true;
                    j += 2;
                    continue;
                }
                if (j + 1 == n || t[j + 1] == ',' || isLineEnd(t[j + 1]))
                    break;
                ++j;
            }
            if (!final && j + 1 >= n)  // unclosed, or the mark may start a pair
                return leaveRow();
            emit(t + i + 1, (j < n ? j : n) - i - 1, hasPair);
            rowHasCells = true;
            i = j + 1;  // behind the closing mark
        } else {
            std::size_t j = i;
            bool hasQuote = false;
            while (j < n && t[j] != ',' && !isLineEnd(t[j])) {
                hasQuote |= t[j] == '"';
                ++j;
            }
            if (!final && j >= n)
                return leaveRow();
            if (j > i || (j < n && t[j] == ',')) {
                emit(t + i, j - i, hasQuote);
                rowHasCells = true;
            }
            i = j;
        }
        if (i >= n)
            break;
        if (t[i] == ',') {
            ++i;
            if (!final && i >= n)  // a line end may follow the comma
                return leaveRow();
            if (i < n && isLineEnd(t[i])) {  // no empty last cell
                if (lineEndOpen(i))
                    return leaveRow();
                i = skipLineEnd(t, n, i);
                endRow();
            }
        } else {
            if (lineEndOpen(i))
                return leaveRow();
            i = skipLineEnd(t, n, i);
            endRow();
        }
    }
    if (!final)
        return leaveRow();
    if (rowHasCells)
        sink.endRow();
    return n;
}

// The whole text at once.
template <class Sink>
void split(const char* t, std::size_t n, Sink& sink)
{
    splitSome(t, n, true, sink);
}

// One line of a text: [start, contentEnd) is its text, end lies behind its line end.
struct Line {
    std::size_t start;
    std::size_t contentEnd;
    std::size_t end;
    bool terminated;
};

// The lines of a text one at a time, so a walk over them needs no list of them all.
class LineReader {
public:
    LineReader(const char* t, std::size_t n)
        : mText(t), mSize(n)
    {
    }
    bool next(Line& line)
    {
        const std::size_t i = mAt;
        if (i >= mSize)
            return false;
        std::size_t j = i;
        for (std::uint64_t w; j + 8 <= mSize; j += 8) {
            std::memcpy(&w, mText + j, 8);
            if (hasLineEnd(w))
                break;
        }
        while (j < mSize && !isLineEnd(mText[j]))
            ++j;
        if (j < mSize)
            line = {i, j, skipLineEnd(mText, mSize, j), true};
        else
            line = {i, j, j, false};
        mAt = line.end;
        return true;
    }

private:
    const char* mText;
    std::size_t mSize;
    std::size_t mAt = 0;
};

inline std::vector<Line> lines(const char* t, std::size_t n)
{
    std::vector<Line> out;
    LineReader reader(t, n);
    Line line{};
    while (reader.next(line))
        out.push_back(line);
    return out;
}

}  // namespace csvsplit
