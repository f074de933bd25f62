// The settings singleton with its files: exact bytes, round trips, and damaged or missing files.
#include "core/settings/AppSettingManager.h"

#include "SettingsTestHome.h"
#include "core/files/FaultInjection.h"
#include "core/files/FileReason.h"
#include "core/label/AddressProperty.h"
#include "core/label/IllustProperty.h"
#include "core/label/LabelProperty.h"
#include "core/label/ReturnAddress.h"
#include "core/label/TextProperty.h"
#include "core/CoreTestSupport.h"

#include <filesystem>

namespace {

using coretest::text;

// One button record as it lies in the file: type (4 bytes), shown (1), bar (4), then the caption
// as a 4-byte length and two bytes for each character. The caption "F" makes a record of 9 + 4 + 2
// = 15 bytes; a null caption has length 0 and makes one of 13.
struct NavBytes {
    std::int32_t type;
    std::uint8_t shown;
    std::int32_t bar;
    const char* caption;
};

// The values of one section in the order putSection writes them. The constants below fill it by
// position, so moving a field here without moving its values there changes the test files. The
// printer may be null; the mark may not, since its four characters are written without a length.
struct SectionBytes {
    const char* mark;
    const char* printer;
    std::int16_t margin;
    std::int32_t region;
    std::int16_t zoom;
    std::int32_t button;
    std::vector<NavBytes> buttons;
    std::uint8_t flags[5];
};

// Appends one section field by field. The order and the widths are the file format itself, so they
// must match what the manager reads and writes. A section without a printer or buttons takes 4 + 4
// + 2 + 4 + 2 + 4 + 4 + 5 = 29 bytes.
void putSection(Bytes& b, const SectionBytes& s)
{
    putText(b, s.mark);
    putString(b, s.printer);
    put16(b, static_cast<std::uint16_t>(s.margin));
    put32(b, static_cast<std::uint32_t>(s.region));
    put16(b, static_cast<std::uint16_t>(s.zoom));
    put32(b, static_cast<std::uint32_t>(s.button));
    // The count comes before the records and is the reader's only word on how many follow; the
    // flags come straight after the last record with no mark between them.
    put32(b, static_cast<std::uint32_t>(s.buttons.size()));
    for (const NavBytes& n : s.buttons) {
        put32(b, static_cast<std::uint32_t>(n.type));
        b.push_back(n.shown);
        put32(b, static_cast<std::uint32_t>(n.bar));
        putString(b, n.caption);
    }
    b.insert(b.end(), s.flags, s.flags + 5);
}

// A whole application-preferences file.
Bytes applPref(const SectionBytes& fact, std::uint8_t msg, std::uint8_t barcodeMsg, std::int32_t unit,
               const SectionBytes& user)
{
    Bytes b;
    putHeader(b, 48);
    putSection(b, fact);
    // The two message flags and the display unit are written once, between the sections, because
    // they belong to neither: 1 + 1 + 4 bytes after the factory flags.
    b.push_back(msg);
    b.push_back(barcodeMsg);
    put32(b, static_cast<std::uint32_t>(unit));
    putSection(b, user);
    return b;
}

// The two sections differ in each field, and their flags are exact opposites, so a reader that
// mixes up the sections or slips by one flag gives a wrong value somewhere. Together with the
// header and the shared fields they make 16 + 66 + 6 + 85 = 173 bytes.
const SectionBytes kFact = {"fact", "FactPrinter", 11, 1, 150, 2, {{2, 1, 2, "F"}}, {1, 0, 1, 0, 1}};
const SectionBytes kUser = {"user", "UserPrinter", 22, 0, 75, 3, {{3, 0, 1, nullptr}, {1, 1, 2, "Mine"}},
                            {0, 1, 0, 1, 0}};

// Adds nothing to the shared fixture, which provides the home folder and the path helpers; it only
// gives these tests a suite name of their own.
class AppSettingManagerTest : public SettingsHomeTest {};

// Checks the defaults through the getters first, then through the saved file, built here by hand
// and without putSection, so that the layout is also pinned independently of that helper.
TEST_F(AppSettingManagerTest, FreshManagerDefaultsAndExactPreferenceBytes)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(AppSettingManager::GetInstance(), m);
    EXPECT_EQ(m->getPrinterInfo(), nullptr);
    EXPECT_EQ(m->getDensity(), 0);
    EXPECT_EQ(m->getCopies(), 1);
    EXPECT_EQ(m->getLabelMade(), LABELMADE_NONE);
    EXPECT_EQ(m->getZoom(), 100);
    EXPECT_EQ(m->getSelectedRecentlyButton(), RECENTLYBUTTON_LABEL);
    EXPECT_EQ(m->getUnitOnDislpay(), UNITOFDISPLAY_MM);
    EXPECT_TRUE(m->getNavigationToolbarRef()->empty());
    // Without an object preferences file every record is its class default.
    EXPECT_NE(m->getTextPropertyUserSetting(), nullptr);
    EXPECT_NE(m->getAddressPropertyFactory(), nullptr);
    EXPECT_NE(m->getLabelPropertyUserSetting(), nullptr);

