// Writing label-type packages (".vqd"): "LabelData.bin" in the layout TUKLabelType.h states, the name file
// and the pictures, packed under "VQD_Contents". Used by the resource generator.
#pragma once

#include "core/base/TukStatus.h"
#include "core/labeltype/LabelTypeData.h"

#include <string>
#include <vector>

class LabelTypeWriter {
public:
    struct Package {
        _LABEL label;
        std::vector<std::string> nameLines; // one per interface language, in language-code order
        std::string image;                  // PNG bytes of "LabelImage.png"; left out when empty
        std::string thumbnail;              // PNG bytes of "LabelThumbnail.png"; left out when empty
    };

    // Replaces the file at path. TUK_ERR_BADARG when the record or entry counts differ from the lists or a
    // name is not UTF-8 or longer than its field (32 UTF-16 units for records, 4 for entries).
    static TUKSTATUS writeLabelData(char const* path, _LABEL const& label);
    // Builds the package in a private work folder and packs it to zipPath (an old file survives a failure).
    static TUKSTATUS writePackage(char const* zipPath, Package const& package);
};
