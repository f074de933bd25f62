// Frames: each source built into a work folder and copied into place only when its bytes changed.
#include "Frames.h"

#include "FrameSource.h"
#include "Output.h"

#include "core/files/WorkFolder.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace resgen {

// Handles the sources one by one and stops at the first failure; packages placed before it stay.
// Packages in the target folder that have no source are not touched, and a folder without sources
// counts as success.
bool writeFrames(std::string const& sourceDir, std::string const& decorationDir, std::string& error)
{
    std::vector<std::filesystem::path> sources;
    std::error_code ec;
    for (auto const& entry : std::filesystem::directory_iterator(sourceDir + "/frames", ec))
        if (entry.path().extension() == ".frame")
            sources.push_back(entry.path());
    // With an error code the iterator does not throw: an unreadable folder merely skips the loop,
    // so the error has to be checked here.
    if (ec) {
        error = sourceDir + "/frames: " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting makes the order of work, and so the first error
    // reported, repeatable.
    std::sort(sources.begin(), sources.end());
    WorkFolder work;
    if (!work.ok()) {
        error = "no private work folder";
        return false;
    }
    for (std::filesystem::path const& source : sources) {
        if (buildFramePackage(source.c_str(), work.path().c_str(), error) != TUK_OK)
            return false;
        std::string const name = source.stem().string() + ".vqdc";
        if (!writeIfChanged(decorationDir + "/" + name, readWhole(work.path() + "/" + name), error))
            return false;
    }
    return true;
}

} // namespace resgen
