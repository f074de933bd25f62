// The message a later start sends to the running copy, read as the running copy reads it: in pieces as they
// arrive (each piece's length from one input byte), stopping at the first answer. A path comes out only when
// a zero byte ended it within the bound, and it is the text before that byte.
#include "app/shell/HandOverMessage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Every byte of the input past the first 16 is message; the first 16 give the piece lengths.
    const std::size_t cuts = std::min<std::size_t>(size, 16);
    const char* message = reinterpret_cast<const char*>(data + cuts);
    const std::size_t length = size - cuts;
    QByteArray received;
    std::size_t at = 0;
    HandOverMessage::State state = HandOverMessage::State::Incomplete;
    QString path;
    for (std::size_t piece = 0; state == HandOverMessage::State::Incomplete && at < length; ++piece) {
        const std::size_t step = std::min<std::size_t>(length - at, 1 + (piece < cuts ? data[piece] : 255) * 64);
        received.append(message + at, static_cast<qsizetype>(step));
        at += step;
        state = HandOverMessage::read(received, &path);
    }
    const qsizetype end = received.indexOf('\0');
    switch (state) {
    case HandOverMessage::State::Incomplete:
        if (end >= 0 || received.size() > HandOverMessage::kMaxBytes)
            std::abort();
        break;
    case HandOverMessage::State::Complete:
        if (end < 0 || end > HandOverMessage::kMaxBytes || path != QString::fromUtf8(received.constData(), end))
            std::abort();
        break;
    case HandOverMessage::State::Refused:
        if (end >= 0 && end <= HandOverMessage::kMaxBytes)
            std::abort();
        break;
    }
    return 0;
}
