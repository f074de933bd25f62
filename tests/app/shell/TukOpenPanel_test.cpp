// The open-panel filter: accepted extensions compared exactly, folders always, vanished paths shown.
#include "AppTestSupport.h"

#include "app/dialogs/TukOpenPanel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

TEST(TukOpenPanel, ShowsOnlyAcceptedExtensions)
{
    const QString dir = apptest::freshFolder("panel");
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    for (const char* name : {"a.vq", "b.VQ", "c.Vq", "d.txt", "noext"})
        QFile(dir + "/" + name).open(QIODevice::WriteOnly);
    // The folder carries an extension that is not accepted, so it can only be shown for being a
    // folder.
    QDir().mkpath(dir + "/folder.txt");
    // Both spellings must be listed because the comparison is exact: the pair covers a.vq and b.VQ
    // but not c.Vq.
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
    // The same accepted file is now refused, so the kind of panel outweighs the extension list.
    folderOnly.canChooseFiles = false;
    EXPECT_FALSE(filter.panel(folderOnly, dir + "/a.vq")) << "a panel that chooses folders lists no files";
    EXPECT_TRUE(TukOpenPanel({}).panel(panel, dir + "/d.txt")) << "no list accepts every file";
}

} // namespace
