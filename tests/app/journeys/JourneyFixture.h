// A user's journey through the real program: the real main window with its own canvas controller and in-place
// editor over the real core, in fresh home, config and data folders, with real files on disk. Alerts and file
// panels are answered by script and counted; modal dialogs are answered from inside their own loops.
#pragma once

#include "app/print/DialogAnswerer.h"
#include "app/shell/RealCoreFixture.h"

#include "app/base/TukComFunc.h"
#include "app/base/TukDocumentState.h"
#include "app/base/TukFilePanel.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/TUKLabelMainView.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/TukTextView.h"
#include "app/canvas/TukTextViewController.h"
#include "app/canvas/text/AttributedTukString.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseTable.h"
#include "core/database/TableRecord.h"
#include "core/label/Label.h"
#include "core/label/LabelFile.h"
#include "core/label/LabelManager.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <QWindow>

#include <cmath>
#include <functional>
#include <memory>

namespace journey {

// The texts of every top-level text object of a label, in list order.
// A file's bytes; empty when it cannot be read.
inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QStringList textsOf(Label& label)
{
    QStringList texts;
    for (LabelObject* object : *label.getRootLabelObjectRef()->getObjectsRef())
        if (auto* text = dynamic_cast<TextLabelObject*>(object))
            texts << AttributedTukString::stringWithTukString(*text->getAttributeTextRef())
                         .value_or(TukAttributedString())
                         .string();
    return texts;
}

class JourneyTest : public realcore::RealCoreTest {
protected:
    void SetUp() override
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            savedEnv << qgetenv(name);
        const QString home = apptest::freshFolder("home");
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
        apptest::forgetWindowDefaults();
        RealCoreTest::SetUp();
        TukFilePanel::setResponder([this](const TukPanelRequest& r) {
            panels << r.kind;
            return panelAnswer;
        });
        ui->showMainUI();
        ui->window()->resize(1100, 720);
        // Shortcuts reach the active window only.
        QApplication::setActiveWindow(ui->window());
        QApplication::processEvents();
        controller = app->mLabelViewController();
        ASSERT_NE(controller, nullptr);
        sheet = ui->labelMainView();
        ASSERT_NE(sheet, nullptr);
        answers.on(QStringLiteral("NewLabelDLG"), [](QWidget* w) { okOf(w)->click(); });
    }

    void TearDown() override
    {
        RealCoreTest::TearDown();
        const char* names[] = {"HOME", "XDG_CONFIG_HOME"};
        for (int i = 0; i < savedEnv.size(); ++i) {
            if (savedEnv[i].isEmpty())
                qunsetenv(names[i]);
            else
                qputenv(names[i], savedEnv[i]);
        }
    }

    // The dialogs that come before a command's save panel (a database template, the export's format, the parts
    // of a backup) answered with OK.
    void answerPanelCommandDialogs()
    {
        for (const char* dialog : {"SelDBTemplateDLG", "ExportFormatDLG", "RestoreBackupDLG"})
            answers.on(QString::fromLatin1(dialog), [](QWidget* w) { okOf(w)->click(); });
    }

    static QPushButton* okOf(QWidget* window) { return window->findChild<QPushButton*>(QStringLiteral("okButton")); }
    static QPushButton* cancelOf(QWidget* window)
    {
        return window->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    }

    TUKRootGroupObjectView* root() const { return controller->rootGroupView(); }
    QAction* menu(int tag) const { return ui->menuItemWithTag(tag); }
    Label& current() const { return *LabelManager::GetInstance()->getLabelRef(); }

    // The open in-place editor's text widget, or null.
    TukTextView* editor() const
    {
        auto* text = root() != nullptr ? dynamic_cast<TUKTextObjectView*>(root()->activedTextObject()) : nullptr;
        return text != nullptr ? text->textViewController()->textView() : nullptr;
    }

