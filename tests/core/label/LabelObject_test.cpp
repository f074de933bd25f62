// Label objects: placement, the factory, every kind's record through memory and a file, the identifier
// and sequence rules of the two readers, and damaged records.
#include "core/base/MemoryManager.h"
#include "core/label/GroupLabelObject.h"
#include "core/label/Label.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/LabelObjectKinds.h"
#include "core/label/RootLabelObject.h"

#include "LabelTestSupport.h"
#include "core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// make() gives this name to each object it creates, and the placement test compares it with the
// literal "Object 1", so the two have to change together.
char kName[] = "Object 1";
char kPath[] = "/home/u/Documents/Varnetta/Database/addresses.vqdb";

using coretest::s;

// Deletes an object nobody else holds when the test ends.
struct Owned {
    // May be null: a refused read or an unsupported kind is wrapped as it is, and the test then
    // stops at its ASSERT_NE.
    LabelObject* object;
    explicit Owned(LabelObject* o) : object(o) {}
    // Relies on objectDelete accepting null. The pointer has one owner, because a copied Owned
    // would delete the same object a second time.
    ~Owned() { LabelObjectCreator::objectDelete(object); }
    LabelObject* operator->() const { return object; }
};

// The default drag from (5, 6) to (45, 26) gives a box 40 wide and 20 high. The data pointer goes
// to the factory unchanged, and the result is null for kinds the factory does not make.
LabelObject* make(OBJECTTYPE type, void* data = nullptr, tagTUKPoint from = {5, 6}, tagTUKPoint to = {45, 26})
{
    return LabelObjectCreator::objectCreate(from, to, kName, data, type);
}

// One filled object of each kind, as the canvas would leave it.
LabelObject* makeFilled(OBJECTTYPE type)
{
    // For the illust kind the data argument points to an int that getIllustType() later reports, 1
    // here. The other kinds are made with null.
    int line = 1;
    LabelObject* o = make(type, type == OBJECTTYPE_ILLUST ? &line : nullptr);
    // Set on every kind, so that the record test can check that the path comes back from a file.
    o->setDatabasePath(kPath);
    switch (type) {
    case OBJECTTYPE_TEXT: {
        // The bytes EF 82 A0 are UTF-8 for the private-use character U+F0A0. Together with the
        // line break and the accented letters they make the record carry multi-byte text. A hex
        // escape runs on as long as hex digits follow, so a letter from a to f placed straight
        // after one would change the byte.
        char text[] = "Dear \xEF\x82\xA0,\n\xC3\xA9t\xC3\xA9";
        static_cast<TextLabelObject*>(o)->getAttributeTextRef()->initialize(text, nullptr);
        break;
    }
    case OBJECTTYPE_PICTURE: {
        // One grey byte per pixel, 3 x 2 = 6. The test that patches picture dimensions counts back
        // over exactly these 6 bytes, so another size here needs a new offset there.
        unsigned char grey[6] = {0, 40, 80, 120, 160, 255};
        EXPECT_EQ(static_cast<PictureLabelObject*>(o)->setImageData(grey, 6, 3, 2, PICTURECOLOR_GRAY), TUK_OK);
        break;
    }
    case OBJECTTYPE_BARCODE: {
        char data[] = "4901234567894";
        static_cast<BarcodeLabelObject*>(o)->getProperty()->setText(data);
        break;
    }
    case OBJECTTYPE_FRAME: {
        char frame[] = "Leaves_i.vqdc";
        static_cast<FrameLabelObject*>(o)->getProperty()->setDecoFrameFile(frame);
        break;
    }
    case OBJECTTYPE_ADDRESS: {
        char lines[] = "Main St 1";
        static_cast<AddressLabelObject*>(o)->getProperty()->getReturnAddressRef()->getReturnAddressTextRef()->initialize(
            lines, nullptr);
        break;
    }
    // Date-time objects stay as the factory made them, and illust objects already got their shape
    // through the data argument.
    default:
        break;
    }
    return o;
}

