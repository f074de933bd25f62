// varnetta_resgen: writes the installed resources from the readable sources in resources/.
// Usage: varnetta_resgen <resources source folder> <share folder (…/share/Varnetta)>
#include "DatabaseTemplates.h"
#include "LabelTypeCatalogue.h"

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
        if (!FileManager::createDirectory(path.c_str(), 1)) {
            std::fprintf(stderr, "varnetta_resgen: cannot make %s\n", path.c_str());
            return 1;
        }
    }
    if (!FileManager::createDirectory(documents.c_str(), 1)) {
        std::fprintf(stderr, "varnetta_resgen: cannot make %s\n", documents.c_str());
        return 1;
    }

    std::string error;
    if (!resgen::writeLabelTypes(source, settings + "/PaperType", error)
        || !resgen::writeDatabaseTemplates(source, settings + "/Database", error)) {
        std::fprintf(stderr, "varnetta_resgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
