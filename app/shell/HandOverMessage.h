// The message a later start sends to the running copy: the document path in UTF-8, ended by a zero byte (no path
// holds one); an empty path only brings the running copy to the front. At most kMaxBytes arrive before the end.
// The running copy answers a complete message with the single byte kAcknowledgement before it acts on it.
#pragma once

#include <QByteArray>
#include <QString>

class HandOverMessage {
public:
    static constexpr qsizetype kMaxBytes = 64 * 1024; // a path, never more
    static constexpr char kAcknowledgement = '\x06';

    enum class State {
        Incomplete, // no end yet and still within the bound: wait for more
        Complete,   // the path is in `path`
        Refused,    // too long: the sender is dropped
    };

    // Reads what has arrived so far.
    static State read(const QByteArray& received, QString* path);
};
