// The generated merge-field font read by fontTools, a strict reader that is not ours: every table length and
// checksum, the whole-font checksum, and a glyph for every field character. FreeType is lenient enough to
// draw a font with a table of the wrong length, so our own drawing proves nothing here.
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace {

struct ShellRun {
    int status = -1;
    std::string output;
};

ShellRun runShell(const std::string& command)
{
    ShellRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        run.output += buffer.data();
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

TEST(FieldFont, AStrictReaderOfAnotherImplementationTakesEveryTable)
{
    const std::string font = std::string(testpaths::buildShareDir()) + "/fonts/ZEDudu.ttf";
    ASSERT_TRUE(std::filesystem::is_regular_file(font)) << "the resources are generated before the tests";
    const std::string script = std::string(testpaths::dataDir()) + "/fonts/check_font.py";
    // Debian's fontTools lives with the system's Python, which a user's own Python may not see.
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        const ShellRun run = runShell(std::string(python) + " " + quoted(script) + " " + quoted(font) + " F0A0 F0B6 ZEDudu");
        if (run.status == 77 || run.status == 127)
            continue;
        EXPECT_EQ(run.status, 0) << run.output;
        return;
    }
    GTEST_SKIP() << "fontTools is not installed (Debian package python3-fonttools): the font is not checked";
}

} // namespace
