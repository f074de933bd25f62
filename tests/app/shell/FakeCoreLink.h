// A stand-in core for the shell tests: answers as configured and records the calls it receives.
#pragma once

#include "app/shell/CoreLink.h"

#include <QHash>
#include <QStringList>

// Plays the core for the shell: a test sets the public fields, the overrides answer from them, and
// calls that make, change, save or delete something add a line to calls in the order they arrive.
// Setters such as setZoom also write their field, so a later getter returns the new value. Plain
// getters leave no trace in calls, so a test can compare the whole list with the commands it gave.
class FakeCoreLink : public CoreLink {
public:
    bool databaseOK = true, labelOK = true, settingOK = true, labelTypes = true, saveCheckAnswer = true;
    int unit = 1, lang = 1, region = 0;
    TUKSTATUS generalDB = TUK_OK;
    std::optional<QString> labelName;
    QStringList calls;
    int zoom = 0;             // as the settings keep it
    unsigned tableCount = 0;  // tables of the current database
    QHash<QByteArray, ObjectInfo> objects;
    QList<QByteArray> order; // top-level objects, back to front

    bool createDatabaseManager() override { return log("db", databaseOK); }
    bool createLabelManager() override { return log("label", labelOK); }
    bool createSettingManager() override { return log("setting", settingOK); }
    int unitOnDisplay() const override { return unit; }
    int langID() const override { return lang; }
    int labelMade() const override { return region; }
    void setLabelMade(int r) override
    {
        calls << QStringLiteral("setLabelMade %1").arg(r);
        region = r;
    }
    TUKSTATUS loadGeneralDatabase(const QByteArray& path, int& openError) override
    {
        openError = 0;
        // Keeps the last two parts of the path, so the line does not depend on where the folder
        // lies: "/x/y/z.db" is recorded as "y/z.db".
        calls << "loadGeneral " + QString::fromUtf8(path).section('/', -2);
        return generalDB;
    }
    bool hasLabelTypes() const override { return labelTypes; }
    void makeUntitledLabel(const QString& name) override
    {
        calls << "untitled " + name;
        labelName = name;
    }
    void initBarcodeLibrary() override { calls << "initBarcode"; }
    std::optional<QString> currentLabelName() const override { return labelName; }
    bool checkAndSaveLabelAndDB() override { return log("saveCheck", saveCheckAnswer); }
    int getZoom() const override { return zoom; }
    void setZoom(int z) override
    {
        calls << QStringLiteral("setZoom %1").arg(z);
        zoom = z;
    }
    void setUnitOnDisplay(int u) override
    {
        calls << QStringLiteral("setUnit %1").arg(u);
        unit = u;
    }
    unsigned databaseTableCount() const override { return tableCount; }
    std::optional<ObjectInfo> objectFromUUID(const QByteArray& id) const override
    {
        // An unknown id must give nullopt; QHash::value alone would return a default ObjectInfo
        // that looks like a real object.
        if (!objects.contains(id))
            return std::nullopt;
        return objects.value(id);
    }
    QList<QByteArray> labelObjectIDs() const override { return order; }
    void deleteSettingManager() override { calls << "deleteSetting"; }
    void deleteDatabaseManager() override { calls << "deleteDatabase"; }
    void deleteLabelManager() override { calls << "deleteLabel"; }
    void deInitBarcodeLibrary() override { calls << "deInitBarcode"; }
    void terminateUILabelManager() override { calls << "terminateUILabel"; }

private:
    // The call is recorded before the answer is given, so a step configured to fail appears in the
    // list too.
    bool log(const char* what, bool answer)
    {
        calls << QString::fromLatin1(what);
        return answer;
    }
};
