// GroupLabelObject: an inner node of a label's object tree; its members, back to front, each hold one
// reference owned by the group.
//
// Record: kind code 11, the common property part (12 bytes), the base fields, u32 member count, then each
// member's object record in member order. Reading bounds the count (kMaxMembers) and the nesting depth.
#pragma once

#include "core/label/LabelObject.h"

#include <vector>

class GroupLabelObject : public LabelObject {
public:
    GroupLabelObject();
    // data: a std::vector<LabelObject*>* of initial members (retained), or null.
    explicit GroupLabelObject(void* data);

    ~GroupLabelObject() override;
    void debugMember() override;
    int getType() override;
    int isDBConnected() override;
    unsigned short dbConnectedObjectCount() override;
    TUKSTATUS serialize(void* const& buffer, unsigned long& size) override;
    TUKSTATUS serialize(Serializer& writer) override;
    TUKSTATUS loadSerializeData(Serializer& reader, unsigned char const& increment) override;

    void initialize(void* data);

    std::vector<LabelObject*>* getObjectsRef() { return &mObjects; }
    short getObjectIndex(LabelObject const* object) const;
    short getChildLabelObjectIndex(LabelObject const* object) const { return getObjectIndex(object); }
    short getObjectIndex(tagTUKObjectID const& id) const;
    short getChildLabelObjectIndex(tagTUKObjectID const& id) const { return getObjectIndex(id); }
    LabelObject* getChildLabelObject(tagTUKObjectID const& id, OBJECTTYPE* type) const;
    int getChildLabelObjectIDs(std::vector<tagTUKObjectID>& ids) const;
    // Appends, depth first, the identifiers of every non-group object under list; 0x1000 for a null list.
    TUKSTATUS getLabelObjectIDsRecursive(std::vector<tagTUKObjectID>& ids, std::vector<LabelObject*> const* list) const;
    // Non-group objects under the group, through nested groups.
    unsigned int getObjectCount() const;

    static GroupLabelObject* deserialize(Serializer& reader, unsigned char const& increment);
    static LabelObject* CreateObject(void* data);

    // How many group member lists are being read right now, on this thread.
    static int readDepth();
    // Levels of groups in the object's tree: 0 for an object that is no group, 1 for a group of such objects.
    static int nestingDepth(LabelObject* object);

    // Indices are 16-bit: a group read from a record holds at most this many members.
    static constexpr unsigned int kMaxMembers = 32767;

protected:
    static bool isGroupKind(LabelObject* object);
    static TUKSTATUS membersSize(std::vector<LabelObject*> const& members, unsigned long& size);

    std::vector<LabelObject*> mObjects;
};
