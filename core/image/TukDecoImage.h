// Decorative frame images: eight part pictures (four corners, four edges) loaded from a ".vqdc"
// frame file or cut from a built-in source picture, composed into the four border strips of a
// frame of any size, with the edges tiled ("p" files) or stretched ("i" files).
//
// A ".vqdc" file is a ZIP holding one visible top-level folder with "1.bmp" .. "8.bmp":
// top-left, top, top-right, left, right, bottom-left, bottom, bottom-right. Parts of one row share
// their height and parts of one column their width; they are designed at 300 dots per inch.
#pragma once

#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"
#include "core/image/TukImageTypes.h"

#include <memory>
#include <string>
#include <vector>

class OpenFolder;

class TukDecoImage {
public:
    TukDecoImage();
    virtual ~TukDecoImage();
    TukDecoImage(TukDecoImage const&) = delete;
    TukDecoImage& operator=(TukDecoImage const&) = delete;

    // The path of the frame file called name in folder; 0x1100 unless name is a plain file name
    // (no "/", not "." or "..", not empty).
    static TUKSTATUS getDecoFilePath(char const* folder, char const* name, std::string& path);

    // Loads a frame file; 1 on success, 0 (and no parts) on any failure.
    unsigned char setDecoFile(char const* const& path);
    // Cuts the parts of a built-in type (1 to 3) out of src, a picture of the type's size.
    unsigned char setDecoImage(unsigned char const* src, DECOFRAMETYPE const& type, unsigned char const& tileMode);
    // Stores the size to build for when both sides are at least 10; else 0 and nothing changes.
    unsigned char setOutRect(tagTUKRect const& rect);
    bool isEmpty() const;
    // The border as four images with positions: top strip, left column, right column, bottom strip.
    // fit 1 fills the rectangle exactly; fit 0 keeps the corners' size and, tiling, whole tiles.
    unsigned char getDecoAdjustedImage(std::vector<std::shared_ptr<tagTUKGrayImageData>>& out,
                                       unsigned char const& fit);
    // Rescales every part from 300 dots per inch to dpi (nearest neighbour).
    unsigned char adjustPrintImage(unsigned int dpi);

    std::vector<std::shared_ptr<tagTUKGrayImageData>> const& parts() const { return mParts; }
    unsigned char tileMode() const { return mTileMode; }

private:
    bool loadPartsFolder(OpenFolder const& folder);

    std::vector<std::shared_ptr<tagTUKGrayImageData>> mParts;
    DECOFRAMETYPE mFrameType = DECOFRAMETYPE_NONE;
    tagTUKRect mOutRect{};
    unsigned char mTileMode = 1;
};
