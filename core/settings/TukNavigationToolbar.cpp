// Navigation button record: copying and its serialized form.
#include "core/settings/TukNavigationToolbar.h"

#include "core/base/MemoryManager.h"
#include "core/base/OwnedString.h"
#include "core/base/Serializer.h"

#include <new>

namespace {
// Button type, shown flag, bar type and the caption's length prefix: 13 bytes. A field added to
// the record must be counted here too, or the size pass reports fewer bytes than serialize writes.
constexpr unsigned long kFixedBytes = 4 + 1 + 4 + 4;
} // namespace

TUKNavigationToolbar::TUKNavigationToolbar(const TUKNavigationToolbar& other)
{
    copyMember(other);
}

TUKNavigationToolbar& TUKNavigationToolbar::operator=(const TUKNavigationToolbar& other)
{
    // Keeps copyMember from getting the same caption as both source and destination.
    if (this != &other)
        copyMember(other);
    return *this;
}

TUKNavigationToolbar::~TUKNavigationToolbar()
{
    // getCaption hands out this same pointer, so it must not be used once the record is gone.
    MemoryManager::free(mCaption);
}

void TUKNavigationToolbar::setCaption(char* const& caption)
{
    copyLPTSTR(mCaption, caption);
}

void TUKNavigationToolbar::copyMember(const TUKNavigationToolbar& other)
{
    mRecentButtonType = other.mRecentButtonType;
    mIsShow = other.mIsShow;
    mBarType = other.mBarType;
    copyLPTSTR(mCaption, other.mCaption);
}

// Reads the fields in the order serialize writes them; the record has no tags, so both must change
// together. A failure midway leaves the earlier fields already replaced.
TUKSTATUS TUKNavigationToolbar::loadSerializeData(Serializer& serializer)
{
    int buttonType = 0;
    TUKSTATUS status = serializer.read(buttonType);
    if (status != TUK_OK)
        return status;
    mRecentButtonType = static_cast<RECENTLYBUTTON>(buttonType);

    unsigned char shown = 0;
    if ((status = serializer.read(shown)) != TUK_OK)
        return status;
    mIsShow = shown;

    int barType = 0;
    if ((status = serializer.read(barType)) != TUK_OK)
        return status;
    mBarType = static_cast<NAVIGATIONBARTYPE>(barType);

    // Read into a local first, so a failed read leaves mCaption as it was.
    char* caption = nullptr;
    if ((status = serializer.read(caption)) != TUK_OK)
        return status;
    copyLPTSTR(mCaption, caption);
    return TUK_OK;
}

TUKSTATUS TUKNavigationToolbar::serialize(Serializer& serializer) const
{
    const int buttonType = mRecentButtonType;
    const int barType = mBarType;
    TUKSTATUS status = serializer.write(buttonType);
    if (status == TUK_OK)
        status = serializer.write(mIsShow);
    if (status == TUK_OK)
        status = serializer.write(barType);
    if (status == TUK_OK)
        status = serializer.write(mCaption);
    return status;
}

TUKSTATUS TUKNavigationToolbar::serialize(void* const& buffer, unsigned long& size) const
{
    // Callers ask twice: a null buffer yields the size to allocate, then the same call with that
    // buffer writes the record. A 5-letter ASCII caption gives 13 + 10 = 23 bytes.
    if (buffer == nullptr) {
        size = kFixedBytes + Serializer::getStringBytes(mCaption);
        return TUK_OK;
    }
    Serializer writer(buffer, size, 1);
    return serialize(writer);
}

TUKNavigationToolbar* TUKNavigationToolbar::deserialize(Serializer& serializer)
{
    auto* record = new (std::nothrow) TUKNavigationToolbar;
    if (record == nullptr)
        return nullptr;
    // A half-read record is dropped whole. Null stands for a failed allocation as well as a failed
    // read.
    if (record->loadSerializeData(serializer) != TUK_OK) {
        delete record;
        return nullptr;
    }
    return record;
}
