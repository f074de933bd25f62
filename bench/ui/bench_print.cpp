// Printing text records to the private CUPS capture queue: a label with a name, a three-line address, a Code 128
// and a QR code, one label per record, 1,000 and then 9,999 records. Reports the seconds and the process's peak
// memory after each run: the peak must not grow with the record count. Needs the server of
// scripts/cups-test-server.sh (CUPS_SERVER set); runs on the offscreen platform.
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/print/TukFilePrint.h"
#include "app/print/TukPrintEntry.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <sys/resource.h>

#include <cstdlib>
#include <cstdio>

namespace {

constexpr const char* kQueue = "Varnetta_TUK_USB";

LabelObject* add(RootLabelObject* root, OBJECTTYPE kind, float x, float y, float w, float h)
{
    LabelObject* object = LabelObjectCreator::objectCreate({x, y}, {x + w, y + h}, nullptr, nullptr, kind);
    if (object == nullptr)
        return nullptr;
    root->addLabelObject(object, 1);
    object->Release();
    return object;
}

void setBarcode(LabelObject* object, int symbology, const char* data)
{
    if (object == nullptr)
        return;
    BarcodeProperty* property = static_cast<BarcodeLabelObject*>(object)->getProperty();
    property->setBarcodeType(static_cast<BARCODETYPE>(symbology));
    QByteArray text(data);
    char* bytes = text.data();
    property->setText(bytes);
}

// The current label: 89 x 36 mm with the four objects; the name is the default text the records go into.
Label* benchLabel()
{
    LabelManager* manager = LabelManager::GetInstance();
    Label* label = manager != nullptr ? manager->getLabelRef() : nullptr;
    if (label == nullptr)
        return nullptr;
    label->setSize({1051, 425}, 1.0f);
    label->setMargin({12, 12, 12, 12}, 1.0f);
    RootLabelObject* root = label->getRootLabelObjectRef();
    root->removeAllLabelObject();
    LabelObject* name = add(root, OBJECTTYPE_TEXT, 4, 4, 150, 18);
    add(root, OBJECTTYPE_TEXT, 4, 24, 150, 40);
    setBarcode(add(root, OBJECTTYPE_BARCODE, 4, 66, 150, 24), BARCODETYPE_CODE128, "VARNETTA-0001");
    setBarcode(add(root, OBJECTTYPE_BARCODE, 170, 20, 60, 60), BARCODETYPE_QRCODE, "https://example.org/varnetta");
    if (name != nullptr)
        label->setDefaultTextID(name->getObjectID());
    return label;
}

long peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void BM_PrintTextRecords(benchmark::State& state)
{
    if (std::getenv("CUPS_SERVER") == nullptr) {
        state.SkipWithError("CUPS_SERVER is not set: start scripts/cups-test-server.sh first");
        return;
    }
    Label* label = benchLabel();
    if (label == nullptr) {
        state.SkipWithError("no current label");
        return;
    }
    const auto records = static_cast<int>(state.range(0));
    QStringList lines;
    lines.reserve(records);
    for (int r = 0; r < records; ++r)
        lines << QStringLiteral("Customer %1\nStreet %2\nTown %3\nCountry").arg(r + 1).arg(r % 97).arg(r % 13);
    std::int64_t pages = 0;
    for (auto _ : state) {
        std::shared_ptr<TUKRootGroupObjectView> root = TukPrintEntry::loadWithRootGrouphLabelObjectPrint(label, 1.0);
        TukFilePrint job(QString::fromLatin1(kQueue), root, lines, label->getDefaultTextID(), nullptr);
        int rotate = 0;
        const QSizeF page = TukPrintEntry::pageSize(label, &rotate);
        job.setCopy(1);
        job.setRotate(rotate);
        pages = job.print(page, 0);
        if (pages != records || job.failed())
            state.SkipWithError("the job did not print every record");
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["peak_MB"] = static_cast<double>(peakMegabytes());
}
// 1,000 first: the peak after 9,999 must stay where it was.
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
