// The document over the stand-in core (FakeDocumentLink): what a room below the shell reads of the current label and
// database, without the shell's document manager. The document commands belong to the window: a test that reaches
// one here fails and belongs with the window tests.
#pragma once

#include "app/base/FakeDocumentLink.h"
#include "app/base/TukLabelDocument.h"

#include <gtest/gtest.h>

class FakeLabelDocument : public TukLabelDocument {
public:
    explicit FakeLabelDocument(FakeDocumentLink& link) : mLink(link) {}

    DocLabelLink& labelLink() const override { return mLink; }
    DocDatabaseLink& databaseLink() const override { return mLink; }
    DocSettingsLink& settingsLink() const override { return mLink; }
    void setThumbnailSource(std::function<QImage()>) override {}

    void makeNewLabel(int, unsigned int, const QString&, const std::optional<DocLabelType>&, int, int) override
    {
        ADD_FAILURE() << "makeNewLabel is the window's";
    }
    Label* openLabelWithPath(const QString&, bool, bool, std::unique_ptr<Database>*) override
    {
        ADD_FAILURE() << "openLabelWithPath is the window's";
        return nullptr;
    }
    bool checkAndSaveLabel() override { return true; }
    int checkAndSaveDBForLabelOpen(const QString&) override { return 0; }
    void selectStoredRecord() override { ADD_FAILURE() << "selectStoredRecord is the window's"; }
    void setRecentType(const DocLabelType&) override { ADD_FAILURE() << "setRecentType is the window's"; }

private:
    FakeDocumentLink& mLink;
};
