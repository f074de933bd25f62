// RootLabelObject: edits of the top level: add, insert, remove, stacking moves, grouping, lookups.
#include "core/label/RootLabelObject.h"

#include "core/label/Label.h"
#include "core/label/LabelObjectCreator.h"

#include <algorithm>
#include <cfloat>
#include <new>

// Edits the ordered list of top-level objects, in which the index is the stacking position and the
// last object is in front. The list holds a reference to each member: insertion retains, removal
// releases, and reordering only moves pointers. Overloads that take an object or an id look up the
// index and pass it on. Grouping puts a new group into the list before taking its members out;
// ungrouping hands the members' references back to the root.
RootLabelObject::RootLabelObject() : GroupLabelObject(nullptr)
{
    mPerObjectTypeSequence = Label::getPerObjectTypeSequence(OBJECTTYPE_ROOT);
}

RootLabelObject::~RootLabelObject() = default;

void RootLabelObject::debugMember()
{
    GroupLabelObject::debugMember();
}

int RootLabelObject::getType()
{
    return OBJECTTYPE_ROOT;
}

bool RootLabelObject::fitsUnderRoot(LabelObject* object)
{
    // A root can never become a member, and an object whose own nesting has already reached
    // kMaxGroupDepth is refused.
    return object && object->getType() != OBJECTTYPE_ROOT && nestingDepth(object) < kMaxGroupDepth;
}

TUKSTATUS RootLabelObject::addLabelObject(LabelObject const* object, unsigned char const& increment)
{
    if (!object)
        return TUK_ERR_GENERAL;
    // The index one past the last puts the new object in front; the member and depth limits are
    // checked by the insertion.
    return insertLabelObject(const_cast<LabelObject*>(object), static_cast<short>(mObjects.size()), increment);
}

TUKSTATUS RootLabelObject::insertLabelObject(LabelObject* object, short const& index, unsigned char const& increment)
{
    // An index equal to the member count is valid here and appends, whereas removal refuses it.
    if (!object || index < 0 || static_cast<std::size_t>(index) > mObjects.size())
        return TUK_ERR_GENERAL;
    if (mObjects.size() >= kMaxMembers || !fitsUnderRoot(object))
        return TUK_ERR_GENERAL;
    mObjects.insert(mObjects.begin() + index, object);
    // The list takes its own reference, so the caller still holds the one it came with and must
    // release it when done.
    object->Retain();
    if (increment)
        Label::incrementPerObjectTypeSequence(static_cast<OBJECTTYPE>(object->getType()));
    return TUK_OK;
}

TUKSTATUS RootLabelObject::removeLabelObject(short const& index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mObjects.size())
        return TUK_ERR_GENERAL;
    // The pointer is saved and taken out of the list before Release, which may destroy the object,
    // so the list never holds a dead member.
    LabelObject* object = mObjects[static_cast<std::size_t>(index)];
    mObjects.erase(mObjects.begin() + index);
    object->Release();
    return TUK_OK;
}

TUKSTATUS RootLabelObject::removeLabelObject(LabelObject const* object)
{
    short index = getObjectIndex(object);
    // A negative index means the object is not a direct member, which is reported as an error.
    return index < 0 ? TUK_ERR_GENERAL : removeLabelObject(index);
}

TUKSTATUS RootLabelObject::removeLabelObject(tagTUKObjectID const& id)
{
    short index = getObjectIndex(id);
    return index < 0 ? TUK_ERR_GENERAL : removeLabelObject(index);
}

TUKSTATUS RootLabelObject::removeAllLabelObject()
{
    while (!mObjects.empty()) {
        LabelObject* object = mObjects.back();
        mObjects.pop_back();
        object->Release();
    }
    return TUK_OK;
}

// With A, B, C, D and index 1, forward gives A, C, B, D, front gives A, C, D, B, and both backward
// and back give B, A, C, D. An index out of range, such as the negative one from a failed lookup,
// changes nothing.
void RootLabelObject::changeLabelObjectOrder(short const& index, LABELOBJECTORDER const& order)
{
    long n = static_cast<long>(mObjects.size());
    long i = index;
    switch (order) {
    case LABELOBJECTORDER_FORWARD:
        if (i >= 0 && i < n - 1)
            std::swap(mObjects[i], mObjects[i + 1]);
        break;
    case LABELOBJECTORDER_BACKWARD:
        if (i > 0 && i < n)
            std::swap(mObjects[i], mObjects[i - 1]);
        break;
    case LABELOBJECTORDER_FRONT:
        if (i >= 0 && i < n - 1)
            std::rotate(mObjects.begin() + i, mObjects.begin() + i + 1, mObjects.end());
        break;
    case LABELOBJECTORDER_BACK:
        if (i > 0 && i < n)
            std::rotate(mObjects.begin(), mObjects.begin() + i, mObjects.begin() + i + 1);
        break;
    default:
        break;
    }
}

void RootLabelObject::changeLabelObjectOrder(LabelObject const* object, LABELOBJECTORDER const& order)
{
    changeLabelObjectOrder(getObjectIndex(object), order);
}

