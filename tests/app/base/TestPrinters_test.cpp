// A failed comparison of the program's strings shows their text.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QSize>
#include <QStringList>
#include <QVariant>

#include <string>

namespace {

// Renders each value with testing::PrintToString, the text gtest shows for an operand of a failed
// comparison, and compares it with the exact wording expected.
TEST(TestPrinters, QtStringsPrintAsText)
{
    struct Case {
        std::string printed;
        std::string expected;
    };
    // A null and an empty QString compare equal in Qt, so only the printed form tells them apart.
    // The byte array is built with its length, 5.
    const Case cases[] = {
        {testing::PrintToString(QStringLiteral("Oé ラベル")), "\"Oé ラベル\""},
        {testing::PrintToString(QString()), "QString()"},
        {testing::PrintToString(QString(QLatin1String(""))), "\"\""},
        {testing::PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("b")}), "{ \"a\", \"b\" }"},
        {testing::PrintToString(QByteArray("ok\n\x01\"", 5)), "b\"ok\\x0a\\x01\\\"\""},
        {testing::PrintToString(QVariant(QSize(640, 480))), "QVariant(QSize, QSize(640, 480))"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.printed, c.expected);
}

} // namespace
