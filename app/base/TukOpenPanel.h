// The open-panel filter: shows folders, and files only when their extension is one of the accepted ones.
#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;

// What the filter asks of the panel.
struct TukPanelTraits {
    bool canChooseFiles = true;
    bool treatsFilePackagesAsDirectories = true; // Linux has no file packages: folders are always folders
};

class TukOpenPanel {
public:
    // Makes a filter for the extensions and installs it in the panel; it lives as long as the panel.
    static void fileTypeAccessory(QFileDialog* panel, const QStringList& fileTypes);

    // An empty list accepts every extension.
    explicit TukOpenPanel(const QStringList& fileTypes);

    // Whether the panel lists path; a path that does not exist is shown.
    bool panel(const TukPanelTraits& panel, const QString& shouldShowFilename) const;
    // Whether an item with the extension is shown; isDir in: the item is a folder, out: it counts as one.
    bool shouldShowExtension(const QString& ext, const TukPanelTraits& panel, bool* isDir) const;

private:
    QStringList mfileTypes;
};
