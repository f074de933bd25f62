// The label document: defaults, scaled geometry, label image, counters and the label record (layout,
// size, round trip through a file reader, damaged records).
#include "core/label/Label.h"

#include "LabelDocSupport.h"
#include "LabelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

using labeldoc::fillEveryKind;
using labeldoc::recordBytes;

namespace {

// The per-type counters are static members of Label and outlive a test's labels, so the fixture
// resets them before each test body runs.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A label record ends with these counters, so values left by an earlier test would upset
        // the checks on exact bytes below.
        for (int k = 0; k < OBJECTTYPE_COUNT; ++k)
            Label::setPerObjectTypeSequence(static_cast<OBJECTTYPE>(k), 0);
    }

    // Reads bytes back through a file reader, as a label file is read (identifiers are kept).
    static std::unique_ptr<Label> readThroughFile(const std::vector<unsigned char>& bytes)
    {
        FILE* f = std::tmpfile();
        EXPECT_NE(f, nullptr);
        // EXPECT_NE only records the failure, and an ASSERT cannot be used in a function that
        // returns a value, so the null handle needs its own return.
        if (!f)
            return nullptr;
        // The truncation test also passes zero bytes; data() may then be null, and the file simply
        // stays empty.
        if (!bytes.empty()) {
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        }
        // C requires a reposition between writing and reading the same stream; this one also puts
        // the reader at the record's first byte.
        std::rewind(f);
        void* handle = f;
        std::unique_ptr<Label> label;
        {
            // The inner scope ends the reader before fclose, so it does not outlive its file.
            // Without a size argument the Serializer works on a file handle, with one on a memory
            // buffer.
            Serializer reader(handle, 0);
            OBJECTTYPE type = OBJECTTYPE_BASE;
            label.reset(Label::deserialize(reader, &type));
            // Null is the expected result for damaged records, so the type is checked only when a
            // label came back.
            if (label) {
                EXPECT_EQ(type, OBJECTTYPE_LABEL);
            }
        }
        std::fclose(f);
        return label;
    }

    PrivateHome home;
};

TEST_F(LabelTest, NewLabelDefaultsAndRecordSize)
{
    Label label;
    EXPECT_EQ(label.getLabelType(), LABELTYPE_LABEL);
    EXPECT_EQ(label.getDbConnectType(), 3u);
    EXPECT_EQ(label.getSelectedRecordIndex(), -1);
    EXPECT_EQ(label.getBaseResolution(), BASERESOLUTION_72);
    EXPECT_EQ(label.getLabelPropertyRef()->getOrientation(), LABELORIWNTATION_HORIZONTAL);
    EXPECT_EQ(label.getLabelPropertyRef()->getFolding(), LABELFOLD_NORMAL);
    EXPECT_EQ(label.getLabelFilePath(), nullptr);
    EXPECT_EQ(label.getDefaultTextID(), tagTUKObjectID {});
    ASSERT_NE(label.getRootLabelObjectRef(), nullptr);
    EXPECT_STREQ(label.getRootLabelObjectRef()->getName(), "Root");

    // Passing a null buffer asks serialize for the size only, which comes back in rootSize.
    unsigned long rootSize = 0;
    ASSERT_EQ(label.getRootLabelObjectRef()->serialize(nullptr, rootSize), TUK_OK);
    std::vector<unsigned char> bytes = recordBytes(label);
    // The 156 bytes are the fixed fields plus the bare 4-byte counts of strings that are still
    // empty; the root object's share is measured at run time.
    EXPECT_EQ(bytes.size(), 156 + LabelProperty::kSerializedSize + rootSize);
    // kind code 8 first, the twelve counters last
    EXPECT_EQ(bytes[0], 8);
    // Twelve counters of 4 bytes make 48. They are zero although the label already has its root,
    // so building a root does not advance a counter.
    EXPECT_EQ(std::vector<unsigned char>(bytes.end() - 48, bytes.end()), std::vector<unsigned char>(48, 0));
}