    ASSERT_EQ(m->saveApplPref(), TUK_OK);
    Bytes expected;
    putHeader(expected, 48);
    for (const char* mark : {"fact", "user"}) {
        putText(expected, mark);
        put32(expected, 0);      // printer: null
        put16(expected, 0);      // print margin
        put32(expected, 0xFFFF); // label-made region not chosen
        put16(expected, 100);    // zoom
        put32(expected, 1);      // recent labels
        put32(expected, 0);      // no buttons
        expected.insert(expected.end(), 5, 0);
        // The shared fields follow the factory section only, so they are added in the first round
        // of the loop and not in the second.
        if (mark[0] == 'f') {
            expected.insert(expected.end(), {0, 0});
            put32(expected, 1); // millimetres
        }
    }
    // 16 bytes of header, two bare sections of 29 and 6 shared bytes: 16 + 58 + 6 = 80.
    EXPECT_EQ(expected.size(), 80u);
    EXPECT_EQ(readBytes(pathOf(SettingsFile::kApplPref)), expected);
    // Besides leftovers, this shows that saving the application preferences does not write the
    // object preferences into the same folder.
    EXPECT_EQ(folderEntries("Default"), std::vector<std::string>{"HUXApplPref.vqdf"}) << "no temporary file left";
}

// No save is called here: DeleteInstance writes the files and the next GetInstance reads them, so
// the test covers the quit and the start as a user meets them. Pointers taken from the first
// manager must not be used after it is deleted, which is why m is fetched again.
TEST_F(AppSettingManagerTest, PreferencesSurviveARestart)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    m->setPrinterInfo(text("Label Printer \xC3\xA9"));
    m->setDensity(3);
    m->setCopies(9);
    m->setPrintMargin(-4);
    m->setLabelMade(LABELMADE_GERMANY);
    m->setZoom(250);
    m->setSelectedRecentlyButton(RECENTLYBUTTON_TYPE);
    m->setSettingDialogInfo({1, 0, 1, 1, 0});
    m->setDontShowMsgInFutureFlg(1);
    m->setDontShowBarcodeMsgInFutureFlg(1);
    m->setUnitOnDislpay(UNITOFDISPLAY_INCH);
    TUKNavigationToolbar button;
    button.setRecentButtonType(RECENTLYBUTTON_FORMAT);
    button.setCaption(text("Templates"));
    // The getter hands out the manager's own list, so pushing to it changes the settings directly,
    // with no setter to call afterwards.
    m->getNavigationToolbarRef()->push_back(button);
    m->getTextPropertyUserSetting()->setPositionX(5, 1);
    m->getLabelPropertyUserSetting()->setLabelTypeID(12345);
    AppSettingManager::DeleteInstance();

    m = AppSettingManager::GetInstance();
    EXPECT_STREQ(m->getPrinterInfo(), "Label Printer \xC3\xA9");
    // Density and copies are not in the preferences file, so they come back as the defaults 0 and
    // 1 and not as the 3 and 9 set before.
    EXPECT_EQ(m->getDensity(), 0) << "density lasts for one run";
    EXPECT_EQ(m->getCopies(), 1) << "copies last for one run";
    EXPECT_EQ(m->getPrintMargin(), -4);
    EXPECT_EQ(m->getLabelMade(), LABELMADE_GERMANY);
    EXPECT_EQ(m->getZoom(), 250);
    EXPECT_EQ(m->getSelectedRecentlyButton(), RECENTLYBUTTON_TYPE);
    const tagTUKSettingDialogInfo* flags = m->getSettingDialogInfo();
    EXPECT_EQ(flags->isEnableFitAlertMsg, 1);
    EXPECT_EQ(flags->isEnableFitAlertSound, 0);
    EXPECT_EQ(flags->isEnable5POSTNETAlert, 1);
    EXPECT_EQ(m->getDontShowMsgInFutureFlg(), 1);
    EXPECT_EQ(m->getDontShowBarcodeMsgInFutureFlg(), 1);
    EXPECT_EQ(m->getUnitOnDislpay(), UNITOFDISPLAY_INCH);
    ASSERT_EQ(m->getNavigationToolbarRef()->size(), 1u);
    EXPECT_EQ((*m->getNavigationToolbarRef())[0].getRecentButtonType(), RECENTLYBUTTON_FORMAT);
    EXPECT_STREQ((*m->getNavigationToolbarRef())[0].getCaption(), "Templates");
    EXPECT_FLOAT_EQ(m->getTextPropertyUserSetting()->getPositionX(1), 5);
    EXPECT_EQ(m->getLabelPropertyUserSetting()->getLabelTypeID(), 12345u);
    // The user's label type must not leak into the factory record, which is stored separately in
    // the same object preferences.
    EXPECT_EQ(m->getLabelPropertyFactory()->getLabelTypeID(), 0u);
}

