// The bus: order of delivery, payloads, and observers that change the observer list while a post is delivered.
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukObjectIDData.h"
#include "app/shell/MainUIController.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <memory>

namespace {

const QString kName = QStringLiteral("TestBusNotification");
const QString kOther = QStringLiteral("TestBusOtherNotification");

// The bus is the one shared by the whole process, while log starts empty because GoogleTest builds
// a new fixture object for each test. The observers are local QObjects, and their registrations
// end with them, so one test leaves nothing behind for the next.
class BusTest : public ::testing::Test {
protected:
    TukNotificationCenter& bus = TukNotificationCenter::defaultCenter();
    QStringList log;
};

TEST_F(BusTest, DeliversInRegistrationOrderToObserversOfTheNameOnly)
{
    QObject a, b, c;
    bus.addObserver(&a, kName, [&](const TukNotification&) { log << "a"; });
    // Registered between the other two but for another name, so a bus that ignored names would log
    // a, b, c.
    bus.addObserver(&b, kOther, [&](const TukNotification&) { log << "b"; });
    bus.addObserver(&c, kName, [&](const TukNotification&) { log << "c"; });
    bus.postNotification(kName);
    EXPECT_EQ(log, QStringList({"a", "c"}));
}

TEST_F(BusTest, CarriesObjectAndUserInfo)
{
    QObject observer, poster;
    TukNotification seen;
    // Copies the whole notification, so it can be examined after the post has returned.
    bus.addObserver(&observer, kName, [&](const TukNotification& n) { seen = n; });
    bus.postNotification(kName, QVariant::fromValue<QObject*>(&poster), {{TukNoteKey::zoom, "150"}});
    EXPECT_EQ(seen.name, kName);
    EXPECT_EQ(seen.objectAsQObject(), &poster);
    EXPECT_EQ(seen.userInfo.value(TukNoteKey::zoom).toString(), "150");

    // Posts to the same observer again without object or user info. The new notification replaces
    // the copy in seen, so anything carried over from the first post would show.
    bus.postNotification(kName);
    EXPECT_FALSE(seen.object.isValid()); // none means none
    EXPECT_TRUE(seen.userInfo.isEmpty());
    EXPECT_EQ(seen.objectAsQObject(), nullptr);
}

TEST_F(BusTest, ObserverRemovingItselfDuringDeliveryDoesNotDisturbTheOthers)
{
    QObject a, b, c;
    bus.addObserver(&a, kName, [&](const TukNotification&) { log << "a"; });
    bus.addObserver(&b, kName, [&](const TukNotification&) {
        log << "b";
        // The list changes while it is being walked. The first post must still reach c, giving a,
        // b, c, and the second finds b gone, giving a, c.
        bus.removeObserver(&b);
    });
    bus.addObserver(&c, kName, [&](const TukNotification&) { log << "c"; });
    bus.postNotification(kName);
    bus.postNotification(kName);
    EXPECT_EQ(log, QStringList({"a", "b", "c", "a", "c"}));
}

TEST_F(BusTest, ObserverRemovedOrDestroyedByAnEarlierOneIsSkipped)
{
    QObject a, b;
    // Held by a pointer so that the observer can be destroyed at a chosen moment, inside the
    // callback of a.
    auto c = std::make_unique<QObject>();
    // Both later observers were registered when the post began, yet neither may be called: one is
    // taken off the list and the other no longer exists when its turn would come.
    bus.addObserver(&a, kName, [&](const TukNotification&) {
        log << "a";
        bus.removeObserver(&b);
        c.reset(); // destroyed in the middle of the delivery
    });
    bus.addObserver(&b, kName, [&](const TukNotification&) { log << "b"; });
    bus.addObserver(c.get(), kName, [&](const TukNotification&) { log << "c"; });
    bus.postNotification(kName);
    EXPECT_EQ(log, QStringList({"a"}));
    // Only a is left: removal and destruction both lower the count.
    EXPECT_EQ(bus.observerCount(kName), 1);
}

TEST_F(BusTest, DestroyedObserverIsForgotten)
{
    {
        QObject gone;
        bus.addObserver(&gone, kName, [&](const TukNotification&) { log << "gone"; });
        EXPECT_EQ(bus.observerCount(kName), 1);
    }
    // No removeObserver was called; the end of the scope destroyed the QObject, and that alone has
    // to drop the registration.
    EXPECT_EQ(bus.observerCount(kName), 0);
    bus.postNotification(kName);
    EXPECT_TRUE(log.isEmpty());
}

// Delivery is synchronous, so the inner post runs b to its end between a1 and a2, and c waits
// until the callback of a has returned.
TEST_F(BusTest, NestedPostFinishesBeforeTheNextObserverOfTheOuterOne)
{
    QObject a, b, c;
    bus.addObserver(&a, kName, [&](const TukNotification&) {
        log << "a1";
        bus.postNotification(kOther);
        log << "a2";
    });
    bus.addObserver(&b, kOther, [&](const TukNotification&) { log << "b"; });
    bus.addObserver(&c, kName, [&](const TukNotification&) { log << "c"; });
    bus.postNotification(kName);
    EXPECT_EQ(log, QStringList({"a1", "b", "a2", "c"}));
}

TEST_F(BusTest, ObserverAddedDuringDeliveryHearsOnlyLaterPosts)
{
    QObject a, late;
    bool added = false;
    bus.addObserver(&a, kName, [&](const TukNotification&) {
        log << "a";
        // Without this guard the second post would register the late observer once more. The first
        // post logs only a, although late is already on the list when it ends; the second logs a
        // and then late.
        if (!added) {
            added = true;
            bus.addObserver(&late, kName, [&](const TukNotification&) { log << "late"; });
        }
    });
    bus.postNotification(kName);
    bus.postNotification(kName);
    EXPECT_EQ(log, QStringList({"a", "a", "late"}));
}

TEST_F(BusTest, RemovingOneNameKeepsTheOthers)
{
    QObject a;
    bus.addObserver(&a, kName, [&](const TukNotification&) { log << "name"; });
    bus.addObserver(&a, kOther, [&](const TukNotification&) { log << "other"; });
    // With a name given, only that registration goes. The same observer still hears kOther, which
    // is why the log holds just that entry.
    bus.removeObserver(&a, kName);
    bus.postNotification(kName);
    bus.postNotification(kOther);
    EXPECT_EQ(log, QStringList({"other"}));
    // Without a name this drops what is left of the observer, here its registration for kOther.
    bus.removeObserver(&a);
    // Re-registering after a full removal works and still forgets on destruction.
    bus.addObserver(&a, kName, [&](const TukNotification&) { log << "again"; });
    bus.postNotification(kName);
    EXPECT_EQ(log, QStringList({"other", "again"}));
}

// Observers are found by the text of a name, so correcting the spelling of one of these strings
// changes which posts match.
TEST(BusNames, TextsAreLetterForLetter)
{
    // The two names whose text differs from their constant, and the misspellings the observers rely on.
    EXPECT_STREQ(kObjectCreateNotification, "CreateBottunDidPushNotification");
    EXPECT_STREQ(kObjectUpdateNotification, "UpdateBottunDidPushNotification");
    EXPECT_STREQ(kObjextFontAttributesNotification, "ObjextFontAttributesNotification");
    EXPECT_STREQ(kHuxChangeDBRecodeNotification, "HuxChangeDBRecodeNotification");
    EXPECT_STREQ(TukNoteKey::fontDobleUnderLine, "fontDobleUnderLine");
    EXPECT_STREQ(TukNoteKey::SelectRecode, "SelectRecode");

    const char* names[] = {kObjectCreateNotification, kObjectUpdateNotification, kObjectSelectionNotification,
        kObjectOrderPositionNotification, kObjectMovePositionNotification, kObjectAlignmentNotification,
        kObjectRotateNotification, kObjectGroupNotification, kObjectEditNotification,
        kObjextFontAttributesNotification, kObjectFieldIDNotification, kObjectZoomNotification,
        kShowRulerNotification, kShowOutLineNotification, kChangeUnitNotification, kLabelNewNotification,
        kLabelLoadNotification, kLabelUpdateNotification, kLabelPrintNotification, kSelectDidCancelNotification,
        kSelectDidFinishNotification, kObjectViewDidCreateNotification, kObjectViewDidSelectedNotification,
        kObjectViewDidDeleteNotification, kObjectTextSelectionNotification, kHuxDidShowNotification,
        kHuxChangeDBRecodeNotification, kHuxShowPropertyNotification, kHuxShowChangeDlgNotification,
        kHuxWindowTitleNotification, kHuxShowDatabasePaneNotification, kHuxUpdateDatabaseNotification,
        kHuxReDrawTableNotification, kHuxReDrawHeaderNotification, kHuxUpdateNavigationViewNotification,
        kHuxChangeRecentNotification, kHuxUpdateSideViewNotification};
    // A set drops duplicates: if two constants had the same text, its size would fall below 37 and
    // observers of one would hear posts of the other.
    QSet<QString> unique;
    int hux = 0;
    for (const char* n : names) {
        unique.insert(QString::fromLatin1(n));
        // Counts the names that begin with Hux in exactly this case, so a changed prefix is
        // noticed even if the name stays unique.
        hux += QString::fromLatin1(n).startsWith("Hux") ? 1 : 0;
    }
    EXPECT_EQ(unique.size(), 37);
    EXPECT_EQ(hux, 12);
}

TEST(BusPayloads, ObjectIdentifiersTravelAsSixteenBytes)
{
    tagTUKObjectID id;
    // The bytes run from 0xF0 to 0xFF. All have the top bit set, so a detour through text or a
    // signed conversion would spoil them.
    for (int i = 0; i < 16; ++i)
        id.bytes[i] = static_cast<std::uint8_t>(0xF0 + i);
    const QByteArray data = objectIDToData(id);
    ASSERT_EQ(data.size(), 16);
    ASSERT_TRUE(objectIDFromData(data).has_value());
    EXPECT_TRUE(*objectIDFromData(data) == id);
    EXPECT_FALSE(objectIDFromData(data.left(15)).has_value()); // a short payload is refused, not over-read
}

// Both observers store into the same map, and the comparisons take in the whole map, so an extra
// key in a one-key payload fails as surely as a wrong value.
TEST(BusPayloads, MainWindowPostsOneKeyPayloads)
{
    MainUIController controller;
    QObject observer;
    QVariantMap seen;
    auto& bus = TukNotificationCenter::defaultCenter();
    bus.addObserver(&observer, kObjectZoomNotification, [&](const TukNotification& n) { seen = n.userInfo; });
    bus.addObserver(&observer, kObjectFieldIDNotification, [&](const TukNotification& n) { seen = n.userInfo; });

    controller.postActionNotificationWithString("75", TukNoteKey::zoom, kObjectZoomNotification);
    EXPECT_EQ(seen, (QVariantMap{{"zoom", "75"}}));
    controller.postActionNotificationWithInteger(61612, TukNoteKey::fieldID, kObjectFieldIDNotification);
    EXPECT_EQ(seen, (QVariantMap{{"fieldID", 61612}}));
    // A ready-made map is passed on whole, so both entries arrive.
    controller.postActionNotificationWithUserInfo({{"fieldID", 61614}, {"objectID", QByteArray(16, 'x')}},
        kObjectFieldIDNotification);
    EXPECT_EQ(seen.size(), 2);
}

} // namespace
