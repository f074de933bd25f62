// Reading a file named by a document or the user: regular files only, opened so that a FIFO,
// device or socket never blocks the window, and no larger than the caller allows.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace TukFileRead {

enum class Result {
    OK,
    Missing,    // no such file
    NotRegular, // a FIFO, device, socket or folder
    TooLarge,   // over the caller's limit
    Failed,     // refused by the system (error says why), or a read error
};

// Pictures larger than this are not read.
constexpr qint64 kMaxPictureBytes = 256LL * 1024 * 1024;

// The whole file into out; error, when given, gets the system's reason for a file that was not read (an errno
// value, or FileReason::kNotRegularFile).
Result readRegularFile(const QString& path, qint64 maxBytes, QByteArray& out, int* error = nullptr);

// Why a picture file gave no image.
enum class PictureRefusal {
    None,
    Missing,       // no such file, or it cannot be opened or read (the error of readPicture says why)
    NotPicture,    // not a picture Qt's readers decode
    TooManyBytes,  // the file is over kMaxPictureBytes
    TooManyPixels, // its dimensions are more than an image may hold
};

// A picture file decoded by Qt's readers; a null image when the file is refused or not a picture, with the
// reason in why (and the dimensions its header gives in size, the system's reason for a file that could not be
// opened in error) when they are given.
QImage readPicture(const QString& path, PictureRefusal* why = nullptr, QSize* size = nullptr, int* error = nullptr);

} // namespace TukFileRead
