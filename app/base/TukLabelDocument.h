// The current label document as the rooms below the shell see it: its geometry and top-level objects, read
// through the document link, and the document commands they start. The shell's document manager is the one in
// use (installed while it exists); the static helpers work on any label.
#pragma once

#include "app/base/DocDatabaseLink.h"
#include "app/base/DocLabelLink.h"
#include "app/base/DocSettingsLink.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Database;
class Label;
class LabelObject;
class PictureLabelObject;

class TukLabelDocument {
public:
    // The document in use; null when there is none.
    static TukLabelDocument* current();
    // Null removes it.
    static void install(TukLabelDocument* document);
    // The current label, read through the document's link; null without a document or label, so a label
    // means current() is not null.
    static Label* currentLabel();

    virtual ~TukLabelDocument();

    // The core the document works on, by part: a room takes the part it needs.
    virtual DocLabelLink& labelLink() const = 0;
    virtual DocDatabaseLink& databaseLink() const = 0;
    virtual DocSettingsLink& settingsLink() const = 0;
    // The canvas's thumbnail of the current label (48 x 24 pixels); empty while there is no canvas.
    virtual void setThumbnailSource(std::function<QImage()> source) = 0;

    // Document commands.
    virtual void makeNewLabel(int category, unsigned int labelID, const QString& name,
        const std::optional<DocLabelType>& labelType, int rotate, int fold) = 0;
    // With isUnderManager the opened label is the current one; otherwise a separate label that the caller
    // closes with LabelManager::closeLabel. Null after the alert.
    // linked, when given for a separate label, receives the file's own linked database (none when it has none).
    virtual Label* openLabelWithPath(const QString& path, bool isUnderManager, bool isTemplate,
        std::unique_ptr<Database>* linked = nullptr) = 0;
    // The label prompt; true when the caller may go on.
    virtual bool checkAndSaveLabel() = 0;
    // Before opening a linked label file: 0 go on, 1 cancelled, 3 saving failed.
    virtual int checkAndSaveDBForLabelOpen(const QString& path) = 0;
    // After a label linked to a database opened: the record it was saved with becomes the selected record, so
    // its fields show values; the first record when that one is not in the table (the label's own copy of the
    // database holds that record alone). The database pane selects it.
    virtual void selectStoredRecord() = 0;
    // Puts the label type at the head of the recent label-type list with its thumbnail picture; nothing when the
    // type has no thumbnail or the picture is 8-bit.
    virtual void setRecentType(const DocLabelType& type) = 0;

    bool checkDatabaseConnect() const;

    // Geometry of the current label (stored dots to points: zoom x 72 / 300).
    tagTUKSize getLabelSizeDidOrient(float zoom) const;
    tagTUKMargin getLabelMarginSizeDidOrient(float scale) const;
    QRectF getLabelAreaSizeDidOrient(float zoom, int fold) const;
    // The same for a given label (its own orientation and folding).
    static tagTUKSize getLabelSizeDidOrient(float zoom, Label* label);
    static tagTUKMargin getLabelMarginSizeDidOrient(float scale, Label* label);
    static QRectF getLabelAreaSizeDidOrient(float zoom, int fold, Label* label);
    // Folding (1201, 1202), orientation (1101, 1102) and the label type's rotation flag (0 when the type is not
    // installed), of the current label and of a given one.
    int getLabelFold() const;
    static int getLabelFold(Label* label);
    int getLabelRotate() const;
    static int getLabelRotate(Label* label);
    unsigned char getLabelRotation() const;
    static unsigned char getLabelRotation(Label* label);

    // Top-level objects of the current label's root (owned by the root), and of a given label.
    std::vector<LabelObject*>* getLabelObjects() const;
    static std::vector<LabelObject*>* getLabelObjects(Label* label);
    std::size_t getLabelObjectCount() const;
    static std::size_t getLabelObjectCount(Label* label);
    // The first top-level object with those 16 identifier bytes; members of groups are not searched.
    LabelObject* getObjectFromUUID(const tagTUKObjectID& id) const;
    LabelObject* getObjectFromUUID(const QByteArray& id) const;
    // Moves the top-level object at index from to index to; false when from names none.
    bool changeLabelObjectOrderSingle(short from, short to);
    tagTUKObjectID getDefaultTextID() const;
    void setDefaultTextID(const tagTUKObjectID& id);

    // Stores a picture in a picture object as 8-bit grey, with its source (SOURCETYPE).
    static void setImage(PictureLabelObject* object, const QImage& image, int sourceType);
    // A grey copy on white: transparent parts become white.
    static QImage alphaRemoveGrayImage(const QImage& image);
    // The grey copy upside down; null for no image.
    static QImage getFlipImage(const QImage& image);

    // The printable area of a label of that size and margins (both already scaled).
    static QRectF labelArea(const tagTUKSize& paper, const tagTUKMargin& margin, int orientation, int fold);
};