TEST_F(LabelTest, ScaledSizeAndMargins)
{
    Label label;
    // The setter divides by the scale and the getter multiplies by it: a top margin of 10 set at
    // scale 2 is held as 5 and reads as 10 again at scale 2.
    label.setMargin(tagTUKMargin {10, 20, 30, 40}, 2.0f);
    tagTUKMargin back = label.getMargin(2.0f);
    EXPECT_FLOAT_EQ(back.top, 10);
    EXPECT_FLOAT_EQ(back.bottom, 20);
    EXPECT_FLOAT_EQ(back.right, 30);
    EXPECT_FLOAT_EQ(back.left, 40);
    label.setSize(tagTUKSize {300, 900}, 1.0f);
    // The size was set at scale 1, so it is held as 300 by 900; at 0.24 that gives 300 * 0.24 = 72
    // and 900 * 0.24 = 216.
    tagTUKSize points = label.getSize(0.24f);
    EXPECT_FLOAT_EQ(points.width, 72);
    EXPECT_FLOAT_EQ(points.height, 216);

    // The record holds the margins unscaled in the order bottom, top, left, right after the paper size.
    std::vector<unsigned char> bytes = recordBytes(label);
    unsigned long rootSize = 0;
    label.getRootLabelObjectRef()->serialize(nullptr, rootSize);
    // kind, property, version, type id, file path (empty), root, kind, template name, connect type, two
    // paths, record index, template image path, base resolution
    std::size_t at = 4 + LabelProperty::kSerializedSize + 2 + 4 + 4 + rootSize + 4 + 4 + 4 + 4 + 4 + 2 + 4 + 4;
    float stored[6];
    // The offset need not be a multiple of four, so the floats are copied out instead of being
    // read through a cast pointer.
    std::memcpy(stored, bytes.data() + at, sizeof stored);
    // Width and height come first, then the halved margins: bottom 20 / 2 = 10, top 5, left 40 / 2
    // = 20, right 15.
    const float expected[6] = {300, 900, 10, 5, 20, 15};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(stored[i], expected[i]) << i;
}

TEST_F(LabelTest, LabelImageCopiesAndRefusesNull)
{
    Label label;
    unsigned char* data = nullptr;
    // These start at 1, which differs from the 3, 7 and 9 expected later, so a getter that left
    // them untouched would be noticed.
    unsigned int length = 1, width = 1, height = 1;
    EXPECT_EQ(label.setLabelImage(nullptr, 4, 1, 1), TUK_ERR_GENERAL);
    EXPECT_EQ(label.getLabelImage(nullptr, length, width, height), TUK_ERR_GENERAL);
    unsigned char image[] = {1, 2, 3};
    ASSERT_EQ(label.setLabelImage(image, 3, 7, 9), TUK_OK);
    image[0] = 99; // the label holds its own copy
    ASSERT_EQ(label.getLabelImage(&data, length, width, height), TUK_OK);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[3], 0); // one zero byte past the end
    // The extra zero byte is not counted in the length.
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(width, 7u);
    EXPECT_EQ(height, 9u);
}

TEST_F(LabelTest, ClearKeepsMarginsShortNameAndDefaultText)
{
    Label label;
    fillEveryKind(label);
    char shortName[] = "short";
    // This comes after fillEveryKind, so the name checked below is certain to be this one.
    label.setShortLabelName(shortName);
    tagTUKObjectID text = label.getDefaultTextID();
    ASSERT_EQ(label.clearLabelData(), TUK_OK);
    EXPECT_STREQ(label.getShortLabelName(), "short");
    EXPECT_FLOAT_EQ(label.getMargin(1.0f).left, 15);
    EXPECT_EQ(label.getDefaultTextID(), text);
    EXPECT_EQ(label.getLabelName(), nullptr);
    EXPECT_EQ(label.getLabelTypeID(), 0u);
    EXPECT_FLOAT_EQ(label.getSize(1.0f).width, 0);
    EXPECT_TRUE(label.getRootLabelObjectRef()->getObjectsRef()->empty());
    unsigned char* data = nullptr;
    // The length starts at 1 and the width at 0, so the 0 and the 2 expected below must both have
    // been written by getLabelImage.
    unsigned int length = 1, width = 0, height = 0;
    label.getLabelImage(&data, length, width, height);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(width, 2u); // the image's width and height stay
}

