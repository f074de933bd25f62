// The document the canvas and editor tests install: the core's current label read straight from its managers,
// as the shell's document does, without the shell. The document commands (new, open, save questions) belong to
// the window: a test that reaches one here fails and belongs with the window tests.
#pragma once

#include "app/base/DocumentLink.h"
#include "app/base/TukLabelDocument.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/RootLabelObject.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/AppSettingManager.h"

#include <gtest/gtest.h>

namespace canvastest {

// Gives the app code under test a document whose label, database and settings come from the core's
// singleton managers. CoreLabelLink has no fields and looks the label and database up again on
// each call, so a label swapped in the core is seen at once. Without a label or database the
// queries return a fallback, such as an empty text or a zero count, and the forwarding setters do
// nothing. Calls reserved for the window go through windowOnly, which records a test failure and
// lets the test run on. CoreLabelDocument owns one link and hands it out in all three link roles.
class CoreLabelLink : public DocumentLink {
public:
    // Null both when there is no manager and when the manager has no label, so callers need just
    // one check. The pointer is borrowed from the manager: use it at once rather than keeping it.
    static Label* coreLabel()
    {
        LabelManager* manager = LabelManager::GetInstance();
        return manager != nullptr ? manager->getLabelRef() : nullptr;
    }

    bool newLabel(unsigned int, int, int, int) override { return windowOnly("newLabel"); }
    bool openLabel(const QString&, int*) override { return windowOnly("openLabel"); }
    // The result of windowOnly is dropped because the caller expects a status; the error code
    // keeps it from taking the refused save for a success.
    TUKSTATUS saveLabel(const QString&) override
    {
        windowOnly("saveLabel");
        return TUK_ERR_GENERAL;
    }
    // The false from windowOnly converts to 0 here.
    unsigned char isLabelDBConnected(const QString&) override { return windowOnly("isLabelDBConnected"); }
    std::optional<int> labelFileDensity(const QString&) override
    {
        windowOnly("labelFileDensity");
        return std::nullopt;
    }
    Label* currentLabel() const override { return coreLabel(); }
    bool hasLabel() const override { return coreLabel() != nullptr; }
    // Passing nullptr through text() lets a missing label and a label with a null name both come
    // out as a null QString.
    QString labelName() const override { return text(coreLabel() ? coreLabel()->getLabelName() : nullptr); }
    void setLabelName(const QString&) override { windowOnly("setLabelName"); }
    QString labelFilePath() const override { return text(coreLabel() ? coreLabel()->getLabelFilePath() : nullptr); }
    void setLabelFilePath(const QString&) override { windowOnly("setLabelFilePath"); }
    QString connectDBPath() const override { return text(coreLabel() ? coreLabel()->getConnectDBPath() : nullptr); }
    void setConnectDBPath(const QString&) override { windowOnly("setConnectDBPath"); }
    void setSelectedRecordIndex(short index) override
    {
        if (Label* label = coreLabel())
            label->setSelectedRecordIndex(index);
    }
    // The null check must come first: && then skips the second lookup's dereference when no label
    // is there.
    bool isDBConnected() const override { return coreLabel() != nullptr && coreLabel()->isDBConnected(); }
    unsigned int labelTypeID() const override { return coreLabel() != nullptr ? coreLabel()->getLabelTypeID() : 0; }
    // Without a label the answer is vertical, so layout code still gets a valid enum value. With a
    // label, its property object must exist, since it is dereferenced unchecked; folding() relies
    // on the same.
    int orientation() const override
    {
        return coreLabel() != nullptr ? static_cast<int>(coreLabel()->getLabelPropertyRef()->getOrientation())
                                      : static_cast<int>(LABELORIWNTATION_VERTICAL);
    }
    int folding() const override
    {
        return coreLabel() != nullptr ? static_cast<int>(coreLabel()->getLabelPropertyRef()->getFolding())
                                      : static_cast<int>(LABELFOLD_NORMAL);
    }
    tagTUKSize paperSize(float scale) const override
    {
        return coreLabel() != nullptr ? coreLabel()->getSize(scale) : tagTUKSize{};
    }
    void setPaperSize(const tagTUKSize& size, float scale) override
    {
        if (Label* label = coreLabel())
            label->setSize(size, scale);
    }
    tagTUKMargin margin(float scale) const override
    {
        return coreLabel() != nullptr ? coreLabel()->getMargin(scale) : tagTUKMargin{};
    }
    void setMargin(const tagTUKMargin& margin, float scale) override
    {
        if (Label* label = coreLabel())
            label->setMargin(margin, scale);
    }
    int baseResolution() const override
    {
        return coreLabel() != nullptr ? static_cast<int>(coreLabel()->getBaseResolution())
                                      : static_cast<int>(BASERESOLUTION_72);
    }
    void setBaseResolution(int) override { windowOnly("setBaseResolution"); }
    // Takes the size of the root object's own list without descending into the entries. The number
    // comes from the core, not from the canvas views, so the two can be compared.
    int objectCount() const override
    {
        return coreLabel() != nullptr ? static_cast<int>(coreLabel()->getRootLabelObjectRef()->getObjectsRef()->size())
                                      : 0;
    }
    DocObjectGeometry objectGeometry(int) const override
    {
        windowOnly("objectGeometry");
        return {};
    }
    void setObjectGeometry(int, const DocObjectGeometry&) override { windowOnly("setObjectGeometry"); }
    void swapFieldIDCodeAndFontName(int) override { windowOnly("swapFieldIDCodeAndFontName"); }
    bool addDefaultTextObject(const QRectF&) override { return windowOnly("addDefaultTextObject"); }

