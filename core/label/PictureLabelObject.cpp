// PictureLabelObject: path or embedded grey pixels, and the picture record.
#include "core/label/PictureLabelObject.h"

#include "core/base/MemoryManager.h"
#include "core/image/TukImageProcessor.h"
#include "core/label/Label.h"
#include "core/label/RecordIO.h"
#include "core/settings/AppSettingManager.h"

#include <cstring>
#include <new>

// Holds a picture as a file path or as embedded grey pixels, and reads and writes its record. The
// source type in the property record decides which of the two is handed out. Storing pixels drops
// the path, and setting a path drops the pixels. When a record is loaded the property comes first,
// because setImageData checks the source type before it accepts the pixels.
PictureLabelObject::PictureLabelObject() : PictureLabelObject(nullptr) {}

PictureLabelObject::PictureLabelObject(void* data) : LabelObject(data)
{
    initialize(data);
}

void PictureLabelObject::initialize(void*)
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    PictureProperty* user = settings ? settings->getPicturePropertyUserSetting() : nullptr;
    // The object gets its own copy of the user's picture settings. Without them mProperty stays
    // null, and sizing, writing or reading a record for this object returns an error.
    if (user)
        mProperty = new (std::nothrow) PictureProperty(*user);
    // A reader that keeps identifiers replaces this number with the stored one; any other leaves
    // it in place.
    mPerObjectTypeSequence = Label::getPerObjectTypeSequence(OBJECTTYPE_PICTURE);
}

PictureLabelObject::~PictureLabelObject()
{
    MemoryManager::free(mImagePath);
    MemoryManager::free(mImageData);
}

void PictureLabelObject::debugMember() {}

int PictureLabelObject::getType()
{
    return OBJECTTYPE_PICTURE;
}

int PictureLabelObject::isDBConnected()
{
    return 0;
}

unsigned short PictureLabelObject::dbConnectedObjectCount()
{
    return 0;
}

// Uses the property without testing it, so callers check mProperty first.
bool PictureLabelObject::isPathSource() const
{
    SOURCETYPE source = getProperty()->getSourceType();
    return source == SOURCETYPE_FILEREF || source == SOURCETYPE_CLIPART;
}

// Pointer and dimensions are cleared together, so a later write puts out an empty picture and the
// destructor does not free the buffer twice.
void PictureLabelObject::freeImage()
{
    MemoryManager::free(mImageData);
    mImageData = nullptr;
    mImageLength = mImageWidth = mImageHeight = 0;
}

// A null path changes nothing. The source type is not consulted here, but getImagePath returns the
// path only while that type is a file reference or clip art.
void PictureLabelObject::setImagePath(char* const& path)
{
    if (!path)
        return;
    copyLPTSTR(mImagePath, path);
    freeImage();
}

// 0 marks a layout that cannot be converted. Grey needs no conversion and is handled before this
// is called.
static unsigned int bytesPerPixel(PICTURECOLOR layout)
{
    switch (layout) {
    case PICTURECOLOR_RGBA:
        return 4;
    case PICTURECOLOR_RGB:
    case PICTURECOLOR_BGR:
        return 3;
    default:
        return 0;
    }
}

// Stores a copy of the pixels as grey. A 100 x 50 RGB picture needs at least 15000 source bytes
// and is kept as 5000. Grey input is copied at the given length, so the caller must see that width
// times height matches it, as loadSerializeData does.
TUKSTATUS PictureLabelObject::setImageData(unsigned char const* bytes, unsigned int const& length,
                                           unsigned int const& width, unsigned int const& height,
                                           PICTURECOLOR const& layout)
{
    if (!mProperty || isPathSource() || !bytes)
        return TUK_ERR_GENERAL;
    unsigned long long pixels = static_cast<unsigned long long>(width) * height;
    if (layout != PICTURECOLOR_GRAY) {
        // The converter reads width x height pixels: the source must hold them, and the grey result must
        // fit the 32-bit length.
        unsigned int step = bytesPerPixel(layout);
        // The pixel limit is tested before the multiplication, so the product cannot overflow 64
        // bits. It also leaves room for the extra byte allocated below.
        if (step == 0 || pixels > 0xFFFFFFFEull || pixels * step > length)
            return TUK_ERR_GENERAL;
    }
    // The old content goes before the new is copied, so bytes must not be the pointer that
    // getImageData handed out. A failure from here on leaves the object with neither path nor
    // pixels.
    MemoryManager::free(mImagePath);
    mImagePath = nullptr;
    freeImage();
    unsigned long size = layout == PICTURECOLOR_GRAY ? length : static_cast<unsigned long>(pixels);
    // The extra byte keeps the request above zero for a picture without pixels.
    auto* buffer = static_cast<unsigned char*>(MemoryManager::calloc(static_cast<unsigned long>(size) + 1, 1));
    if (!buffer)
        return TUK_ERR_MEMORY;
    if (layout == PICTURECOLOR_GRAY) {
        std::memcpy(buffer, bytes, length);
    } else if (TukImageProcessor::convertTo8BitGray(buffer, bytes, width, height, layout) != TUK_OK) {
        MemoryManager::free(buffer);
        return TUK_ERR_GENERAL;
    }
    mImageData = buffer;
    mImageLength = static_cast<unsigned int>(size);
    mImageWidth = width;
    mImageHeight = height;
    return TUK_OK;
}