// Gives the length of the kind's own property record, which lies between the kind code and the
// rest of the object. The record test uses it to find the identifier, so a kind added to
// kLeafKinds needs a case here unless its property record has the common size.
unsigned long propertySize(LabelObject* o)
{
    switch (o->getType()) {
    case OBJECTTYPE_TEXT:
        return static_cast<TextLabelObject*>(o)->getProperty()->serializedSize();
    case OBJECTTYPE_PICTURE:
        return static_cast<PictureLabelObject*>(o)->getProperty()->serializedSize();
    case OBJECTTYPE_BARCODE:
        return static_cast<BarcodeLabelObject*>(o)->getProperty()->serializedSize();
    case OBJECTTYPE_ILLUST:
        return static_cast<IllustLabelObject*>(o)->getProperty()->serializedSize();
    case OBJECTTYPE_FRAME:
        return static_cast<FrameLabelObject*>(o)->getProperty()->serializedSize();
    case OBJECTTYPE_DATETIME:
        return static_cast<DateTimeLabelObject*>(o)->getProperty()->serializedSize();
    case OBJECTTYPE_ADDRESS:
        return static_cast<AddressLabelObject*>(o)->getProperty()->serializedSize();
    default:
        return CommonProperty::kSerializedSize;
    }
}

// The kinds that the factory, record and truncation tests loop over. An entry added here must be
// one that make() can create and makeFilled() and propertySize() can handle.
OBJECTTYPE const kLeafKinds[] = {OBJECTTYPE_TEXT,  OBJECTTYPE_PICTURE,  OBJECTTYPE_BARCODE, OBJECTTYPE_ILLUST,
                                 OBJECTTYPE_FRAME, OBJECTTYPE_DATETIME, OBJECTTYPE_ADDRESS};

class LabelObjectTest : public ::testing::Test {
protected:
    // The counters are static in Label and outlive a test, so a value such as the 7 or 9 set below
    // would otherwise carry over into the next test of the same process.
    void SetUp() override
    {
        for (int k = 0; k < OBJECTTYPE_COUNT; ++k)
            Label::setPerObjectTypeSequence(static_cast<OBJECTTYPE>(k), 0);
    }
    // As a fixture member it redirects the environment before SetUp runs, and it deletes the
    // settings and database singletons only after the test body's own objects are gone.
    PrivateHome home;
};

} // namespace

TEST_F(LabelObjectTest, SetPointPlacesTheBoxAndTheBeginCorner)
{
    // The box starts at the smaller x and y and has the absolute differences as its size. The
    // corner tells where the drag began: 1 is smaller x and smaller y, 2 larger x and smaller y, 3
    // smaller x and larger y, 4 larger x and larger y. From (30, 40) to (10, 20) the box is at
    // (10, 20), 20 x 20, and the corner is 4. A drag without movement gives an empty box and
    // corner 1.
    struct Case {
        tagTUKPoint from, to;
        float x, y, w, h;
        int corner;
    } const cases[] = {
        {{30, 40}, {10, 20}, 10, 20, 20, 20, 4},
        {{30, 40}, {50, 20}, 30, 20, 20, 20, 3},
        {{30, 40}, {10, 60}, 10, 40, 20, 20, 2},
        {{30, 40}, {30, 40}, 30, 40, 0, 0, 1},
    };
    for (auto const& c : cases) {
        Owned o(make(OBJECTTYPE_TEXT, nullptr, c.from, c.to));
        EXPECT_FLOAT_EQ(o->getProperty()->getPositionX(1), c.x);
        EXPECT_FLOAT_EQ(o->getProperty()->getPositionY(1), c.y);
        EXPECT_FLOAT_EQ(o->getSize(1).width, c.w);
        EXPECT_FLOAT_EQ(o->getSize(1).height, c.h);
        EXPECT_EQ(o->getObjectBeginPos(), c.corner);
        EXPECT_EQ(s(o->getName()), "Object 1");
    }
}

