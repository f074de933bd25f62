// A stand-in core for the document manager: one label in memory, label files as small real files
// ("FAKEVQ", base resolution, linked flag, content lines), a database with its flag, and the recent list.
#pragma once

#include "app/base/DocumentLink.h"
#include "core/settings/TukRecentInfo.h"

#include <QFile>
#include <QHash>
#include <QStringList>

// Keeps a label and its database state in memory, while saving and opening go through small text
// files on disk. FakeLabel is the current label's state; only its resolution, linked flag and
// content reach a file, and the geometry of an opened label comes from a list the test fills
// beforehand. FakeDocumentLink serves the label, database and settings calls from its public
// fields. Several commands also log themselves in one shared list, so a test can check both the
// result and the order of steps.
struct FakeLabel {
    QString name;
    QString filePath;
    QString connectDBPath;
    QString content = QStringLiteral("objects");
    int baseResolution = 72;
    bool linked = false;
    std::vector<DocObjectGeometry> objects;
};

class FakeDocumentLink : public DocumentLink {
public:
    // Independent of the label member: newLabel and openLabel replace the label but leave this
    // flag as the test set it.
    bool labelExists = true;
    FakeLabel label;
    // Makes saveLabel return TUK_ERR_GENERAL before it touches the file, so what was on disk stays
    // as it was. The attempt is still logged.
    bool failSave = false;
    TUKSTATUS dbSaveStatus = TUK_OK;
    QString dbPath, dbName;
    unsigned char unsaved = 0;
    // Returned for whatever id is asked; reset it to play a label type that is not found.
    std::optional<DocLabelType> type = DocLabelType{7, "Address 62 x 29", "62 x 29 mm", "2.44 x 1.14 in", {}, {}, {}};
    std::vector<RecentLabel> recent;
    DocPrintSettings print{"usb://printer", 1, 2, 3, 40};
    QStringList calls;

    static bool writeFile(const QString& path, const FakeLabel& l)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        // A default label gives the four lines "FAKEVQ", "72", "0", "objects". The content must
        // hold no line break, since openLabel refuses a file that does not split into exactly four
        // lines.
        f.write(QStringLiteral("FAKEVQ\n%1\n%2\n%3").arg(l.baseResolution).arg(l.linked ? 1 : 0).arg(l.content).toUtf8());
        return true;
    }

    bool newLabel(unsigned int id, int o, int f, int c) override
    {
        calls << QStringLiteral("new %1 %2 %3 %4").arg(id).arg(o).arg(f).arg(c);
        // Drops the name, both paths and the objects of the previous label as well, and returns
        // the resolution to 72.
        label = FakeLabel();
        return true;
    }
    bool openLabel(const QString& path, int* state) override
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        // Checked before anything is assigned, so a refused file leaves both the current label and
        // the caller's state unchanged.
        if (lines.size() != 4 || lines[0] != "FAKEVQ")
            return false;
        // Read into a fresh label, so the name and paths are empty after opening; the caller has
        // to set them again.
        FakeLabel read;
        read.baseResolution = lines[1].toInt();
        read.linked = lines[2] == "1";
        read.content = lines[3];
        read.objects = openObjects;
        label = read;
        *state = openState;
        return true;
    }
    TUKSTATUS saveLabel(const QString& path) override
    {
        calls << "save " + path;
        // The flag comes first, so the short circuit keeps writeFile from running when a failure
        // is wanted.
        if (failSave || !writeFile(path, label))
            return TUK_ERR_GENERAL;
        return TUK_OK;
    }
    unsigned char isLabelDBConnected(const QString& path) override
    {
        QFile f(path);
        // Reads just the third line, without the header check. A file that cannot be opened gives
        // 0, and so does one with fewer lines, because value(2) then yields an empty string.
        return f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).split('\n').value(2) == "1" ? 1 : 0;
    }
    std::optional<int> labelFileDensity(const QString& path) override
    {
        calls << "density " + path;
        // QHash::value would return 0 for an unknown path, which the caller could not tell from a
        // stored density of 0.
        if (!densities.contains(path))
            return std::nullopt;
        return densities.value(path);
    }

    bool hasLabel() const override { return labelExists; }
    QString labelName() const override { return label.name; }
    void setLabelName(const QString& n) override { label.name = n; }
    QString labelFilePath() const override { return label.filePath; }
    void setLabelFilePath(const QString& p) override { label.filePath = p; }
    QString connectDBPath() const override { return label.connectDBPath; }
    void setConnectDBPath(const QString& p) override { label.connectDBPath = p; }
    void setSelectedRecordIndex(short) override {}
    bool isDBConnected() const override { return label.linked; }
    unsigned int labelTypeID() const override { return 7; }
    int orientation() const override { return 1102; }
    int folding() const override { return 1201; }
    // Fixed size times the scale: 1 gives 300 by 900, 2 gives 600 by 1800. Because setPaperSize
    // ignores its input, a size set earlier is not read back.
    tagTUKSize paperSize(float s) const override { return {300 * s, 900 * s}; }
    void setPaperSize(const tagTUKSize&, float) override {}
    tagTUKMargin margin(float) const override { return {}; }
    void setMargin(const tagTUKMargin&, float) override {}
    int baseResolution() const override { return label.baseResolution; }
    void setBaseResolution(int r) override { label.baseResolution = r; }
    int objectCount() const override { return static_cast<int>(label.objects.size()); }
    // The index must lie between 0 and objectCount() - 1. The vector access is unchecked, and the
    // cast turns a negative index into a huge one.
    DocObjectGeometry objectGeometry(int i) const override { return label.objects[static_cast<std::size_t>(i)]; }
    void setObjectGeometry(int i, const DocObjectGeometry& g) override { label.objects[static_cast<std::size_t>(i)] = g; }
    void swapFieldIDCodeAndFontName(int i) override { calls << QStringLiteral("swap %1").arg(i); }
    bool addDefaultTextObject(const QRectF&) override { return true; }

    bool hasDatabase() const override { return true; }
    QString databasePath() const override { return dbPath; }
    void setDatabasePath(const QString& p) override { dbPath = p; }
    QString databaseName() const override { return dbName; }
    void setDatabaseName(const QString& n) override { dbName = n; }
    unsigned char getSaved() const override { return unsaved; }
    void setSaved(unsigned char u) override { unsaved = u; }
    TUKSTATUS saveDatabase(const QString& p) override
    {
        calls << "saveDB " + p;
        // Writes no file and leaves the unsaved flag and the path alone; the test picks the
        // outcome through dbSaveStatus.
        return dbSaveStatus;
    }
    std::optional<DocLabelType> labelType(unsigned int) const override { return type; }
    // Hands out the member itself, so edits made by the caller show up in recent, where the test
    // can read them.
    std::vector<RecentLabel>* recentLabels() override { return &recent; }
    DocPrintSettings printSettings() const override { return print; }

    // Must be filled before openLabel, which copies it into the label; later changes do not reach
    // a label already open.
    std::vector<DocObjectGeometry> openObjects;
    int openState = 0;
    QHash<QString, int> densities;
};
