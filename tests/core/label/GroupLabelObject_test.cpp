// Groups and the root: stacking moves, block moves, grouping and ungrouping with their references and
// counters, tree queries, and the tree record including damaged and deeply nested records.
#include "core/label/GroupLabelObject.h"
#include "core/label/Label.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/LabelObjectKinds.h"
#include "core/label/RootLabelObject.h"

#include "LabelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Each test starts with an empty root made by the creator and with the counters per kind at zero,
// and ends by deleting that root. Tests name members by letter through objects, whose pointers are
// borrowed: they hold no reference and are good just as long as the root or one of its groups
// keeps the object.
class RootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counters are static members of Label and so outlive a single test. Without this loop
        // a test would begin with what the tests before it had counted.
        for (int k = 0; k < OBJECTTYPE_COUNT; ++k)
            Label::setPerObjectTypeSequence(static_cast<OBJECTTYPE>(k), 0);
        root = static_cast<RootLabelObject*>(
            LabelObjectCreator::objectCreate({}, {}, nullptr, nullptr, OBJECTTYPE_ROOT));
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override { LabelObjectCreator::objectDelete(root); }

    // Adds A, B, C, D (A at the back) as texts 10 points apart; the root holds the only reference.
    void addFour()
    {
        for (int i = 0; i < 4; ++i) {
            // The creator takes a writable char pointer, hence a local buffer with its own
            // terminating zero. For i = 2 it holds "C", and the text's box runs from (20, 20) to
            // (25, 25).
            char name[2] = {static_cast<char>('A' + i), 0};
            float x = 10.0f * i;
            LabelObject* o = LabelObjectCreator::objectCreate({x, x}, {x + 5, x + 5}, name, nullptr, OBJECTTYPE_TEXT);
            // A failing ASSERT in a helper leaves the helper alone, not the test that called it,
            // so later expectations on the order would fail as well.
            ASSERT_EQ(root->addLabelObject(o, 1), TUK_OK);
            // The root took its own reference in addLabelObject; this gives back the one from the
            // creation, which leaves the map with plain borrowed pointers.
            o->Release();
            objects[name] = o;
        }
    }
    // Joins the names from index 0, the back, to the front, so a single string checks both who is
    // a direct member and in what order. An unnamed member shows as "?".
    std::string order() const
    {
        std::string out;
        for (LabelObject* o : *root->getObjectsRef())
            out += o->getName() ? o->getName() : "?";
        return out;
    }

    PrivateHome home;
    RootLabelObject* root = nullptr;
    std::map<std::string, LabelObject*> objects;
};

} // namespace

TEST_F(RootTest, OneStackingMove)
{
    struct Case {
        // The index is a position in ABCD. Forward from 1 swaps B with C and gives ACBD, and front
        // from 0 gives BCDA. A move past either end, an index outside the list and an unknown
        // order value leave ABCD as it was.
        short index;
        LABELOBJECTORDER order;
        char const* result;
    } const cases[] = {
        {1, LABELOBJECTORDER_FORWARD, "ACBD"},  {0, LABELOBJECTORDER_FRONT, "BCDA"},
        {3, LABELOBJECTORDER_BACK, "DABC"},     {0, LABELOBJECTORDER_BACKWARD, "ABCD"},
        {3, LABELOBJECTORDER_FORWARD, "ABCD"},  {2, LABELOBJECTORDER_BACKWARD, "ACBD"},
        {-1, LABELOBJECTORDER_FRONT, "ABCD"},   {9, LABELOBJECTORDER_BACK, "ABCD"},
        {1, static_cast<LABELOBJECTORDER>(7), "ABCD"},
    };
    addFour();
    for (auto const& c : cases) {
        // The order is put back by writing to the root's own vector. That needs no Retain or
        // Release, because the same four objects stay in it and just their places change.
        std::vector<LabelObject*> start = {objects["A"], objects["B"], objects["C"], objects["D"]};
        *root->getObjectsRef() = start;
        root->changeLabelObjectOrder(c.index, c.order);
        EXPECT_EQ(order(), c.result) << c.index << " order " << c.order;
    }
}

