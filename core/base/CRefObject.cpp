// CRefObject: reference counting with self-deletion through the virtual destructor.
#include "core/base/CRefObject.h"

CRefObject::~CRefObject() = default;

void CRefObject::Retain()
{
    ++mRefCount;
}

unsigned int CRefObject::Release()
{
    if (mRefCount == 0)
        return 0;
    if (--mRefCount == 0) {
        delete this;
        return 0;
    }
    return mRefCount;
}

void CRefObject::debugMember()
{
}
