// Shared by the database pane and dialog tests: stand-in services (no delegate), the real database manager with a
// table built in memory, the document over a stand-in core, scripted alerts and the posted notifications.
#pragma once

#include "app/base/FakeAppServices.h"
#include "app/base/FakeDocumentLink.h"
#include "app/base/FakeLabelDocument.h"

#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "core/database/DatabaseManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <functional>
#include <memory>

// Runs every test against the shared database manager, wrapped in a fresh services object. SetUp
// gives the manager an empty database named "test" and installs two callbacks that write into the
// fixture: alerts are logged and answered from alertAnswers, and record-change posts are collected
// in recordPosts. A test then usually fills table 0 with makeTable, drives widgets with key, type
// and mouse, and reads the outcome through table and cell. TearDown unhooks both callbacks, since
// they capture the fixture.
class DatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<FakeAppServices>();
        db = DatabaseManager::GetInstance();
        app->databases = db;
        doc.label.linked = true;
        app->document = &document;
        db->create("test");
        // A known starting value lets a test tell afterwards whether a dialog touched the saved
        // flag.
        db->setSaved(0);
        // Answers are used up in order, and an empty queue answers 1. With {0} queued, the first
        // alert gets 0 and the second gets 1.
        TukUIAlert::setResponder([this](const TukAlertRequest& r) {
            alerts << r.titleKey + "/" + r.textKey;
            return alertAnswers.isEmpty() ? 1 : alertAnswers.takeFirst();
        });
        TukNotificationCenter::defaultCenter().addObserver(&listener,
            QString::fromLatin1(kHuxChangeDBRecodeNotification), [this](const TukNotification& n) {
                recordPosts << n.userInfo.value(QString::fromLatin1(TukNoteKey::DBSelectIndex)).toLongLong();
            });
    }

    void TearDown() override
    {
        TukNotificationCenter::defaultCenter().removeObserver(&listener);
        TukUIAlert::setResponder({});
        db->create("test");
        app.reset();
    }

    // Table 0 with n records; cell(record, field) gives each value (1-based field), null QString for empty.
    DatabaseTable* makeTable(int n, const std::function<QString(int, int)>& cell = {})
    {
        DatabaseTable table;
        TableField field;
        for (unsigned f = 1; f <= 22; ++f)
            field.setFieldNameAtFieldIndex(QStringLiteral("Name %1").arg(f).toUtf8().constData(), f);
        table.setField(&field);
        table.reserveRecords(static_cast<unsigned>(n));
        for (int r = 0; r < n; ++r) {
            TableRecord record;
            record.setIndex(r + 1);
            if (cell)
                for (unsigned f = 1; f <= 22; ++f) {
                    // A null QString skips the setter, while an empty but non-null one still goes
                    // through it.
                    const QString text = cell(r, static_cast<int>(f));
                    if (!text.isNull())
                        record.setCellAtFieldIndex(text.toUtf8().constData(), f);
                }
            table.appendRecord(std::move(record));
        }
        // The local table is moved from here, so the pointer to return is fetched from the
        // database.
        db->getDatabase()->insertTableAtIndex(std::move(table), 0);
        return db->getDatabase()->getDatabaseTableAtIndex(0);
    }

    // Looked up at each call, so after a dialog's OK a test reads the table that is there now.
    DatabaseTable* table() const { return db->getDatabase()->getDatabaseTableAtIndex(0); }
    QString cell(int record, int field) const { return QString::fromUtf8(table()->getCell(record, static_cast<unsigned>(field))); }

    static void key(QWidget* w, int k, const QString& text = QString(), Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, k, m, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, m, text);
        QApplication::sendEvent(w, &release);
    }
    static void type(QWidget* w, const QString& text)
    {
        // The key code is 0 because a line edit inserts the event's text, not its code.
        for (const QChar c : text)
            key(w, 0, QString(c));
    }
    static void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // Must stay declared before document, which is constructed from it.
    FakeDocumentLink doc;
    FakeLabelDocument document{doc};
    std::unique_ptr<FakeAppServices> app;
    DatabaseManager* db = nullptr;
    QObject listener;
    QStringList alerts;
    QList<int> alertAnswers;
    QList<qlonglong> recordPosts;
};
