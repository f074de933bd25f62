// What the rooms below the shell read of the running program: the core's managers, the view state kept between
// runs, the current canvas and the main window's undo history and menus. The shell implements it and installs it
// at start-up; a test installs a fake of its own. None is installed before start-up: every caller copes with null.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class AppSettingManager;
class DatabaseManager;
class LabelManager;
class QObject;
class QUndoStack;
class TUKLabelViewController; // handed through as an opaque pointer; the canvas and the rooms above it use it
class TukLabelDocument;

class TukAppServices {
public:
    // The installed services; null when there are none.
    static TukAppServices* instance();
    // Null removes them.
    static void install(TukAppServices* services);
    // The record the window shows (mSelectRecordIndex); -1 without services.
    static std::int64_t selectedRecord();
    // The core's managers as the installed services hand them out (null before start-up and after quit); the
    // core's own when no services are installed. The one way a room below the shell reaches them.
    static DatabaseManager* databaseManager();
    static LabelManager* labelManager();
    static AppSettingManager* settingManager();

    virtual ~TukAppServices();

    // The core's managers; null before start-up made them and after quit ended them.
    virtual DatabaseManager* mDBManage() const = 0;
    virtual LabelManager* mLabelManage() const = 0;
    virtual AppSettingManager* mSettingManage() const = 0;
    virtual TukLabelDocument* mUILabelManage() const = 0;
    // The canvas of the main window; null while there is none.
    virtual TUKLabelViewController* mLabelViewController() const = 0;

    // Display unit: 1 millimetres, 2 inches.
    virtual std::int32_t mUnit() const = 0;
    // "Auto" or a percentage.
    virtual QString mZoom() const = 0;
    virtual void setMZoom(const QString& zoom) = 0;
    // Screen scale for 100 % zoom.
    virtual double mDeviceScale() const = 0;
    virtual bool mShowOutline() const = 0;
    virtual bool mShowRuler() const = 0;
    // The database record the label shows, from 0; -1 for none.
    virtual std::int64_t mSelectRecordIndex() const = 0;
    virtual void setMSelectRecordIndex(std::int64_t index) = 0;

    // The main window's undo history; null without a main window.
    virtual QUndoStack* undoStack() const = 0;
    // The menu bar's titles, check marks and enabling rules after a change of the view state.
    virtual void setMenubarState() = 0;
    // Runs the main window controller's slot of that name (the end of the responder chain); false when there is
    // no main window or it has no such slot.
    virtual bool performMainAction(const char* action, QObject* sender) = 0;
    // Commits a record cell and the in-place text being edited, as every document command does first.
    virtual void endEditing() = 0;
    // How a record cell being edited is committed; empty for none.
    virtual void setEndCellEditing(std::function<void()> commit) = 0;
};
