// Reads the records of a text file for printing. A large file is read on a worker thread while the window
// keeps drawing; when the read takes long a progress window with the file's name shows how far it has come,
// and its Cancel stops the read.
#pragma once

#include "core/base/TukStatus.h"
#include "core/database/CsvParserWriter.h"
#include "core/text/StringEncode.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

class RecordFileRead {
public:
    // Smaller files are read at once: they take no time worth showing.
    static constexpr std::int64_t kProgressMinBytes = std::int64_t{1} << 20;
    // Milliseconds a read runs before its progress window shows.
    static constexpr int kProgressDelayMs = 500;

    struct Result {
        TUKSTATUS status = TUK_OK;
        TextRecords records;
        CHARCODE code = CHARCODE_DEFAULT;
        bool cancelled = false; // nothing was read
    };

    // The file's records as the text reader splits them, within the import's limits; code as for the reader.
    static Result run(QWidget* parent, const QString& path, CHARCODE code, unsigned int maxRecords,
        std::uint64_t maxBytes);

    // Milliseconds before the progress window shows; negative restores kProgressDelayMs.
    static void setProgressDelay(int ms);
    // Runs on the reading thread at every piece of a read that shows progress: a test holds the read there until
    // it has seen the progress window. Empty restores the plain read.
    static void setPieceHook(std::function<void()> hook);
};
