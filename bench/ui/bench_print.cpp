// Printing a merge to the private CUPS capture queue beside the floor: an 89 x 36 mm label turned onto the tape
// with a name, a three-line address, a Code 128 and a QR code, all four filled from the record, so every label
// carries different barcodes. BM_MergeAgainstFloor runs, for the same records in the same process, the floor (a
// few lines of Qt that draw the same pages with libzint straight into QPdfWriter, no program code) and then the
// program's merge job, and reports both times, their ratio and the process's peak memory, which must not grow
// with the record count. BM_PrintTextRecords prints the label from text records, each the name that goes into the
// default text, beside a fixed address and fixed barcodes. Needs the server of scripts/cups-test-server.sh
// (CUPS_SERVER set); runs on the offscreen platform.
// VARNETTA_BENCH_KEEP=<folder> keeps the floor's PDF and a copy of the last job's captured PDF there.
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/print/TukCurrentPrint.h"
#include "app/print/TukFilePrint.h"
#include "app/print/TukPrintEntry.h"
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
#include <zint.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr const char* kQueue = "Varnetta_TUK_USB";
constexpr int kResolution = 300;

// Where the objects stand on the turned label (246 x 96 points inside its margins), in the program and the floor.
const QRectF kName(4, 2, 160, 16);
const QRectF kAddress(4, 18, 160, 44);
const QRectF kCode128(4, 64, 160, 28);
const QRectF kQr(180, 14, 60, 60);

// Merge-field characters of fields 1 to 5.
QString field(int n)
{
    return QString(QChar(0xF0A0 + n - 1));
}

// The record's fields: name, street, town, country, customer number.
QStringList recordFields(int r)
{
    return {QStringLiteral("Customer %1").arg(r + 1), QStringLiteral("Street %1").arg(r % 97 + 1),
        QStringLiteral("%1 Town %2").arg(10000 + r % 8999).arg(r % 13), QStringLiteral("Country"),
        QStringLiteral("VN%1").arg(r + 1, 6, 10, QChar(u'0'))};
}

QString qrData(const QString& customer)
{
    return QStringLiteral("https://example.org/c/") + customer;
}

// ---- the program's merge ----

LabelObject* add(RootLabelObject* root, const QRectF& at, OBJECTTYPE kind = OBJECTTYPE_TEXT)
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

void setText(LabelObject* object, const QString& content)
{
    if (object == nullptr)
        return;
    QByteArray bytes = content.toUtf8();
    char* chars = bytes.data();
    TUKStringAttribute plain;
    static_cast<TextLabelObject*>(object)->getAttributeTextRef()->initialize(chars, &plain);
}

void setBarcode(LabelObject* object, int symbology, const QString& data)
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
Label* benchLabel(bool merged)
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

std::unique_ptr<Database> mergeDatabase(int records)
{
    auto database = std::make_unique<Database>("");
    DatabaseTable table;
    for (int r = 0; r < records; ++r) {
        TableRecord record;
        const QStringList fields = recordFields(r);
        for (int f = 0; f < fields.size(); ++f)
            record.setCellAtFieldIndex(fields.at(f).toUtf8().constData(), static_cast<unsigned int>(f + 1));
        record.setChecked(1);
        table.appendRecord(std::move(record));
    }
    database->insertTableAtIndex(std::move(table), 0);
    return database;
}

long peakMegabytes()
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
};

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs a job of the label to the capture queue; the pages printed.
std::int64_t runJob(TukPrint& job, Label* label)
{
    int rotate = 0;
    const QSizeF page = TukPrintEntry::pageSize(label, &rotate);
    job.setCopy(1);
    job.setFold(TukPrint::kFoldSingle);
    job.setRotate(rotate);
    const std::int64_t pages = job.print(page, 0);
    return job.failed() ? 0 : pages;
}

// The captured PDF of the last job, copied to the keep folder when one is asked for.
void keepCapture(int jobID, const QString& name)
{
    const QString keep = qEnvironmentVariable("VARNETTA_BENCH_KEEP");
    const QString capture = qEnvironmentVariable("VARNETTA_CUPS_CAPTURE");
    if (keep.isEmpty() || capture.isEmpty() || jobID <= 0)
        return;
    const QString from = QStringLiteral("%1/%2.pdf").arg(capture).arg(jobID);
    const QString to = keep + u'/' + name;
    for (int wait = 0; wait < 600 && !QFile::exists(from); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QFile::remove(to);
    QFile::copy(from, to);
}

// ---- the floor: Qt and libzint only ----

// The symbol's vector form drawn into box (points): a linear symbol stretched to the box as the program fits it,
// a 2D symbol square in its top-left corner.
bool drawZint(QPainter& painter, int symbology, const QByteArray& data, const QRectF& box)
{
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol == nullptr)
        return false;
    symbol->symbology = symbology;
    const bool ok = ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char*>(data.constData()),
                        static_cast<int>(data.size()), 0)
        < ZINT_ERROR;
    if (ok && symbol->vector != nullptr && symbol->vector->width > 0 && symbol->vector->height > 0) {
        const zint_vector* v = symbol->vector;
        double sx = box.width() / v->width;
        double sy = box.height() / v->height;
        if (symbology == BARCODE_QRCODE)
            sx = sy = std::min(sx, sy);
        QList<QRectF> bars;
        for (const zint_vector_rect* r = v->rectangles; r != nullptr; r = r->next)
            bars.append(QRectF(box.x() + r->x * sx, box.y() + r->y * sy, r->width * sx, r->height * sy));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRects(bars);
        painter.setPen(Qt::black);
        for (const zint_vector_string* t = v->strings; t != nullptr; t = t->next) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(std::max(1, static_cast<int>(t->fsize * sy)));
            painter.setFont(font);
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(t->text));
            const double w = QFontMetricsF(font).horizontalAdvance(text);
            painter.drawText(QPointF(box.x() + t->x * sx - w / 2, box.y() + t->y * sy), text);
        }
    }
    ZBarcode_Delete(symbol);
    return ok;
}

