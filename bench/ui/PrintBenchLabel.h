// The label, records and measurements the print benchmarks share: an 89 x 36 mm label turned onto the tape with
// a name, a three-line address, a Code 128 and a QR code, all four from the record in a merge, so every label
// carries different barcodes; for text records the name is the default text beside fixed objects. Also how they
// stop when they cannot do their work.
#pragma once

#include "core/database/Database.h"
#include "core/database/DatabaseTable.h"
#include "core/database/TableRecord.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"

#include <benchmark/benchmark.h>
#include <cups/cups.h>

#include <QFile>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace printbench {

inline constexpr const char* kQueue = "Varnetta_TUK_USB";

// Whether a benchmark stopped with an error: the program then ends with 1, so a script can tell a run that
// measured from one that did not.
inline bool& stoppedWithError()
{
    static bool stopped = false;
    return stopped;
}

inline void stop(benchmark::State& state, const char* why)
{
    stoppedWithError() = true;
    state.SkipWithError(why);
}

// The private print server of the tests, answering; else the run stops saying so (a server stopped while the shell
// kept its setting would leave the print waiting on it).
inline bool serverReady(benchmark::State& state)
{
    const char* server = std::getenv("CUPS_SERVER");
    if (server == nullptr || *server == '\0') {
        stop(state, "CUPS_SERVER is not set: start the private print server in this shell first: eval \"$(scripts/cups-test-server.sh start)\"");
        return false;
    }
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000,
        nullptr);
    if (http == nullptr) {
        stop(state, "the print server CUPS_SERVER names does not answer: start it again in this shell: eval \"$(scripts/cups-test-server.sh start)\"");
        return false;
    }
    httpClose(http);
    return true;
}

// Where the objects stand on the turned label (246 x 96 points inside its margins), in the program and the floor.
inline const QRectF kName(4, 2, 160, 16);
inline const QRectF kAddress(4, 18, 160, 44);
inline const QRectF kCode128(4, 64, 160, 28);
inline const QRectF kQr(180, 14, 60, 60);

// Merge-field characters of fields 1 to 5.
inline QString field(int n)
{
    return QString(QChar(0xF0A0 + n - 1));
}

// The record's fields: name, street, town, country, customer number.
inline QStringList recordFields(int r)
{
    return {QStringLiteral("Customer %1").arg(r + 1), QStringLiteral("Street %1").arg(r % 97 + 1),
        QStringLiteral("%1 Town %2").arg(10000 + r % 8999).arg(r % 13), QStringLiteral("Country"),
        QStringLiteral("VN%1").arg(r + 1, 6, 10, QChar(u'0'))};
}

inline QString qrData(const QString& customer)
{
    return QStringLiteral("https://example.org/c/") + customer;
}

inline LabelObject* add(RootLabelObject* root, const QRectF& at, OBJECTTYPE kind = OBJECTTYPE_TEXT)
{
    const auto x = static_cast<float>(at.x()), y = static_cast<float>(at.y());
    const auto r = static_cast<float>(at.right()), b = static_cast<float>(at.bottom());
    LabelObject* object = LabelObjectCreator::objectCreate({x, y}, {r, b}, nullptr, nullptr, kind);
    if (object == nullptr)
        return nullptr;
    root->addLabelObject(object, 1);
    object->Release();
    return object;
}

inline void setText(LabelObject* object, const QString& content)
{
    if (object == nullptr)
        return;
    QByteArray bytes = content.toUtf8();
    char* chars = bytes.data();
    TUKStringAttribute plain;
    static_cast<TextLabelObject*>(object)->getAttributeTextRef()->initialize(chars, &plain);
}

inline void setBarcode(LabelObject* object, int symbology, const QString& data)
{
    if (object == nullptr)
        return;
    BarcodeProperty* property = static_cast<BarcodeLabelObject*>(object)->getProperty();
    property->setBarcodeType(static_cast<BARCODETYPE>(symbology));
    QByteArray text = data.toUtf8();
    char* bytes = text.data();
    property->setText(bytes);
}

