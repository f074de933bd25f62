// The database search dialog driven offscreen: the worker's results reach the lists, Cancel closes the searching
// panel at once and keeps what was found, and OK loads the chosen database and names the chosen record.
#include "app/base/AppTestSupport.h"
#include "app/base/DialogDriver.h"
#include "app/base/FakeAppServices.h"

#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/controls/charTextField.h"
#include "app/dialogs/DBSearchDLG.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseSearch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <future>

namespace {

using dialogtest::runDialog;

// The dialog over stand-in services and the core's own database manager, which OK loads the chosen database into.
class DatabaseSearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        services.databases = DatabaseManager::GetInstance();
        ASSERT_NE(services.databases, nullptr);
        folder = apptest::freshFolder("search");
    }

    void TearDown() override { DatabaseSearch::setFileHook({}); }

    void save(const QString& relative, const char* name, const QList<QStringList>& records)
    {
        const QString path = QDir(folder).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        Database database(name);
        DatabaseTable table;
        TableField field;
        field.setFieldNameAtFieldIndex("Town", 2);
        table.setField(&field);
        for (const QStringList& cells : records) {
            TableRecord record;
            for (int f = 0; f < cells.size(); ++f)
                record.setCellAtFieldIndex(cells[f].toUtf8().constData(), static_cast<unsigned>(f + 1));
            table.appendRecord(std::move(record));
        }
        database.insertTableAtIndex(std::move(table), 0);
        ASSERT_EQ(DatabaseManager::GetInstance()->save(path.toUtf8().constData(), "1.0.0", DATABASEEXTTYPE_COMMA,
                      database),
            0u);
    }

    static QStringList rows(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    FakeAppServices services;
    QString folder;
};

TEST_F(DatabaseSearchDialogTest, FindsTheDatabasesAndOpensTheChosenRecord)
{
    QList<QStringList> records;
    for (int r = 1; r <= 12; ++r)
        records << QStringList{QStringLiteral("n%1").arg(r), r == 12 ? "Yorkton" : "Leeds"};
    save("a.vqdb", "Alpha", records);
    save(".h.vqdb", "Hidden", records);
    save("B.VQDB", "Upper", records);
    save("sub/c.vqdb", "Gamma", {{"York", "x"}});

    QVariantMap posted;
    int posts = 0;
    QObject listener;
    TukNotificationCenter::defaultCenter().addObserver(&listener, QString::fromLatin1(kHuxUpdateDatabaseNotification),
        [&](const TukNotification& n) {
            ++posts;
            posted = n.userInfo;
        });
    DBSearchDLG dialog;
    EXPECT_TRUE(runDialog(dialog, [&] {
        EXPECT_FALSE(dialog.searchButton()->isEnabled()) << "an empty text cannot be searched";
        dialog.searchFolder()->setText(folder);
        dialog.searchText()->setText("York");
        ASSERT_TRUE(dialog.searchButton()->isEnabled());
        dialog.searchButton()->click();
        EXPECT_FALSE(dialog.searchWindow()->isVisible()) << "the panel closes when the walk ends";
        QStringList found = rows(dialog.dbList());
        found.sort();
        EXPECT_EQ(found, (QStringList{"Alpha", "Gamma"}));
        EXPECT_FALSE(dialog.ok_()->isEnabled());
        dialog.dbList()->setCurrentRow(static_cast<int>(rows(dialog.dbList()).indexOf("Alpha")));
        EXPECT_TRUE(dialog.ok_()->isEnabled());
        EXPECT_EQ(rows(dialog.recodeList()), QStringList{"12 : FLD02 : Town : Yorkton"});
        dialog.recodeList()->setCurrentRow(0);
        // The folder field changing after the search does not move the results.
        dialog.searchFolder()->setText(QDir::homePath());
        dialog.ok_()->click();
    }));
    TukNotificationCenter::defaultCenter().removeObserver(&listener);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(posted.value(QString::fromLatin1(TukNoteKey::SelectRecode)).toInt(), 11);
    EXPECT_STREQ(DatabaseManager::GetInstance()->getDatabase()->getDbName(), "Alpha");
}

TEST_F(DatabaseSearchDialogTest, CancelClosesThePanelAtOnceAndKeepsWhatWasFound)
{
    save("0.vqdb", "Db", {{"hit"}});
    QFile first(QDir(folder).filePath("0.vqdb"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray bytes = first.readAll();
    for (int n = 1; n < 2000; ++n) {
        QFile copy(QDir(folder).filePath(QStringLiteral("%1.vqdb").arg(n)));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(bytes);
    }

    DBSearchDLG dialog;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool closedAtOnce = false;
    // At the 101st file the worker waits; the main thread sees it there, cancels, then lets it go on. The worker
    // only sets a flag: a call it queued to the main thread would be ordered by Qt's own locks, which
    // ThreadSanitizer cannot see.
    std::atomic<bool> waiting{false};
    DatabaseSearch::setFileHook([&waiting, released](std::size_t number) {
        if (number != 100)
            return;
        waiting = true;
        released.wait();
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!waiting.exchange(false))
            return;
        watch.stop();
        dialog.searchCancelButton()->click();
        closedAtOnce = !dialog.searchWindow()->isVisible();
        release.set_value();
    });
    watch.start(5);
    runDialog(dialog, [&] {
        dialog.searchFolder()->setText(folder);
        dialog.searchText()->setText("hit");
        dialog.searchButton()->click();
        EXPECT_TRUE(closedAtOnce);
        EXPECT_EQ(dialog.dbList()->count(), 100) << "the databases found before the cancel";
        dialog.cancel_()->click();
    });
}

} // namespace