void RootLabelObject::changeLabelObjectOrder(tagTUKObjectID const& id, LABELOBJECTORDER const& order)
{
    changeLabelObjectOrder(getObjectIndex(id), order);
}

// Moves one object by swapping neighbours, so the others keep their relative order: moving index 0
// to 2 in A, B, C gives B, A, C and then B, C, A. The second argument's type picks the overload, a
// short being a target position and a LABELOBJECTORDER a kind of move.
void RootLabelObject::changeLabelObjectOrder(short const& from, short const& to)
{
    long n = static_cast<long>(mObjects.size());
    if (from < 0 || from >= n)
        return;
    // One step at a time; steps past either end do nothing.
    if (from < to) {
        for (long i = from; i < to && i < n - 1; ++i)
            changeLabelObjectOrder(static_cast<short>(i), LABELOBJECTORDER_FORWARD);
    } else {
        for (long i = from; i > to && i > 0; --i)
            changeLabelObjectOrder(static_cast<short>(i), LABELOBJECTORDER_BACKWARD);
    }
}

void RootLabelObject::changeLabelObjectOrder(LabelObject const* object, short const& to)
{
    changeLabelObjectOrder(getObjectIndex(object), to);
}

void RootLabelObject::changeLabelObjectOrder(tagTUKObjectID const& id, short const& to)
{
    changeLabelObjectOrder(getObjectIndex(id), to);
}

// Moves the listed objects as one block, in list order, to the gap that index names before
// anything is taken out. With A, B, C, D, E, the list B, D and index 4, removing D and then B
// lowers the gap to 3 and then 2, and the result is A, C, B, D, E. Ids that are not direct members
// are skipped, and for a repeated id its last place in the list counts. References are unchanged,
// since every pointer taken out goes back in.
TUKSTATUS RootLabelObject::changeLabelObjectOrderAtIndex(std::vector<tagTUKObjectID> const& list, short const& index)
{
    long at = index;
    if (at < 0 || at > static_cast<long>(mObjects.size()))
        return TUK_ERR_GENERAL;
    std::vector<LabelObject*> block;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        short p = getObjectIndex(*it);
        if (p < 0)
            continue;
        // The list is walked from its end, so inserting at the front of the block restores its
        // order.
        block.insert(block.begin(), mObjects[static_cast<std::size_t>(p)]);
        mObjects.erase(mObjects.begin() + p);
        // Only an object taken from below the gap shifts it; one at or above the gap leaves it
        // where it is.
        if (at > p)
            --at;
    }
    mObjects.insert(mObjects.begin() + at, block.begin(), block.end());
    return TUK_OK;
}

TUKSTATUS RootLabelObject::changeLabelObjectOrderAtIndex(std::vector<LabelObject*> const& list, short const& index)
{
    std::vector<tagTUKObjectID> ids;
    for (LabelObject* object : list)
        if (object)
            ids.push_back(object->getObjectID());
    return changeLabelObjectOrderAtIndex(ids, index);
}

TUKSTATUS RootLabelObject::groupLabelObject(std::vector<LabelObject*> const& objects, LabelObject** group, char* name)
{
    // Only distinct direct members are grouped, in the order of the given list.
    std::vector<LabelObject*> members;
    for (LabelObject* object : objects)
        if (object && getObjectIndex(object) >= 0 &&
            std::find(members.begin(), members.end(), object) == members.end())
            members.push_back(object);
    if (members.empty())
        return TUK_ERR_GENERAL;

    // The box starts empty at both ends, so members at negative coordinates are enclosed too.
    float left = FLT_MAX, top = FLT_MAX, right = -FLT_MAX, bottom = -FLT_MAX;
    // Ends as the index of the frontmost member, where the group goes in. Grouping A and C of A,
    // B, C, D gives A, B, group, C, D and, once the members are out, B, group, D.
    short target = -1;
    for (std::size_t i = 0; i < mObjects.size(); ++i) {
        LabelObject* member = mObjects[i];
        if (std::find(members.begin(), members.end(), member) == members.end())
            continue;
        CommonProperty* property = member->getProperty();
        // A member without a property counts as standing at the origin. Members at x -5 with width
        // 10 and x 20 with width 30 give a box from -5 to 50.
        float x = property ? property->getPositionX(1.0f) : 0.0f;
        float y = property ? property->getPositionY(1.0f) : 0.0f;
        tagTUKSize size = member->getSize(1.0f);
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + size.width);
        bottom = std::max(bottom, y + size.height);
        target = static_cast<short>(i);
    }

    LabelObject* made = LabelObjectCreator::objectCreate(tagTUKPoint{left, top}, tagTUKPoint{right, bottom}, name,
                                                         &members, OBJECTTYPE_GROUP);
    if (!made)
        return TUK_ERR_GENERAL;
    if (insertLabelObject(made, target, 1) != TUK_OK) {
        LabelObjectCreator::objectDelete(made);
        return TUK_ERR_GENERAL;
    }
    // Insertion took the root's own reference, so the one from creation is given up here. The
    // pointer handed out through group is therefore lent, and a caller that keeps it must retain
    // it.
    made->Release();
    if (group)
        *group = made;
    // Members leave the root only now, so the error returns above leave its list as it was.
    // Walking down from the end means each removal shifts only entries already visited.
    for (long i = static_cast<long>(mObjects.size()) - 1; i >= 0; --i)
        if (std::find(members.begin(), members.end(), mObjects[static_cast<std::size_t>(i)]) != members.end())
            removeLabelObject(static_cast<short>(i));
    return TUK_OK;
}

