// The database pane with 9999 records of 22 fields: loading table 0 into the pane, sorting by a column and
// drawing a scrolled page of the field table. Runs on the offscreen platform.
#include "app/panes/DatabasePane.h"
#include "core/database/DatabaseManager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kRecords = 9999;

// The pane without the program around it: the database manager is handed in directly.
class BenchPane : public DatabasePane {
public:
    void initControls() override
    {
        mDBManage = DatabaseManager::GetInstance();
        DatabasePane::initControls();
    }
};

void fillDatabase()
{
    DatabaseManager* manager = DatabaseManager::GetInstance();
    manager->create("bench");
    DatabaseTable table;
    TableField field;
    table.setField(&field);
    table.reserveRecords(kRecords);
    std::srand(7);
    for (int r = 0; r < kRecords; ++r) {
        TableRecord record;
        record.setIndex(r + 1);
        for (unsigned f = 1; f <= 22; ++f) {
            const QByteArray text = QStringLiteral("Value %1 of record %2 field %3").arg(std::rand() % 100000).arg(r + 1).arg(f).toUtf8();
            record.setCellAtFieldIndex(text.constData(), f);
        }
        table.appendRecord(std::move(record));
    }
    manager->getDatabase()->insertTableAtIndex(std::move(table), 0);
}

// Held here, made on first use and destroyed by main while the application object still exists: a widget
// left to the static destructors would outlive it.
std::unique_ptr<BenchPane>& paneHolder()
{
    static std::unique_ptr<BenchPane> p;
    return p;
}

BenchPane& pane()
{
    std::unique_ptr<BenchPane>& p = paneHolder();
    if (p == nullptr) {
        fillDatabase();
        p = std::make_unique<BenchPane>();
        p->resize(1000, 300);
        p->show();
        p->initControls();
    }
    return *p;
}

void BM_LoadIntoPane(benchmark::State& state)
{
    BenchPane& p = pane();
    for (auto _ : state) {
        p.makeDatabaseList();
        benchmark::DoNotOptimize(p.rows().size());
    }
}
BENCHMARK(BM_LoadIntoPane)->Unit(benchmark::kMillisecond);

void BM_SortByColumn(benchmark::State& state)
{
    BenchPane& p = pane();
    bool ascending = true;
    for (auto _ : state) {
        p.sortByColumn(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    }
}
BENCHMARK(BM_SortByColumn)->Unit(benchmark::kMillisecond);

void BM_ScrollAndDrawPage(benchmark::State& state)
{
    BenchPane& p = pane();
    QScrollBar* bar = p.databaseList2()->verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue((step++ * 7919) % (bar->maximum() + 1));
        const QPixmap page = p.databaseList2()->viewport()->grab();
        benchmark::DoNotOptimize(page.cacheKey());
    }
}
BENCHMARK(BM_ScrollAndDrawPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    paneHolder().reset();
    return 0;
}
