// Label: the document's fields, defaults, scaled geometry, label image, counters and record.
#include "core/label/Label.h"

#include "core/base/MemoryManager.h"
#include "core/base/OwnedString.h"
#include "core/base/Serializer.h"
#include "core/label/DatabaseLink.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RecordIO.h"
#include "core/label/RootLabelObject.h"
#include "core/settings/AppSettingManager.h"

#include <algorithm>
#include <new>

// Keeps a label's settings, texts, paper geometry and image next to the root of its object tree,
// and turns the whole into one record and back. Writing and reading pass a status from step to
// step, so the first failure turns the later steps into no-ops. The field order in both
// directions, and the byte total of the size pass, must change together. The sequence counters are
// static: all Label objects share them, and a successful load replaces them.
unsigned int Label::mPerObjectTypeSequence[OBJECTTYPE_COUNT] = {};

namespace {

// By the record layout the numeric fields, the identifier and the twelve counters take 124 bytes.
// The other 32 belong to the seven strings and the image, apart from their contents, which the
// size pass adds.
constexpr unsigned long kFixedRecordBytes = 156;

// Guards the index into the counter array, so a kind code outside it reads 0 and changes nothing.
bool validKind(OBJECTTYPE type)
{
    return type >= 0 && type < OBJECTTYPE_COUNT;
}

void freeText(char*& text)
{
    copyLPTSTR(text, nullptr);
}

} // namespace

Label::Label()
{
    mLabelProperty.setOrientation(LABELORIWNTATION_HORIZONTAL);
    mLabelProperty.setFolding(LABELFOLD_NORMAL);
    // Runs while mRoot is still null, hence the test for a root inside it. The user's settings
    // come last in this constructor because clearing resets orientation, folding and brightness.
    clearLabelData();
    tagTUKPoint origin;
    char name[] = "Root";
    mRoot = static_cast<RootLabelObject*>(
        LabelObjectCreator::objectCreate(origin, origin, name, nullptr, OBJECTTYPE_ROOT));
    copyUserLabelProperty();
}

Label::~Label()
{
    // Takes the addresses of the fields, so that freeText works on the fields themselves and not
    // on copies of the pointers.
    for (char** text : {&mFilePath, &mTemplateName, &mConnectDBPath, &mSelectedRecordDBFile, &mTemplateImagePath,
             &mLabelName, &mShortLabelName})
        freeText(*text);
    freeLabelImage();
    if (mRoot)
        mRoot->Release();
}

void Label::debugMember()
{
    if (mRoot)
        mRoot->debugMember();
}

void Label::copyUserLabelProperty()
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    LabelProperty* user = settings ? settings->getLabelPropertyUserSetting() : nullptr;
    // Without user settings the property keeps the values it has.
    if (!user)
        return;
    // The prioritize flag stays the label's own.
    mLabelProperty.setCategory(user->getCategory());
    mLabelProperty.setLabelTypeID(user->getLabelTypeID());
    mLabelProperty.setOrientation(user->getOrientation());
    mLabelProperty.setFolding(user->getFolding());
    mLabelProperty.setBrightness(user->getBrightness());
}

void Label::freeLabelImage()
{
    // Pointer and length are reset together, because serialize writes them as a pair and
    // getLabelImage hands them out as one.
    MemoryManager::free(mLabelImage);
    mLabelImage = nullptr;
    mLabelImageLength = 0;
}

TUKSTATUS Label::clearLabelData()
{
    mLabelVersion = 0;
    mLabelTypeID = 0;
    freeText(mFilePath);
    mLabelProperty.setOrientation(LABELORIWNTATION_HORIZONTAL);
    mLabelProperty.setFolding(LABELFOLD_NORMAL);
    mLabelProperty.setBrightness(0);
    mLabelType = LABELTYPE_LABEL;
    freeText(mTemplateImagePath);
    freeText(mTemplateName);
    mDbConnectType = static_cast<DBCONNECTTYPE>(3);
    freeText(mConnectDBPath);
    freeText(mSelectedRecordDBFile);
    mSelectedRecordIndex = -1;
    mBaseResolution = BASERESOLUTION_72;
    mPaperSize = tagTUKSize();
    freeText(mLabelName);
    freeLabelImage();
    // The root object itself stays and is emptied, so a pointer from getRootLabelObjectRef still
    // refers to this label's root afterwards.
    if (mRoot)
        mRoot->removeAllLabelObject();
    return TUK_OK;
}

