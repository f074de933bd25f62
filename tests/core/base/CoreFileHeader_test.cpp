// Core file header: exact bytes of both layouts.
#include "core/base/CoreFileHeader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CoreFileHeader, HuxLayoutWritesAndReadsSixteenBytes)
{
    // The 0xCC fill makes a byte the writer skips show up in the comparison, the trailing zeros
    // included.
    std::vector<unsigned char> buffer(CORE_FILE_HEADER_SIZE, 0xCC);
    void* data = buffer.data();
    Serializer writer(data, buffer.size(), 1);
    ASSERT_EQ(writeHuxFileHeader(writer, HUXFILETYPE_LABEL_TEMPLATE), TUK_OK);
    // The type stands at offset 8, lowest byte first, after the magic and the version word.
    EXPECT_EQ(buffer, (std::vector<unsigned char>{'H', 'U', 'X', '0', 1, 0, 0, 0, 65, 0, 0, 0, 0, 0, 0, 0}));

    // Readers test nothing: a damaged magic still reads.
    buffer[0] = 'X';
    Serializer reader(data, buffer.size(), 0);
    std::uint32_t type = 0;
    EXPECT_EQ(readHuxFileHeader(reader, &type), TUK_OK);
    EXPECT_EQ(type, 65u);

    // One byte under the header size fails, although the type field in bytes 8 to 11 would still
    // fit.
    Serializer shortReader(data, 15, 0);
    EXPECT_EQ(readHuxFileHeader(shortReader), TUK_ERR_MEMORY);

    std::vector<unsigned char> small(8);
    void* smallData = small.data();
    Serializer shortWriter(smallData, small.size(), 1);
    EXPECT_EQ(writeHuxFileHeader(shortWriter, HUXFILETYPE_LABEL), TUK_ERR_MEMORY);
}

TEST(CoreFileHeader, TukLayoutPutsTypeBeforeVersion)
{
    std::uint8_t const version[4] = {1, 0, 0, 0};
    std::uint8_t header[16];
    makeTukFileHeader(HUXFILETYPE_DATABASE_TEMPLATE, version, header);
    // Here the type takes bytes 4 to 7 and the version bytes 8 to 11, the reverse of the Hux
    // layout.
    EXPECT_EQ(std::vector<unsigned char>(header, header + 16),
              (std::vector<unsigned char>{'T', 'U', 'K', '0', 17, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));

    std::uint32_t type = 0;
    std::uint8_t back[4] = {};
    ASSERT_TRUE(parseTukFileHeader(header, type, back));
    EXPECT_EQ(type, 17u);
    EXPECT_EQ(back[0], 1);

    // Unlike the Hux reader, this parser checks the magic. The preset 99 shows that a refused
    // header leaves the type untouched.
    header[3] = '1';
    type = 99;
    EXPECT_FALSE(parseTukFileHeader(header, type, back));
    EXPECT_EQ(type, 99u);
}

} // namespace
