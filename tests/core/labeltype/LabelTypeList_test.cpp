// The installed list: ordering and replacement by model name and ID, the lookups over it, categories,
// the display-unit size string, and the serialized form stored with recent label types.
#include "LabelTypeTestSupport.h"

using namespace labeltypetest;

namespace {

class LabelTypeListTest : public LabelTypeTest {
protected:
    // Installs and loads a package; the type keeps its unpacked folder until the test ends.
    std::shared_ptr<TUKLabelType> make(unsigned id, std::string const& model, unsigned char category = 1,
                                       bool pictures = true)
    {
        auto package = makePackage(model, category);
        if (!pictures) {
            package.image.clear();
            package.thumbnail.clear();
        }
        std::string const file = std::to_string(id) + ".vqd";
        install(file, package);
        return load(file);
    }

    static std::vector<std::string> models(std::vector<std::shared_ptr<TUKLabelType>> const& list)
    {
        std::vector<std::string> out;
        for (auto const& type : list)
            out.push_back(std::to_string(type->getLabelTypeID()) + ":" + type->getModelName());
        return out;
    }
};

} // namespace

TEST_F(LabelTypeListTest, OrderedByModelNameOneTypePerModelAndPerID)
{
    std::vector<std::shared_ptr<TUKLabelType>> list;
    for (auto [id, model] : std::vector<std::pair<unsigned, char const*>>{
             {10100, "LT-B"}, {10200, "LT-a"}, {10300, "LT-A"}, {10400, "LT-C"}}) {
        auto type = make(id, model);
        EXPECT_EQ(TUKLabelType::addLabelTypeArray(list, type), TUK_OK);
    }
    // byte order: upper case before lower case
    EXPECT_EQ(models(list), (std::vector<std::string>{"10300:LT-A", "10100:LT-B", "10400:LT-C", "10200:LT-a"}));

    // same model name, other ID: the one read later takes the other's place
    auto later = make(10500, "LT-B");
    TUKLabelType::addLabelTypeArray(list, later);
    EXPECT_EQ(models(list), (std::vector<std::string>{"10300:LT-A", "10500:LT-B", "10400:LT-C", "10200:LT-a"}));

    // the same ID again under a new model name replaces the old entry
    std::filesystem::remove(packagePath("10300.vqd"));
    auto replaced = make(10300, "LT-Z");
    TUKLabelType::addLabelTypeArray(list, replaced);
    EXPECT_EQ(models(list), (std::vector<std::string>{"10500:LT-B", "10400:LT-C", "10300:LT-Z", "10200:LT-a"}));

    // a type without names compares as empty text and goes first
    auto unnamed = std::make_shared<TUKLabelType>();
    TUKLabelType::addLabelTypeArray(list, unnamed);
    EXPECT_EQ(list.front(), unnamed);
    std::shared_ptr<TUKLabelType> none;
    TUKLabelType::addLabelTypeArray(list, none);
    EXPECT_EQ(list.size(), 5u);
}

TEST_F(LabelTypeListTest, LookupsOverTheInstalledList)
{
    unsigned const id = 12345;
    {
        // no settings manager: every lookup is empty
        EXPECT_EQ(TUKLabelType::getLabelTypeAtLabelTypeID(id), nullptr);
        EXPECT_EQ(TUKLabelType::isValidLabelTypeID(id), 0);
        std::vector<std::shared_ptr<TUKLabelType>> out{std::make_shared<TUKLabelType>()};
        TUKLabelType::selectLabelTypeAtCategory(out, LABELCATEGORY_ALL);
        EXPECT_TRUE(out.empty());
    }
    FakeSource source;
    auto withPictures = make(id, "M1", 1);
    auto plain = make(20000, "M2", 0, false);
    TUKLabelType::addLabelTypeArray(source.list, withPictures);
    TUKLabelType::addLabelTypeArray(source.list, plain);

    EXPECT_EQ(TUKLabelType::getLabelTypeAtLabelTypeID(id), withPictures);
    EXPECT_EQ(TUKLabelType::isValidLabelTypeID(id), 1);
    EXPECT_STREQ(TUKLabelType::getLabelImagePathAtLabelTypeID(id), withPictures->getLabelImagePath());
    EXPECT_STREQ(TUKLabelType::getLabelThumbnailPathAtLabelTypeID(id), withPictures->getLabelThumbnailPath());
    EXPECT_NE(TUKLabelType::getLabelImagePathAtLabelTypeID(id), nullptr);
    EXPECT_EQ(TUKLabelType::getLabelImagePathAtLabelTypeID(20000), nullptr) << "installed without a picture";
    EXPECT_EQ(TUKLabelType::getLabelThumbnailPathAtLabelTypeID(20000), nullptr);

    for (unsigned missing : {0u, 12346u, 99999u}) {
        EXPECT_EQ(TUKLabelType::getLabelTypeAtLabelTypeID(missing), nullptr);
        EXPECT_EQ(TUKLabelType::getLabelImagePathAtLabelTypeID(missing), nullptr);
        EXPECT_EQ(TUKLabelType::getLabelThumbnailPathAtLabelTypeID(missing), nullptr);
        EXPECT_EQ(TUKLabelType::isValidLabelTypeID(missing), 0);
    }
}