TUKSTATUS Label::setLabelDefault()
{
    // Clearing has to come first; the other way round it would wipe the orientation, folding and
    // brightness just taken from the user's settings.
    clearLabelData();
    copyUserLabelProperty();
    return TUK_OK;
}

void Label::setLabelFilePath(char* const& path)
{
    copyLPTSTR(mFilePath, path);
}

void Label::setTemplateName(char* const& name)
{
    copyLPTSTR(mTemplateName, name);
}

void Label::setConnectDBPath(char* const& path)
{
    copyLPTSTR(mConnectDBPath, path);
}

void Label::setSelectedRecordDBFile(char* const& path)
{
    copyLPTSTR(mSelectedRecordDBFile, path);
}

void Label::setTemplateImagePath(char* const& path)
{
    copyLPTSTR(mTemplateImagePath, path);
}

void Label::setLabelName(char* const& name)
{
    copyLPTSTR(mLabelName, name);
}

void Label::setShortLabelName(char* const& name)
{
    copyLPTSTR(mShortLabelName, name);
}

// A width of 200 at scale 2 is stored as 100, and getSize at scale 2 gives 200 again. scale must
// not be zero. The sides are assigned one by one, so one can be refused while the other changes.
void Label::setSize(tagTUKSize const& size, float const& scale)
{
    FiniteGeometry::assignPaperSide(mPaperSize.width, size.width / scale);
    FiniteGeometry::assignPaperSide(mPaperSize.height, size.height / scale);
}

tagTUKSize Label::getSize(float const& scale) const
{
    return tagTUKSize {mPaperSize.width * scale, mPaperSize.height * scale};
}

void Label::setMargin(tagTUKMargin const& margin, float const& scale)
{
    FiniteGeometry::assignMargin(mMarginBottom, margin.bottom / scale);
    FiniteGeometry::assignMargin(mMarginTop, margin.top / scale);
    FiniteGeometry::assignMargin(mMarginLeft, margin.left / scale);
    FiniteGeometry::assignMargin(mMarginRight, margin.right / scale);
}

bool Label::hasPaperWithRoom() const
{
    return FiniteGeometry::paperHasRoom(mPaperSize.width, mPaperSize.height, mMarginLeft, mMarginRight, mMarginTop,
        mMarginBottom);
}

tagTUKMargin Label::getMargin(float const& scale) const
{
    // The braces fill the struct by position: top, bottom, right, left. The record uses another
    // order (bottom, top, left, right), so the two lists cannot be swapped for each other.
    return tagTUKMargin {mMarginTop * scale, mMarginBottom * scale, mMarginRight * scale, mMarginLeft * scale};
}

TUKSTATUS Label::setLabelImage(unsigned char const* data, unsigned int const& length, unsigned int const& width,
    unsigned int const& height)
{
    if (!data)
        return TUK_ERR_GENERAL;
    // The old image goes before the new one is copied, so data must not point into the present
    // image. length is a reference and must not refer to mLabelImageLength, which this call sets
    // to 0.
    freeLabelImage();
    mLabelImageWidth = width;
    mLabelImageHeight = height;
    // One byte more than length: an empty image still asks for one byte, and calloc leaves a zero
    // behind the copied data.
    auto* copy = static_cast<unsigned char*>(MemoryManager::calloc(static_cast<unsigned long>(length) + 1, 1));
    if (!copy)
        return TUK_ERR_MEMORY;
    MemoryManager::memcpy_s(copy, static_cast<unsigned long>(length) + 1, data, length);
    mLabelImage = copy;
    mLabelImageLength = length;
    return TUK_OK;
}

// Hands out the label's own buffer, not a copy. It stays valid until the image is set again, the
// label is cleared or the label is destroyed. Without an image the result is still TUK_OK, with a
// null pointer and length 0.
TUKSTATUS Label::getLabelImage(unsigned char** data, unsigned int& length, unsigned int& width,
    unsigned int& height) const
{
    if (!data)
        return TUK_ERR_GENERAL;
    *data = mLabelImage;
    length = mLabelImageLength;
    width = mLabelImageWidth;
    height = mLabelImageHeight;
    return TUK_OK;
}

unsigned int Label::getPerObjectTypeSequence(OBJECTTYPE const& type)
{
    return validKind(type) ? mPerObjectTypeSequence[type] : 0;
}

void Label::setPerObjectTypeSequence(OBJECTTYPE const& type, unsigned int const& value)
{
    if (validKind(type))
        mPerObjectTypeSequence[type] = value;
}

void Label::incrementPerObjectTypeSequence(OBJECTTYPE const& type)
{
    if (validKind(type))
        ++mPerObjectTypeSequence[type];
}

