// The import dialog with a 9999-record, 18 MB CSV: reading the file into the dialog's table, then choosing
// every row, mapping every column and pressing OK, which builds the new current database. Runs offscreen.
#include "app/dialogs/DBConnectDLG.h"
#include "app/dialogs/PopTableHeaderView.h"
#include "core/database/DatabaseManager.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kRecords = 9999;

// The dialog without the program around it: the database manager is handed in directly.
class BenchImport : public DBConnectDLG {
public:
    void initControls() override
    {
        mDBManage = DatabaseManager::GetInstance();
        DBConnectDLG::initControls();
    }
};

struct Files {
    QTemporaryDir dir;
    QString csv;
};

Files& files()
{
    static std::unique_ptr<Files> made = [] {
        auto f = std::make_unique<Files>();
        // The base database of a new import lives in the settings folder below the data home.
        qputenv("XDG_DATA_HOME", f->dir.path().toUtf8());
        const QString base = f->dir.filePath(QStringLiteral("Varnetta/.Varnetta/Database"));
        QDir().mkpath(base);
        DatabaseManager* manager = DatabaseManager::GetInstance();
        manager->create("DefaultGeneral");
        DatabaseTable table;
        TableField field;
        table.setField(&field);
        manager->getDatabase()->insertTableAtIndex(std::move(table), 0);
        manager->save((base + QStringLiteral("/HUXDefaultGeneral.vqdb")).toUtf8().constData(), "1.0.0",
            DATABASEEXTTYPE_COMMA, HUXFILETYPE_DATABASE_TEMPLATE);

        f->csv = f->dir.filePath(QStringLiteral("records.csv"));
        QFile out(f->csv);
        if (!out.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray row;
        for (int r = 0; r < kRecords; ++r) {
            row.clear();
            for (int c = 1; c <= 22; ++c) {
                QByteArray cell = QByteArray::number(r) + '.' + QByteArray::number(c) + ' ';
                cell += QByteArray(80 - cell.size(), 'a' + static_cast<char>(c));
                row += (c > 1 ? "," : "") + cell;
            }
            out.write(row + "\r\n");
        }
        return f;
    }();
    return *made;
}

void BM_ImportThroughDialog(benchmark::State& state)
{
    const QString csv = files().csv;
    for (auto _ : state) {
        BenchImport dialog;
        dialog.setImportDBPath(csv);
        dialog.initControls();
        for (int column = 1; column <= 22; ++column)
            for (QAction* entry : dialog.header()->headerCell(column)->entries())
                if (entry->data().toInt() == column)
                    dialog.menuChoice2(entry);
        dialog.requestAllSelect();
        dialog.ok();
        if (DatabaseManager::GetInstance()->getTableAtIndex(0)->recordCount() != kRecords)
            state.SkipWithError("the records were not imported");
    }
    state.SetBytesProcessed(state.iterations() * QFile(csv).size());
}
BENCHMARK(BM_ImportThroughDialog)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
