// The printer list over the private CUPS server's four queues, and the URI rules as tables.
#include "app/print/MakePrinterList.h"
#include "app/print/PrinterFamily.h"

#include "CupsTestQueue.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Each row runs a two-step chain: getUrlType sorts the URI into a type, and getConnectType turns
// that type into a connection class. The two numberings differ, so neither value can stand in for
// the other: type 3 becomes class 1, type 1 becomes class 3 and type 0 becomes class 1, while 2
// and 4 stay as they are.
TEST(MakePrinterList, SchemeAndConnectionClasses)
{
    struct Case {
        const char* uri;
        int urlType;
        int connectType;
        const char* why;
    } const cases[] = {
        {"usb://NUZ/TUK-100?serial=1", 4, 4, "USB"},
        {"USB://NUZ/TUK-100", 4, 4, "the scheme in upper case still counts as USB"},
        {"lpd://192.0.2.10/tuk", 3, 1, "a network queue of the family"},
        {"dnssd://TUK._ipp._tcp.local/", 2, 2, "Bonjour"},
        {"mdns://TUK", 1, 3, "mDNS"},
        {"cups-pdf:/", 0, 1, "no printer at all"},
        {"", 0, 1, "no URI"},
        {"socket://host?x=usb:1", 4, 4, "the search looks anywhere in the text, as designed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakePrinterList::getUrlType(QString::fromLatin1(c.uri)), c.urlType) << c.why;
        EXPECT_EQ(MakePrinterList::getConnectType(MakePrinterList::getUrlType(QString::fromLatin1(c.uri))),
            c.connectType)
            << c.why;
    }
    // No URI in the table gives type 5, so it is passed in directly. It comes back unchanged, as 2
    // and 4 do.
    EXPECT_EQ(MakePrinterList::getConnectType(5), 5);
    EXPECT_EQ(MakePrinterList::getConnectType(3), 1) << "lpd: is not a connection class of its own";
}

// The order of the two steps matters: the text is cut at the literal & first and decoded after
// that. "A%20B%26C&interface=1" is cut to "A%20B%26C" and then decoded to "A B&C"; decoding first
// would turn %26 into a separator and leave only "A B".
TEST(MakePrinterList, SerialIsCutAtTheNextParameterAndDecoded)
{
    struct Case {
        const char* uri;
        const char* serial;
        const char* why;
    } const cases[] = {
        {"usb://NUZ/TUK-100?serial=ABC123", "ABC123", "plain"},
        {"usb://NUZ/TUK-100?serial=ABC123&interface=1", "ABC123", "later parameters are not part of it"},
        {"usb://NUZ/TUK-100?serial=TUK%2D0001", "TUK-0001", "percent-encoded as the usb backend writes it"},
        {"usb://NUZ/TUK-100?serial=A%20B%26C&interface=1", "A B&C", "an encoded & stays in the serial"},
        {"usb://NUZ/TUK-100?serial=", "", "empty"},
        {"usb://NUZ/TUK-100", "", "no serial parameter"},
        {"usb://NUZ/TUK-100?interface=1&serial=X", "", "only the parameter right after ? is the serial"},
    };
    // A null QString equals an empty one, so the rows expecting "" accept either and do not tell a
    // missing serial from an empty one.
    for (const Case& c : cases)
        EXPECT_EQ(MakePrinterList::getUSBSerial(QString::fromLatin1(c.uri)), QString::fromUtf8(c.serial)) << c.why;
}

TEST(MakePrinterList, KeepsOnlyTheFamilysLocalUsbQueues)
{
    VARNETTA_REQUIRE_CUPS();
    // libcups puts each fetched PPD into TMPDIR; every one must be gone afterwards.
    testenv::SavedEnvironment saved{"TMPDIR"};
    // The folder is new and used for this call alone, so whatever lies in it at the end was left
    // by the list's construction. TMPDIR has to point to it before ConstructPrinterList runs.
    const std::string tmp = testenv::makeTempFolder("varnetta-ppd");
    ASSERT_FALSE(tmp.empty());
    ::setenv("TMPDIR", tmp.c_str(), 1);

    KMenu::MenuData rows;
    QStringList queues;
    ConstructPrinterList(&rows, &queues);

    // Of the family USB queue, the family PPD on lpd:, another maker's PPD on usb: and a cups-pdf queue,
    // only the first is kept.
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(queues, QStringList{QString::fromLatin1(cupstest::kFamilyUsbQueue)});
    // first() needs a list that is not empty; the size assertion above ends the test before this
    // line otherwise.
    const KMenu::MenuEntry& row = rows.first();
    EXPECT_EQ(row.string1, QStringLiteral("NUZ TUK-100 Label Printer"));
    // The URI is kept encoded, as CUPS reports it, because findQueue is later asked with this same
    // text. Only string3 holds the decoded serial.
    EXPECT_EQ(row.string2, QStringLiteral("usb://NUZ/TUK-100?serial=TUK%2D0001&interface=1"));
    EXPECT_EQ(row.string3, QString::fromLatin1(cupstest::kFamilyUsbSerial));
    // 257 is 0x0101, the first product id that ReadsTheInstalledSettings expects.
    EXPECT_EQ(row.value, 257);
    EXPECT_TRUE(PrinterFamily::installed().isFamilyProduct(row.value)) << "the PPD's model number is a product id";
    EXPECT_TRUE(row.enable);

    // Hidden is part of the filter so that a leftover dot file counts too. NoDotAndDotDot is
    // needed because "." and ".." would otherwise make every folder look filled.
    EXPECT_TRUE(QDir(QString::fromStdString(tmp)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << "a temporary PPD was left behind";
    std::filesystem::remove_all(tmp);
}

// The URI decides and the stored queue name is only a preference among the queues with that URI.
// The lpd: row shows it: the stored name belongs to an existing queue with another URI, so the
// result is the lpd: queue instead.
TEST(MakePrinterList, FindsTheQueueOfAStoredPrinter)
{
    VARNETTA_REQUIRE_CUPS();
    const QString usb = QStringLiteral("usb://NUZ/TUK-100?serial=TUK%2D0001&interface=1");
    const QString lpd = QStringLiteral("lpd://192.0.2.10/tuk");
    const QString family = QString::fromLatin1(cupstest::kFamilyUsbQueue);
    struct Case {
        QString uri;
        QString queue;
        QString expected;
        const char* why;
    } const cases[] = {
        {usb, family, family, "the stored queue with its URI"},
        {usb, QStringLiteral("Removed_Queue"), family, "the stored queue is gone: the queue of that URI"},
        {lpd, QString::fromLatin1(cupstest::kOtherMakerQueue), QString::fromLatin1(cupstest::kFamilyLpdQueue),
            "a queue of another URI is never taken"},
        {QStringLiteral("usb://NUZ/TUK-100?serial=GONE"), family, QString(), "no queue has the URI"},
        {QString(), family, QString(), "nothing stored"},
    };
    // Where no queue is expected, a null and an empty result both pass, since QString compares
    // them as equal.
    for (const Case& c : cases)
        EXPECT_EQ(MakePrinterList::findQueue(c.uri, c.queue), c.expected) << c.why;
}

TEST(PrinterFamily, ReadsTheInstalledSettings)
{
    const PrinterFamily& family = PrinterFamily::installed();
    EXPECT_EQ(family.vendorID, 0xF1E0);
    EXPECT_EQ(family.productIDs, (QList<quint16>{0x0101, 0x0102, 0x0103, 0x0104}));
    // The order is part of the contract: printerTypeWithModelName gives a model's place in this
    // list, counted from 1, so moving a name changes its printer type.
    EXPECT_EQ(family.modelNames, (QStringList{QStringLiteral("TUK-100"), QStringLiteral("TUK-200"),
                                     QStringLiteral("TUK-300"), QStringLiteral("TUK-400")}));
    EXPECT_FALSE(family.isFamilyProduct(0)) << "a model number that is no product id never counts";
    // 0x10101 cut to 16 bits is 0x0101, a listed id, so the comparison must be made before any
    // narrowing to quint16.
    EXPECT_FALSE(family.isFamilyProduct(0x10101)) << "only the low 16 bits must not match";
    // A file that does not exist gives a family without product ids.
    EXPECT_TRUE(PrinterFamily::fromFile(QStringLiteral("/nonexistent/Printers.txt")).productIDs.isEmpty());
}

} // namespace
