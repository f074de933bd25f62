// Opening a label of one long text, whose file holds one attribute record with two font names per character:
// the heap it takes per character, and how often it asks the system for the size of the file it reads.
#include "support/InstalledLabelTypes.h"
#include "support/TestEnvironment.h"
#include "AllocationCounter.h"
#include "FileSizeCounter.h"

#include "core/files/WorkFolder.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/LabelObjectKinds.h"
#include "core/label/RootLabelObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned int kLongTextType = 10201;

class LongTextOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mHome = testenv::makeTempFolder("varnetta-longtext");
        ASSERT_FALSE(mHome.empty());
        mEnvironment.save({"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"});
        setenv("HOME", mHome.c_str(), 1);
        setenv("XDG_DATA_HOME", (mHome + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (mHome + "/config").c_str(), 1);
        mTypes = std::make_unique<testtypes::InstalledLabelTypes>();
        ASSERT_TRUE(mTypes->install(kLongTextType));
        mManager = LabelManager::GetInstance();
        ASSERT_NE(mManager, nullptr);
    }

    void TearDown() override
    {
        LabelManager::DeleteInstance();
        mTypes.reset();
        std::error_code ec;
        if (!mHome.empty())
            std::filesystem::remove_all(mHome, ec);
        mEnvironment.restore();
    }

    // Saves a label of one text: piece repeated count times, every position formatted alike in the font and face.
    std::string saveLongText(const std::string& piece, std::size_t count, std::string font = "Helvetica",
        std::string face = "Helvetica-Bold")
    {
        Label* label = mManager->newLabel(kLongTextType, LABELORIWNTATION_HORIZONTAL, LABELFOLD_NORMAL,
            static_cast<LABELCATEGORY>(1));
        EXPECT_NE(label, nullptr);
        if (label == nullptr)
            return {};
        char name[] = "Text";
        LabelObject* object = LabelObjectCreator::objectCreate({0, 0}, {400, 100}, name, nullptr, OBJECTTYPE_TEXT);
        TUKStringAttribute attribute;
        attribute.setFontName(font.data());
        attribute.setFullFontName(face.data());
        std::string text;
        text.reserve(piece.size() * count);
        for (std::size_t i = 0; i < count; ++i)
            text += piece;
        static_cast<TextLabelObject*>(object)->getAttributeTextRef()->initialize(text.data(), &attribute);
        label->getRootLabelObjectRef()->addLabelObject(object, 1);
        object->Release();
        const std::string path = mHome + "/long" + std::to_string(mSaved++) + ".vq";
        char* target = const_cast<char*>(path.c_str());
        EXPECT_EQ(mManager->saveLabel(target, 1, LABELTYPE_LABEL), TUK_OK);
        return path;
    }

    // Opens the label as a separate one; the number of attribute records it holds (-1: it did not open).
    static int openAndCount(const std::string& path)
    {
        char* source = const_cast<char*>(path.c_str());
        Label* opened = LabelManager::GetInstance()->openLabel(source, 0, nullptr, nullptr);
        if (opened == nullptr)
            return -1;
        auto* text = static_cast<TextLabelObject*>(opened->getRootLabelObjectRef()->getObjectsRef()->back());
        const int count = text->getAttributeTextRef()->getAttributeCount();
        LabelManager::closeLabel(&opened);
        return count;
    }

    LabelManager* mManager = nullptr;
    std::string mHome;

private:
    testenv::SavedEnvironment mEnvironment;
    std::unique_ptr<testtypes::InstalledLabelTypes> mTypes;
    int mSaved = 0;
};

// The open's heap at its peak, over the characters: at most 150 bytes each, for plain letters, line breaks and a
// character outside ASCII (one UTF-16 unit, two bytes of UTF-8) alike, and whatever the length of the font names
// every character's record holds (a copy of both for each character took 118 bytes with short names).
TEST_F(LongTextOpenTest, TakesAtMost150BytesPerCharacter)
{
    if (!allocationcounter::active())
        GTEST_SKIP() << "the address sanitizer owns the allocator; nothing is counted in this build";
    constexpr std::size_t kCharacters = 200000;
    constexpr std::size_t kBytesPerCharacter = 150;
    // As long as a PostScript name may be.
    const std::string longName(63, 'F');
    const std::string longFace = std::string(58, 'F') + "-Bold";
    struct Case {
        const char* what;
        std::string piece;
        std::string font;
        std::string face;
    };
    const Case cases[] = {{"letters", "x", "Helvetica", "Helvetica-Bold"},
        {"line breaks", "\n", "Helvetica", "Helvetica-Bold"},
        {"accented letters", "\xC3\xA9", "Helvetica", "Helvetica-Bold"},
        {"letters in a font of the longest names", "x", longName, longFace}};
    for (const Case& c : cases) {
        const std::string path = saveLongText(c.piece, kCharacters, c.font, c.face);
        allocationcounter::openWindow();
        const int count = openAndCount(path);
        const std::size_t peak = allocationcounter::peakGrowth();
        EXPECT_EQ(count, static_cast<int>(kCharacters)) << c.what;
        RecordProperty(std::string(c.what) + " peak bytes", std::to_string(peak));
        EXPECT_LE(peak, kBytesPerCharacter * kCharacters)
            << c.what << ": " << peak / kCharacters << " bytes per character";
    }
}

// The reader learns the file's size once, not once for every string it reads: an open asks as often for a text of
// 4000 characters as for one of 1000.
TEST_F(LongTextOpenTest, AsksForTheFileSizeAsOftenWhateverTheLength)
{
    if (!filesizecounter::active())
        GTEST_SKIP() << "the sanitizer runtime replaces fstat; nothing is counted in this build";
    unsigned long long calls[2] = {};
    const std::size_t lengths[2] = {1000, 4000};
    for (int k = 0; k < 2; ++k) {
        const std::string path = saveLongText("x", lengths[k]);
        const unsigned long long before = filesizecounter::calls();
        EXPECT_EQ(openAndCount(path), static_cast<int>(lengths[k]));
        calls[k] = filesizecounter::calls() - before;
    }
    RecordProperty("fstat calls of an open", std::to_string(calls[1]));
    EXPECT_GE(calls[0], 1u) << "the counter sees the reader ask";
    EXPECT_EQ(calls[1], calls[0]) << "fstat calls at 1000 characters: " << calls[0] << ", at 4000: " << calls[1];
    // Besides the reader's few, an open asks a status or two for every folder the file-system walk opens on the way
    // to the label and to its work folder: the bound grows with those paths, never with the text.
    WorkFolder work;
    const auto folders = [](const std::string& path) {
        return static_cast<unsigned>(std::count(path.begin(), path.end(), '/'));
    };
    const unsigned walked = folders(saveLongText("x", 1)) + folders(work.path());
    EXPECT_LE(calls[1], 4u + 2u * walked) << walked << " folders on the two paths";
}

} // namespace
