// What the shell asks of the core and of the document manager at start-up, for the window title and at quit.
// One place to bind them, so start-up and quit can run against a stand-in core in tests.
#pragma once

#include "core/base/TukStatus.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AppSettingManager;
class DatabaseManager;
class LabelManager;
class UILabelManager;

class CoreLink {
public:
    virtual ~CoreLink() = default;

    // A per-user folder the program must write but cannot (created or written), the existing folder that refused it
    // (itself, or the one it would be made in; empty when it would be made outside the user's folders) and the
    // system's reason; an empty folder when all can be used.
    struct UnusableFolder {
        QString folder;
        QString refusing;
        int error = 0;
    };
    virtual UnusableFolder unusableUserFolder() const { return {}; }

    // The singletons in creation order; each answers false when it cannot be created.
    virtual bool createDatabaseManager() = 0;
    virtual bool createLabelManager() = 0;
    virtual bool createSettingManager() = 0;
    virtual DatabaseManager* databaseManager() const { return nullptr; }
    virtual LabelManager* labelManager() const { return nullptr; }
    virtual AppSettingManager* settingManager() const { return nullptr; }
    virtual UILabelManager* uiLabelManager() const { return nullptr; }

    // Settings read at start: display unit (1 mm, 2 inch), interface language (1 English), label-made region.
    virtual int unitOnDisplay() const = 0;
    virtual int langID() const = 0;
    virtual int labelMade() const = 0;
    virtual void setLabelMade(int region) = 0;

    // openError: why the file did not open (an errno value, or an empty file's reason), 0 when it opened.
    virtual TUKSTATUS loadGeneralDatabase(const QByteArray& path, int& openError) = 0;

    // Whether at least one label type is installed.
    virtual bool hasLabelTypes() const = 0;
    // A file the start could not read, and why: an errno value, one of FileReason's reasons (an empty or damaged
    // package, no regular file), 0 when none is known.
    struct UnreadFile {
        QString path;
        int error = 0;
    };
    // The user's label-type files that did not read.
    virtual QList<UnreadFile> unreadLabelTypeFiles() const { return {}; }
    // The settings files the start found damaged: their defaults stand. keptAt is where the damaged file was moved;
    // empty when it could not be moved (error the reason), and then it stays and is not written over.
    struct DamagedFile {
        QString path;
        QString keptAt;
        int error = 0;
    };
    virtual QList<DamagedFile> damagedSettingFiles() const { return {}; }
    // The first file or folder the start-up could not copy or make in the user's folders, and the system's reason
    // (errno, 0 unknown); an empty path when nothing is missing.
    struct CopyFailure {
        QString path;
        int error = 0;
    };
    virtual CopyFailure startupCopyFailure() const { return {}; }
    // The untitled label of the user's default label type (or the first installed one), named `name`.
    virtual void makeUntitledLabel(const QString& name) = 0;
    virtual void initBarcodeLibrary() = 0;

    // The current label's name; nothing when there is no label.
    virtual std::optional<QString> currentLabelName() const = 0;
    // The save check of the current label and database; true to go on.
    virtual bool checkAndSaveLabelAndDB() = 0;

    // The zoom the settings keep: 0 for "Auto", otherwise the percentage.
    virtual int getZoom() const { return 0; }
    virtual void setZoom(int /*zoom*/) {}
    // The display unit the settings keep: 1 millimetres, 2 inches.
    virtual void setUnitOnDisplay(int /*unit*/) {}
    // Number of tables of the current database; 0 without one.
    virtual unsigned databaseTableCount() const { return 0; }

    // What the menu rules need of an object of the current label, found by its 16-byte identifier.
    struct ObjectInfo {
        int kind = 0;     // OBJECTTYPE
        int rotation = 0; // degrees
    };
    virtual std::optional<ObjectInfo> objectFromUUID(const QByteArray& /*id*/) const { return std::nullopt; }
    // Identifiers of the label's top-level objects, back to front.
    virtual QList<QByteArray> labelObjectIDs() const { return {}; }

    // A settings file that could not be written at quit: its path and the system's reason (errno, 0 unknown), and
    // the folder that refused it when that is not the settings folder.
    struct SettingsSaveFailure {
        QString path;
        int error = 0;
        // The folder that refused where a link led out of the settings folder, or another user's link on the
        // way; empty when it is the file's own.
        QString refusingFolder;
    };
    struct SettingsSaveResult {
        QList<SettingsSaveFailure> failures;
        int saved = 0; // how many settings files were written
    };
    // Writes the settings of this run before the quit steps.
    virtual SettingsSaveResult saveSettings() { return {}; }

    // Quit steps, called in this order.
    virtual void deleteSettingManager() = 0;
    virtual void deleteDatabaseManager() = 0;
    virtual void deleteLabelManager() = 0;
    virtual void deInitBarcodeLibrary() = 0;
    virtual void terminateUILabelManager() = 0;
};
