// What the interface document manager asks of the core's label manager: label files and the current label with
// its top-level objects.
#pragma once

#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"
#include "core/files/FileReason.h"
#include "core/label/LabelOpenFailure.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class Database;
class Label;

// A top-level object's kind (OBJECTTYPE), position read at scale 1.0 and size.
struct DocObjectGeometry {
    int kind = 0;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// Strings cross as QStrings: a null QString stands for the core's null pointer.
class DocLabelLink {
public:
    virtual ~DocLabelLink() = default;

    // Label files.
    // Replaces the current label by a new one; false when none could be made.
    virtual bool newLabel(unsigned int labelTypeID, int orientation, int folding, int category) = 0;
    // Reads a label file as the current label; false leaves the current label as it was. state: DBOPENSTATE.
    virtual bool openLabel(const QString& path, int* state) = 0;
    // Why the last label file that did not open (openLabel or openSeparateLabel) did not.
    virtual LabelOpenFailure lastOpenFailure() const { return LabelOpenFailure::None; }
    // The system's reason with it: of a file that cannot be read, or of a work folder that took no file.
    virtual FileReason lastOpenReason() const { return FileReason(); }
    // Writes the current label to a label file, over an existing one (kind 1001).
    virtual TUKSTATUS saveLabel(const QString& path) = 0;
    // Why the last saveLabel did not write its file, and the folder that refused; none known after a save that
    // succeeded or failed for no file's reason.
    virtual FileReason lastSaveReason() const { return FileReason(); }
    virtual unsigned char isLabelDBConnected(const QString& path) = 0;
    // The print density a label file asks for: its brightness when its own density has priority. Read as a
    // separate label whose database goes to a private scratch database; nothing when it does not open or ask.
    virtual std::optional<int> labelFileDensity(const QString& path) = 0;

    // Reads a label file as a label of the caller's, closed with LabelManager::closeLabel; its linked database
    // goes to a database of its own, never to the current one. Null when it does not open. state: DBOPENSTATE.
    // linked, when given, receives that database when it holds a table (a print of the file merges from it).
    virtual Label* openSeparateLabel(const QString& /*path*/, int* /*state*/,
        std::unique_ptr<Database>* /*linked*/ = nullptr)
    {
        return nullptr;
    }

    // The current label.
    // The core's current label, for the services on its objects; null without one (and for a stand-in core).
    virtual Label* currentLabel() const { return nullptr; }
    virtual bool hasLabel() const = 0;
    virtual QString labelName() const = 0;
    virtual void setLabelName(const QString& name) = 0;
    virtual QString labelFilePath() const = 0;
    virtual void setLabelFilePath(const QString& path) = 0;
    virtual QString connectDBPath() const = 0;
    virtual void setConnectDBPath(const QString& path) = 0;
    virtual void setSelectedRecordIndex(short index) = 0;
    virtual bool isDBConnected() const = 0;
    virtual unsigned int labelTypeID() const = 0;
    virtual int orientation() const = 0;
    virtual int folding() const = 0;
    virtual tagTUKSize paperSize(float scale) const = 0;
    virtual void setPaperSize(const tagTUKSize& size, float scale) = 0;
    virtual tagTUKMargin margin(float scale) const = 0;
    virtual void setMargin(const tagTUKMargin& margin, float scale) = 0;
    virtual int baseResolution() const = 0;
    virtual void setBaseResolution(int resolution) = 0;

    // Top-level objects of the current label's root (members of groups are not reached).
    virtual int objectCount() const = 0;
    virtual DocObjectGeometry objectGeometry(int index) const = 0;
    // Stores the position at scale 1.0 and the size; the kind is not changed.
    virtual void setObjectGeometry(int index, const DocObjectGeometry& geometry) = 0;
    // Text and barcode objects of an old label: merge-field characters to their current codes, font names
    // missing here replaced.
    virtual void swapFieldIDCodeAndFontName(int index) = 0;
    // Adds the new label's default text object over rect (points) and makes it the default text object.
    virtual bool addDefaultTextObject(const QRectF& rect) = 0;
};