TEST_F(LabelTypeListTest, CategoriesSelectTheirTypes)
{
    FakeSource source;
    // one type per category byte 0 to 4, in model-name order A..E
    char const* names[] = {"A-other", "B-address", "C-shipping", "D-multi", "E-badge"};
    for (unsigned char category = 0; category < 5; ++category) {
        auto type = make(10000 + category, names[category], category);
        TUKLabelType::addLabelTypeArray(source.list, type);
    }
    struct Case {
        int category;
        std::vector<std::string> expected;
        char const* why;
    } const cases[] = {
        {0, {"A-other", "B-address", "C-shipping", "D-multi", "E-badge"}, "0 takes all in list order"},
        {1, {"B-address"}, "address"},
        {2, {"C-shipping"}, "shipping"},
        {3, {"D-multi"}, "multi-purpose"},
        {4, {"E-badge"}, "name badge"},
        {5, {"A-other"}, "5 stands for the category byte 0"},
        {6, {}, "beyond the codes: nothing"},
        {-1, {}, "negative: nothing"},
    };
    for (auto const& c : cases) {
        std::vector<std::shared_ptr<TUKLabelType>> out{std::make_shared<TUKLabelType>()};
        TUKLabelType::selectLabelTypeAtCategory(out, static_cast<LABELCATEGORY>(c.category));
        std::vector<std::string> got;
        for (auto const& type : out)
            got.push_back(type->getModelName());
        EXPECT_EQ(got, c.expected) << c.why;
    }
}

TEST_F(LabelTypeListTest, SizeStringFollowsTheDisplayUnit)
{
    auto type = make(12345, "M");
    EXPECT_STREQ(type->getSizeStringOnUnit(), "M [Address 1] (28 x 89 mm)") << "no settings manager";
    FakeSource source;
    source.unit = 2;
    EXPECT_STREQ(type->getSizeStringOnUnit(), "M [Address 1] (1-1/8 x 3-1/2 in)");
    source.unit = 1;
    EXPECT_STREQ(type->getSizeStringOnUnit(), "M [Address 1] (28 x 89 mm)");
}

TEST_F(LabelTypeListTest, SerializedFormRoundTripsAndRefusesEveryCut)
{
    FakeSource source;
    source.language = HUXLANGUAGEID_RUSSIAN;
    auto type = make(12345, "Модель"); // a non-ASCII model name
    EXPECT_STREQ(type->getTypeName(), "Address 11") << "Russian takes the eleventh line";

    unsigned long size = 0;
    void* none = nullptr;
    ASSERT_EQ(type->serialize(none, size), TUK_OK);
    // five strings (4 + 2 bytes per UTF-16 unit each) and the ID
    EXPECT_EQ(size, (4 + 2 * 9) + 4 + (4 + 2 * 10) + (4 + 2 * 6) + (4 + 2 * 10) + (4 + 2 * 16) + 0ul);
    std::vector<unsigned char> buffer(size);
    void* data = buffer.data();
    ASSERT_EQ(type->serialize(data, size), TUK_OK);

    Serializer reader(data, size, 0);
    std::unique_ptr<TUKLabelType> back(TUKLabelType::deserialize(reader));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->getFilename(), "12345.vqd");
    EXPECT_EQ(back->getLabelTypeID(), 12345u);
    EXPECT_STREQ(back->getTypeName(), "Address 11");
    EXPECT_STREQ(back->getModelName(), "Модель");
    EXPECT_STREQ(back->getSizeName(), "28 x 89 mm");
    EXPECT_STREQ(back->getSizeNameInch(), "1-1/8 x 3-1/2 in");

    for (unsigned long cut = 0; cut < size; ++cut) {
        Serializer shortReader(data, cut, 0);
        EXPECT_EQ(TUKLabelType::deserialize(shortReader), nullptr) << cut;
    }
    unsigned long tooSmall = size - 1;
    EXPECT_NE(type->serialize(data, tooSmall), TUK_OK);

    // an empty type writes null strings as bare counts
    TUKLabelType empty;
    ASSERT_EQ(empty.serialize(none, size), TUK_OK);
    EXPECT_EQ(size, 24ul);
}
