// The interface's document manager: new, open, save and save as of the current label through the core, the save
// prompts for the label and the current database, the conversion of labels stored at base resolution 96, the
// recent-label list with thumbnails; the label's geometry for the canvas comes with its base. One instance, main
// thread only; it is the current document (TukLabelDocument::current()) from its creation to its end.
#pragma once

#include "app/base/DocumentLink.h"
#include "app/base/TukLabelDocument.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Label;
class LabelObject;
class PictureLabelObject;

class UILabelManager : public TukLabelDocument {
public:
    // Created on first use under a lock on the class; bound to the program's core.
    static UILabelManager* sharedManager();
    // Ends the instance; called last at quit.
    static void terminate();

    UILabelManager(const UILabelManager&) = delete;
    UILabelManager& operator=(const UILabelManager&) = delete;

    // The core the manager works on (not owned); null restores the program's own core.
    void setDocumentLink(DocumentLink* link);
    // The whole core, for the shell; the rooms below take a part.
    DocumentLink& link() const { return *mLink; }
    DocLabelLink& labelLink() const override { return *mLink; }
    DocDatabaseLink& databaseLink() const override { return *mLink; }
    DocSettingsLink& settingsLink() const override { return *mLink; }
    // The canvas's thumbnail of the current label (48 x 24 pixels); empty while there is no canvas.
    void setThumbnailSource(std::function<QImage()> source) override;

    // Document commands.
    void makeNewLabel(int category, unsigned int labelID, const QString& name,
        const std::optional<DocLabelType>& labelType, int rotate, int fold) override;
    // Opens a label file as the current label; false (after the alert) leaves the current label as it was.
    bool openLabelWithPath(const QString& path, bool isTemplate);
    // With isUnderManager the opened label is the current one; otherwise a separate label that the caller
    // closes with LabelManager::closeLabel. Null after the alert.
    // linked, when given for a separate label, receives the file's own linked database (none when it has none).
    Label* openLabelWithPath(const QString& path, bool isUnderManager, bool isTemplate,
        std::unique_ptr<Database>* linked = nullptr) override;
    // 1 saved, 0 not.
    int saveLabel();
    // The panel's answer: 1 saved; 0 cancelled or failed.
    int saveAsLabel();
    // The label prompt; true when the caller may go on.
    bool checkAndSaveLabel() override;
    // The database prompt: 0 saved or nothing to save, 1 cancelled, 2 declined, 3 saving failed or refused.
    int checkAndSaveDB(bool linked);
    bool checkAndSaveLabelAndDB();
    // Before opening a linked label file: 0 go on, 1 cancelled, 3 saving failed.
    int checkAndSaveDBForLabelOpen(const QString& path) override;
    int saveDatabaseProcess();
    int saveAsDatabaseProcess();
    // After a label linked to a database opened: the record it was saved with becomes the selected record, so
    // its fields show values; the first record when that one is not in the table (the label's own copy of the
    // database holds that record alone). The database pane selects it.
    void selectStoredRecord() override;

    // Puts the current label at the head of the recent-label list with an RGB thumbnail.
    void setRecentLabel(const QString& name, const QString& path, const unsigned char* image, unsigned int imageSize,
        unsigned int imageWidth, unsigned int imageHeight, unsigned char bookMark);
    // Puts the label type at the head of the recent label-type list with its thumbnail picture; nothing when the
    // type has no thumbnail or the picture is 8-bit.
    void setRecentType(const DocLabelType& type) override;
    // The canvas thumbnail into the recent-label list; false when there is no thumbnail.
    bool recordRecentLabel(const QString& name, const QString& path);
    // Red, green, blue bytes of an image, row after row, read with the image's own row stride.
    static QByteArray thumbnailRGB(const QImage& image);

private:
    UILabelManager();
    ~UILabelManager() override;
    void initManager();
    void convertFrom96();
    static void convertFrom96(Label* label);
    short selectedRecordIndex() const;

    std::unique_ptr<DocumentLink> mOwnLink;
    DocumentLink* mLink = nullptr;
    std::function<QImage()> mThumbnailSource;
};
