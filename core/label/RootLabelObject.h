// RootLabelObject: the top of a label's object tree; its members are the label's top-level objects in
// stacking order (index 0 at the back). Every edit of the top level goes through it.
//
// Record: as a group's, with kind code 10. A root record is read only at the top of a tree.
#pragma once

#include "core/label/GroupLabelObject.h"
#include "core/label/PropertyTypes.h"

class RootLabelObject : public GroupLabelObject {
public:
    RootLabelObject();
    ~RootLabelObject() override;
    void debugMember() override;
    int getType() override;

    // Both refuse (0x1000) an object the label reader would not take back from the saved file: groups nested
    // deeper than the reader allows below a root, or more members than a root can hold.
    TUKSTATUS addLabelObject(LabelObject const* object, unsigned char const& increment);
    // index 0 to the member count; 0x1000 outside it or for a null object.
    TUKSTATUS insertLabelObject(LabelObject* object, short const& index, unsigned char const& increment);
    TUKSTATUS removeLabelObject(short const& index);
    TUKSTATUS removeLabelObject(LabelObject const* object);
    TUKSTATUS removeLabelObject(tagTUKObjectID const& id);
    TUKSTATUS removeAllLabelObject();

    void changeLabelObjectOrder(short const& index, LABELOBJECTORDER const& order);
    void changeLabelObjectOrder(LabelObject const* object, LABELOBJECTORDER const& order);
    void changeLabelObjectOrder(tagTUKObjectID const& id, LABELOBJECTORDER const& order);
    void changeLabelObjectOrder(short const& from, short const& to);
    void changeLabelObjectOrder(LabelObject const* object, short const& to);
    void changeLabelObjectOrder(tagTUKObjectID const& id, short const& to);
    TUKSTATUS changeLabelObjectOrderAtIndex(std::vector<tagTUKObjectID> const& list, short const& index);
    TUKSTATUS changeLabelObjectOrderAtIndex(std::vector<LabelObject*> const& list, short const& index);

    // Groups the listed objects that are distinct direct members; the group is handed out unretained. Refused
    // (0x1000) when the new group would nest deeper than a saved label can be read back.
    TUKSTATUS groupLabelObject(std::vector<LabelObject*> const& objects, LabelObject** group, char* name);
    TUKSTATUS groupLabelObject(std::vector<tagTUKObjectID> const& ids, tagTUKObjectID& id, char* name);
    TUKSTATUS cancelGroupLabelObject(LabelObject const* group);
    TUKSTATUS cancelGroupLabelObject(short const& index);
    TUKSTATUS cancelGroupLabelObject(tagTUKObjectID const& id);

    // The object with that identifier anywhere in the tree, depth first in member order.
    LabelObject* getLabelObject(tagTUKObjectID const& id, OBJECTTYPE* type) const;
    TUKSTATUS getLabelObjectIDs(std::vector<tagTUKObjectID>& ids) const;

    // True when the object can stand among the root's members: the reader counts the root as one level, so
    // the object's own groups nest at most kMaxGroupDepth - 1 deep.
    static bool fitsUnderRoot(LabelObject* object);

    static RootLabelObject* deserialize(Serializer& reader, unsigned char const& increment);
    static LabelObject* CreateObject(void* data);
};