// The same pages as the program's merge: the label turned onto a page of the tape's size, at 300 dpi.
bool floorPdf(const QString& path, int records, const QSizeF& page)
{
    QPdfWriter writer(path);
    writer.setResolution(kResolution);
    writer.setPageSize(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // Sizes in points: the painter draws in points of the label.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    bool ok = true;
    for (int r = 0; r < records && ok; ++r) {
        if (r > 0 && !writer.newPage())
            return false;
        const QStringList fields = recordFields(r);
        painter.save();
        painter.scale(kResolution / 72.0, kResolution / 72.0);
        painter.translate(page.width() / 2, page.height() / 2);
        painter.rotate(270);
        painter.translate(-page.height() / 2, -page.width() / 2);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(kName, Qt::AlignLeft | Qt::AlignTop, fields.at(0));
        painter.drawText(kAddress, Qt::AlignLeft | Qt::AlignTop,
            fields.at(1) + u'\n' + fields.at(2) + u'\n' + fields.at(3));
        ok = drawZint(painter, BARCODE_CODE128, fields.at(4).toUtf8(), kCode128)
            && drawZint(painter, BARCODE_QRCODE, qrData(fields.at(4)).toUtf8(), kQr);
        painter.restore();
    }
    return painter.end() && ok;
}

bool serverReady(benchmark::State& state)
{
    if (std::getenv("CUPS_SERVER") != nullptr)
        return true;
    state.SkipWithError("CUPS_SERVER is not set: start scripts/cups-test-server.sh first");
    return false;
}

void BM_MergeAgainstFloor(benchmark::State& state)
{
    if (!serverReady(state))
        return;
    Label* label = benchLabel(true);
    QTemporaryDir folder;
    if (label == nullptr || !folder.isValid()) {
        state.SkipWithError("no current label or work folder");
        return;
    }
    const auto records = static_cast<int>(state.range(0));
    const std::unique_ptr<Database> database = mergeDatabase(records);
    int rotate = 0;
    const QSizeF page = TukPrintEntry::pageSize(label, &rotate);
    const QString keep = qEnvironmentVariable("VARNETTA_BENCH_KEEP");
    const QString floorPath = keep.isEmpty() ? folder.filePath(QStringLiteral("floor.pdf"))
                                             : keep + QStringLiteral("/floor-%1.pdf").arg(records);
    double floorSeconds = 0;
    double programSeconds = 0;
    Usage floorUsage;
    Usage programUsage;
    std::int64_t pages = 0;
    for (auto _ : state) {
        Usage before = Usage::now();
        auto start = std::chrono::steady_clock::now();
        if (!floorPdf(floorPath, records, page)) {
            state.SkipWithError("the floor could not write its PDF");
            return;
        }
        floorSeconds = seconds(start);
        Usage after = Usage::now();
        floorUsage = {after.faults - before.faults, after.cpu - before.cpu};
        before = after;
        start = std::chrono::steady_clock::now();
        std::shared_ptr<TUKRootGroupObjectView> root = TukPrintEntry::loadWithRootGrouphLabelObjectPrint(label, 1.0);
        TukCurrentPrint job(QString::fromLatin1(kQueue), root, database.get());
        pages = runJob(job, label);
        programSeconds = seconds(start);
        after = Usage::now();
        programUsage = {after.faults - before.faults, after.cpu - before.cpu};
        if (pages != records) {
            state.SkipWithError("the job did not print every record");
            return;
        }
        keepCapture(job.jobID(), QStringLiteral("merge-%1.pdf").arg(records));
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["floor_s"] = floorSeconds;
    state.counters["program_s"] = programSeconds;
    state.counters["ratio"] = programSeconds / floorSeconds;
    state.counters["floor_cpu_s"] = floorUsage.cpu;
    state.counters["program_cpu_s"] = programUsage.cpu;
    state.counters["cpu_ratio"] = programUsage.cpu / floorUsage.cpu;
    state.counters["floor_faults"] = static_cast<double>(floorUsage.faults);
    state.counters["program_faults"] = static_cast<double>(programUsage.faults);
    state.counters["peak_MB"] = static_cast<double>(peakMegabytes());
}
// 1,000 first: the peak after 9,999 must stay where it was, and the time grow with the records alone.
BENCHMARK(BM_MergeAgainstFloor)->Arg(1000)->Arg(9999)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PrintTextRecords(benchmark::State& state)
{
    if (!serverReady(state))
        return;
    Label* label = benchLabel(false);
    if (label == nullptr) {
        state.SkipWithError("no current label");
        return;
    }
    const auto records = static_cast<int>(state.range(0));
    QStringList lines;
    lines.reserve(records);
    for (int r = 0; r < records; ++r)
        lines << recordFields(r).constFirst();
    std::int64_t pages = 0;
    for (auto _ : state) {
        std::shared_ptr<TUKRootGroupObjectView> root = TukPrintEntry::loadWithRootGrouphLabelObjectPrint(label, 1.0);
        TukFilePrint job(QString::fromLatin1(kQueue), root, lines, label->getDefaultTextID(), nullptr);
        pages = runJob(job, label);
        if (pages != records) {
            state.SkipWithError("the job did not print every record");
            return;
        }
        keepCapture(job.jobID(), QStringLiteral("text-%1.pdf").arg(records));
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["peak_MB"] = static_cast<double>(peakMegabytes());
}
BENCHMARK(BM_PrintTextRecords)->Arg(1000)->Arg(9999)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