TEST_F(LabelObjectTest, SizeIsStoredUnscaled)
{
    Owned o(make(OBJECTTYPE_TEXT));
    // The second argument is the scale the size is given in: 100 x 50 at scale 2 is kept as 50 x
    // 25, and reading at scale 4 multiplies that to 200 x 100.
    o->setSize(tagTUKSize{100, 50}, 2);
    EXPECT_FLOAT_EQ(o->getSize(1).width, 50);
    EXPECT_FLOAT_EQ(o->getSize(1).height, 25);
    EXPECT_FLOAT_EQ(o->getSize(4).width, 200);
    EXPECT_FLOAT_EQ(o->getSize(4).height, 100);
}

TEST_F(LabelObjectTest, FactoryKinds)
{
    for (OBJECTTYPE k : kLeafKinds) {
        Owned o(make(k));
        ASSERT_NE(o.object, nullptr) << k;
        EXPECT_EQ(o->getType(), k);
        EXPECT_NE(o->getProperty(), nullptr) << "a copy of the user's default";
    }
    // For these codes the factory returns null, so there is nothing to delete.
    for (OBJECTTYPE k : {OBJECTTYPE_BASE, OBJECTTYPE_LABEL, OBJECTTYPE_UNUSED9, static_cast<OBJECTTYPE>(12),
                         static_cast<OBJECTTYPE>(-1)})
        EXPECT_EQ(make(k), nullptr) << k;
    Owned a(make(OBJECTTYPE_TEXT)), b(make(OBJECTTYPE_TEXT));
    EXPECT_FALSE(a->getObjectID() == b->getObjectID());
}

TEST_F(LabelObjectTest, NewObjectsTakeTheKindsCounter)
{
    // Creation reads the counter without advancing it. With the counter at 7 the new object gets
    // 7, and a second one made now would get 7 as well.
    Label::setPerObjectTypeSequence(OBJECTTYPE_BARCODE, 7);
    Owned o(make(OBJECTTYPE_BARCODE));
    EXPECT_EQ(o->getPerObjectTypeSequence(), 7u);
    EXPECT_EQ(Label::getPerObjectTypeSequence(OBJECTTYPE_BARCODE), 7u) << "made and not added: no number used";
}

TEST_F(LabelObjectTest, ObjectDeleteIgnoresOtherHolders)
{
    LabelObject* o = make(OBJECTTYPE_ILLUST);
    // These two references are not given back, and objectDelete must still return 0. It also
    // returns 0 for null, which Owned depends on.
    o->Retain();
    o->Retain();
    EXPECT_EQ(LabelObjectCreator::objectDelete(o), 0);
    EXPECT_EQ(LabelObjectCreator::objectDelete(nullptr), 0);
}