TEST_F(AppSettingManagerTest, ReadsBothSectionsOfAWrittenFile)
{
    // Written before the first GetInstance, so it is the start that reads the file and not an
    // explicit load.
    writeBytes(pathOf(SettingsFile::kApplPref), applPref(kFact, 1, 0, 2, kUser));
    AppSettingManager* m = AppSettingManager::GetInstance();
    EXPECT_STREQ(m->getPrinterInfoFactory(), "FactPrinter");
    EXPECT_EQ(m->getPrintMarginFactory(), 11);
    // Region 1 in the file is Germany and 0 is the USA; "not chosen" is 0xFFFF, as the default
    // file shows, so 0 is a real choice and not an empty value.
    EXPECT_EQ(m->getLabelMadeFactory(), LABELMADE_GERMANY);
    EXPECT_EQ(m->getZoomFactory(), 150);
    EXPECT_EQ(m->getSelectedRecentlyButtonFactory(), RECENTLYBUTTON_FORMAT);
    ASSERT_EQ(m->getNavigationToolbarFactory().size(), 1u);
    EXPECT_STREQ(m->getNavigationToolbarFactory()[0].getCaption(), "F");
    EXPECT_EQ(m->getSettingDialogInfoFactory()->isEnableAllow5POSTNET, 1);
    EXPECT_EQ(m->getDontShowMsgInFutureFlg(), 1);
    EXPECT_EQ(m->getUnitOnDislpay(), UNITOFDISPLAY_INCH);
    EXPECT_STREQ(m->getPrinterInfo(), "UserPrinter");
    EXPECT_EQ(m->getPrintMargin(), 22);
    EXPECT_EQ(m->getLabelMade(), LABELMADE_USA);
    EXPECT_EQ(m->getZoom(), 75);
    ASSERT_EQ(m->getNavigationToolbarRef()->size(), 2u);
    // A caption of length 0 reads back as null, not as an empty string. The second button must
    // still be found after it, which shows that the reader took just the 4 length bytes.
    EXPECT_EQ((*m->getNavigationToolbarRef())[0].getCaption(), nullptr);
    EXPECT_EQ((*m->getNavigationToolbarRef())[0].getIsShow(), 0);
    EXPECT_STREQ((*m->getNavigationToolbarRef())[1].getCaption(), "Mine");
    EXPECT_EQ(m->getSettingDialogInfo()->isEnableFitAlertSound, 1);

    // Writing it back gives the same bytes.
    ASSERT_EQ(m->saveApplPref(), TUK_OK);
    // Compares the whole file, so the factory section, the null caption and the shared fields must
    // all survive reading and writing, including those without a getter check above.
    EXPECT_EQ(readBytes(pathOf(SettingsFile::kApplPref)), applPref(kFact, 1, 0, 2, kUser));

    // Any four characters stand in for the section marks.
    SectionBytes otherFact = kFact;
    otherFact.mark = "XYZW";
    SectionBytes otherUser = kUser;
    otherUser.mark = "\x01\x02\x03\x04";
    writeBytes(pathOf(SettingsFile::kApplPref), applPref(otherFact, 1, 0, 2, otherUser));
    // The marks only take up four bytes and are not compared, so a file with unknown marks must
    // load as well as one with "fact" and "user".
    ASSERT_EQ(m->loadApplPref(), TUK_OK);
    EXPECT_EQ(m->getZoomFactory(), 150);
    EXPECT_EQ(m->getZoom(), 75);
}

TEST_F(AppSettingManagerTest, CutAfterTheFactorySection)
{
    Bytes bytes = applPref(kFact, 1, 1, 2, kUser);
    // Adds up the parts in file order: header, mark, printer (length and 11 characters of two
    // bytes), margin, region, zoom, button, count, the one button record, flags, two message flags
    // and the unit. That gives 88, so the cut falls exactly where the user section would begin.
    const std::size_t factEnd = 16 + 4 + (4 + 22) + 2 + 4 + 2 + 4 + 4 + (9 + 4 + 2) + 5 + 1 + 1 + 4;
    bytes.resize(factEnd);
    // After the start, which sets a file cut short aside: loadApplPref itself reads what is there.
    AppSettingManager* m = AppSettingManager::GetInstance();
    writeBytes(pathOf(SettingsFile::kApplPref), bytes);
    ASSERT_EQ(m->loadApplPref(), TUK_OK) << "a short file still reads";
    EXPECT_STREQ(m->getPrinterInfoFactory(), "FactPrinter");
    EXPECT_EQ(m->getZoomFactory(), 150);
    EXPECT_EQ(m->getNavigationToolbarFactory().size(), 1u);
    EXPECT_EQ(m->getDontShowBarcodeMsgInFutureFlg(), 1);
    EXPECT_EQ(m->getUnitOnDislpay(), UNITOFDISPLAY_INCH);
    // Missing user fields: 32-bit ones become 0, 16-bit ones keep their values, the string is null.
    EXPECT_EQ(static_cast<int>(m->getLabelMade()), 0);
    EXPECT_EQ(static_cast<int>(m->getSelectedRecentlyButton()), 0);
    EXPECT_EQ(m->getPrintMargin(), 0);
    // 100 is the default this manager started with; the missing 16-bit field left it alone.
    EXPECT_EQ(m->getZoom(), 100);
    EXPECT_EQ(m->getPrinterInfo(), nullptr);
    EXPECT_TRUE(m->getNavigationToolbarRef()->empty());
}

