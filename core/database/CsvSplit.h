// The CSV splitter shared by the database reader and the CSV import, and the line scanner of the
// text import. Splitting never fails: every text splits into rows.
//
// Rules: a comma ends a cell; CR, LF or CR LF ends a row (a blank line is an empty row; a line end
// right after a comma adds no empty cell). A cell that starts with a quotation mark is quoted: a
// pair of marks inside stands for one mark, and a single mark closes the cell only when a comma,
// a line end or the end of the text follows it. Quoted cells may hold commas and line breaks.
// A mark inside an unquoted cell is plain text. Every cell's text turns pairs of marks into one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace csvsplit {

// Copies a cell's text with every pair of quotation marks turned into one.
inline void quotationCheck(const char* cell, std::size_t length, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < length; ++i) {
        out.push_back(cell[i]);
        if (cell[i] == '"' && i + 1 < length && cell[i + 1] == '"')
            ++i;
    }
}

inline bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Index just behind the line end at i (CR LF counts as one).
inline std::size_t skipLineEnd(const char* t, std::size_t n, std::size_t i)
{
    if (t[i] == '\r' && i + 1 < n && t[i + 1] == '\n')
        return i + 2;
    return i + 1;
}

// Sink: void cell(const char* text, std::size_t length); void endRow();
// endRow is called for every row, also an empty one.
template <class Sink>
void split(const char* t, std::size_t n, Sink& sink)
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
    bool rowHasCells = false;
    auto endRow = [&]() {
        sink.endRow();
        rowHasCells = false;
    };
    while (i < n) {
        // i is at the start of a cell.
        if (isLineEnd(t[i])) {  // only at the start of a line: a blank line
            i = skipLineEnd(t, n, i);
            endRow();
            continue;
        }
        if (t[i] == '"') {
            std::size_t j = i + 1;
            bool hasPair = false;
            while (j < n) {
                if (t[j] == '"') {
                    if (j + 1 < n && t[j + 1] == '"') {
                        hasPair = true;
                        j += 2;
                        continue;
                    }
                    if (j + 1 == n || t[j + 1] == ',' || isLineEnd(t[j + 1]))
                        break;
                }
                ++j;
            }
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
            if (i < n && isLineEnd(t[i])) {  // no empty last cell
                i = skipLineEnd(t, n, i);
                endRow();
            }
        } else {
            i = skipLineEnd(t, n, i);
            endRow();
        }
    }
    if (rowHasCells)
        sink.endRow();
}

// One line of a text: [start, contentEnd) is its text, end lies behind its line end.
struct Line {
    std::size_t start;
    std::size_t contentEnd;
    std::size_t end;
    bool terminated;
};

inline std::vector<Line> lines(const char* t, std::size_t n)
{
    std::vector<Line> out;
    std::size_t i = 0;
    while (i < n) {
        std::size_t j = i;
        while (j < n && !isLineEnd(t[j]))
            ++j;
        if (j < n)
            out.push_back({i, j, skipLineEnd(t, n, j), true});
        else
            out.push_back({i, j, j, false});
        i = out.back().end;
    }
    return out;
}

}  // namespace csvsplit