TEST_F(LabelObjectTest, RecordOfEveryKindThroughMemoryAndFile)
{
    for (OBJECTTYPE kind : kLeafKinds) {
        SCOPED_TRACE(kind);
        // The counter is 3 when the object is made and 9 before the paste, so the number read back
        // shows whether it came from the record or from the counter.
        Label::setPerObjectTypeSequence(kind, 3);
        Owned original(makeFilled(kind));
        Bytes bytes = writeToMemory(*original.object);
        // A buffer one byte short must be reported as an error, not filled with a cut record.
        EXPECT_EQ(writeOneShort(*original.object), TUK_ERR_MEMORY);

        RecordFile file(home.root() + "/object.bin");
        // File and memory modes must produce the same bytes, which lets the later steps compare
        // every copy with this one image.
        EXPECT_EQ(file.write([&](Serializer& w) { return original->serialize(w); }), bytes);
        OBJECTTYPE seen = OBJECTTYPE_BASE;
        Owned fromFile(file.read([&](Serializer& r) { return LabelObject::deserialize(r, &seen, 1); }));
        ASSERT_NE(fromFile.object, nullptr);
        EXPECT_EQ(seen, kind);
        EXPECT_TRUE(fromFile->getObjectID() == original->getObjectID()) << "a file keeps the identifier";
        EXPECT_EQ(fromFile->getPerObjectTypeSequence(), 3u);
        EXPECT_EQ(writeToMemory(*fromFile.object), bytes) << "identical bytes";
        EXPECT_EQ(s(fromFile->getDatabasePath()), s(kPath));

        Label::setPerObjectTypeSequence(kind, 9);
        // Reading straight from a byte buffer is the paste route: the identifier and sequence
        // stored in the record are replaced by new ones.
        Owned pasted(LabelObject::deserialize(bytes.data(), bytes.size(), nullptr, 1));
        ASSERT_NE(pasted.object, nullptr);
        EXPECT_FALSE(pasted->getObjectID() == original->getObjectID()) << "a paste gets a fresh identifier";
        EXPECT_EQ(pasted->getPerObjectTypeSequence(), 9u) << "and the current sequence";
        Bytes again = writeToMemory(*pasted.object);
        ASSERT_EQ(again.size(), bytes.size());
        // Apart from the identifier and the sequence the bytes are the same.
        std::size_t id = 4 + propertySize(original.object) + 8; // kind code, property record, width, height
        // The identifier takes 16 bytes and 4 more bytes lie between it and the sequence. With a
        // property record of 100 bytes the identifier starts at 4 + 100 + 8 = 112 and the sequence
        // at 132. The 4 bytes in between are not patched, so they have to match by themselves.
        std::size_t sequence = id + 16 + 4;
        std::memcpy(again.data() + id, bytes.data() + id, 16);
        std::memcpy(again.data() + sequence, bytes.data() + sequence, 4);
        EXPECT_EQ(again, bytes);

        // A copy in memory that asks to keep identity reads like the file: same identifier, same bytes.
        void* buffer = bytes.data();
        Serializer keeping(buffer, bytes.size(), 0);
        // Has to be set before deserialize, which otherwise treats memory as a paste. The
        // comparison of bytes below also proves that the sequence stays 3 although the counter is
        // now 9.
        keeping.setKeepsIdentifiers(true);
        Owned copied(LabelObject::deserialize(keeping, nullptr, 1));
        ASSERT_NE(copied.object, nullptr);
        EXPECT_TRUE(copied->getObjectID() == original->getObjectID()) << "a print copy keeps the identifier";
        EXPECT_EQ(writeToMemory(*copied.object), bytes);
    }
}

TEST_F(LabelObjectTest, EveryCutOfEveryKindGivesNull)
{
    for (OBJECTTYPE kind : kLeafKinds) {
        Owned original(makeFilled(kind));
        Bytes bytes = writeToMemory(*original.object);
        // Starts at 1 because length 0 has its own check below, and stops before the full size,
        // which would be a valid record.
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
            OBJECTTYPE seen = OBJECTTYPE_BASE;
            LabelObject* o = LabelObject::deserialize(bytes.data(), cut, &seen, 1);
            EXPECT_EQ(o, nullptr) << kind << " cut at " << cut;
            // Frees an object that was returned against expectation, so one failed check does not
            // also leak.
            LabelObjectCreator::objectDelete(o);
            // The kind code is the first 4 bytes: a cut at 3 leaves seen untouched, while a cut at
            // 4 reports the kind although the read still returns null.
            EXPECT_EQ(seen, cut >= 4 ? kind : OBJECTTYPE_BASE) << "the code is reported once it can be read";
        }
        EXPECT_EQ(LabelObject::deserialize(nullptr, bytes.size(), nullptr, 1), nullptr);
        EXPECT_EQ(LabelObject::deserialize(bytes.data(), 0, nullptr, 1), nullptr);
    }
}

