// Reading a database or import file as UTF-8 text piece by piece, through scratch buffers that are
// kept between reads, and splitting it into rows as it comes: no copy of the whole file is made.
#pragma once

#include "core/base/TukStatus.h"
#include "core/database/CsvParserWriter.h"
#include "core/database/CsvSplit.h"
#include "core/database/DbFile.h"

#include <cstddef>
#include <cstdint>

namespace dbstream {

// Bytes read from the file at a time.
constexpr std::size_t kPiece = 128 * 1024;

// The text of a file in one buffer: more() adds the next piece behind what is there, consume()
// drops text from the front. A UTF-8 file is checked as it comes; a UTF-16LE one is decoded.
// A leading byte-order mark is dropped.
class TextPieces {
public:
    enum class Source { UTF8, UTF16LE };
    // file is open; piece is the read size (tests use small ones to put piece ends everywhere).
    TextPieces(dbfile::FileReader& file, Source source, std::size_t piece = kPiece);

    // Reads and checks the next piece. 0x1003 on a read error, 0x1001 when memory fails or the
    // bytes are not text of the source's encoding (notText() then tells which).
    TUKSTATUS more();
    const char* text() const { return mText.data(); }
    std::size_t size() const { return mSize; }
    // True once the end of the file has been read: text() then holds the rest of it.
    bool final() const { return mFinal; }
    bool notText() const { return mNotText; }
    void consume(std::size_t n);
    // Bytes read from the file so far.
    std::uint64_t bytesRead() const { return mRead; }
    // The last byte of the text read so far ('\0' before any): a file cut short rarely ends where a whole
    // one does.
    char lastByte() const { return mLast; }
    // Quotation marks in the text read so far: a body of quoted cells holds an even number of them.
    std::uint64_t quotes() const { return mQuotes; }

private:
    TUKSTATUS moreUTF8();
    TUKSTATUS moreUTF16();

    dbfile::FileReader& mFile;
    Source mSource;
    std::size_t mPiece;
    dbfile::Scratch mText;
    std::size_t mSize = 0;     // checked text
    std::size_t mPending = 0;  // UTF-8 bytes behind it that wait for the rest of their sequence
    dbfile::Scratch mRaw;      // UTF-16LE bytes that wait for the rest of their unit or pair
    std::size_t mRawSize = 0;
    std::uint64_t mRead = 0;
    bool mFinal = false;
    bool mNotText = false;
    bool mStarted = false;
    char mLast = '\0';
    std::uint64_t mQuotes = 0;
};

// The three text lines of a database body at the start of t: version, name and connect type (its
// first character as one digit). Done with used behind them; NeedMore when a line end is not in t
// yet and final is false; NotDatabase for fewer than three lines.
enum class TextLines { Done, NeedMore, NotDatabase };
TextLines readTextLines(const char* t, std::size_t n, bool final, DatabaseFileText& out, std::size_t& used);

// Splits the text read so far and the rest of the file into rows. Sink as for csvsplit::splitSome,
// and void progress(std::uint64_t bytesRead) after each piece.
// Bytes handed to the splitter by every splitRows of the process: the work a read costs, for tests and
// benchmarks that check it grows linearly with the file.
std::uint64_t splitWork();
void addSplitWork(std::size_t bytes);

template <class Sink>
TUKSTATUS splitRows(TextPieces& in, Sink& sink)
{
    // A row longer than what has been read is split again only once the text has doubled: each byte of a long
    // row is then scanned a bounded number of times, not once per piece.
    std::size_t splitAgainAt = 0;
    for (;;) {
        if (in.final() || in.size() >= splitAgainAt) {
            addSplitWork(in.size());
            const std::size_t used = csvsplit::splitSome(in.text(), in.size(), in.final(), sink);
            in.consume(used);
            splitAgainAt = used == 0 ? 2 * in.size() : 0;
        }
        sink.progress(in.bytesRead());
        if (in.final())
            return TUK_OK;
        // A sink that keeps no more rows ends the reading.
        if constexpr (requires { sink.full(); }) {
            if (sink.full())
                return TUK_OK;
        }
        if (TUKSTATUS st = in.more(); st != TUK_OK)
            return st;
    }
}

}  // namespace dbstream