bool Label::isDBConnected() const
{
    // Asks the tree just when there is both a current database and a root.
    if (!DatabaseLink::hasCurrentDatabase() || !mRoot)
        return false;
    return mRoot->isDBConnected() != 0;
}

unsigned short Label::dbConnectedObjectCount() const
{
    if (!DatabaseLink::hasCurrentDatabase() || !mRoot)
        return 0;
    return mRoot->dbConnectedObjectCount();
}

LabelObject* Label::getLabelObject(tagTUKObjectID const& id, OBJECTTYPE* type) const
{
    return mRoot ? mRoot->getLabelObject(id, type) : nullptr;
}

TUKSTATUS Label::serialize(Serializer& w)
{
    // The root's record sits in the middle of the label's, so without a root there is nothing
    // valid to write.
    if (!mRoot)
        return TUK_ERR_GENERAL;
    TUKSTATUS s = w.write(static_cast<int>(OBJECTTYPE_LABEL));
    if (s == TUK_OK)
        s = mLabelProperty.serialize(w);
    if (s == TUK_OK)
        s = w.write(mLabelVersion);
    if (s == TUK_OK)
        s = w.write(mLabelTypeID);
    if (s == TUK_OK)
        s = w.write(mFilePath);
    if (s == TUK_OK)
        s = mRoot->serialize(w);
    if (s == TUK_OK)
        s = w.write(static_cast<int>(mLabelType));
    if (s == TUK_OK)
        s = w.write(mTemplateName);
    if (s == TUK_OK)
        s = w.write(static_cast<int>(mDbConnectType));
    if (s == TUK_OK)
        s = w.write(mConnectDBPath);
    if (s == TUK_OK)
        s = w.write(mSelectedRecordDBFile);
    if (s == TUK_OK)
        s = w.write(mSelectedRecordIndex);
    if (s == TUK_OK)
        s = w.write(mTemplateImagePath);
    if (s == TUK_OK)
        s = w.write(static_cast<int>(mBaseResolution));
    // Paper sides above kMaxPaperSide are written as that limit, while the label keeps its own
    // value. The order of the six floats must match the two reading loops in loadSerializeData.
    for (float v : {std::min(mPaperSize.width, FiniteGeometry::kMaxPaperSide),
             std::min(mPaperSize.height, FiniteGeometry::kMaxPaperSide), mMarginBottom, mMarginTop, mMarginLeft,
             mMarginRight})
        if (s == TUK_OK)
            s = w.write(v);
    if (s == TUK_OK)
        s = w.write(mLabelName);
    if (s == TUK_OK)
        s = w.write(mShortLabelName);
    if (s == TUK_OK)
        s = w.write(mLabelImageWidth);
    if (s == TUK_OK)
        s = w.write(mLabelImageHeight);
    if (s == TUK_OK)
        s = w.write(static_cast<void*>(mLabelImage), mLabelImageLength, 1);
    if (s == TUK_OK)
        s = w.write(static_cast<int>(mLabelMade));
    if (s == TUK_OK)
        s = w.write(mDefaultTextID);
    // Writes the shared counters as they stand at this moment, kind 0 first.
    for (unsigned int counter : mPerObjectTypeSequence)
        if (s == TUK_OK)
            s = w.write(counter);
    return s;
}

TUKSTATUS Label::serialize(void* const& buffer, unsigned long& size)
{
    if (!buffer) {
        if (!mRoot)
            return TUK_ERR_GENERAL;
        // A null buffer makes the root report its size and write nothing. A field added to the
        // writer above must also be counted in this sum, or a buffer of the reported size will be
        // too small.
        unsigned long rootSize = 0;
        TUKSTATUS s = mRoot->serialize(nullptr, rootSize);
        if (s != TUK_OK)
            return s;
        unsigned long total = kFixedRecordBytes + LabelProperty::kSerializedSize + rootSize + mLabelImageLength;
        for (char* text : {mFilePath, mTemplateName, mConnectDBPath, mSelectedRecordDBFile, mTemplateImagePath,
                 mLabelName, mShortLabelName})
            total += Serializer::getStringBytes(text);
        size = total;
        return TUK_OK;
    }
    Serializer writer(buffer, size, 1);
    return serialize(writer);
}