// Cuts the 173-byte file at each length from 0 to the whole, on one manager. Even an empty file or
// half a header must return success, since loadApplPref takes what is there and leaves judging the
// length to the start.
TEST_F(AppSettingManagerTest, EveryTruncationOfThePreferencesReads)
{
    const Bytes full = applPref(kFact, 1, 1, 2, kUser);
    AppSettingManager* m = AppSettingManager::GetInstance();
    for (std::size_t n = 0; n <= full.size(); ++n) {
        writeBytes(pathOf(SettingsFile::kApplPref), Bytes(full.begin(), full.begin() + static_cast<long>(n)));
        EXPECT_EQ(m->loadApplPref(), TUK_OK) << n;
    }
    // Also shows that a load replaces the list and does not add to it: many of the longer cuts had
    // already read buttons into the same manager.
    EXPECT_EQ(m->getNavigationToolbarRef()->size(), 2u) << "the whole file read last";
}

// The button count is taken from the file, so it must not be trusted for reserving memory or for
// looping on after the data has ended. Reading has to stop at the first record that is not there
// and keep those before it.
TEST_F(AppSettingManagerTest, HugeButtonCountEndsWithTheFile)
{
    SectionBytes fact = kFact;
    fact.buttons = {{1, 1, 1, "A"}, {2, 1, 1, "B"}};
    Bytes bytes;
    putHeader(bytes, 48);
    putSection(bytes, fact);
    // Claim four billion buttons: the two present are read and the rest cannot be.
    bytes[16 + 4 + 4 + 22 + 2 + 4 + 2 + 4] = 0xFF;
    // The count lies at offset 16 + 4 + 26 + 2 + 4 + 2 + 4 = 58, low byte first, so bytes 58 to 61
    // set to 0xFF claim 4294967295 buttons.
    bytes[16 + 4 + 4 + 22 + 2 + 4 + 2 + 4 + 1] = 0xFF;
    bytes[16 + 4 + 4 + 22 + 2 + 4 + 2 + 4 + 2] = 0xFF;
    bytes[16 + 4 + 4 + 22 + 2 + 4 + 2 + 4 + 3] = 0xFF;
    // Without the 5 flag bytes the file ends right after the second record, at 62 + 2 * 15 = 92.
    // Left in, they would be read as the start of a third button.
    bytes.resize(bytes.size() - 5); // no flags after the records
    AppSettingManager* m = AppSettingManager::GetInstance();
    writeBytes(pathOf(SettingsFile::kApplPref), bytes);
    ASSERT_EQ(m->loadApplPref(), TUK_OK);
    ASSERT_EQ(m->getNavigationToolbarFactory().size(), 2u);
    EXPECT_STREQ(m->getNavigationToolbarFactory()[1].getCaption(), "B");
}

// A load that cannot open its file must fail before it touches any value, so the zoom set in
// memory stays at 300 and does not fall back to 100.
TEST_F(AppSettingManagerTest, MissingPreferencesKeepDefaults)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    m->setZoom(300);
    // Removing a file that does not exist is no error here, so the line holds whether or not the
    // start has made one.
    std::filesystem::remove(pathOf(SettingsFile::kApplPref));
    EXPECT_EQ(m->loadApplPref(), TUK_ERR_FILEOPEN);
    EXPECT_EQ(m->getZoom(), 300);
}

// Restoring is narrower than loading: from the backup it takes the dialog flags of both sections
// and the user's print margin. Each other value checked here differs between the backup and the
// manager, so one copied by mistake would show.
TEST_F(AppSettingManagerTest, RestoreTakesOnlyFlagsAndUserMargin)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    m->setPrinterInfo(text("Mine"));
    m->setZoom(120);
    m->setLabelMade(LABELMADE_USA);
    const std::string backup = mHome + "/backup.vqdf";
    writeBytes(backup, applPref(kFact, 1, 1, 2, kUser));

    char* missing = text("/nonexistent/HUXApplPref.vqdf");
    EXPECT_EQ(m->restoreApplPref(missing), TUK_ERR_FILEOPEN);
    char* path = const_cast<char*>(backup.c_str());
    ASSERT_EQ(m->restoreApplPref(path), TUK_OK);
    EXPECT_EQ(m->getPrintMargin(), 22);
    EXPECT_EQ(m->getSettingDialogInfo()->isEnableFitAlertSound, 1);
    EXPECT_EQ(m->getSettingDialogInfo()->isEnableFitAlertMsg, 0);
    EXPECT_EQ(m->getSettingDialogInfoFactory()->isEnableFitAlertMsg, 1);
    EXPECT_EQ(m->getUnitOnDislpay(), UNITOFDISPLAY_MM) << "display unit stays";
    EXPECT_EQ(m->getDontShowMsgInFutureFlg(), 0);
    EXPECT_STREQ(m->getPrinterInfo(), "Mine");
    EXPECT_EQ(m->getPrinterInfoFactory(), nullptr);
    EXPECT_EQ(m->getZoom(), 120);
    // The backup has 150; the factory section gives up its flags but not its zoom.
    EXPECT_EQ(m->getZoomFactory(), 100);
    EXPECT_EQ(m->getLabelMade(), LABELMADE_USA);
    EXPECT_TRUE(m->getNavigationToolbarRef()->empty());
}