TEST_F(LabelTest, RecordRoundTripIsByteIdentical)
{
    Label label;
    fillEveryKind(label);
    char path[] = "/home/u/Labels/a.vq";
    label.setLabelFilePath(path);
    char dbPath[] = "/home/u/Database/People.vqdb";
    label.setConnectDBPath(dbPath);
    label.setSelectedRecordIndex(4);
    // The ü takes two bytes in UTF-8, so a name stored or restored in the wrong encoding would not
    // compare equal.
    char templateName[] = "Büro";
    label.setTemplateName(templateName);
    label.setBaseResolution(BASERESOLUTION_96);
    const std::vector<unsigned char> bytes = recordBytes(label);

    // The record was taken before this reset. Without the reset the counter check below could pass
    // on values left by fillEveryKind instead of those read from the record.
    for (int k = 0; k < OBJECTTYPE_COUNT; ++k)
        Label::setPerObjectTypeSequence(static_cast<OBJECTTYPE>(k), 0);
    std::unique_ptr<Label> back = readThroughFile(bytes);
    ASSERT_NE(back, nullptr);
    // Writing the label again also writes the counters, so equal bytes require the reader to have
    // restored them too.
    EXPECT_EQ(recordBytes(*back), bytes);
    EXPECT_EQ(Label::getPerObjectTypeSequence(OBJECTTYPE_GROUP), 100u + 11 * 7);
    EXPECT_STREQ(back->getConnectDBPath(), "/home/u/Database/People.vqdb");
    EXPECT_STREQ(back->getTemplateName(), "Büro");
    EXPECT_EQ(back->getSelectedRecordIndex(), 4);
    EXPECT_EQ(back->getLabelMade(), LABELMADE_GERMANY);
    OBJECTTYPE type = OBJECTTYPE_BASE;
    // The identifier of the original label is looked up in the copy, which works only if reading
    // keeps identifiers. Two failed lookups would also compare equal, so the type check that
    // follows is needed.
    EXPECT_EQ(back->getLabelObject(back->getDefaultTextID(), &type), back->getLabelObject(label.getDefaultTextID(), nullptr));
    EXPECT_EQ(type, OBJECTTYPE_TEXT);
    EXPECT_EQ(back->getRootLabelObjectRef()->getObjectsRef()->size(), 5u); // 4 loose objects and the outer group
}

TEST_F(LabelTest, DamagedRecordsGiveNoLabel)
{
    Label label;
    fillEveryKind(label);
    const std::vector<unsigned char> bytes = recordBytes(label);
    // Every truncation fails through both readers.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<unsigned char> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_EQ(readThroughFile(part), nullptr) << cut;
        void* buffer = part.empty() ? nullptr : part.data();
        // The null last argument shows that a caller may leave out the type.
        std::unique_ptr<Label> fromMemory(Label::deserialize(buffer, part.size(), nullptr));
        EXPECT_EQ(fromMemory, nullptr) << cut;
    }
    // A string length far past the end (the file path's count) is refused before anything is allocated.
    std::vector<unsigned char> huge = bytes;
    // The offset skips kind, property, version and type id, which puts it on the 4-byte count of
    // the file path.
    std::size_t at = 4 + LabelProperty::kSerializedSize + 2 + 4;
    // With the lowest byte first, FF FF FF 7F is 0x7FFFFFFF, the largest positive 32-bit signed
    // number.
    huge[at] = huge[at + 1] = huge[at + 2] = 0xFF;
    huge[at + 3] = 0x7F;
    EXPECT_EQ(readThroughFile(huge), nullptr);
    // So is a label image blob claiming more than remains.
    huge = bytes;
    // This field is counted back from the end, 80 bytes in all, so the variable-sized parts before
    // it need not be measured.
    std::size_t blob = bytes.size() - 48 - 16 - 4 - 8 - 4;
    huge[blob + 3] = 0x40;
    EXPECT_EQ(readThroughFile(huge), nullptr);
}

TEST_F(LabelTest, CountersAndLookups)
{
    Label::setPerObjectTypeSequence(OBJECTTYPE_TEXT, 5);
    Label::incrementPerObjectTypeSequence(OBJECTTYPE_TEXT);
    EXPECT_EQ(Label::getPerObjectTypeSequence(OBJECTTYPE_TEXT), 6u);
    // Valid codes run from 0 to 11. Setting a counter for 12 is ignored, and reading one outside
    // the range gives 0 instead of touching memory beyond the counters.
    Label::setPerObjectTypeSequence(static_cast<OBJECTTYPE>(12), 5);
    EXPECT_EQ(Label::getPerObjectTypeSequence(static_cast<OBJECTTYPE>(12)), 0u);
    EXPECT_EQ(Label::getPerObjectTypeSequence(static_cast<OBJECTTYPE>(-1)), 0u);

    Label label;
    EXPECT_FALSE(label.isDBConnected()); // no object uses a field
    EXPECT_EQ(label.dbConnectedObjectCount(), 0);
    // A new label's default text identifier has this same empty value, so looking it up finds
    // nothing instead of some first object.
    EXPECT_EQ(label.getLabelObject(tagTUKObjectID {}, nullptr), nullptr);
}

} // namespace
