// Reading is bounded before the end arrives: a sender that never ends its message is dropped at kMaxBytes.
#include "app/shell/HandOverMessage.h"

HandOverMessage::State HandOverMessage::read(const QByteArray& received, QString* path)
{
    const qsizetype end = received.indexOf('\0');
    if (end < 0)
        return received.size() <= kMaxBytes ? State::Incomplete : State::Refused;
    if (end > kMaxBytes)
        return State::Refused;
    if (path != nullptr)
        *path = QString::fromUtf8(received.constData(), end);
    return State::Complete;
}