TEST_F(RootTest, MoveToAnIndexAndBlockMoves)
{
    addFour();
    std::vector<LabelObject*> const start = *root->getObjectsRef();
    // Both arguments are given as short to pick the form that takes two indexes: D goes from 3 to
    // 0.
    root->changeLabelObjectOrder(short(3), short(0));
    EXPECT_EQ(order(), "DABC");
    *root->getObjectsRef() = start;
    // The target index is the place the object has after the move. With A taken out, BCD is left,
    // and A at index 2 makes BCAD.
    root->changeLabelObjectOrder(objects["A"]->getObjectID(), short(2));
    EXPECT_EQ(order(), "BCAD");

    struct Case {
        // The list names the block in the order it is to have. Index 4, the number of members
        // before the move, is accepted and puts B and D behind A and C at the front end; 5 and -1
        // are refused and leave the order alone.
        std::vector<std::string> list;
        short index;
        TUKSTATUS status;
        char const* result;
    } const cases[] = {
        {{"B", "D"}, 0, TUK_OK, "BDAC"},
        {{"B", "D"}, 4, TUK_OK, "ACBD"},
        {{"B", "D"}, 5, TUK_ERR_GENERAL, "ABCD"},
        {{"B", "D"}, -1, TUK_ERR_GENERAL, "ABCD"},
        {{"D", "B", "D"}, 1, TUK_OK, "ABDC"}, // the last D places the block; the first is gone by then
    };
    for (auto const& c : cases) {
        *root->getObjectsRef() = start;
        std::vector<tagTUKObjectID> ids;
        for (auto const& n : c.list)
            ids.push_back(objects[n]->getObjectID());
        ids.push_back(tagTUKObjectID{}); // names no member: skipped
        EXPECT_EQ(root->changeLabelObjectOrderAtIndex(ids, c.index), c.status);
        EXPECT_EQ(order(), c.result);
    }
}

TEST_F(RootTest, GroupAndUngroup)
{
    addFour();
    LabelObject* b = objects["B"];
    LabelObject* d = objects["D"];
    b->Retain(); // a canvas view of each
    d->Retain();
    // Both counts are read after addFour, so the checks below compare differences: grouping adds
    // one to the groups and nothing to the texts, as its members are moved and not made anew.
    unsigned int groups = Label::getPerObjectTypeSequence(OBJECTTYPE_GROUP);
    unsigned int texts = Label::getPerObjectTypeSequence(OBJECTTYPE_TEXT);
    LabelObject* group = nullptr;
    char name[] = "G";
    ASSERT_EQ(root->groupLabelObject({d, b}, &group, name), TUK_OK);
    // The group stands where D stood, at the front, and not at B's old place, which would have
    // given AGC.
    EXPECT_EQ(order(), "ACG");
    auto* g = static_cast<GroupLabelObject*>(group);
    EXPECT_EQ(g->getObjectIndex(d), 0) << "members in the order listed";
    EXPECT_EQ(g->getObjectIndex(b), 1);
    EXPECT_FLOAT_EQ(g->getProperty()->getPositionX(1), 10);
    // B spans 10 to 15 and D spans 30 to 35, so the box begins at 10 and is 35 - 10 = 25 wide,
    // whichever member is listed first.
    EXPECT_FLOAT_EQ(g->getSize(1).width, 25) << "from B's left edge to D's right edge";
    EXPECT_EQ(g->getObjectBeginPos(), 1);
    EXPECT_EQ(Label::getPerObjectTypeSequence(OBJECTTYPE_GROUP), groups + 1);
    EXPECT_EQ(Label::getPerObjectTypeSequence(OBJECTTYPE_TEXT), texts);

    // Index 2 is the group. Its members take its place in the order they had inside it, D before
    // B, so the result is ACDB and not the ABCD of the start.
    EXPECT_EQ(root->cancelGroupLabelObject(short(2)), TUK_OK);
    EXPECT_EQ(order(), "ACDB");
    // Each of D and B is held once by the root and once by its view.
    EXPECT_EQ(d->Release(), 1u);
    EXPECT_EQ(b->Release(), 1u);
}

