// Regular-file reads of paths from documents and the user; see TukFileRead.h.
#include "app/base/TukFileRead.h"

#include "core/files/FileReason.h"
#include "core/files/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace TukFileRead {

// The result decides what the caller may use: out is emptied first and filled only on OK, so a
// read that fails halfway hands over no partial bytes. OK with an empty out means an empty file.
Result readRegularFile(const QString& path, qint64 maxBytes, QByteArray& out, int* error)
{
    out.clear();
    int noted = 0;
    int& why = error != nullptr ? *error : noted;
    why = 0;
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) {
        why = ENOENT;
        return Result::Missing;
    }
    struct stat st {};
    const FileResult<int> opened = RegularFile::open(name.constData(), &st);
    if (!opened) {
        why = opened.error().error;
        return why == FileReason::kNotRegularFile ? Result::NotRegular
            : why == ENOENT || why == ENOTDIR      ? Result::Missing
                                                   : Result::Failed;
    }
    const int fd = opened.value();
    // The size taken at opening sets both the limit check and the buffer, so bytes appended later
    // are not read. A file of exactly maxBytes passes.
    Result result = st.st_size > maxBytes ? Result::TooLarge : Result::OK;
    if (result == Result::OK) {
        QByteArray bytes;
        bytes.resize(static_cast<qsizetype>(st.st_size));
        qsizetype got = 0;
        // One read may deliver less than asked: a 10-byte file arriving as 4 and then 6 bytes
        // moves got to 4, then 10.
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                why = errno;
                result = Result::Failed;
                break;
            }
            if (n == 0)
                break; // shrunk since fstat: what is there is the file
            got += n;
        }
        bytes.truncate(got);
        if (result == Result::OK)
            out = std::move(bytes);
    }
    ::close(fd);
    return result;
}

// Decodes from memory what readRegularFile returned, so the image reader never opens the path
// itself and the byte limit holds before decoding.
QImage readPicture(const QString& path, PictureRefusal* why, QSize* size, int* error)
{
    if (error != nullptr)
        *error = 0;
    PictureRefusal refusal = PictureRefusal::None;
    QSize dimensions;
    QImage image;
    QByteArray bytes;
    int readError = 0;
    const Result read = readRegularFile(path, kMaxPictureBytes, bytes, &readError);
    if (read == Result::TooLarge) {
        refusal = PictureRefusal::TooManyBytes;
    } else if (read != Result::OK) {
        // NotRegular and Failed end here too; only error tells them apart.
        refusal = PictureRefusal::Missing;
        if (error != nullptr)
            *error = readError;
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Asked before decoding, so the dimensions are known even when no image results.
        dimensions = reader.size();
        image = reader.read();
        // Qt refuses to allocate an image over its limit; the header's dimensions tell that case apart.
        const qint64 limit = static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024;
        // At 4 bytes a pixel, 10000 x 10000 needs 400,000,000 bytes; a limit of 256 MB is
        // 268,435,456, giving TooManyPixels. A limit of 0 means none.
        if (!image.isNull())
            refusal = PictureRefusal::None;
        else if (dimensions.isValid() && limit > 0
            && static_cast<qint64>(dimensions.width()) * dimensions.height() * 4 > limit)
            refusal = PictureRefusal::TooManyPixels;
        else
            refusal = PictureRefusal::NotPicture;
    }
    if (why != nullptr)
        *why = refusal;
    if (size != nullptr)
        *size = dimensions;
    return image;
}

} // namespace TukFileRead