// Unlike the application preferences, this file holds records that are only useful together, so a
// partial read must not be kept: one failing record resets all of them to their defaults.
TEST_F(AppSettingManagerTest, ObjectPreferencesAreTakenWholeOrNotAtAll)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    m->getTextPropertyFactory()->setPositionX(3, 1);
    m->getTextPropertyUserSetting()->setPositionX(5, 1);
    m->getAddressPropertyUserSetting()->setPositionX(7, 1);
    m->getLabelPropertyUserSetting()->setLabelTypeID(777);
    ASSERT_EQ(m->saveObjectPref(), TUK_OK);
    const Bytes full = readBytes(pathOf(SettingsFile::kObjectPref));
    ASSERT_EQ(m->loadObjectPref(), TUK_OK);
    EXPECT_FLOAT_EQ(m->getAddressPropertyUserSetting()->getPositionX(1), 7);

    // Cut anywhere, the file gives defaults everywhere, also for the records that read well.
    for (std::size_t n = 0; n < full.size(); ++n) {
        writeBytes(pathOf(SettingsFile::kObjectPref), Bytes(full.begin(), full.begin() + static_cast<long>(n)));
        // Set again in each round, so that the 0 checked below must come from this load and not
        // from the reset of an earlier round.
        m->getTextPropertyFactory()->setPositionX(3, 1);
        // A file that opens but is cut short gives the same status as a missing one, so a caller
        // cannot tell the two apart by it.
        EXPECT_EQ(m->loadObjectPref(), TUK_ERR_FILEOPEN) << n;
        EXPECT_FLOAT_EQ(m->getTextPropertyFactory()->getPositionX(1), 0) << n;
        EXPECT_FLOAT_EQ(m->getTextPropertyUserSetting()->getPositionX(1), 0) << n;
        EXPECT_EQ(m->getLabelPropertyUserSetting()->getLabelTypeID(), 0u) << n;
        ASSERT_NE(m->getAddressPropertyUserSetting(), nullptr);
    }
    std::filesystem::remove(pathOf(SettingsFile::kObjectPref));
    EXPECT_EQ(m->loadObjectPref(), TUK_ERR_FILEOPEN);
    EXPECT_NE(m->getIllustPropertyFactory(), nullptr);
}

TEST_F(AppSettingManagerTest, ReturnAddresses)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    ReturnAddress home;
    home.setReturnAddress(text("Home"));
    ReturnAddress office;
    office.setReturnAddress(text("Office"));
    EXPECT_EQ(m->addReturnAddress(home), TUK_OK);
    EXPECT_EQ(m->addReturnAddress(office), TUK_OK);
    // Refers to the manager's live list. It is used on after removals and loads below, so those
    // must change this vector in place.
    std::vector<ReturnAddress>& list = *m->getReturnAddressRef();
    // The argument is the very entry being replaced. An assignment that let go of the old text
    // before copying the new one would lose "Office".
    EXPECT_EQ(m->updateReturnAddress(list[1], 1), TUK_OK) << "replacing an entry by itself";
    EXPECT_STREQ(list[1].getReturnAddress(), "Office");
    // With two entries the valid indexes are 0 and 1, so these are the nearest ones outside. An
    // index equal to the size must fail and not append.
    for (short bad : {short(-1), short(2)}) {
        EXPECT_EQ(m->removeReturnAddress(bad), TUK_ERR_GENERAL);
        EXPECT_EQ(m->updateReturnAddress(home, bad), TUK_ERR_GENERAL);
    }
    ASSERT_EQ(list.size(), 2u);
    ASSERT_EQ(m->saveReturnAddress(), TUK_OK);
    const Bytes full = readBytes(pathOf(SettingsFile::kReturnAddress));
    // The file starts with the 16-byte header and a 4-byte count of 2, the records following from
    // offset 20.
    EXPECT_EQ(Bytes(full.begin(), full.begin() + 20), ([] {
                  Bytes b;
                  putHeader(b, 20);
                  put32(b, 2);
                  return b;
              })());

    EXPECT_EQ(m->removeReturnAddress(0), TUK_OK);
    ASSERT_EQ(m->loadReturnAddress(), TUK_OK);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].getReturnAddress(), "Home");

    // A damaged file leaves the list in memory as it was.
    EXPECT_EQ(m->updateReturnAddress(office, 0), TUK_OK);
    for (std::size_t n = 0; n < full.size(); ++n) {
        writeBytes(pathOf(SettingsFile::kReturnAddress), Bytes(full.begin(), full.begin() + static_cast<long>(n)));
        EXPECT_NE(m->loadReturnAddress(), TUK_OK) << n;
        ASSERT_EQ(list.size(), 2u);
        EXPECT_STREQ(list[0].getReturnAddress(), "Office");
    }
    Bytes moreClaimed = full;
    // Only the low byte of the count changes, from 2 to 3. Both records are whole, so the load can
    // fail only because the third is missing, and it must then drop the two good ones as well.
    moreClaimed[16] = 3; // count 3, two records
    writeBytes(pathOf(SettingsFile::kReturnAddress), moreClaimed);
    EXPECT_NE(m->loadReturnAddress(), TUK_OK);
    EXPECT_STREQ(list[0].getReturnAddress(), "Office");
}