TEST_F(RootTest, GroupingTakesDistinctDirectMembersOnly)
{
    addFour();
    LabelObject* stranger = LabelObjectCreator::objectCreate({}, {}, nullptr, nullptr, OBJECTTYPE_TEXT);
    LabelObject* group = nullptr;
    // Null and an object outside the root are both skipped. Nothing is left to group then, so the
    // call fails and the root keeps its members.
    EXPECT_EQ(root->groupLabelObject({stranger, nullptr}, &group, nullptr), TUK_ERR_GENERAL);
    EXPECT_EQ(order(), "ABCD");
    // C counts once although listed twice, and the stranger is skipped. The group holds C and A,
    // and the root is left with B, D and the group.
    ASSERT_EQ(root->groupLabelObject({objects["C"], stranger, objects["C"], objects["A"]}, &group, nullptr), TUK_OK);
    EXPECT_EQ(static_cast<GroupLabelObject*>(group)->getObjectsRef()->size(), 2u);
    EXPECT_EQ(root->getObjectsRef()->size(), 3u);
    // The root took no reference to the stranger, so the test still owns it and has to delete it.
    LabelObjectCreator::objectDelete(stranger);

    tagTUKObjectID made{};
    std::vector<tagTUKObjectID> ids = {objects["B"]->getObjectID(), objects["D"]->getObjectID()};
    // This form takes identifiers and hands back the new group's identifier. Finding it with
    // getObjectIndex shows that the group became a direct member.
    ASSERT_EQ(root->groupLabelObject(ids, made, nullptr), TUK_OK);
    EXPECT_GE(root->getObjectIndex(made), 0);
}

TEST_F(RootTest, GroupBoxEnclosesNegativeCoordinates)
{
    LabelObject* a = LabelObjectCreator::objectCreate({-30, -20}, {-10, -5}, nullptr, nullptr, OBJECTTYPE_TEXT);
    LabelObject* b = LabelObjectCreator::objectCreate({-50, -40}, {-35, -25}, nullptr, nullptr, OBJECTTYPE_TEXT);
    root->addLabelObject(a, 1);
    root->addLabelObject(b, 1);
    a->Release();
    b->Release();
    LabelObject* group = nullptr;
    // The boxes reach from -50 to -10 across and from -40 to -5 down, hence 40 by 35. A search for
    // the far edges that started at zero would find 0 instead and give 50 by 40.
    ASSERT_EQ(root->groupLabelObject({a, b}, &group, nullptr), TUK_OK);
    EXPECT_FLOAT_EQ(group->getProperty()->getPositionX(1), -50);
    EXPECT_FLOAT_EQ(group->getProperty()->getPositionY(1), -40);
    EXPECT_FLOAT_EQ(group->getSize(1).width, 40);
    EXPECT_FLOAT_EQ(group->getSize(1).height, 35);
}

TEST_F(RootTest, UngroupingRules)
{
    addFour();
    EXPECT_EQ(root->cancelGroupLabelObject(objects["A"]), TUK_ERR_GENERAL) << "not a group";
    // The two forms answer differently for the same object: the pointer form reports an error for
    // A, while the identifier form returns TUK_OK and changes nothing.
    EXPECT_EQ(root->cancelGroupLabelObject(objects["A"]->getObjectID()), TUK_OK) << "identifier form: nothing";
    EXPECT_EQ(root->cancelGroupLabelObject(static_cast<LabelObject const*>(nullptr)), TUK_ERR_GENERAL);
    // An empty group that was not added to the root. Being a group is not enough, it also has to
    // be a direct member, and after the refusal it is still the test's to delete.
    LabelObject* loose = LabelObjectCreator::objectCreate({}, {}, nullptr, nullptr, OBJECTTYPE_GROUP);
    EXPECT_EQ(root->cancelGroupLabelObject(loose), TUK_ERR_GENERAL) << "not a direct member";
    LabelObjectCreator::objectDelete(loose);
    EXPECT_EQ(order(), "ABCD");
}