// Hands out the object's own buffer, not a copy: the caller must not free it, and it is valid
// until the next path or pixels are set or the object is destroyed. On an error the outputs are
// untouched.
TUKSTATUS PictureLabelObject::getImageData(unsigned char** bytes, unsigned int& length, unsigned int& width,
                                           unsigned int& height)
{
    if (!mProperty || !mImageData || !bytes || isPathSource())
        return TUK_ERR_GENERAL;
    *bytes = mImageData;
    length = mImageLength;
    width = mImageWidth;
    height = mImageHeight;
    return TUK_OK;
}

char* PictureLabelObject::getImagePath() const
{
    if (!mProperty || !mImagePath || !isPathSource())
        return nullptr;
    return mImagePath;
}

TUKSTATUS PictureLabelObject::serialize(void* const& buffer, unsigned long& size)
{
    if (buffer)
        return writeBuffer(buffer, size);
    unsigned long total = 0;
    TUK_TRY(sizeHead<PictureProperty>(total));
    // The 12 is width, height and pixel length, 4 bytes each; the sum must match what the writer
    // below puts out.
    size = total + RecordIO::stringSize(mImagePath) + 12 + (mImageData ? mImageLength : 0);
    return TUK_OK;
}

TUKSTATUS PictureLabelObject::serialize(Serializer& w)
{
    TUK_TRY(writeHead<PictureProperty>(w));
    TUK_TRY(w.write(mImagePath));
    TUK_TRY(w.write(mImageWidth));
    TUK_TRY(w.write(mImageHeight));
    void* data = mImageData;
    unsigned int length = mImageData ? mImageLength : 0;
    return w.write(data, length, 1);
}

TUKSTATUS PictureLabelObject::loadSerializeData(Serializer& r, unsigned char const&)
{
    TUK_TRY(RecordIO::readOwned(r, mImagePath));
    unsigned int width = 0, height = 0;
    TUK_TRY(r.read(width));
    TUK_TRY(r.read(height));
    void* data = nullptr;
    unsigned int length = 0;
    TUK_TRY(r.read(data, length));
    // Normal for a path source. Returning here keeps the path just read; setImageData would refuse
    // such a source.
    if (length == 0)
        return TUK_OK;
    // Embedded pixels are grey, one byte each: the dimensions must account for every byte.
    if (static_cast<unsigned long long>(width) * height != length)
        return TUK_ERR_GENERAL;
    PICTURECOLOR grey = PICTURECOLOR_GRAY;
    // Drops the path read above, and fails when the property names a path source, so a record with
    // such a source and pixels is rejected.
    return setImageData(static_cast<unsigned char const*>(data), length, width, height, grey);
}

PictureLabelObject* PictureLabelObject::deserialize(Serializer& reader, unsigned char const& increment)
{
    auto readOwn = [](CommonProperty& property, Serializer& r) {
        return static_cast<PictureProperty&>(property).loadSerializeData(r);
    };
    // The casts hold only if the creator registered for this kind makes a PictureLabelObject with
    // a PictureProperty.
    return static_cast<PictureLabelObject*>(readRecord(reader, OBJECTTYPE_PICTURE, increment, readOwn));
}

LabelObject* PictureLabelObject::CreateObject(void* data)
{
    return new (std::nothrow) PictureLabelObject(data);
}