TUKSTATUS RootLabelObject::groupLabelObject(std::vector<tagTUKObjectID> const& ids, tagTUKObjectID& id, char* name)
{
    std::vector<LabelObject*> objects;
    for (auto const& one : ids) {
        LabelObject* object = getChildLabelObject(one, nullptr);
        if (!object)
            continue;
        // Grouping releases the root's references, so each object is held until the call is over.
        // The matching releases below run on failure too, while id is written only on success.
        object->Retain();
        objects.push_back(object);
    }
    LabelObject* group = nullptr;
    TUKSTATUS status = groupLabelObject(objects, &group, name);
    if (status == TUK_OK && group)
        id = group->getObjectID();
    for (LabelObject* object : objects)
        object->Release();
    return status;
}

TUKSTATUS RootLabelObject::cancelGroupLabelObject(LabelObject const* object)
{
    if (!object || const_cast<LabelObject*>(object)->getType() != OBJECTTYPE_GROUP)
        return TUK_ERR_GENERAL;
    // Only a group directly under the root can be dissolved; one nested in another group is
    // refused.
    short g = getObjectIndex(object);
    if (g < 0)
        return TUK_ERR_GENERAL;
    auto* group = static_cast<GroupLabelObject*>(const_cast<LabelObject*>(object));
    std::vector<LabelObject*> members;
    // The swap empties the group first, so releasing it at the end cannot release the members as
    // well. They then go in directly rather than through insertLabelObject, which would retain
    // them a second time.
    members.swap(*group->getObjectsRef());
    // Members go in right after the group and take its place when it is removed: A, group of X and
    // Y, B becomes A, group, X, Y, B and then A, X, Y, B.
    long at = g + 1;
    for (LabelObject* member : members) {
        // The member's reference passes from the group to the root.
        mObjects.insert(mObjects.begin() + at, member);
        ++at;
    }
    return removeLabelObject(g);
}

TUKSTATUS RootLabelObject::cancelGroupLabelObject(short const& index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mObjects.size())
        return TUK_ERR_GENERAL;
    return cancelGroupLabelObject(mObjects[static_cast<std::size_t>(index)]);
}

TUKSTATUS RootLabelObject::cancelGroupLabelObject(tagTUKObjectID const& id)
{
    LabelObject* object = getChildLabelObject(id, nullptr);
    // An unknown id or an object that is no group counts as nothing to do and returns TUK_OK,
    // unlike the overload that takes the object.
    if (!object || object->getType() != OBJECTTYPE_GROUP)
        return TUK_OK;
    return cancelGroupLabelObject(object);
}

// Searches depth first in stacking order, testing a group before its members, and returns the
// first match. The cast holds for both kinds because the root is itself derived from
// GroupLabelObject. The pointer returned is not retained.
static LabelObject* findInTree(std::vector<LabelObject*> const& list, tagTUKObjectID const& id)
{
    for (LabelObject* member : list) {
        if (member->getObjectID() == id)
            return member;
        int kind = member->getType();
        if (kind == OBJECTTYPE_GROUP || kind == OBJECTTYPE_ROOT)
            if (LabelObject* found = findInTree(*static_cast<GroupLabelObject*>(member)->getObjectsRef(), id))
                return found;
    }
    return nullptr;
}

LabelObject* RootLabelObject::getLabelObject(tagTUKObjectID const& id, OBJECTTYPE* type) const
{
    LabelObject* found = findInTree(mObjects, id);
    // The type is written only when the object is found, so the caller's value survives a failed
    // lookup.
    if (found && type)
        *type = static_cast<OBJECTTYPE>(found->getType());
    return found;
}

TUKSTATUS RootLabelObject::getLabelObjectIDs(std::vector<tagTUKObjectID>& ids) const
{
    // Earlier contents are dropped, so the result holds ids from this call only.
    ids.clear();
    return getLabelObjectIDsRecursive(ids, &mObjects);
}

RootLabelObject* RootLabelObject::deserialize(Serializer& r, unsigned char const& increment)
{
    // The cast depends on readRecord yielding only a root object when asked for OBJECTTYPE_ROOT.
    return static_cast<RootLabelObject*>(readRecord(r, OBJECTTYPE_ROOT, increment, nullptr));
}

// The data argument is ignored, as a root is built without any; the result is null when its memory
// cannot be allocated.
LabelObject* RootLabelObject::CreateObject(void*)
{
    return new (std::nothrow) RootLabelObject();
}
