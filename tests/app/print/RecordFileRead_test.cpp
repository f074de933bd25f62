// The text-file reader of Print from Text File: a large file is read on a worker thread behind a progress window,
// and hands back what a read at once gives; its Cancel stops the worker at its next piece and discards the read.
#include "app/base/AppTestSupport.h"

#include "app/print/RecordFileRead.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records of 100-character lines, a blank line after every hundred lines: 10,100 bytes a record.
QByteArray recordsOf(int count)
{
    const QByteArray line = QByteArray(99, 'x') + '\n';
    return (line.repeated(100) + '\n').repeated(count);
}

QString writeFile(const QByteArray& bytes)
{
    const QString path = apptest::freshFolder("records") + QStringLiteral("/records.txt");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    return path;
}

std::vector<std::string> texts(const TextRecords& records)
{
    std::vector<std::string> all;
    for (std::size_t k = 0; k < records.count(); ++k)
        all.emplace_back(records.record(k));
    return all;
}

class RecordFileReadTest : public ::testing::Test {
protected:
    void SetUp() override { RecordFileRead::setProgressDelay(0); }
    void TearDown() override
    {
        RecordFileRead::setProgressDelay(-1);
        RecordFileRead::setPieceHook({});
    }

    // Reads the file as Print from Text File does; cancel presses the progress window's Cancel once it shows.
    // The worker waits at its first piece until the window has been seen, so it shows however fast the read.
    RecordFileRead::Result read(const QString& path, bool cancel)
    {
        seen = false;
        pieces = 0;
        piecesAtCancel = -1;
        shownProgress = false;
        RecordFileRead::setPieceHook([this] {
            // A bound against a window that never shows, not a time to meet.
            for (int i = 0; pieces.load() == 0 && i < 24000 && !seen.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ++pieces;
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [this, cancel] {
            QWidget* window = QApplication::activeModalWidget();
            if (seen.load() || window == nullptr || window->objectName() != QLatin1String("RecordReadProgress"))
                return;
            shownProgress = true;
            if (cancel) {
                piecesAtCancel = pieces.load();
                window->findChild<QPushButton*>()->click();
            }
            seen = true;
        });
        poll.start(10);
        return RecordFileRead::run(nullptr, path, CHARCODE_DEFAULT, 0, 0);
    }

    std::atomic<bool> seen{false};
    std::atomic<int> pieces{0};
    int piecesAtCancel = -1;
    bool shownProgress = false;
};

TEST_F(RecordFileReadTest, AReadOnTheWorkerGivesWhatAReadAtOnceGives)
{
    const struct {
        int records;
        bool worker; // large enough to be read on the worker, behind the progress window
        const char* why;
    } cases[] = {
        {200, true, "2 MB"},
        {100, false, "1 MB, just under the size read on the worker"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QByteArray bytes = recordsOf(c.records);
        ASSERT_EQ(bytes.size() >= RecordFileRead::kProgressMinBytes, c.worker);
        const QString path = writeFile(bytes);
        const RecordFileRead::Result result = read(path, false);
        EXPECT_EQ(result.status, TUK_OK);
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(shownProgress, c.worker);
        EXPECT_EQ(pieces.load() > 0, c.worker);
        CsvParserWriter reader;
        TextRecords atOnce;
        CHARCODE code = CHARCODE_DEFAULT;
        ASSERT_EQ(reader.parseToRecords(path.toUtf8().constData(), &code, atOnce), TUK_OK);
        EXPECT_EQ(result.records.count(), static_cast<std::size_t>(c.records));
        EXPECT_TRUE(texts(result.records) == texts(atOnce));
        EXPECT_EQ(result.code, code);
    }
}

TEST_F(RecordFileReadTest, CancelStopsTheWorkerAtItsNextPieceAndDiscardsTheRead)
{
    const QString path = writeFile(recordsOf(2000)); // 20 MB, read in many pieces
    const RecordFileRead::Result result = read(path, true);
    ASSERT_TRUE(shownProgress);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.records.count(), 0u);
    EXPECT_GE(piecesAtCancel, 0);
    EXPECT_LE(pieces.load() - piecesAtCancel, 1) << "pieces read after the Cancel";
}

} // namespace