// Fills the three recent lists, lets the quit write them and checks the raw files before the next
// start reads them back.
TEST_F(AppSettingManagerTest, RecentListsSurviveARestartInFileOrder)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    std::vector<unsigned char> rgb(48 * 24 * 3, 0x7F);
    RecentLabel label;
    label.setLabelFullPath(text("/l/a.vq"));
    label.setRecentTimestamp(1);
    label.setThumbnaiData(rgb.data(), static_cast<unsigned int>(rgb.size()), 48, 24, PICTURECOLOR_RGB);
    m->getRecentLabelRef()->push_back(label);
    // The same object is used again for the second entry; the list holds its own copy of the
    // first, so "/l/a.vq" stays there.
    label.setLabelFullPath(text("/l/b.vq"));
    label.setRecentTimestamp(2); // newer but behind: the file keeps the list's order
    m->getRecentLabelRef()->push_back(label);
    RecentFormat format;
    format.setFormatName(text("Tpl"));
    m->getRecentFormatRef()->push_back(format);
    RecentType type;
    type.setLabelTypeID(10001);
    m->getRecentTypeRef()->push_back(type);
    AppSettingManager::DeleteInstance();

    Bytes recentLabel = readBytes(pathOf(SettingsFile::kRecentLabel));
    Bytes head;
    putHeader(head, 32);
    put32(head, 2);
    EXPECT_EQ(Bytes(recentLabel.begin(), recentLabel.begin() + 20), head);
    unsigned long entryBytes = 0;
    // With a null buffer serialize only reports the size. One size does for both entries because
    // their paths are equally long and their pictures are the same.
    label.serialize(nullptr, entryBytes);
    EXPECT_EQ(recentLabel.size(), 20 + 2 * entryBytes);
    // The byte at offset 8 tells the files apart: 32 for labels, 33 for formats, 34 for types.
    EXPECT_EQ(readBytes(pathOf(SettingsFile::kRecentFormat))[8], 33);
    EXPECT_EQ(readBytes(pathOf(SettingsFile::kRecentType))[8], 34);

    m = AppSettingManager::GetInstance();
    ASSERT_EQ(m->getRecentLabelRef()->size(), 2u);
    EXPECT_STREQ((*m->getRecentLabelRef())[0].getLabelFullPath(), "/l/a.vq");
    unsigned char* pixels = nullptr;
    unsigned int count = 0, w = 0, h = 0;
    // Starts as a different layout from the one expected, so the check below passes only if the
    // call really sets it.
    PICTURECOLOR layout = PICTURECOLOR_GRAY;
    ASSERT_EQ((*m->getRecentLabelRef())[1].getThumbnaiData(&pixels, count, w, h, layout), TUK_OK);
    EXPECT_EQ(count, 3456u);
    EXPECT_EQ(w, 48u);
    EXPECT_EQ(h, 24u);
    EXPECT_EQ(layout, PICTURECOLOR_RGB);
    ASSERT_EQ(m->getRecentFormatRef()->size(), 1u);
    EXPECT_STREQ((*m->getRecentFormatRef())[0].getFormatName(), "Tpl");
    ASSERT_EQ(m->getRecentTypeRef()->size(), 1u);
    EXPECT_EQ((*m->getRecentTypeRef())[0].getLabelTypeID(), 10001u);
}

TEST_F(AppSettingManagerTest, DamagedRecentFilesStartEmpty)
{
    RecentType type;
    type.setLabelType(text("Shipping"));
    unsigned long size = 0;
    // Serializing takes two calls: the first, with a null buffer, gives the size to allocate, and
    // the second fills it.
    type.serialize(nullptr, size);
    std::vector<unsigned char> record(size);
    void* buffer = record.data();
    type.serialize(buffer, size);
    Bytes fiveClaimedFourPresent;
    putHeader(fiveClaimedFourPresent, 34);
    put32(fiveClaimedFourPresent, 5);
    for (int i = 0; i < 4; ++i)
        fiveClaimedFourPresent.insert(fiveClaimedFourPresent.end(), record.begin(), record.end());

    writeBytes(pathOf(SettingsFile::kRecentType), fiveClaimedFourPresent);
    AppSettingManager* m = AppSettingManager::GetInstance();
    // The start must not keep the four whole records of a file that claims five: the list is taken
    // whole or left empty.
    EXPECT_TRUE(m->getRecentTypeRef()->empty());

    // The same bytes with the count corrected now load, so it was the count alone that made the
    // file damaged.
    fiveClaimedFourPresent[16] = 4;
    writeBytes(pathOf(SettingsFile::kRecentType), fiveClaimedFourPresent);
    ASSERT_EQ(m->loadRecentType(), TUK_OK);
    EXPECT_EQ(m->getRecentTypeRef()->size(), 4u);

    // Steps by 7 to keep the number of loads small while still cutting in the header, the count
    // and the records. The condition stops short of the whole file, which would load.
    for (std::size_t n = 0; n + 1 < fiveClaimedFourPresent.size(); n += 7) {
        writeBytes(pathOf(SettingsFile::kRecentType),
                   Bytes(fiveClaimedFourPresent.begin(), fiveClaimedFourPresent.begin() + static_cast<long>(n)));
        EXPECT_NE(m->loadRecentType(), TUK_OK) << n;
        EXPECT_EQ(m->getRecentTypeRef()->size(), 4u) << "the list in memory stays";
    }
    std::filesystem::remove(pathOf(SettingsFile::kRecentType));
    EXPECT_EQ(m->loadRecentType(), TUK_ERR_FILEOPEN);
}

