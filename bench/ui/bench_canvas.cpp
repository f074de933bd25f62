// Drawing the canvas: a label of 20 mixed objects (every shape kind and line type, texts, barcodes, dates, a
// selection) drawn 100 times at 100 percent into a window-sized image, and once for output. Offscreen.
#include "app/canvas/TUKLabelViewController.h"
#include "core/label/IllustProperty.h"
#include "core/label/Label.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/LabelObjectKinds.h"
#include "core/label/RootLabelObject.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>

namespace {

// Fills a grid five across and four down with a pitch of 90 by 60, so the 80 by 50 boxes stay 10
// apart. For example, i = 7 is column 2 of row 1: box (190, 70) to (270, 120), shape 3, line type
// 4, line bold 8. The last box ends at (450, 240), inside the 480 by 260 page area.
void fill(Label& label)
{
    // Rows of four: line, rectangle, ellipse, text, then a barcode or a date in the last column.
    for (int i = 0; i < 20; ++i) {
        const float x = static_cast<float>(10 + (i % 5) * 90);
        const float y = static_cast<float>(10 + (i / 5) * 60);
        const int column = i % 5;
        OBJECTTYPE kind = OBJECTTYPE_ILLUST;
        // Used in columns 0 to 2 only, giving shapes 1 to 3; the other kinds pass a null pointer
        // instead.
        int shape = 1 + column % 3;
        if (column == 3)
            kind = OBJECTTYPE_TEXT;
        else if (column == 4)
            kind = i % 2 == 0 ? OBJECTTYPE_BARCODE : OBJECTTYPE_DATETIME;
        char name[] = "Object";
        LabelObject* object = LabelObjectCreator::objectCreate({x, y}, {x + 80, y + 50}, name,
            kind == OBJECTTYPE_ILLUST ? &shape : nullptr, kind);
        if (object == nullptr)
            continue;
        if (kind == OBJECTTYPE_TEXT) {
            char text[] = "Varnetta label text";
            static_cast<TextLabelObject*>(object)->getAttributeTextRef()->initialize(text, nullptr);
        } else if (kind == OBJECTTYPE_ILLUST) {
            auto* property = static_cast<IllustProperty*>(object->getProperty());
            property->setLineType(static_cast<LINETYPE>(1 + i % 4));
            property->setLineBold(1 + i % 10);
        }
        label.getRootLabelObjectRef()->addLabelObject(object, 1);
        // Gives up the reference held here, so the object must not be used through this pointer
        // afterwards.
        object->Release();
    }
}

struct Canvas {
    Canvas()
    {
        // The label is filled before the view is made from it, and the selections below need at
        // least seven object views.
        fill(label);
        root = TUKLabelViewController::createRootGroupView(&label);
        root->setFrame(QRectF(0, 0, 1000, 700));
        root->setPageAreaBounds(QRectF(40, 40, 480, 260), true);
        root->setZoomScale(1.0);
        root->objectViews().at(1)->setViewSelected(true);
        root->objectViews().at(6)->setViewSelected(true);
    }
    // Declared before root, so it is destroyed after the view built on it.
    Label label;
    std::shared_ptr<TUKRootGroupObjectView> root;
};

void BM_DrawCanvas100Times(benchmark::State& state)
{
    Canvas canvas;
    QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // One iteration is 100 drawings: a reported 250 ms means 2.5 ms each.
        for (int i = 0; i < 100; ++i) {
            image.fill(Qt::white);
            // Lives for one pass, so it has left the image before the next fill.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            canvas.root->drawCanvas(painter);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["objects"] = static_cast<double>(canvas.root->countObjectViews());
}
BENCHMARK(BM_DrawCanvas100Times)->Unit(benchmark::kMillisecond);

void BM_DrawOutputOnce(benchmark::State& state)
{
    Canvas canvas;
    QImage image(480, 260, QImage::Format_Grayscale8);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        canvas.root->drawContext(painter, TukDrawTarget::Print);
        // Ends painting before the pixels are read.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawOutputOnce)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform when constructed; the 0 keeps a value
    // already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
