// Regular-file reads of paths from documents and the user; see TukFileRead.h.
#include "app/base/TukFileRead.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TukFileRead {

Result readRegularFile(const QString& path, qint64 maxBytes, QByteArray& out)
{
    out.clear();
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return Result::Missing;
    // O_NONBLOCK: opening a FIFO without a writer would wait for one for ever.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Result::Missing;
    struct stat st {};
    Result result = Result::OK;
    if (::fstat(fd, &st) != 0)
        result = Result::Failed;
    else if (!S_ISREG(st.st_mode))
        result = Result::NotRegular;
    else if (st.st_size > maxBytes)
        result = Result::TooLarge;
    if (result == Result::OK) {
        QByteArray bytes;
        bytes.resize(static_cast<qsizetype>(st.st_size));
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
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

QImage readPicture(const QString& path, PictureRefusal* why, QSize* size)
{
    PictureRefusal refusal = PictureRefusal::None;
    QSize dimensions;
    QImage image;
    QByteArray bytes;
    const Result read = readRegularFile(path, kMaxPictureBytes, bytes);
    if (read == Result::TooLarge) {
        refusal = PictureRefusal::TooManyBytes;
    } else if (read != Result::OK) {
        refusal = PictureRefusal::Missing;
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        dimensions = reader.size();
        image = reader.read();
        // Qt refuses to allocate an image over its limit; the header's dimensions tell that case apart.
        const qint64 limit = static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024;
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