TEST_F(AppSettingManagerTest, FailedSavesKeepTheOldFile)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    ASSERT_EQ(m->saveApplPref(), TUK_OK);
    const Bytes before = readBytes(pathOf(SettingsFile::kApplPref));

    // The target is a folder: the rename fails and the folder is left as it was.
    std::filesystem::create_directory(pathOf(SettingsFile::kRecentLabel));
    EXPECT_NE(m->saveRecentLabel(), TUK_OK);
    EXPECT_TRUE(std::filesystem::is_directory(pathOf(SettingsFile::kRecentLabel)));
    EXPECT_EQ(folderEntries("Recent").size(), 1u) << "no temporary file left behind";

    // A missing folder cannot be written.
    std::filesystem::remove_all(mFolder / "Database");
    // Here the failure comes earlier than with the folder above: there is nowhere to create the
    // new file, so the save reports that it could not open it.
    EXPECT_EQ(m->saveReturnAddress(), TUK_ERR_FILEOPEN);

    m->setZoom(55);
    // A setter changes memory only; the file keeps its bytes until a save.
    EXPECT_EQ(readBytes(pathOf(SettingsFile::kApplPref)), before);
}

// Every save fails cleanly wherever the write, close, fsync or rename fails: the old file stays whole.
TEST_F(AppSettingManagerTest, InjectedWriteFaultsKeepEveryOldFile)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    ReturnAddress address;
    address.setReturnAddress(text("Home"));
    m->addReturnAddress(address);
    RecentLabel label;
    label.setLabelName(text("a"));
    m->getRecentLabelRef()->push_back(label);

    using Save = TUKSTATUS (AppSettingManager::*)();
    // One row for each of the six settings files. A new settings file needs a row here to be
    // tested against failing writes.
    const struct {
        Save save;
        const char* file;
    } saves[] = {
        {&AppSettingManager::saveApplPref, SettingsFile::kApplPref},
        {&AppSettingManager::saveObjectPref, SettingsFile::kObjectPref},
        {&AppSettingManager::saveReturnAddress, SettingsFile::kReturnAddress},
        {&AppSettingManager::saveRecentLabel, SettingsFile::kRecentLabel},
        {&AppSettingManager::saveRecentFormat, SettingsFile::kRecentFormat},
        {&AppSettingManager::saveRecentType, SettingsFile::kRecentType},
    };
    // Each round saves once without a fault to get known old bytes, changes the settings, then
    // lets the write, close, fsync and rename fail in turn.
    for (const auto& save : saves) {
        ASSERT_EQ((m->*save.save)(), TUK_OK) << save.file;
        const Bytes before = readBytes(pathOf(save.file));
        // Something new to write in every file: one whose bytes are those on the disk is not written at all.
        m->setZoom(static_cast<short>(m->getZoom() + 1));
        m->getTextPropertyUserSetting()->setPositionX(m->getTextPropertyUserSetting()->getPositionX(1) + 1, 1);
        m->getReturnAddressRef()->push_back(address);
        m->getRecentLabelRef()->push_back(label);
        m->getRecentFormatRef()->push_back(RecentFormat());
        m->getRecentTypeRef()->push_back(RecentType());
        for (auto point : {FaultInjection::Write, FaultInjection::Close, FaultInjection::Fsync,
                           FaultInjection::Rename}) {
            // Makes the first call of that kind fail. It is reset before the file is read back, so
            // that no fault is left waiting for a later call.
            FaultInjection::failAt(point, 1);
            EXPECT_NE((m->*save.save)(), TUK_OK) << save.file << " point " << point;
            FaultInjection::reset();
            EXPECT_EQ(readBytes(pathOf(save.file)), before) << save.file << " point " << point;
        }
    }
    // The settings files begin with "HUX", so any entry in these folders with another beginning
    // counts as a leftover.
    for (const char* sub : {"Default", "Database", "Recent"})
        for (const std::string& name : folderEntries(sub))
            EXPECT_EQ(name.find("HUX"), 0u) << "temporary file left: " << name;
}

