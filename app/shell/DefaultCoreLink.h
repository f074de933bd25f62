// The shell's binding to the program's own core singletons and document manager.
#pragma once

#include "app/shell/CoreLink.h"

// Gives the shell one object through which the database, label and setting managers are created,
// fetched and deleted. Each of the three has its own create call answering a bool, an accessor
// returning a raw pointer, and its own delete call, so the caller decides the order of setup and
// teardown. Copying is deleted, which keeps the flag below tied to a single object.
class DefaultCoreLink : public CoreLink {
public:
    DefaultCoreLink() = default;
    DefaultCoreLink(const DefaultCoreLink&) = delete;
    DefaultCoreLink& operator=(const DefaultCoreLink&) = delete;
    ~DefaultCoreLink() override;

    UnusableFolder unusableUserFolder() const override;
    bool createDatabaseManager() override;
    bool createLabelManager() override;
    bool createSettingManager() override;
    DatabaseManager* databaseManager() const override;
    LabelManager* labelManager() const override;
    AppSettingManager* settingManager() const override;

    int unitOnDisplay() const override;
    int langID() const override;
    int labelMade() const override;
    void setLabelMade(int region) override;

    // Reports in two ways: the status is the return value, while openError is written through the
    // reference.
    TUKSTATUS loadGeneralDatabase(const QByteArray& path, int& openError) override;
    bool hasLabelTypes() const override;
    QList<UnreadFile> unreadLabelTypeFiles() const override;
    QList<DamagedFile> damagedSettingFiles() const override;
    CopyFailure startupCopyFailure() const override;
    SettingsSaveResult saveSettings() override;
    void makeUntitledLabel(const QString& name) override;
    void initBarcodeLibrary() override;

    UILabelManager* uiLabelManager() const override;
    // An empty optional differs from an empty name, so test it before reading.
    std::optional<QString> currentLabelName() const override;
    bool checkAndSaveLabelAndDB() override;

    int getZoom() const override;
    void setZoom(int zoom) override;
    void setUnitOnDisplay(int unit) override;
    unsigned databaseTableCount() const override;
    std::optional<ObjectInfo> objectFromUUID(const QByteArray& id) const override;
    QList<QByteArray> labelObjectIDs() const override;

    void deleteSettingManager() override;
    void deleteDatabaseManager() override;
    void deleteLabelManager() override;
    void deInitBarcodeLibrary() override;
    void terminateUILabelManager() override;

private:
    // Kept per object: a newly made link starts again at false.
    bool mResolutionSourceSet = false;
};
