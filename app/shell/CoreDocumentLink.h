// The document manager's binding to the program's own core singletons.
#pragma once

#include "app/base/DocumentLink.h"

// Forward declarations are enough here because the header names both types only through pointers
// and references. A source that calls describe() needs the full type from TUKLabelType.h.
class LabelObject;
class TUKLabelType;

// Declares no data members, so an instance holds no label or database of its own. The static
// helpers need no instance: DefaultCoreLink calls describe() without a link.
class CoreDocumentLink : public DocumentLink {
public:
    bool newLabel(unsigned int labelTypeID, int orientation, int folding, int category) override;
    bool openLabel(const QString& path, int* state) override;
    LabelOpenFailure lastOpenFailure() const override;
    FileReason lastOpenReason() const override;
    TUKSTATUS saveLabel(const QString& path) override;
    FileReason lastSaveReason() const override;
    unsigned char isLabelDBConnected(const QString& path) override;
    // An empty optional keeps "no density" apart from a density of 0.
    std::optional<int> labelFileDensity(const QString& path) override;
    // Through `linked` the caller can be handed ownership of a Database. The Label comes back as a
    // raw pointer, so its type does not say who frees it.
    Label* openSeparateLabel(const QString& path, int* state, std::unique_ptr<Database>* linked) override;
    Label* currentLabel() const override;

    bool hasLabel() const override;
    // DefaultCoreLink::currentLabelName() asks hasLabel() first and reads the name only when there
    // is a label.
    QString labelName() const override;
    void setLabelName(const QString& name) override;
    QString labelFilePath() const override;
    void setLabelFilePath(const QString& path) override;
    QString connectDBPath() const override;
    void setConnectDBPath(const QString& path) override;
    void setSelectedRecordIndex(short index) override;
    bool isDBConnected() const override;
    unsigned int labelTypeID() const override;
    int orientation() const override;
    int folding() const override;
    // The getters and setters of size and margin take a scale with the value, so write a value
    // back with the scale it was read at.
    tagTUKSize paperSize(float scale) const override;
    void setPaperSize(const tagTUKSize& size, float scale) override;
    tagTUKMargin margin(float scale) const override;
    void setMargin(const tagTUKMargin& margin, float scale) override;
    int baseResolution() const override;
    void setBaseResolution(int resolution) override;

    int objectCount() const override;
    DocObjectGeometry objectGeometry(int index) const override;
    void setObjectGeometry(int index, const DocObjectGeometry& geometry) override;
    void swapFieldIDCodeAndFontName(int index) override;
    bool addDefaultTextObject(const QRectF& rect) override;

    bool hasDatabase() const override;
    QString databasePath() const override;
    void setDatabasePath(const QString& path) override;
    QString databaseName() const override;
    void setDatabaseName(const QString& name) override;
    unsigned char getSaved() const override;
    void setSaved(unsigned char unsaved) override;
    TUKSTATUS saveDatabase(const QString& path) override;
    FileReason lastDatabaseSaveReason() const override;

    std::optional<DocLabelType> labelType(unsigned int id) const override;
    // The raw pointer lets a caller change the list in place, and it can be null by its type.
    std::vector<RecentLabel>* recentLabels() override;
    std::vector<RecentType>* recentTypes() override;
    DocPrintSettings printSettings() const override;

    // An object's kind, position at scale 1.0 and size; and storing them (the kind stays).
    static DocObjectGeometry geometryOf(LabelObject* object);
    static void setGeometry(LabelObject* object, const DocObjectGeometry& geometry);

    // An installed label type as the document roads use it.
    static DocLabelType describe(const TUKLabelType& type);
};