// The start reads each settings file against its layout: one cut to its header, cut to half or one byte longer is
// damaged, set aside beside itself, and its defaults stand; the quit then writes a whole new one. A folder in a
// file's place did not read: it is named, and the quit leaves it alone.
TEST_F(AppSettingManagerTest, TheStartSetsAsideAFileOfAnyOtherLengthThanItsLayout)
{
    const char* const files[] = {SettingsFile::kApplPref, SettingsFile::kObjectPref, SettingsFile::kReturnAddress,
        SettingsFile::kRecentLabel, SettingsFile::kRecentFormat, SettingsFile::kRecentType};
    const struct {
        Bytes (*damage)(const Bytes&);
        const char* why;
    } damages[] = {
        {[](const Bytes& b) { return Bytes(b.begin(), b.begin() + 16); }, "cut to its header"},
        {[](const Bytes& b) { return Bytes(b.begin(), b.begin() + static_cast<long>(b.size() / 2)); }, "cut to half"},
        {[](const Bytes& b) {
             Bytes longer = b;
             longer.push_back(0);
             return longer;
         },
            "one byte longer"},
    };
    AppSettingManager* m = AppSettingManager::GetInstance();
    ReturnAddress address;
    address.setReturnAddress(text("Home"));
    m->addReturnAddress(address);
    // The first quit writes all six files, so each has a whole version to damage. Only the return
    // addresses hold an entry; the recent lists are empty and their files 20 bytes long, so half
    // of one is 10 bytes and ends inside the header.
    AppSettingManager::DeleteInstance();
    for (const char* file : files)
        for (const auto& d : damages) {
            SCOPED_TRACE(std::string(file) + ", " + d.why);
            const std::string path = pathOf(file);
            const Bytes whole = readBytes(path);
            ASSERT_GT(whole.size(), 16u);
            // Damaged while no manager exists: the next start meets the file in this state, and no
            // quit can write over it in between.
            writeBytes(path, d.damage(whole));
            m = AppSettingManager::GetInstance();
            const std::vector<AppSettingManager::DamagedFile>& damaged = m->getDamagedSettingFiles();
            // Exactly one, although copies set aside in earlier rounds still lie in the folder:
            // those are not reported again.
            ASSERT_EQ(damaged.size(), 1u);
            EXPECT_EQ(damaged[0].path, path);
            EXPECT_EQ(damaged[0].keptAt.rfind(path + ".damaged-", 0), 0u) << damaged[0].keptAt;
            EXPECT_EQ(readBytes(damaged[0].keptAt), d.damage(whole)) << "kept whole";
            // Damage to one file must not touch the settings from the others, so the address is
            // lost only in the round that damages its own file.
            EXPECT_EQ(m->getReturnAddressRef()->size(), std::string(file) == SettingsFile::kReturnAddress ? 0u : 1u);
            EXPECT_TRUE(m->saveSettingFiles().empty()) << "the new file is written";
            AppSettingManager::DeleteInstance();
            // The new address file has an empty list: 16 bytes of header and 4 of count. The other
            // files held defaults before the damage, so their new versions are as long as the old
            // ones.
            EXPECT_EQ(readBytes(path).size(), std::string(file) == SettingsFile::kReturnAddress ? 20u : whole.size());
            if (std::string(file) == SettingsFile::kReturnAddress) { // the address again, for the next rounds
                AppSettingManager::GetInstance()->addReturnAddress(address);
                AppSettingManager::DeleteInstance();
            }
        }

    (void)SettingsFile::takeUnreadFiles();
    // Clears the unread files noted so far: the notes are kept outside the manager and outlive it,
    // and the count below must cover this start only.
    const std::string recent = pathOf(SettingsFile::kRecentLabel);
    std::filesystem::remove(recent);
    // The folder gets one inside it, so the last check shows that its contents survived and not
    // merely that some folder is there.
    std::filesystem::create_directories(recent + "/inside");
    m = AppSettingManager::GetInstance();
    EXPECT_TRUE(m->getDamagedSettingFiles().empty());
    const std::vector<SettingsFile::Unread> unread = SettingsFile::takeUnreadFiles();
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(unread[0].path, recent);
    EXPECT_EQ(unread[0].error, FileReason::kNotRegularFile);
    // The list names the files whose save failed. One that did not read at the start is skipped,
    // so the quit reports no failure for it.
    EXPECT_TRUE(m->saveSettingFiles().empty()) << "not tried, so not failed";
    AppSettingManager::DeleteInstance();
    EXPECT_TRUE(std::filesystem::is_directory(recent + "/inside"));
}

// The language is read from the environment once, when the manager is made, so a change of LANG
// during the run has no effect until a new manager exists.
TEST_F(AppSettingManagerTest, LanguageIsTakenAtConstruction)
{
    // These three take precedence over LANG, so a value from the machine running the test would
    // otherwise decide the result.
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(AppSettingManager::GetInstance()->getLangID(), HUXLANGUAGEID_GERMAN);
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(AppSettingManager::GetInstance()->getLangID(), HUXLANGUAGEID_GERMAN);
}

} // namespace
