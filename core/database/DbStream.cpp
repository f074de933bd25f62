// Piecewise text of database and import files.
#include "core/database/DbStream.h"

#include "core/database/DbText.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace dbstream {

namespace {
// Feeds file text to a row splitter in pieces and reads the header lines in front of the rows.
// more() appends one piece through moreUTF8() or moreUTF16(), the caller works on text(), and
// consume() drops what is done with. Checked text comes first in mText, followed for UTF-8 by up
// to three pending bytes of a cut sequence; UTF-16 leftovers wait in mRaw instead. A process-wide
// counter adds up the bytes handed to the splitter.
std::atomic<std::uint64_t> gSplitWork{0};
}  // namespace

std::uint64_t splitWork()
{
    return gSplitWork.load(std::memory_order_relaxed);
}

void addSplitWork(std::size_t bytes)
{
    // No other data is published through the counter, so relaxed order is enough; the addition is
    // still atomic.
    gSplitWork.fetch_add(bytes, std::memory_order_relaxed);
}

TextPieces::TextPieces(dbfile::FileReader& file, Source source, std::size_t piece)
    : mFile(file), mSource(source), mPiece(piece), mText(2 * piece + 8), mRaw(source == Source::UTF16LE ? piece + 8 : 1)
{
}

// n must not exceed mSize. Pending bytes move along with the text: with 10 checked, 2 pending and
// n = 6, six bytes move to the front and mSize becomes 4.
void TextPieces::consume(std::size_t n)
{
    if (n == 0)
        return;
    const std::size_t rest = mSize + mPending - n;
    if (rest != 0)
        std::memmove(mText.data(), mText.data() + n, rest);
    mSize -= n;
}

TUKSTATUS TextPieces::more()
{
    if (mFinal)
        return TUK_OK;
    // The first call reads until a byte-order mark can be told, so that nothing before it is used.
    do {
        const TUKSTATUS st = mSource == Source::UTF8 ? moreUTF8() : moreUTF16();
        if (st != TUK_OK)
            return st;
    } while (!mStarted && !mFinal && mSize + mPending < 3);
    if (!mStarted) {
        mStarted = true;
        // Works for both sources, as the UTF-16LE mark FF FE has been decoded to these three bytes
        // by now.
        if (mSize >= 3 && std::memcmp(mText.data(), "\xEF\xBB\xBF", 3) == 0)
            consume(3);
    }
    return TUK_OK;
}

TUKSTATUS TextPieces::moreUTF8()
{
    // Room for a whole piece behind the kept text; a row longer than the buffer makes it grow.
    const std::size_t have = mSize + mPending;
    // Doubling keeps the copies of a long row linear in its length.
    if (mText.capacity() - have < mPiece)
        mText.grow(std::max(have + mPiece + mPiece / 2, 2 * mText.capacity()), have);
    const long got = mFile.read(mText.data() + have, mPiece);
    if (got < 0)
        return TUK_ERR_READ;
    mRead += static_cast<std::uint64_t>(got);
    mFinal = got == 0;
    const std::size_t end = have + static_cast<std::size_t>(got);
    // A sequence cut by the piece end waits as pending. At the end of the file nothing can
    // complete it, so it is checked too and fails.
    const std::size_t checkTo = mFinal ? end : mSize + dbtext::completeUTF8Prefix(mText.data() + mSize, end - mSize);
    if (!dbtext::isValidUTF8(mText.data() + mSize, checkTo - mSize)) {
        mNotText = true;
        return TUK_ERR_MEMORY;
    }
    // Counts just the newly checked bytes; pending ones follow once their sequence is complete.
    mQuotes += static_cast<std::uint64_t>(std::count(mText.data() + mSize, mText.data() + checkTo, '"'));
    mSize = checkTo;
    mPending = end - checkTo;
    if (mSize != 0)
        mLast = mText.data()[mSize - 1];
    return TUK_OK;
}

TUKSTATUS TextPieces::moreUTF16()
{
    // At most three bytes are left over here, a high surrogate and an odd byte, which the 8 extra
    // bytes of mRaw cover.
    const long got = mFile.read(mRaw.data() + mRawSize, mPiece);
    if (got < 0)
        return TUK_ERR_READ;
    mRead += static_cast<std::uint64_t>(got);
    mFinal = got == 0;
    mRawSize += static_cast<std::size_t>(got);
    // Three UTF-8 bytes at most for two bytes in.
    const std::size_t need = mSize + mRawSize / 2 * 3;
    if (mText.capacity() < need)
        mText.grow(std::max(need + mPiece, 2 * mText.capacity()), mSize);
    std::size_t written = 0, used = 0;
    if (!dbtext::decodeUTF16LEPiece(reinterpret_cast<const unsigned char*>(mRaw.data()), mRawSize, mFinal,
                                    mText.data() + mSize, written, used)) {
        mNotText = true;
        return TUK_ERR_MEMORY;
    }
    mQuotes += static_cast<std::uint64_t>(std::count(mText.data() + mSize, mText.data() + mSize + written, '"'));
    mSize += written;
    if (written != 0)
        mLast = mText.data()[mSize - 1];
    mRawSize -= used;
    if (mRawSize != 0)
        std::memmove(mRaw.data(), mRaw.data() + used, mRawSize);
    return TUK_OK;
}

// Writes out only on Done. The text "1\nName\n3" gives type 3 and used 8 with final, but NeedMore
// without it, as the third line may go on.
TextLines readTextLines(const char* t, std::size_t n, bool final, DatabaseFileText& out, std::size_t& used)
{
    std::size_t i = 0;
    std::size_t lineStart[3], lineEnd[3];
    for (int k = 0; k < 3; ++k) {
        if (i >= n)
            return final ? TextLines::NotDatabase : TextLines::NeedMore;
        lineStart[k] = i;
        while (i < n && !csvsplit::isLineEnd(t[i]))
            ++i;
        lineEnd[k] = i;
        if (i < n) {
            if (!final && t[i] == '\r' && i + 1 >= n)
                return TextLines::NeedMore;  // CR LF may be cut in two
            i = csvsplit::skipLineEnd(t, n, i);
        } else if (!final) {
            return TextLines::NeedMore;
        } else if (k < 2) {
            return TextLines::NotDatabase;
        }
    }
    out.version.assign(t + lineStart[0], lineEnd[0] - lineStart[0]);
    out.name.assign(t + lineStart[1], lineEnd[1] - lineStart[1]);
    const char c = lineEnd[2] > lineStart[2] ? t[lineStart[2]] : '\0';
    out.type = static_cast<DBCONNECTTYPE>(c >= '0' && c <= '9' ? c - '0' : 0);
    used = i;
    return TextLines::Done;
}

}  // namespace dbstream