TEST_F(RootTest, RemovalAndLookups)
{
    addFour();
    EXPECT_EQ(root->removeLabelObject(short(7)), TUK_ERR_GENERAL);
    EXPECT_EQ(root->removeLabelObject(static_cast<LabelObject const*>(nullptr)), TUK_ERR_GENERAL);
    EXPECT_EQ(root->addLabelObject(nullptr, 1), TUK_ERR_GENERAL);
    // Index 9 lies beyond the four members. The refusal also keeps A from standing in the list
    // twice.
    EXPECT_EQ(root->insertLabelObject(objects["A"], 9, 0), TUK_ERR_GENERAL);

    LabelObject* group = nullptr;
    ASSERT_EQ(root->groupLabelObject({objects["B"], objects["C"]}, &group, nullptr), TUK_OK); // A G D
    // Preset to another value so that the check below sees the lookup write the kind.
    OBJECTTYPE type = OBJECTTYPE_BASE;
    EXPECT_EQ(root->getLabelObject(objects["C"]->getObjectID(), &type), objects["C"]) << "inside a group";
    EXPECT_EQ(type, OBJECTTYPE_TEXT);
    EXPECT_EQ(root->getLabelObject(objects["D"]->getObjectID(), nullptr), objects["D"]) << "after a group";
    EXPECT_EQ(root->getChildLabelObject(objects["C"]->getObjectID(), nullptr), nullptr) << "direct members only";
    std::vector<tagTUKObjectID> ids;
    // The walk enters the group where it stands in the order, giving A, B, C, D. So ids[1] is B,
    // although B is no longer a direct member of the root.
    ASSERT_EQ(root->getLabelObjectIDs(ids), TUK_OK);
    ASSERT_EQ(ids.size(), 4u) << "leaves, not groups";
    EXPECT_TRUE(ids[1] == objects["B"]->getObjectID());
    EXPECT_EQ(root->getObjectCount(), 4u);
    EXPECT_EQ(root->getLabelObjectIDsRecursive(ids, nullptr), TUK_ERR_GENERAL);
    EXPECT_EQ(root->removeLabelObject(objects["A"]->getObjectID()), TUK_OK);
    EXPECT_EQ(root->removeAllLabelObject(), TUK_OK);
    EXPECT_TRUE(root->getObjectsRef()->empty());
}

TEST_F(RootTest, TreeDatabaseQuestions)
{
    addFour();
    // Two characters of three bytes each, put into the single text C. The tree's count comes to 2
    // with just this one text holding field characters.
    char field[] = "\xEF\x82\xA0\xEF\x82\xA1";
    static_cast<TextLabelObject*>(objects["C"])->getAttributeTextRef()->initialize(field, nullptr);
    LabelObject* group = nullptr;
    ASSERT_EQ(root->groupLabelObject({objects["C"], objects["D"]}, &group, nullptr), TUK_OK);
    EXPECT_EQ(root->dbConnectedObjectCount(), 2);
    EXPECT_EQ(root->isDBConnected(), 0) << "no merge-field flags";
    char code[] = "FLD01";
    // D is linked through its postal code field and not through its characters, which is enough
    // for the root to answer 1.
    static_cast<TextLabelObject*>(objects["D"])->getProperty()->setPostalCodeFieldID(code);
    EXPECT_EQ(root->isDBConnected(), 1) << "answered through the group";
}

TEST_F(RootTest, TreeRecordRoundTripsAndAdvancesCounters)
{
    addFour();
    LabelObject* inner = nullptr;
    ASSERT_EQ(root->groupLabelObject({objects["B"], objects["C"]}, &inner, nullptr), TUK_OK);
    LabelObject* outer = nullptr;
    ASSERT_EQ(root->groupLabelObject({inner, objects["D"]}, &outer, nullptr), TUK_OK);
    // The tree is now A and an outer group, which holds an inner group of B and C followed by D.
    // That gives four leaves and two groups, the numbers expected below.
    Bytes bytes = writeToMemory(*root);
    EXPECT_EQ(writeOneShort(*root), TUK_ERR_MEMORY);

    RecordFile file(home.root() + "/tree.bin");
    EXPECT_EQ(file.write([&](Serializer& w) { return root->serialize(w); }), bytes);
    // Zeroed after the writing, so the 4 and 2 found afterwards can come from the read alone.
    for (int k = 0; k < OBJECTTYPE_COUNT; ++k)
        Label::setPerObjectTypeSequence(static_cast<OBJECTTYPE>(k), 0);
    auto* back = file.read([](Serializer& r) { return RootLabelObject::deserialize(r, 1); });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(writeToMemory(*back), bytes);
    EXPECT_EQ(back->getObjectCount(), 4u);
    EXPECT_EQ(Label::getPerObjectTypeSequence(OBJECTTYPE_TEXT), 4u) << "nested members advance too";
    EXPECT_EQ(Label::getPerObjectTypeSequence(OBJECTTYPE_GROUP), 2u);
    LabelObjectCreator::objectDelete(back);

    // Steps of 7 share no factor with 4, so the cuts fall on the borders of four-byte fields as
    // well as inside them. The full length is left out, since that record would be read.
    for (std::size_t cut = 1; cut < bytes.size(); cut += 7) {
        LabelObject* none = LabelObject::deserialize(bytes.data(), cut, nullptr, 0);
        EXPECT_EQ(none, nullptr) << cut;
        LabelObjectCreator::objectDelete(none);
    }
}

