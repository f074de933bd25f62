// varnetta_resgen: writes the installed resources from the readable sources in resources/.
// Usage: varnetta_resgen <resources source folder> <share folder (…/share/varnetta)>
#include "Clipart.h"
#include "DatabaseTemplates.h"
#include "FactoryPreferences.h"
#include "FieldFont.h"
#include "Frames.h"
#include "LabelTypeCatalogue.h"
#include "Output.h"
#include "SampleLabels.h"
#include "TemplateIcons.h"

#include "core/files/FileManager.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <resources folder> <share folder>\n", argv[0]);
        return 2;
    }
    std::string const source = argv[1];
    std::string const settings = std::string(argv[2]) + "/.Varnetta";
    std::string const documents = std::string(argv[2]) + "/.Documents/Varnetta";

    // The tree the first launch copies from; later resources only add files to it.
    for (char const* folder : {"Clipart", "Database", "Decoration", "Default", "PaperType", "Recent", "Template"}) {
        std::string const path = settings + "/" + folder;
        if (const FileStatus made = FileManager::makeFolder(path.c_str(), true); !made) {
            std::fprintf(stderr, "varnetta_resgen: cannot make %s: %s\n", path.c_str(),
                resgen::failureOf(made).c_str());
            return 1;
        }
    }
    std::string const icons = std::string(argv[2]) + "/icons/templates";
    for (std::string const& path : {documents, icons})
        if (const FileStatus made = FileManager::makeFolder(path.c_str(), true); !made) {
            std::fprintf(stderr, "varnetta_resgen: cannot make %s: %s\n", path.c_str(),
                resgen::failureOf(made).c_str());
            return 1;
        }

    // "Recent" stays empty and "Database" holds no return addresses: the user's own lists are never shipped.
    std::string error;
    if (!resgen::writeLabelTypes(source, settings + "/PaperType", error)
        || !resgen::writeDatabaseTemplates(source, settings + "/Database", error)
        || !resgen::writeFactoryPreferences(source, settings + "/Default", error)
        || !resgen::writeFrames(source, settings + "/Decoration", error)
        || !resgen::writeClipart(source, settings + "/Clipart", error)
        || !resgen::writeSampleLabels(source, argv[2], error)
        || !resgen::writeFieldFont(source, std::string(argv[2]) + "/fonts", error)
        || !resgen::writeTemplateIcons(source, icons, error)) {
        std::fprintf(stderr, "varnetta_resgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