TEST_F(LabelObjectTest, UnknownKindCodesAreReported)
{
    Owned text(make(OBJECTTYPE_TEXT));
    Bytes bytes = writeToMemory(*text.object);
    for (int code : {0, 8, 9, 12, -5}) {
        // Only the code changes and the rest stays a valid text record, so the code alone causes
        // the refusal. The raw number is still handed back through seen, even a negative one.
        std::memcpy(bytes.data(), &code, 4);
        OBJECTTYPE seen = OBJECTTYPE_BASE;
        EXPECT_EQ(LabelObject::deserialize(bytes.data(), bytes.size(), &seen, 1), nullptr) << code;
        EXPECT_EQ(static_cast<int>(seen), code);
    }
}

TEST_F(LabelObjectTest, PictureHoldsPathOrBytes)
{
    Owned o(make(OBJECTTYPE_PICTURE));
    auto* picture = static_cast<PictureLabelObject*>(o.object);
    unsigned char rgba[32];
    for (int i = 0; i < 32; ++i)
        rgba[i] = static_cast<unsigned char>(i * 8);
    // RGBA needs 4 x 2 x 4 = 32 bytes. What comes back is one byte per pixel, hence the length of
    // 8, and 31 bytes are refused further down.
    ASSERT_EQ(picture->setImageData(rgba, 32, 4, 2, PICTURECOLOR_RGBA), TUK_OK);
    unsigned char* bytes = nullptr;
    unsigned int length = 0, width = 0, height = 0;
    ASSERT_EQ(picture->getImageData(&bytes, length, width, height), TUK_OK);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(width, 4u);
    EXPECT_EQ(height, 2u);
    EXPECT_EQ(picture->getImagePath(), nullptr);
    EXPECT_EQ(picture->setImageData(rgba, 31, 4, 2, PICTURECOLOR_RGBA), TUK_ERR_GENERAL)
        << "too few bytes for the pixels";

    char* none = nullptr;
    picture->setImagePath(none);
    EXPECT_EQ(picture->getImageData(&bytes, length, width, height), TUK_OK) << "a null path changes nothing";
    char path[] = "/pictures/logo.png";
    // Setting a real path drops the stored pixels at once, but the path stays hidden until the
    // source type becomes SOURCETYPE_FILEREF.
    picture->setImagePath(path);
    EXPECT_EQ(picture->getImageData(&bytes, length, width, height), TUK_ERR_GENERAL);
    EXPECT_EQ(picture->getImagePath(), nullptr) << "source 0 keeps bytes, not paths";
    picture->getProperty()->setSourceType(SOURCETYPE_FILEREF);
    EXPECT_EQ(s(picture->getImagePath()), "/pictures/logo.png");
    // 8 bytes are the right amount for 4 x 2 grey pixels, so the refusal comes from the source
    // type and not from the length.
    EXPECT_EQ(picture->setImageData(rgba, 8, 4, 2, PICTURECOLOR_GRAY), TUK_ERR_GENERAL) << "a path source";

    // A referenced picture reads back with its path; a file source keeps it hidden.
    Bytes record = writeToMemory(*o.object);
    Owned back(LabelObject::deserialize(record.data(), record.size(), nullptr, 1));
    ASSERT_NE(back.object, nullptr);
    EXPECT_EQ(s(static_cast<PictureLabelObject*>(back.object)->getImagePath()), "/pictures/logo.png");
}

