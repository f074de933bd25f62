// CRefObject: the intrusive reference count that keeps label objects alive while the document and the
// canvas views share them. Counted with plain increments: label objects are shared on the main thread only.
#pragma once

class CRefObject {
public:
    CRefObject() = default;
    CRefObject(CRefObject const&) = delete;
    CRefObject& operator=(CRefObject const&) = delete;
    virtual ~CRefObject();

    void Retain();
    // The new count. At 0 the object has deleted itself; the caller must not touch it again.
    // An object whose count is already 0 is left alone and 0 is returned.
    unsigned int Release();
    virtual void debugMember();

protected:
    unsigned int mRefCount = 1;
};
