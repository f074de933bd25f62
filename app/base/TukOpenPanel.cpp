// The filter sits in the non-native file dialog as a proxy over its file-system model.
#include "app/base/TukOpenPanel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace {

// Hides files without an accepted extension in a Qt file dialog. fileTypeAccessory puts this proxy
// between the dialog and its model; for a row, the proxy takes traits from the dialog's mode and
// asks TukOpenPanel::panel, which looks the path up on disk and leaves the choice to
// shouldShowExtension.
class OpenPanelProxy : public QSortFilterProxyModel {
public:
    OpenPanelProxy(const QStringList& fileTypes, QFileDialog* panel)
        : QSortFilterProxyModel(panel)
        , mFilter(fileTypes)
        , mPanel(panel)
    {
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* model = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (model == nullptr)
            return true;
        TukPanelTraits traits;
        traits.canChooseFiles = mPanel->fileMode() != QFileDialog::Directory;
        return mFilter.panel(traits, model->filePath(model->index(row, 0, parent)));
    }

private:
    TukOpenPanel mFilter;
    QFileDialog* mPanel;
};

} // namespace

void TukOpenPanel::fileTypeAccessory(QFileDialog* panel, const QStringList& fileTypes)
{
    if (panel == nullptr)
        return;
    // A native dialog does not use a proxy model, so this option is set first.
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setProxyModel(new OpenPanelProxy(fileTypes, panel));
}

TukOpenPanel::TukOpenPanel(const QStringList& fileTypes)
    : mfileTypes(fileTypes)
{
}

bool TukOpenPanel::panel(const TukPanelTraits& traits, const QString& path) const
{
    const QFileInfo info(path);
    // A dangling link does not exist yet is a link, so it goes on to the extension test as a
    // non-folder.
    if (!info.exists() && !info.isSymLink())
        return true;
    bool isDir = info.isDir();
    return shouldShowExtension(info.suffix(), traits, &isDir);
}

bool TukOpenPanel::shouldShowExtension(const QString& ext, const TukPanelTraits& traits, bool* isDir) const
{
    const bool dir = isDir != nullptr && *isDir;
    if (mfileTypes.isEmpty())
        return dir || traits.canChooseFiles;
    // Case counts: a list with png hides photo.PNG.
    if (mfileTypes.contains(ext, Qt::CaseSensitive)) {
        if (!traits.treatsFilePackagesAsDirectories) {
            if (isDir != nullptr)
                *isDir = false;
            return traits.canChooseFiles;
        }
        return dir || traits.canChooseFiles;
    }
    // Folders stay listed, so the user can walk through them.
    return dir;
}