// The current label: 89 x 36 mm, turned onto the tape, with the four objects in points of the turned label.
// merged: the texts and barcodes take the record's fields; else the name is the default text of text records.
inline Label* benchLabel(bool merged)
{
    LabelManager* manager = LabelManager::GetInstance();
    Label* label = manager != nullptr ? manager->getLabelRef() : nullptr;
    if (label == nullptr)
        return nullptr;
    label->setSize({1051, 425}, 1.0f);
    label->setMargin({12, 12, 12, 12}, 1.0f);
    label->getLabelPropertyRef()->setOrientation(LABELORIWNTATION_VERTICAL);
    label->getLabelPropertyRef()->setFolding(LABELFOLD_NORMAL);
    RootLabelObject* root = label->getRootLabelObjectRef();
    root->removeAllLabelObject();
    LabelObject* name = add(root, kName);
    LabelObject* address = add(root, kAddress);
    LabelObject* code128 = add(root, kCode128, OBJECTTYPE_BARCODE);
    LabelObject* qr = add(root, kQr, OBJECTTYPE_BARCODE);
    if (merged) {
        setText(name, field(1));
        setText(address, field(2) + u'\n' + field(3) + u'\n' + field(4));
        setBarcode(code128, BARCODETYPE_CODE128, field(5));
        setBarcode(qr, BARCODETYPE_QRCODE, qrData(field(5)));
    } else {
        setText(name, QStringLiteral("Name"));
        setText(address, QStringLiteral("Street\nTown\nCountry"));
        setBarcode(code128, BARCODETYPE_CODE128, QStringLiteral("VARNETTA-0001"));
        setBarcode(qr, BARCODETYPE_QRCODE, QStringLiteral("https://example.org/varnetta"));
        if (name != nullptr)
            label->setDefaultTextID(name->getObjectID());
    }
    return label;
}

// The merge's records, every one checked; layout, when given, is the table they go into (a database the
// window saves and reads back needs the general layout).
inline std::unique_ptr<Database> mergeDatabase(int records, const DatabaseTable* layout = nullptr)
{
    auto database = std::make_unique<Database>("");
    DatabaseTable table = layout != nullptr ? DatabaseTable(*layout) : DatabaseTable();
    std::vector<TableRecord> rows;
    rows.reserve(static_cast<std::size_t>(records));
    for (int r = 0; r < records; ++r) {
        TableRecord record;
        const QStringList fields = recordFields(r);
        for (int f = 0; f < fields.size(); ++f)
            record.setCellAtFieldIndex(fields.at(f).toUtf8().constData(), static_cast<unsigned int>(f + 1));
        record.setChecked(1);
        record.setIndex(r);
        rows.push_back(std::move(record));
    }
    table.setRecords(rows);
    database->insertTableAtIndex(std::move(table), 0);
    return database;
}

inline long peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Minor page faults and CPU seconds of the process so far: on a busy machine the wall clock also counts waiting.
struct Usage {
    long faults = 0;
    double cpu = 0;
    static Usage now()
    {
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        return {usage.ru_minflt,
            static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6};
    }
    Usage since(const Usage& before) const { return {faults - before.faults, cpu - before.cpu}; }
};

inline double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The captured PDF of a job once the capture backend has kept it; null when it did not come within a minute.
inline QString capturedPdf(int jobID)
{
    const QString capture = qEnvironmentVariable("VARNETTA_CUPS_CAPTURE");
    if (capture.isEmpty() || jobID <= 0)
        return {};
    const QString pdf = QStringLiteral("%1/%2.pdf").arg(capture).arg(jobID);
    // The options file is written last.
    const QString options = QStringLiteral("%1/%2.options").arg(capture).arg(jobID);
    for (int wait = 0; wait < 600 && !QFile::exists(options); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return QFile::exists(pdf) ? pdf : QString();
}

// Copies the job's captured PDF to the folder of VARNETTA_BENCH_KEEP when it is set.
inline void keepCapture(int jobID, const QString& name)
{
    const QString keep = qEnvironmentVariable("VARNETTA_BENCH_KEEP");
    if (keep.isEmpty())
        return;
    const QString from = capturedPdf(jobID);
    const QString to = keep + u'/' + name;
    QFile::remove(to);
    if (!from.isEmpty())
        QFile::copy(from, to);
}

} // namespace printbench