namespace {

// A group record head (kind, common part, base fields) with the given member count.
Bytes groupHead(int kind, unsigned int members)
{
    LabelObject* g = LabelObjectCreator::objectCreate({}, {}, nullptr, nullptr, OBJECTTYPE_GROUP);
    // An empty group's record starts with the four-byte kind and ends with the four-byte member
    // count. Overwriting these two gives the head of a root or group with whatever count is
    // wanted, and member records can be appended straight after it.
    Bytes bytes = writeToMemory(*g);
    LabelObjectCreator::objectDelete(g);
    std::memcpy(bytes.data(), &kind, 4);
    std::memcpy(bytes.data() + bytes.size() - 4, &members, 4);
    return bytes;
}

} // namespace

TEST_F(RootTest, DamagedTreeRecords)
{
    LabelObject* text = LabelObjectCreator::objectCreate({}, {}, nullptr, nullptr, OBJECTTYPE_TEXT);
    Bytes member = writeToMemory(*text);
    LabelObjectCreator::objectDelete(text);

    struct Case {
        Bytes bytes;
        char const* why;
    };
    std::vector<Case> cases;
    {
        Bytes b = groupHead(OBJECTTYPE_ROOT, 2);
        b.insert(b.end(), member.begin(), member.end());
        b.insert(b.end(), member.begin(), member.end() - 3);
        cases.push_back({b, "second member cut short"});
    }
    // No member follows the count. A reader that made room for the stated number before reading
    // would ask for over four billion places.
    cases.push_back({groupHead(OBJECTTYPE_ROOT, 0xFFFFFFFFu), "huge member count"});
    {
        Bytes b = groupHead(OBJECTTYPE_ROOT, 30000);
        for (int i = 0; i < 3; ++i)
            b.insert(b.end(), member.begin(), member.end());
        cases.push_back({b, "count larger than the members present"});
    }
    {
        Bytes b = groupHead(OBJECTTYPE_GROUP, 1);
        // This root record is complete in itself, so what is refused is its place as a member of a
        // group.
        Bytes inner = groupHead(OBJECTTYPE_ROOT, 0);
        b.insert(b.end(), inner.begin(), inner.end());
        cases.push_back({b, "a root inside a group"});
    }
    {
        Bytes b;
        // No leaf ends this chain. A reader that calls itself for each group would go 100000 calls
        // deep if nothing stopped it before the data ran out.
        for (int i = 0; i < 100000; ++i) {
            Bytes head = groupHead(OBJECTTYPE_GROUP, 1);
            b.insert(b.end(), head.begin(), head.end());
        }
        cases.push_back({b, "100000 nested groups"});
    }
    for (auto& c : cases) {
        LabelObject* none = LabelObject::deserialize(c.bytes.data(), c.bytes.size(), nullptr, 1);
        EXPECT_EQ(none, nullptr) << c.why;
        LabelObjectCreator::objectDelete(none);
    }

    // Nesting up to the limit reads; one more level does not.
    for (int depth : {LabelObject::kMaxGroupDepth, LabelObject::kMaxGroupDepth + 1}) {
        Bytes b;
        for (int i = 0; i < depth; ++i) {
            Bytes head = groupHead(OBJECTTYPE_GROUP, 1);
            b.insert(b.end(), head.begin(), head.end());
        }
        // The leaf completes the record, so the two passes differ in depth alone and a refusal of
        // the second can only come from the limit.
        b.insert(b.end(), member.begin(), member.end());
        LabelObject* read = LabelObject::deserialize(b.data(), b.size(), nullptr, 0);
        EXPECT_EQ(read != nullptr, depth == LabelObject::kMaxGroupDepth) << depth;
        LabelObjectCreator::objectDelete(read);
    }
}