    bool hasDatabase() const override { return currentDatabase() != nullptr; }
    QString databasePath() const override
    {
        return text(currentDatabase() != nullptr ? currentDatabase()->getDatabasePath() : nullptr);
    }
    void setDatabasePath(const QString&) override { windowOnly("setDatabasePath"); }
    QString databaseName() const override
    {
        return text(currentDatabase() != nullptr ? currentDatabase()->getDbName() : nullptr);
    }
    void setDatabaseName(const QString&) override { windowOnly("setDatabaseName"); }
    unsigned char getSaved() const override
    {
        const DatabaseManager* manager = DatabaseManager::GetInstance();
        return manager != nullptr ? manager->getSaved() : 0;
    }
    // The value goes to the manager as it is, without inversion, whatever the parameter's name
    // suggests.
    void setSaved(unsigned char unsaved) override
    {
        if (DatabaseManager* manager = DatabaseManager::GetInstance())
            manager->setSaved(unsaved);
    }
    TUKSTATUS saveDatabase(const QString&) override
    {
        windowOnly("saveDatabase");
        return TUK_ERR_GENERAL;
    }

    // An unknown id gives nullopt, which callers must tell apart from a type with empty texts.
    std::optional<DocLabelType> labelType(unsigned int id) const override
    {
        // The shared pointer keeps the type alive while its fields are read; text() copies the
        // strings, so the texts in the result do not depend on it afterwards.
        const std::shared_ptr<TUKLabelType> type = TUKLabelType::getLabelTypeAtLabelTypeID(id);
        if (type == nullptr)
            return std::nullopt;
        DocLabelType d;
        d.id = type->getLabelTypeID();
        d.name = text(type->getTypeName());
        d.sizeMM = text(type->getSizeName());
        d.sizeInch = text(type->getSizeNameInch());
        d.paperSize = type->getPaperSize();
        d.margin = type->getPaperMargin();
        d.thumbnailPath = text(type->getLabelThumbnailPath());
        d.rotation = type->getLabelRotation();
        return d;
    }
    // Hands on the manager's own pointer, not a copy: changes made through it reach the settings
    // list, and it is null when there is no settings manager.
    std::vector<RecentLabel>* recentLabels() override
    {
        AppSettingManager* settings = AppSettingManager::GetInstance();
        return settings != nullptr ? settings->getRecentLabelRef() : nullptr;
    }
    std::vector<RecentType>* recentTypes() override
    {
        AppSettingManager* settings = AppSettingManager::GetInstance();
        return settings != nullptr ? settings->getRecentTypeRef() : nullptr;
    }
    DocPrintSettings printSettings() const override
    {
        windowOnly("printSettings");
        return {};
    }

private:
    // fromUtf8 copies the bytes, so the QString stays valid after the core changes or frees its
    // buffer. Null becomes a null QString, which also counts as empty.
    static QString text(const char* value) { return value == nullptr ? QString() : QString::fromUtf8(value); }
    static Database* currentDatabase()
    {
        DatabaseManager* manager = DatabaseManager::GetInstance();
        return manager != nullptr ? manager->getDatabase() : nullptr;
    }
    // ADD_FAILURE is not fatal and does not return from the test, so each caller still has to
    // supply a harmless result. The constant false lets the bool commands return this call
    // directly.
    static bool windowOnly(const char* call)
    {
        ADD_FAILURE() << call << " is the window's: test it with the window";
        return false;
    }
};

class CoreLabelDocument : public TukLabelDocument {
public:
    // One object serves as label, database and settings link, so all three views of the document
    // agree.
    DocLabelLink& labelLink() const override { return link; }
    DocDatabaseLink& databaseLink() const override { return link; }
    DocSettingsLink& settingsLink() const override { return link; }
    // The source is only stored; nothing in this class calls it. A test can read or call it
    // through the public field.
    void setThumbnailSource(std::function<QImage()> source) override { thumbnailSource = std::move(source); }

    void makeNewLabel(int, unsigned int, const QString&, const std::optional<DocLabelType>&, int, int) override
    {
        ADD_FAILURE() << "makeNewLabel is the window's";
    }
    Label* openLabelWithPath(const QString&, bool, bool, std::unique_ptr<Database>*) override
    {
        ADD_FAILURE() << "openLabelWithPath is the window's";
        return nullptr;
    }
    // Answers true without asking or saving, so code that checks first can carry on without a
    // dialog. No failure is recorded, unlike in makeNewLabel.
    bool checkAndSaveLabel() override { return true; }
    int checkAndSaveDBForLabelOpen(const QString&) override { return 0; }
    void selectStoredRecord() override {}
    void setRecentType(const DocLabelType&) override {}

    // Mutable because the const accessors above return non-const references to it. The references
    // live as long as this document.
    mutable CoreLabelLink link;
    std::function<QImage()> thumbnailSource;
};

} // namespace canvastest