    // An unchanged new label: its default text is selected with its editor open, where the words are typed.
    void newLabelTyping(const QString& words)
    {
        controller->deActivateTextObject();
        TukDocumentState::clearUndo();
        alertAnswers.clear();
        ui->requestNewLabel();
        ASSERT_TRUE(controller->isEditTextActived()) << "a new label opens its text's editor";
        ASSERT_NE(editor(), nullptr);
        editor()->setFocus();
        QTest::keyClicks(editor(), words);
        alerts.clear();
        panels.clear();
    }

    // Database > New: a database with one checked record, so Export has something to write.
    void databaseWithARecord()
    {
        menu(251)->trigger();
        ASSERT_EQ(answers.shown(QStringLiteral("SelDBTemplateDLG")), 1);
        Database* database = DatabaseManager::GetInstance()->getDatabase();
        DatabaseTable* table = database != nullptr ? database->getDatabaseTableAtIndex(0) : nullptr;
        ASSERT_NE(table, nullptr);
        TableRecord record;
        record.setCellAtFieldIndex("Ann", 1);
        record.setChecked(1);
        table->setRecords({record});
        table->renumberRecords();
    }

    // Ctrl+Z as the window receives it from the keyboard, where the Edit menu's shortcut takes it.
    void pressUndoKey()
    {
        QApplication::setActiveWindow(ui->window());
        QTest::keyClick(ui->window()->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
    }

    // A create-mode drag on the canvas, from and to points relative to the page area's corner at 100 %. A create
    // dialog opens from inside the release.
    void dragOut(int kind, int item, QPoint from, QPoint to)
    {
        TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectCreateNotification), {},
            {{TukNoteKey::objectType, kind}, {TukNoteKey::illustType, item}});
        const QRectF area = root()->pageAreaBounds();
        const QPoint corner(static_cast<int>(std::ceil(area.x())), static_cast<int>(std::ceil(area.y())));
        const double z = controller->zoomScale();
        from = corner + (QPointF(from) * z).toPoint();
        to = corner + (QPointF(to) * z).toPoint();
        QTest::mousePress(sheet, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), sheet->mapToGlobal(QPointF(to)), Qt::NoButton,
            Qt::LeftButton, {});
        QApplication::sendEvent(sheet, &move);
        QTest::mouseRelease(sheet, Qt::LeftButton, {}, to);
    }

    // The centre of the i-th object on the canvas, where a click selects it.
    QPoint centreOf(qsizetype i) const { return root()->objectViews().at(i)->frame().center().toPoint(); }

    void answerSave(const QString& path)
    {
        panelAnswer.result = 1;
        panelAnswer.paths = {path};
    }
    void cancelPanels() { panelAnswer = TukPanelAnswer(); }

    // How many times the alert of that text key was shown.
    int asked(const char* textKey) const
    {
        int n = 0;
        for (const QString& a : alerts)
            n += a.endsWith(QLatin1Char('/') + QLatin1String(textKey)) ? 1 : 0;
        return n;
    }

    // The label file at path, read back through the core's own readers; null when it cannot be read.
    static std::unique_ptr<Label> savedLabel(const QString& path)
    {
        const QString out = apptest::freshFolder("readback");
        std::string labelPath;
        std::string databasePath;
        if (LabelFile::read(QFile::encodeName(path).constData(), QFile::encodeName(out).toStdString(), labelPath,
                databasePath)
            != TUK_OK)
            return nullptr;
        QFile file(QString::fromStdString(labelPath));
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        QByteArray bytes = file.readAll().mid(16); // the file header
        void* data = bytes.data();
        const unsigned long size = static_cast<unsigned long>(bytes.size());
        return std::unique_ptr<Label>(Label::deserialize(data, size, nullptr));
    }

    // The texts of the label file at path.
    static QStringList savedTexts(const QString& path)
    {
        const std::unique_ptr<Label> label = savedLabel(path);
        if (label == nullptr)
            return {QStringLiteral("<unreadable label file>")};
        return textsOf(*label);
    }

    TUKLabelViewController* controller = nullptr;
    TUKLabelMainView* sheet = nullptr;
    printtest::DialogAnswerer answers;
    QList<TukPanelRequest::Kind> panels;
    QList<QByteArray> savedEnv;
};

} // namespace journey
