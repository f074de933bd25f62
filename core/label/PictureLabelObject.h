// PictureLabelObject: a picture (kind 2), held either as a path (sources 1 file reference and 4 clip art)
// or as embedded 8-bit grey pixels, rows back to back.
//
// Record: kind code 2, the PictureProperty record, the base fields, image path string, width u32,
// height u32, image bytes as a blob (length 0 when there are none). A blob with bytes must hold exactly
// width x height bytes.
#pragma once

#include "core/label/LabelObject.h"
#include "core/label/PictureProperty.h"

class PictureLabelObject : public LabelObject {
public:
    PictureLabelObject();
    explicit PictureLabelObject(void* data);

    ~PictureLabelObject() override;
    void debugMember() override;
    int getType() override;
    int isDBConnected() override;
    unsigned short dbConnectedObjectCount() override;
    TUKSTATUS serialize(void* const& buffer, unsigned long& size) override;
    TUKSTATUS serialize(Serializer& writer) override;
    TUKSTATUS loadSerializeData(Serializer& reader, unsigned char const& increment) override;

    void initialize(void* data);
    PictureProperty* getProperty() const { return static_cast<PictureProperty*>(mProperty); }

    // A null path changes nothing; otherwise the path replaces any embedded bytes.
    void setImagePath(char* const& path);
    // Stores an embedded picture as grey pixels: layout 1 copies length bytes, layouts 2 to 4 (RGBA, RGB,
    // BGR; length must cover width x height pixels) are converted. 0x1000 without a property, for a path
    // source (1 or 4), null bytes or too few bytes; 0x1001 when the buffer cannot be allocated.
    TUKSTATUS setImageData(unsigned char const* bytes, unsigned int const& length, unsigned int const& width,
                           unsigned int const& height, PICTURECOLOR const& layout);
    // Lends the object's own buffer; 0x1000 when there is nothing to hand out.
    TUKSTATUS getImageData(unsigned char** bytes, unsigned int& length, unsigned int& width, unsigned int& height);
    char* getImagePath() const;

    static PictureLabelObject* deserialize(Serializer& reader, unsigned char const& increment);
    static LabelObject* CreateObject(void* data);

private:
    bool isPathSource() const;
    void freeImage();

    char* mImagePath = nullptr;
    unsigned char* mImageData = nullptr;
    unsigned int mImageLength = 0;
    unsigned int mImageWidth = 0;
    unsigned int mImageHeight = 0;
};
