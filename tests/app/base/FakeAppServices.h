// A stand-in for the running program's services: plain fields the test sets, installed while it lives, so a
// view or dialog is built and driven without the delegate.
#pragma once

#include "app/base/TukAppServices.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// Answers the program-wide service calls from public fields and keeps a log of the commands it
// receives. Constructing one makes it the current TukAppServices instance, so it has to exist
// before the code under test asks for services. Getters read the fields at call time, so a test
// may change a field between two steps. Setters write back to the same fields, and commands append
// to one shared list that shows their order.
class FakeAppServices : public TukAppServices {
public:
    FakeAppServices() { TukAppServices::install(this); }
    ~FakeAppServices() override
    {
        // A second fake built later takes over the instance. Without this test, destroying the
        // older one would uninstall the newer one while it is still in use.
        if (TukAppServices::instance() == this)
            TukAppServices::install(nullptr);
    }
    FakeAppServices(const FakeAppServices&) = delete;
    FakeAppServices& operator=(const FakeAppServices&) = delete;

    DatabaseManager* mDBManage() const override { return databases; }
    LabelManager* mLabelManage() const override { return labels; }
    AppSettingManager* mSettingManage() const override { return settings; }
    TukLabelDocument* mUILabelManage() const override { return document; }
    TUKLabelViewController* mLabelViewController() const override { return canvas; }

    std::int32_t mUnit() const override { return unit; }
    QString mZoom() const override { return zoom; }
    void setMZoom(const QString& value) override { zoom = value; }
    double mDeviceScale() const override { return deviceScale; }
    bool mShowOutline() const override { return showOutline; }
    bool mShowRuler() const override { return showRuler; }
    std::int64_t mSelectRecordIndex() const override { return record; }
    void setMSelectRecordIndex(std::int64_t index) override { record = index; }

    QUndoStack* undoStack() const override { return stack; }
    void setMenubarState() override { calls << "setMenubarState"; }
    bool performMainAction(const char* action, QObject*) override
    {
        // Logs the name and reports success whatever the action is, so a caller's path for a
        // refused action is not reached through this fake.
        calls << QString::fromLatin1(action);
        return true;
    }
    void endEditing() override
    {
        // Logged before the callback runs, so anything the callback logs comes after it. The
        // callback stays set and runs again on the next call; an empty one is skipped because
        // calling an empty std::function throws.
        calls << "endEditing";
        if (endCellEditing)
            endCellEditing();
    }
    void setEndCellEditing(std::function<void()> commit) override { endCellEditing = std::move(commit); }

    // Borrowed pointers: the test owns the objects and must keep them alive while they are used
    // here. Each stays null until set.
    DatabaseManager* databases = nullptr;
    LabelManager* labels = nullptr;
    AppSettingManager* settings = nullptr;
    TukLabelDocument* document = nullptr;
    TUKLabelViewController* canvas = nullptr;
    std::int32_t unit = 1;
    QString zoom = QStringLiteral("Auto");
    double deviceScale = 1.0;
    bool showOutline = true;
    bool showRuler = true;
    std::int64_t record = -1;
    QUndoStack* stack = nullptr;
    std::function<void()> endCellEditing;
    // The main window's parts asked for, in order: slot names, "setMenubarState", "endEditing".
    QStringList calls;
};
