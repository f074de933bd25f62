// DecoProperty: copying and record form.
#include "core/label/DecoProperty.h"

#include "core/base/MemoryManager.h"
#include "core/label/RecordIO.h"

// Copies and stores the frame file name and aspect-ratio flag along with the common part. The
// object owns the name: the setter, copying and loading each replace it through a helper, and the
// destructor frees it.
DecoProperty::DecoProperty(DecoProperty const& other) : DecoProperty()
{
    DecoProperty::copyMember(other);
}

DecoProperty::~DecoProperty()
{
    MemoryManager::free(mDecoFrameFile);
}

void DecoProperty::copyMember(DecoProperty const& o)
{
    CommonProperty::copyMember(o);
    copyLPTSTR(mDecoFrameFile, o.mDecoFrameFile);
    mFixAspectRatio = o.mFixAspectRatio;
}

DecoProperty& DecoProperty::operator=(DecoProperty const& other)
{
    if (this != &other)
        copyMember(other);
    return *this;
}

void DecoProperty::setDecoFrameFile(char* const& file)
{
    copyLPTSTR(mDecoFrameFile, file);
}

TUKSTATUS DecoProperty::serialize(Serializer& w)
{
    TUK_TRY(CommonProperty::serialize(w));
    TUK_TRY(w.write(mDecoFrameFile));
    return w.write(mFixAspectRatio);
}

unsigned long DecoProperty::serializedSize() const
{
    // The 13 is 12 bytes of common part plus 1 for the flag; stringSize adds the file name's
    // share.
    return 13 + RecordIO::stringSize(mDecoFrameFile);
}

TUKSTATUS DecoProperty::serialize(void* const& buffer, unsigned long& size)
{
    if (!buffer) {
        size = serializedSize();
        return TUK_OK;
    }
    return RecordIO::writeToBuffer(*this, buffer, size);
}

// Starts at the file name, so the reader must already be past the 12 common bytes, as
// deserializeProperty arranges.
TUKSTATUS DecoProperty::loadSerializeData(Serializer& r)
{
    TUK_TRY(RecordIO::readOwned(r, mDecoFrameFile));
    return r.read(mFixAspectRatio);
}