TEST_F(LabelObjectTest, PictureRecordsWhoseDimensionsDoNotMatchTheBytesAreRefused)
{
    Owned o(makeFilled(OBJECTTYPE_PICTURE));
    Bytes bytes = writeToMemory(*o.object);
    // Tail: path (4), width (4), height (4), blob length (4), 6 bytes.
    std::size_t widthAt = bytes.size() - 6 - 4 - 4 - 4;
    // Width times height must equal the 6 stored bytes. 2 x 3 passes as well as 3 x 2, while 4 x 2
    // = 8 does not. 0x10000 x 0x10000 is 2 to the power of 32, which wraps to 0 in 32 bits, and it
    // must be refused like the plain zero width.
    struct Case {
        unsigned int width, height;
        bool ok;
    } const cases[] = {{3, 2, true}, {2, 3, true}, {4, 2, false}, {0x10000, 0x10000, false}, {0, 6, false}};
    for (auto const& c : cases) {
        // Both fields are overwritten in each round, so no case depends on the one before it.
        std::memcpy(bytes.data() + widthAt, &c.width, 4);
        std::memcpy(bytes.data() + widthAt + 4, &c.height, 4);
        LabelObject* back = LabelObject::deserialize(bytes.data(), bytes.size(), nullptr, 1);
        EXPECT_EQ(back != nullptr, c.ok) << c.width << "x" << c.height;
        LabelObjectCreator::objectDelete(back);
    }
}

TEST_F(LabelObjectTest, LineEndsFollowTheDrag)
{
    int line = 1;
    struct Case {
        // Uses the same corner numbers as the placement test. A line from (50, 10) to (10, 40) has
        // the box corner (10, 10) and begin corner 2, and its ends must come back as drawn, not as
        // the box's other diagonal.
        tagTUKPoint from, to;
        int corner;
    } const cases[] = {{{50, 10}, {10, 40}, 2}, {{10, 10}, {50, 40}, 1}, {{10, 40}, {50, 10}, 3}, {{50, 40}, {10, 10}, 4}};
    for (auto const& c : cases) {
        Owned o(make(OBJECTTYPE_ILLUST, &line, c.from, c.to));
        auto* shape = static_cast<IllustLabelObject*>(o.object);
        EXPECT_EQ(shape->getIllustType(), 1);
        EXPECT_EQ(shape->getObjectBeginPos(), c.corner);
        EXPECT_FLOAT_EQ(shape->getStartPoint().x, c.from.x);
        EXPECT_FLOAT_EQ(shape->getStartPoint().y, c.from.y);
        EXPECT_FLOAT_EQ(shape->getEndPoint().x, c.to.x);
        EXPECT_FLOAT_EQ(shape->getEndPoint().y, c.to.y);
    }
}

TEST_F(LabelObjectTest, TextDatabaseQuestions)
{
    Owned o(make(OBJECTTYPE_TEXT));
    auto* text = static_cast<TextLabelObject*>(o.object);
    char plain[] = "no fields \xEF\x82\xA0";
    text->getAttributeTextRef()->initialize(plain, nullptr);
    // The two questions are answered separately: the count is already 1 while the object is not
    // connected. Naming a postal-code field then turns the connection on and leaves the count
    // alone.
    EXPECT_EQ(text->isDBConnected(), 0) << "\"NONE\" and no flag";
    EXPECT_EQ(text->dbConnectedObjectCount(), 1);
    char field[] = "FLD03";
    text->getProperty()->setPostalCodeFieldID(field);
    EXPECT_EQ(text->isDBConnected(), 1);
    EXPECT_EQ(text->dbConnectedObjectCount(), 1) << "the postal-code field is not counted";

    // Kinds without database data answer 0 even with a database open.
    for (OBJECTTYPE kind : {OBJECTTYPE_PICTURE, OBJECTTYPE_ILLUST, OBJECTTYPE_FRAME, OBJECTTYPE_DATETIME,
                            OBJECTTYPE_ADDRESS}) {
        // makeFilled() gives each of these a database path, so the zeros also show that a path
        // alone does not make an object connected.
        Owned any(makeFilled(kind));
        EXPECT_EQ(any->isDBConnected(), 0) << kind;
        EXPECT_EQ(any->dbConnectedObjectCount(), 0) << kind;
    }
}
