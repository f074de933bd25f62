// Helpers: field identifiers, field display names, versions, strings for the core, user defaults, placement.
#include "app/base/TukComFunc.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cstring>

namespace {

// Checks the TukComFunc helpers that map field numbers and names, split versions, convert text to
// and from UTF-8, store flags, build default paths and place windows. The tests do not depend on
// each other and most walk a table of cases. Two rely on their surroundings: the defaults test
// needs TestNeverSet to be absent from the stored settings, and the path test takes its expected
// prefix from XDG_DATA_HOME.
TEST(FieldIDs, NumbersAndCharactersSkipF0AD)
{
    // Indexes 1 to 13 map to 61599 + index and 14 to 22 to 61600 + index, so 14 gives 61614. In
    // both directions 0 means no field, which is also the answer for the skipped 61613.
    const struct {
        int index;
        int id;
        const char* why;
    } cases[] = {
        {1, 61600, "first field"},
        {13, 61612, "last field before the gap"},
        {14, 61614, "61613 (U+F0AD) is skipped"},
        {22, 61622, "last field"},
        {0, 0, "below range"},
        {23, 0, "above range"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TukComFunc::getFieldIDByIndex(c.index), c.id) << c.why;
    const struct {
        int id;
        int index;
    } inverse[] = {{61600, 1}, {61612, 13}, {61613, 0}, {61614, 14}, {61622, 22}, {61599, 0}, {61623, 0}, {0, 0}};
    for (const auto& c : inverse)
        EXPECT_EQ(TukComFunc::getIndexByFieldID(c.id), c.index) << c.id;
}

TEST(FieldNames, KeysAndDisplayNames)
{
    const QString general5 = QString::fromUtf8("項目05");
    const QString address4 = QString::fromUtf8("姓");
    EXPECT_EQ(TukComFunc::getFieldStringKeyDefaultGeneral(general5), "DEFAULT_FIELD05");
    EXPECT_EQ(TukComFunc::getFieldStringKeyDefaultGeneral(QString::fromUtf8("項目23")), "");
    EXPECT_EQ(TukComFunc::getFieldStringKeyDefaultAddress(address4), "ADDRESS_FIELD04");
    EXPECT_EQ(TukComFunc::getFieldStringKeyDefaultAddress(QString::fromUtf8("その他6")), "ADDRESS_FIELD22");

    // The database name decides which keys are tried. Without one, the general key is tried first,
    // then the address key, and then the name is returned unchanged. With a default database only
    // its own key counts, so a general name under DefaultAddress is not translated.
    const struct {
        QString name;
        QString db;
        QString expected;
        const char* why;
    } cases[] = {
        {general5, QString(), "Field 5", "no database name: general key"},
        {address4, QString(), "Last Name", "no database name: address key next"},
        {general5, "DefaultAddress", general5, "a general name in the address database stays"},
        {general5, "DefaultGeneral", "Field 5", "general database"},
        {address4, "DefaultAddress", "Last Name", "address database"},
        {general5, "Customers", general5, "a user database is never localised"},
        {"Phone", QString(), "Phone", "no key: the name itself"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TukComFunc::getLocalizedFieldString(c.name, c.db, 0), c.expected) << c.why;
}

TEST(Versions, SplitFromTheRight)
{
    const struct {
        const char* text;
        int major, middle, minor;
        const char* why;
    } cases[] = {
        {"10.6.8", 10, 6, 8, "three parts"},
        {"1.2", 1, 0, 2, "one point: the middle is empty"},
        {"3", 3, 0, 0, "no point: all of it is the major part"},
        {"1.2.3.4", 1, 3, 4, "what remains (1.2) reads as its leading number"},
        {"2.0b1.5", 2, 0, 5, "numbers stop at the first non-digit"},
        {"", 0, 0, 0, "empty"},
    };
    for (const auto& c : cases) {
        // No row expects -1, so an output that the call leaves unwritten shows up, even where 0 is
        // expected.
        int a = -1, b = -1, d = -1;
        TukComFunc::getVersionFromString(QString::fromLatin1(c.text), &a, &b, &d);
        EXPECT_EQ(QList<int>({a, b, d}), QList<int>({c.major, c.middle, c.minor})) << c.text << ": " << c.why;
    }
}

TEST(CoreStrings, Utf8BothWays)
{
    EXPECT_TRUE(TukComFunc::getNSStringFromLPTSTR(nullptr).isNull());
    // The text holds characters of one, two, three and four UTF-8 bytes, so each length makes the
    // round trip.
    const QString text = QString::fromUtf8("Grüße 住所 \xF0\x9F\x8F\xB7");
    const QByteArray bytes = TukComFunc::getLPTSTRFromNSString(text);
    EXPECT_EQ(std::strlen(bytes.constData()), static_cast<std::size_t>(bytes.size())) << "zero-terminated";
    EXPECT_EQ(TukComFunc::getNSStringFromLPTSTR(bytes.constData()), text);
    EXPECT_TRUE(TukComFunc::getLPTSTRFromNSString(QString()).isNull());

    // The count is in UTF-16 units, not characters: 0x41 is one and the surrogate pair 0xD83C
    // 0xDFF7 two, which makes 3 without the closing zero.
    const unsigned short units[] = {0x41, 0xD83C, 0xDFF7, 0};
    EXPECT_EQ(unistrlen(units), 3u);
    EXPECT_EQ(unistrlen(nullptr), 0u);
}

TEST(UserDefaults, BooleansAreYesAndNoStrings)
{
    EXPECT_TRUE(TukComFunc::getUserDefaultBOOL("TestNeverSet", true));
    EXPECT_FALSE(TukComFunc::getUserDefaultBOOL("TestNeverSet", false));
    TukComFunc::setUserDefaultBOOL(true, "TestFlag");
    // The fallback is the opposite of the stored value, so this cannot pass by returning the
    // fallback.
    EXPECT_TRUE(TukComFunc::getUserDefaultBOOL("TestFlag", false));
    TukComFunc::setUserDefaultBOOL(false, "TestFlag");
    EXPECT_FALSE(TukComFunc::getUserDefaultBOOL("TestFlag", true));
}

TEST(DefaultPaths, BelowTheUsersFolders)
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    EXPECT_EQ(TukComFunc::getDefaultGeneralDBPath(), data + "/Varnetta/.Varnetta/Database/HUXDefaultGeneral.vqdb");
    EXPECT_EQ(TukComFunc::getDefaultAddressDBPath(), data + "/Varnetta/.Varnetta/Database/HUXDefaultAddress.vqdb");
    EXPECT_TRUE(TukComFunc::getLabelDirectoryPath().endsWith("/Varnetta"));
}

TEST(WindowPlacement, KeepsWindowsInsideAndCentres)
{
    // The usable area runs from y 30 to 730. A 400 by 300 window is centred at x (1000 - 400) / 2
    // = 300 and y 30 + (700 - 300) / 2 = 230. For a width of 1100 the centre would give x -50, and
    // for a height of 900 y -70; these are held at the area's edges, 0 and 30.
    const QRect screen(0, 30, 1000, 700); // a panel takes the top 30 pixels
    const struct {
        QRect frame;
        bool resizable;
        QSize minimum;
        QRect expected;
        const char* why;
    } cases[] = {
        {{5, 5, 400, 300}, false, {}, {300, 230, 400, 300}, "a small window is centred"},
        {{900, 600, 400, 300}, false, {}, {300, 230, 400, 300}, "off the corner: pulled in, then centred"},
        {{0, 0, 1200, 300}, true, {}, {0, 230, 1000, 300}, "too wide and resizable: narrowed to the screen"},
        {{0, 0, 1200, 300}, true, {1100, 0}, {0, 230, 1100, 300}, "minimum width wins, left edge kept"},
        {{0, 0, 1200, 300}, false, {}, {0, 230, 1200, 300}, "fixed size: left edge kept on screen"},
        {{0, 400, 400, 900}, false, {}, {300, 30, 400, 900}, "too tall: the top edge stays reachable"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TukComFunc::windowCenteringRect(c.frame, screen, c.resizable, c.minimum), c.expected) << c.why;
}

} // namespace
