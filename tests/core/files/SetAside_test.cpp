// One rule for every file put aside: "<name><suffix>", numbered from -2 when taken, never over a kept copy, the file a
// user's own link leads to moved and the link kept.
#include "core/files/SetAside.h"

#include "core/files/FilesTestSupport.h"

#include <cerrno>
#include <filesystem>

#include <unistd.h>

namespace {

class SetAsideTest : public filestest::TempDirTest {};

TEST_F(SetAsideTest, TheFileMovesBesideUnderItsSuffixAndNeverOverAnother)
{
    const struct {
        const char* suffix;
        std::vector<std::string> taken; // names already beside it
        bool throughLink;              // the path names a link of the user's own to the file
        const char* keptAs;            // relative to the file's folder
        const char* why;
    } cases[] = {
        {".too-large", {}, false, "f.ini.too-large", "the window settings: the suffix alone"},
        {".damaged-2026-12-18", {}, false, "f.ini.damaged-2026-12-18", "damaged settings: the date is part of it"},
        {".too-large", {"f.ini.too-large"}, false, "f.ini.too-large-2", "an earlier kept copy stays"},
        {".too-large", {"f.ini.too-large", "f.ini.too-large-2"}, false, "f.ini.too-large-3", "and the next one"},
        {".damaged-2026-12-18", {}, true, "f.ini.damaged-2026-12-18", "the file the user's link leads to"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string folder = dir_ + "/case" + std::to_string(++n);
        std::filesystem::create_directories(folder + "/real");
        const std::string file = folder + "/real/f.ini";
        filestest::writeText(file, "the user's bytes");
        for (const std::string& name : c.taken)
            filestest::writeText(folder + "/real/" + name, "kept before: " + name);
        std::string named = file;
        if (c.throughLink) {
            named = folder + "/link.ini";
            ASSERT_EQ(::symlink(file.c_str(), named.c_str()), 0);
        }
        const FileResult<std::string> kept = SetAside::file(named, c.suffix);
        ASSERT_TRUE(kept) << kept.error().error;
        EXPECT_EQ(kept.value(), folder + "/real/" + c.keptAs);
        EXPECT_EQ(filestest::readText(kept.value()), "the user's bytes");
        EXPECT_FALSE(std::filesystem::exists(file)) << "the place is free for a new file";
        for (const std::string& name : c.taken)
            EXPECT_EQ(filestest::readText(folder + "/real/" + name), "kept before: " + name);
        if (c.throughLink) {
            EXPECT_TRUE(std::filesystem::is_symlink(named)) << "the link stays";
        }
    }
    const FileResult<std::string> missing = SetAside::file(dir_ + "/none.ini", ".too-large");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().error, ENOENT);
}

} // namespace
