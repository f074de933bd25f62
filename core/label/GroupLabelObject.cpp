// GroupLabelObject: members, tree-wide queries and the group record.
#include "core/label/GroupLabelObject.h"

#include "core/label/DatabaseLink.h"
#include "core/label/Label.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RecordIO.h"

#include <algorithm>
#include <new>

namespace {
// Holds a group's members in order and answers questions about the tree by asking them, so nested
// groups recurse down to the single objects. One reference per member is held until the
// destructor. The size pass and the writer follow one layout of head, 32-bit member count and
// member records, and the reader picks up at the count, so a change to one must be made in the
// others. tReadDepth, one counter per thread, carries the nesting level across the recursive
// reads.
thread_local int tReadDepth = 0;

// Ties the count to a scope, so an early error return from a member read lowers tReadDepth again
// just as a normal return does.
struct DepthGuard {
    DepthGuard() { ++tReadDepth; }
    ~DepthGuard() { --tReadDepth; }
};
} // namespace

GroupLabelObject::GroupLabelObject() : GroupLabelObject(nullptr) {}

GroupLabelObject::GroupLabelObject(void* data) : LabelObject(data)
{
    initialize(data);
}

void GroupLabelObject::initialize(void* data)
{
    mProperty = new (std::nothrow) CommonProperty();
    mPerObjectTypeSequence = Label::getPerObjectTypeSequence(OBJECTTYPE_GROUP);
    if (!data)
        return;
    mObjects.clear();
    for (LabelObject* member : *static_cast<std::vector<LabelObject*>*>(data)) {
        if (!member)
            continue;
        // The caller's list keeps its own references; this one is given back in the destructor.
        member->Retain();
        mObjects.push_back(member);
    }
}

GroupLabelObject::~GroupLabelObject()
{
    for (LabelObject* member : mObjects)
        member->Release();
    mObjects.clear();
}

void GroupLabelObject::debugMember()
{
    for (LabelObject* member : mObjects)
        if (isGroupKind(member))
            member->debugMember();
}

int GroupLabelObject::getType()
{
    return OBJECTTYPE_GROUP;
}

bool GroupLabelObject::isGroupKind(LabelObject* object)
{
    // A root counts as a group here, and the casts to GroupLabelObject below rely on this test.
    int kind = object->getType();
    return kind == OBJECTTYPE_GROUP || kind == OBJECTTYPE_ROOT;
}

int GroupLabelObject::isDBConnected()
{
    if (!DatabaseLink::hasCurrentDatabase())
        return 0;
    for (LabelObject* member : mObjects)
        if (member->isDBConnected() == 1)
            return 1;
    return 0;
}

unsigned short GroupLabelObject::dbConnectedObjectCount()
{
    if (!DatabaseLink::hasCurrentDatabase())
        return 0;
    unsigned short sum = 0;
    for (LabelObject* member : mObjects)
        sum = static_cast<unsigned short>(sum + member->dbConnectedObjectCount());
    return sum;
}

short GroupLabelObject::getObjectIndex(LabelObject const* object) const
{
    if (!object)
        return -1;
    for (std::size_t i = 0; i < mObjects.size(); ++i)
        if (mObjects[i] == object)
            return static_cast<short>(i);
    return -1;
}

short GroupLabelObject::getObjectIndex(tagTUKObjectID const& id) const
{
    for (std::size_t i = 0; i < mObjects.size(); ++i)
        if (mObjects[i]->getObjectID() == id)
            return static_cast<short>(i);
    return -1;
}

LabelObject* GroupLabelObject::getChildLabelObject(tagTUKObjectID const& id, OBJECTTYPE* type) const
{
    // Looks at direct members alone. type may be null, and it is left unwritten when the
    // identifier is not found.
    for (LabelObject* member : mObjects) {
        if (member->getObjectID() == id) {
            if (type)
                *type = static_cast<OBJECTTYPE>(member->getType());
            return member;
        }
    }
    return nullptr;
}

int GroupLabelObject::getChildLabelObjectIDs(std::vector<tagTUKObjectID>& ids) const
{
    ids.clear();
    for (LabelObject* member : mObjects)
        ids.push_back(member->getObjectID());
    return 0;
}

