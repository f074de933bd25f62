// The open-panel filter: accepted extensions compared exactly, folders always, vanished paths shown; the type
// filter the real panel shows names what it lists.
#include "app/base/AppTestSupport.h"

#include "app/base/TukFilePanel.h"
#include "app/base/TukOpenPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

namespace {

// Asks the extension filter about real files in a fresh folder, one path at a time, then runs the
// real panel and reads the type filter it displays. The first test needs its files on disk,
// because a path that does not exist is shown whatever its extension. The second needs a running
// QApplication, since it opens a modal dialog.
TEST(TukOpenPanel, ShowsOnlyAcceptedExtensions)
{
    const QString dir = apptest::freshFolder("panel");
    for (const char* name : {"a.vq", "b.VQ", "c.Vq", "d.txt", "noext"})
        QFile(dir + "/" + name).open(QIODevice::WriteOnly);
    // The folder has an extension that is not accepted, so only its being a folder can get it
    // shown.
    QDir().mkpath(dir + "/folder.txt");
    const TukOpenPanel filter({"vq", "VQ"});
    const TukPanelTraits panel;
    struct Case {
        const char* name;
        bool shown;
        const char* why;
    } const cases[] = {
        {"a.vq", true, "accepted extension"},
        {"b.VQ", true, "accepted in upper case too"},
        {"c.Vq", false, "comparison is exact"},
        {"d.txt", false, "other extension"},
        {"noext", false, "no extension"},
        {"folder.txt", true, "folders are always shown"},
        {"gone.txt", true, "a path that no longer exists is shown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter.panel(panel, dir + "/" + c.name), c.shown) << c.name << ": " << c.why;

    TukPanelTraits folderOnly;
    folderOnly.canChooseFiles = false;
    EXPECT_FALSE(filter.panel(folderOnly, dir + "/a.vq")) << "a panel that chooses folders lists no files";
    EXPECT_TRUE(TukOpenPanel({}).panel(panel, dir + "/d.txt")) << "no list accepts every file";
}

TEST(TukFilePanel, OpenPanelFilterNamesTheFilesItLists)
{
    TukPanelRequest request;
    request.kind = TukPanelRequest::Open;
    request.directory = apptest::freshFolder("panelfilter");
    QDir().mkpath(request.directory);
    request.fileTypes = {"vq", "VQ"};
    request.fileTypeName = "Varnetta labels";
    QStringList shownFilters;
    // The real panel, read and cancelled once it is up.
    QTimer::singleShot(0, [&] {
        // The timer is queued before run() because run() returns only after the panel closes. It
        // fires in the panel's own event loop, when the panel is the active modal widget, and
        // reject() ends that loop with result 0.
        if (auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shownFilters = panel->nameFilters();
            panel->reject();
        }
    });
    EXPECT_EQ(TukFilePanel::run(request).result, 0);
    EXPECT_EQ(shownFilters, QStringList{"Varnetta labels (*.vq *.VQ)"}) << "not \"All Files (*)\"";

    request.fileTypeName.clear();
    EXPECT_EQ(TukFilePanel::openFilter(request), "*.vq *.VQ") << "without a name, the patterns alone";
}

} // namespace