TUKSTATUS Label::loadSerializeData(Serializer& r)
{
    // Starts after the kind code, which deserialize skips.
    TUKSTATUS s = mLabelProperty.loadSerializeData(r);
    if (s == TUK_OK)
        s = r.read(mLabelVersion);
    if (s == TUK_OK)
        s = r.read(mLabelTypeID);
    // Does nothing once an earlier step has failed, and leaves the field as it was when its own
    // read fails.
    auto readText = [&r, &s](char*& field) {
        if (s != TUK_OK)
            return;
        char* text = nullptr;
        s = r.read(text);
        if (s == TUK_OK)
            copyLPTSTR(field, text);
    };
    // The enum fields are stored as 32-bit integers, so the value is read into an int and then
    // cast to the field's type. decltype gives a reference type here, which has to be stripped for
    // the cast.
    auto readInt = [&r, &s](auto& field) {
        if (s != TUK_OK)
            return;
        int value = 0;
        s = r.read(value);
        if (s == TUK_OK)
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    };
    readText(mFilePath);
    // The root is read without looking at s, so a failure up to here must stop the load; otherwise
    // the root would be read from the wrong position.
    if (s != TUK_OK)
        return s;
    // The 1 is the increment flag. Whatever the tree adds to the counters while it is read gives
    // way to the recorded counters below, once the whole record has been read.
    RootLabelObject* root = RootLabelObject::deserialize(r, 1);
    if (!root)
        return TUK_ERR_GENERAL;
    // The old tree is given up after the new one has been read, so a failure before this point
    // keeps it. A failure after it leaves the label partly loaded, and a caller should discard it,
    // as deserialize does.
    LabelObjectCreator::objectDelete(mRoot);
    mRoot = root;
    readInt(mLabelType);
    readText(mTemplateName);
    readInt(mDbConnectType);
    readText(mConnectDBPath);
    readText(mSelectedRecordDBFile);
    if (s == TUK_OK)
        s = r.read(mSelectedRecordIndex);
    readText(mTemplateImagePath);
    readInt(mBaseResolution);
    for (float* v : {&mPaperSize.width, &mPaperSize.height})
        if (s == TUK_OK)
            s = RecordIO::readPaperSide(r, *v);
    for (float* v : {&mMarginBottom, &mMarginTop, &mMarginLeft, &mMarginRight})
        if (s == TUK_OK)
            s = RecordIO::readMargin(r, *v);
    // Needs both sides and all four margins, so it follows the two loops. A paper without room
    // between its margins fails the load, and the remaining steps are skipped.
    if (s == TUK_OK && !hasPaperWithRoom())
        s = TUK_ERR_GENERAL;
    readText(mLabelName);
    readText(mShortLabelName);
    if (s == TUK_OK)
        s = r.read(mLabelImageWidth);
    if (s == TUK_OK)
        s = r.read(mLabelImageHeight);
    if (s == TUK_OK) {
        void* data = nullptr;
        unsigned int length = 0;
        s = r.read(data, length);
        // An empty image in the record leaves the label's present image alone; a label fresh from
        // deserialize has none.
        if (s == TUK_OK && length > 0) {
            unsigned int width = mLabelImageWidth;
            unsigned int height = mLabelImageHeight;
            s = setLabelImage(static_cast<unsigned char*>(data), length, width, height);
        }
    }
    readInt(mLabelMade);
    if (s == TUK_OK)
        s = r.read(mDefaultTextID);
    // Read into a local array first, so that a record ending among the counters leaves the shared
    // ones without a half-copied set. They are replaced together after the last read has
    // succeeded.
    unsigned int counters[OBJECTTYPE_COUNT] = {};
    for (unsigned int& counter : counters)
        if (s == TUK_OK)
            s = r.read(counter);
    if (s == TUK_OK)
        for (int i = 0; i < OBJECTTYPE_COUNT; ++i)
            mPerObjectTypeSequence[i] = counters[i];
    return s;
}

Label* Label::deserialize(Serializer& reader, OBJECTTYPE* type)
{
    auto* label = new (std::nothrow) Label();
    if (!label)
        return nullptr;
    reader.movePosition(4); // the kind code; the caller chose this reader
    // The new label is deleted on failure together with what was read so far, so the caller gets a
    // complete label or null. type is written on success alone.
    if (label->loadSerializeData(reader) != TUK_OK) {
        delete label;
        return nullptr;
    }
    if (type)
        *type = OBJECTTYPE_LABEL;
    return label;
}

Label* Label::deserialize(void* const& buffer, unsigned long const& size, OBJECTTYPE* type)
{
    if (!buffer || size == 0)
        return nullptr;
    Serializer reader(buffer, size, 0);
    return deserialize(reader, type);
}