// Unlike getChildLabelObjectIDs it does not clear ids, because nested calls add to the same
// vector. The nested status can be dropped: getObjectsRef returns the address of a field, so the
// null test cannot fail there.
TUKSTATUS GroupLabelObject::getLabelObjectIDsRecursive(std::vector<tagTUKObjectID>& ids,
                                                       std::vector<LabelObject*> const* list) const
{
    if (!list)
        return TUK_ERR_GENERAL;
    for (LabelObject* member : *list) {
        if (isGroupKind(member))
            getLabelObjectIDsRecursive(ids, static_cast<GroupLabelObject*>(member)->getObjectsRef());
        else
            ids.push_back(member->getObjectID());
    }
    return TUK_OK;
}

unsigned int GroupLabelObject::getObjectCount() const
{
    // A group counts for its contents, not for itself: one text plus a nested group of two shapes
    // gives 1 + 2 = 3, and an empty group gives 0.
    unsigned int count = 0;
    for (LabelObject* member : mObjects) {
        if (isGroupKind(member))
            count += static_cast<GroupLabelObject*>(member)->getObjectCount();
        else
            ++count;
    }
    return count;
}

// Adds to size without resetting it, so the head and count bytes already in the caller's total are
// kept.
TUKSTATUS GroupLabelObject::membersSize(std::vector<LabelObject*> const& members, unsigned long& size)
{
    for (LabelObject* member : members) {
        unsigned long one = 0;
        TUK_TRY(member->serialize(nullptr, one));
        size += one;
    }
    return TUK_OK;
}

TUKSTATUS GroupLabelObject::serialize(void* const& buffer, unsigned long& size)
{
    if (buffer)
        return writeBuffer(buffer, size);
    unsigned long total = 0;
    TUK_TRY(sizeHead<CommonProperty>(total));
    total += 4;
    TUK_TRY(membersSize(mObjects, total));
    size = total;
    return TUK_OK;
}

TUKSTATUS GroupLabelObject::serialize(Serializer& w)
{
    TUK_TRY(writeHead<CommonProperty>(w));
    unsigned int count = static_cast<unsigned int>(mObjects.size());
    TUK_TRY(w.write(count));
    for (LabelObject* member : mObjects)
        TUK_TRY(member->serialize(w));
    return TUK_OK;
}

TUKSTATUS GroupLabelObject::loadSerializeData(Serializer& r, unsigned char const& increment)
{
    unsigned int count = 0;
    TUK_TRY(r.read(count));
    // Tested before the loop so that a damaged count cannot drive it. In a group that starts empty
    // the largest index is then 32766, which fits the short from getObjectIndex.
    if (count > kMaxMembers)
        return TUK_ERR_GENERAL;
    // Raised before the test, so this level counts itself: a group exactly at kMaxGroupDepth
    // passes and one level deeper fails.
    DepthGuard guard;
    if (tReadDepth > kMaxGroupDepth)
        return TUK_ERR_GENERAL;
    for (unsigned int i = 0; i < count; ++i) {
        LabelObject* member = LabelObject::deserialize(r, nullptr, increment);
        if (!member)
            return TUK_ERR_GENERAL;
        if (increment)
            Label::incrementPerObjectTypeSequence(static_cast<OBJECTTYPE>(member->getType()));
        // No Retain here: the list takes over the reference the new object came with. If a later
        // member fails, the destructor releases those already added.
        mObjects.push_back(member);
    }
    return TUK_OK;
}

int GroupLabelObject::readDepth()
{
    return tReadDepth;
}

int GroupLabelObject::nestingDepth(LabelObject* object)
{
    if (!object || !isGroupKind(object))
        return 0;
    // A text gives 0, a group of texts 0 + 1 = 1, and a group holding that group 1 + 1 = 2. An
    // empty group gives 1, as deepest stays 0.
    int deepest = 0;
    for (LabelObject* member : static_cast<GroupLabelObject*>(object)->mObjects)
        deepest = std::max(deepest, nestingDepth(member));
    return deepest + 1;
}

GroupLabelObject* GroupLabelObject::deserialize(Serializer& r, unsigned char const& increment)
{
    return static_cast<GroupLabelObject*>(readRecord(r, OBJECTTYPE_GROUP, increment, nullptr));
}

LabelObject* GroupLabelObject::CreateObject(void* data)
{
    return new (std::nothrow) GroupLabelObject(data);
}
