// The settings singleton: life, return-address list, and the settings files it reads at start and writes at quit.
// The start-up copy, the file lists and the label types are in AppSettingStartup.cpp.
//
// Application preferences "Default/HUXApplPref.vqdf" (type 48), after the header, two sections:
//   "fact" | string printer | i16 print margin | i32 label-made region | i16 zoom | i32 selected recent button
//          | u32 n | n navigation-button records | 5 u8 option flags
//          | u8 web-site message flag | u8 barcode message flag | i32 display unit   (these three in "fact" only)
//   "user" | the same fields up to and including the option flags
// Object preferences "Default/HUXObjectPref.vqdf" (type 49): "fact", then the records label, text, picture,
//   barcode, shape, frame, date-and-time, return address; "user" and the same eight records.
// Return addresses "Database/HUXReturnAddress.vqra" (type 20): u32 n, n address records.
// Recent lists "Recent/HUXRecent{Label,Format,Type}.vqps" (types 32, 33, 34): u32 n, n entries.
#include "core/settings/AppSettingManager.h"

#include "core/base/CoreFileHeader.h"
#include "core/base/MemoryManager.h"
#include "core/base/OwnedString.h"
#include "core/base/Serializer.h"
#include "core/database/Database.h"
#include "core/label/AddressProperty.h"
#include "core/label/BarcodeProperty.h"
#include "core/label/DateTimeProperty.h"
#include "core/label/DecoProperty.h"
#include "core/label/IllustProperty.h"
#include "core/label/LabelProperty.h"
#include "core/label/PictureProperty.h"
#include "core/label/ReturnAddress.h"
#include "core/label/TextProperty.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/SettingsFile.h"

#include <algorithm>
#include <new>

// Keeps the settings in one object and moves them between memory and six files: the return
// addresses, three recent lists, the application preferences and the object preferences. The
// constructor puts defaults in place, then sends each of these files through loadKeepingDamaged,
// which has the matching read method accept the whole file or nothing. saveSettingFiles goes the
// other way through the store methods, and a file listed in mUnwritten at loading is not written.
// The plain load methods share the same readers but ask for less, and restoreApplPref takes only a
// few fields of a backup. mStarted decides whether the destructor still has to save.
AppSettingManager* AppSettingManager::sInstance = nullptr;

// Builds the object on first use, and again after DeleteInstance. Callers must allow for null:
// when memory runs out the pointer stays null and the next call tries again. sInstance is set only
// after the constructor has returned, so code run by the constructor must not come back through
// here, or it would start a second construction.
AppSettingManager* AppSettingManager::GetInstance()
{
    if (sInstance == nullptr) {
        try {
            sInstance = new AppSettingManager;
        } catch (const std::bad_alloc&) {
            sInstance = nullptr;
        }
    }
    return sInstance;
}

// The destructor writes the settings files if saveSettingFiles has not run before. sInstance still
// points at the object while that happens and is cleared afterwards, so a later GetInstance builds
// a new object instead of returning a dead pointer.
void AppSettingManager::DeleteInstance()
{
    delete sInstance;
    sInstance = nullptr;
}

// mStarted is true from the outset, so destroying this object saves the files unless
// saveSettingFiles was called first.
AppSettingManager::AppSettingManager() : mStarted(true)
{
    // Every step runs whatever the earlier ones gave: a missing file leaves its defaults, the sixteen default
    // property records among them.
    resetObjectPref();
    mLabelTypeView.attach();
    mDocumentView.attach();
    initCheckLaunchVersionState();
    // Emptied before the copy steps and read into mCopyFailure right after them, so that a failure
    // left over from an earlier construction is not reported as one of this start.
    pendingCopyFailure() = CopyFailure{};
    initCopySettingFiles();
    initCopyDocumentsFiles();
    initCreateDocumentDirectry();
    mCopyFailure = pendingCopyFailure();
    loadDecorationFileList();
    loadClipartFileList();
    loadDefaultAddress();
    loadDefaultGeneral();
    loadKeepingDamaged(SettingsFile::kReturnAddress, HUXFILETYPE_RETURN_ADDRESS, &AppSettingManager::readReturnAddress);
    loadKeepingDamaged(SettingsFile::kRecentLabel, HUXFILETYPE_RECENT_LABELS, &AppSettingManager::readRecentLabel);
    loadKeepingDamaged(SettingsFile::kRecentFormat, HUXFILETYPE_RECENT_FORMATS, &AppSettingManager::readRecentFormat);
    loadKeepingDamaged(SettingsFile::kRecentType, HUXFILETYPE_RECENT_LABELTYPES, &AppSettingManager::readRecentType);
    loadKeepingDamaged(SettingsFile::kApplPref, HUXFILETYPE_APPL_PREF, &AppSettingManager::readApplPref);
    loadKeepingDamaged(SettingsFile::kObjectPref, HUXFILETYPE_OBJECT_PREF, &AppSettingManager::readObjectPref);
    mTemplateLabels.clear(); // built on first use
    mTemplateDatabases.clear();
    mLanguage = getLanguageID();
    loadLabelTypeFiles();
    initRecordLaunchVersion();
}

// Reads one file at start and hands it to the given read method with whole set. No path or no file
// simply leaves the defaults, and the quit then writes the file as usual. After a damaged file has
// been set aside its path is not put in mUnwritten either, so the quit writes a fresh file there.
void AppSettingManager::loadKeepingDamaged(const char* relative, HUXFILETYPE type,
    TUKSTATUS (AppSettingManager::*load)(SettingsFile::Reader&, bool))
{
    std::string path;
    if (!SettingsFile::path(relative, path))
        return;
    SettingsFile::Contents contents = SettingsFile::read(path);
    if (contents.state == SettingsFile::Contents::State::Missing)
        return;
    // A file that did not read may be whole: its bytes are unknown, so the quit must not write over them.
    if (contents.state == SettingsFile::Contents::State::Unread) {
        // The relative path is the key that keptAsItIs looks up later, so the loading and the
        // storing of a file must use the same SettingsFile constant.
        mUnwritten.emplace_back(relative);
        return;
    }
    // Only bytes read and found wrong count: cut short or longer than the layout says, or a record that does not
    // read. The defaults stand then, untouched by what the file held.
    if (SettingsFile::wholeHeader(contents, type)) {
        // The header has to be checked before this line, because the contents are moved into the
        // reader here.
        SettingsFile::Reader file(std::move(contents));
        // Each read method must leave no partial result when it fails: the lists are swapped in at
        // the very end, the application preferences are assigned after the check, and the object
        // preferences are reset to defaults.
        if ((this->*load)(file, true) == TUK_OK)
            return;
    }
    // The quit would write the defaults over it: the user's file is kept beside, under a name that says why.
    DamagedFile damaged;
    damaged.path = path;
    FileResult<std::string> kept = SettingsFile::setAside(path);
    if (kept) {
        damaged.keptAt = kept.value();
    } else {
        damaged.error = kept.error().error;
        // The damaged file could not be moved out of the way and may still be at its path, so it
        // is also barred from being written at quit. The report then carries the error instead of
        // a new name.
        mUnwritten.emplace_back(relative);
    }
    mDamagedFiles.push_back(std::move(damaged));
}

// Makes an object with the default property records and reads no file; writeFactoryPreferences
// uses it as a throwaway source of defaults. Unlike the normal constructor it does not set
// mStarted, which must not be true here, or the destructor would write these defaults over the
// user's files.
AppSettingManager::AppSettingManager(DefaultsOnly)
{
    resetObjectPref();
}

// True for a file whose bytes could not be read at start, and for a damaged one that could not be
// set aside.
bool AppSettingManager::keptAsItIs(const char* relative) const
{
    return std::find(mUnwritten.begin(), mUnwritten.end(), relative) != mUnwritten.end();
}

// Goes on after a failure, so one file that cannot be written does not cost the others. With six
// files, one of them in mUnwritten and one failing to write, saved receives 4 and the returned
// list has one entry.
std::vector<AppSettingManager::SaveFailure> AppSettingManager::saveSettingFiles(int* saved)
{
    // Each path must be the one its store method writes to: the skip test and the path in a
    // failure report are taken from this column, not from the method.
    const struct {
        const char* relative;
        SettingsFile::Written (AppSettingManager::*save)();
    } files[] = {
        {SettingsFile::kReturnAddress, &AppSettingManager::storeReturnAddress},
        {SettingsFile::kRecentLabel, &AppSettingManager::storeRecentLabel},
        {SettingsFile::kRecentFormat, &AppSettingManager::storeRecentFormat},
        {SettingsFile::kRecentType, &AppSettingManager::storeRecentType},
        {SettingsFile::kApplPref, &AppSettingManager::storeApplPref},
        {SettingsFile::kObjectPref, &AppSettingManager::storeObjectPref},
    };
    std::vector<SaveFailure> failures;
    int written = 0;
    for (const auto& file : files) {
        // The store methods make the same test, but their empty result would have to be counted as
        // something. Skipping here keeps the file out of both the written count and the failures.
        if (keptAsItIs(file.relative))
            continue;
        SettingsFile::Written done = (this->*file.save)();
        if (done.status == TUK_OK) {
            ++written; // written, or holding this run's bytes already: its settings are on the disk either way
            continue;
        }
        SaveFailure failure;
        SettingsFile::path(file.relative, failure.path);
        failure.error = done.error;
        failure.refusingFolder = std::move(done.refusingFolder);
        failures.push_back(std::move(failure));
    }
    if (saved != nullptr)
        *saved = written;
    // Cleared even when some files failed: the caller has the list of failures, and the destructor
    // does not try again.
    mStarted = false;
    return failures;
}

// Saving comes first because the application preferences include the printer strings freed below.
// Failures are dropped here, so a caller that wants to report them must call saveSettingFiles
// before the object goes.
AppSettingManager::~AppSettingManager()
{
    if (mStarted)
        saveSettingFiles();
    closeLabelTypeFiles();
    clearDecorationFileList();
    clearClipartFileList();
    MemoryManager::free(mPrinter);
    MemoryManager::free(mPrinterFactory);
    delete mDefaultGeneral;
    delete mDefaultAddress;
}

// Writes both preference files into the given folder from default values, with the same flags and
// label type ID in the factory and the user half. It calls the write methods directly, so neither
// the usual settings paths nor mUnwritten play a part, and the running settings object is not
// touched. If the first file fails, the second is not written.
TUKSTATUS AppSettingManager::writeFactoryPreferences(const std::string& folder, tagTUKSettingDialogInfo const& flags,
    unsigned int labelTypeID)
{
    AppSettingManager defaults{DefaultsOnly{}};
    defaults.mSettingDialogInfo = flags;
    defaults.mSettingDialogInfoFactory = flags;
    defaults.mLabelFactory->setLabelTypeID(labelTypeID);
    defaults.mLabelUser->setLabelTypeID(labelTypeID);
    TUKSTATUS status = defaults.writeApplPref(folder + "/HUXApplPref.vqdf").status;
    if (status == TUK_OK)
        status = defaults.writeObjectPref(folder + "/HUXObjectPref.vqdf").status;
    return status;
}

// Changes the user's printer only; mPrinterFactory keeps its value.
void AppSettingManager::setPrinterInfo(char* const& printer)
{
    copyLPTSTR(mPrinter, printer);
}

// Appends without looking for duplicates. The change stays in memory until the return addresses
// are stored.
TUKSTATUS AppSettingManager::addReturnAddress(ReturnAddress const& address)
{
    mReturnAddress.push_back(address);
    return TUK_OK;
}

// With three addresses, indexes 0 to 2 are accepted, while -1 and 3 give TUK_ERR_GENERAL and
// change nothing. The entries behind the removed one move down by one, so an index kept by a
// caller may then mean another address.
TUKSTATUS AppSettingManager::removeReturnAddress(short const& index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mReturnAddress.size())
        return TUK_ERR_GENERAL;
    mReturnAddress.erase(mReturnAddress.begin() + index);
    return TUK_OK;
}

// Takes the same index range as removeReturnAddress, but the other entries keep their places.
TUKSTATUS AppSettingManager::updateReturnAddress(ReturnAddress const& address, short const& index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mReturnAddress.size())
        return TUK_ERR_GENERAL;
    // Assignment, not erase + insert: the address may be the very entry being replaced.
    mReturnAddress[static_cast<std::size_t>(index)] = address;
    return TUK_OK;
}

// ---- Application preferences ----

struct AppSettingManager::ApplPrefSection {
    char* printer = nullptr;
    // The margin, zoom and option flags, and the two message flags below, keep their value when
    // the file is too short to hold them, so callers that use them fill in the current settings
    // before reading. The int fields need no such preparation, since a missing one is set to 0.
    short printMargin = 0;
    int labelMade = 0;
    short zoom = 0;
    int recentButton = 0;
    std::vector<TUKNavigationToolbar> buttons;
    tagTUKSettingDialogInfo flags;
    // Kept in the first section only.
    unsigned char dontShowMsg = 0;
    unsigned char dontShowBarcodeMsg = 0;
    int unit = 0;

    ApplPrefSection() = default;
    // A section owns its printer string and frees it when destroyed; a member-by-member copy would
    // free the same string twice.
    ApplPrefSection(const ApplPrefSection&) = delete;
    ApplPrefSection& operator=(const ApplPrefSection&) = delete;
    ~ApplPrefSection() { MemoryManager::free(printer); }
};

namespace {

// Spelled out character by character because a string literal would add a terminating zero and
// make five elements, which the four-element parameter of writeMark does not accept.
constexpr char kFactoryMark[4] = {'f', 'a', 'c', 't'};
constexpr char kUserMark[4] = {'u', 's', 'e', 'r'};

TUKSTATUS writeMark(Serializer& serializer, const char (&mark)[4])
{
    return serializer.write(static_cast<void*>(const_cast<char*>(mark)), 4, 0);
}

// Each reader below clears whole when a field's bytes are missing or a record does not read.
void skipMark(Serializer& serializer, bool& whole)
{
    // The four bytes are read past and not compared; only missing bytes clear whole.
    char mark[4];
    if (serializer.read(static_cast<void*>(mark), 4) != TUK_OK)
        whole = false;
}

// A short file leaves 8- and 16-bit fields as they were ...
template <typename T>
void readKeep(Serializer& serializer, T& field, bool& whole)
{
    // Read into a local first, so the field changes only when the read succeeded.
    T value{};
    if (serializer.read(value) == TUK_OK)
        field = value;
    else
        whole = false;
}

// ... and turns a missing 32-bit field into 0.
int readOrZero(Serializer& serializer, bool& whole)
{
    int value = 0;
    if (serializer.read(value) != TUK_OK) {
        value = 0;
        whole = false;
    }
    return value;
}

// A record that does not read is left out and the next one is read from where it stopped; once a
// failure has used up the file, the remaining records cannot read either and the loop ends.
void readButtons(Serializer& serializer, const SettingsFile::Reader& file, std::vector<TUKNavigationToolbar>& buttons,
    bool& whole)
{
    // Emptied before the count is read, so a file that ends here gives an empty list and not the
    // previous buttons.
    buttons.clear();
    unsigned int count = 0;
    if (serializer.read(count) != TUK_OK) {
        whole = false;
        return;
    }
    for (unsigned int i = 0; i < count; ++i) {
        const long before = file.position();
        TUKNavigationToolbar* record = TUKNavigationToolbar::deserialize(serializer);
        if (record != nullptr) {
            // deserialize hands over a new object; the list keeps a copy and the original is
            // deleted at once.
            buttons.push_back(*record);
            delete record;
            continue;
        }
        whole = false;
        // The count comes from the file and can be as large as 4294967295. Without this stop a
        // damaged count would keep the loop turning long after the bytes have run out.
        if (file.exhausted(before))
            break;
    }
}

// The flags carry no labels in the file, so the order here is the format and must match writeFlags
// line by line.
void readFlags(Serializer& serializer, tagTUKSettingDialogInfo& flags, bool& whole)
{
    readKeep(serializer, flags.isEnableFitAlertMsg, whole);
    readKeep(serializer, flags.isEnableFitAlertSound, whole);
    readKeep(serializer, flags.isEnableDBConnectDlg, whole);
    readKeep(serializer, flags.isEnable5POSTNETAlert, whole);
    readKeep(serializer, flags.isEnableAllow5POSTNET, whole);
}

// The first write that fails ends the chain, and its status is the one returned.
TUKSTATUS writeFlags(Serializer& serializer, const tagTUKSettingDialogInfo& flags)
{
    TUKSTATUS status = serializer.write(flags.isEnableFitAlertMsg);
    if (status == TUK_OK)
        status = serializer.write(flags.isEnableFitAlertSound);
    if (status == TUK_OK)
        status = serializer.write(flags.isEnableDBConnectDlg);
    if (status == TUK_OK)
        status = serializer.write(flags.isEnable5POSTNETAlert);
    if (status == TUK_OK)
        status = serializer.write(flags.isEnableAllow5POSTNET);
    return status;
}

} // namespace

// Returns an error only when the file did not open; anything wrong inside it shows in whole alone,
// and the caller decides whether that matters. For a file that ends right after the first section
// the result is TUK_OK with whole false: the user section keeps its margin, zoom and flags, gets 0
// for the region and the recent button, and has no navigation buttons.
TUKSTATUS AppSettingManager::readApplPrefSections(SettingsFile::Reader& file, ApplPrefSection& factory, ApplPrefSection& user,
    bool& whole)
{
    whole = false;
    if (!file.opened())
        return TUK_ERR_FILEOPEN;
    Serializer& serializer = file.serializer();
    // A bad header does not stop the reading; it only clears whole.
    whole = readHuxFileHeader(serializer) == TUK_OK;

    bool first = true;
    for (ApplPrefSection* section : {&factory, &user}) {
        skipMark(serializer, whole);
        char* printer = nullptr;
        if (serializer.read(printer) != TUK_OK) // null when its bytes are missing
            whole = false;
        copyLPTSTR(section->printer, printer);
        readKeep(serializer, section->printMargin, whole);
        section->labelMade = readOrZero(serializer, whole);
        readKeep(serializer, section->zoom, whole);
        section->recentButton = readOrZero(serializer, whole);
        readButtons(serializer, file, section->buttons, whole);
        readFlags(serializer, section->flags, whole);
        // These fields take 1 + 1 + 4 = 6 bytes and stand between the two sections. If they were
        // left unread, the second mark would be read 6 bytes too early and every later field would
        // be shifted.
        if (first) {
            readKeep(serializer, section->dontShowMsg, whole);
            readKeep(serializer, section->dontShowBarcodeMsg, whole);
            section->unit = readOrZero(serializer, whole);
            first = false;
        }
    }
    // Bytes left over after the last flag also count against the file.
    whole = whole && file.atEnd();
    return TUK_OK;
}

// Passes false for whole, so a file that is cut short is still taken as far as it goes.
TUKSTATUS AppSettingManager::loadApplPref()
{
    std::string path;
    if (!SettingsFile::path(SettingsFile::kApplPref, path))
        return TUK_ERR_FILEOPEN;
    SettingsFile::Reader file(path);
    return readApplPref(file, false);
}

// Works in two steps: both sections are read into locals prepared with the current values, and the
// members are assigned only after the checks. A file that does not open, or one refused because
// whole was asked for, therefore changes nothing.
TUKSTATUS AppSettingManager::readApplPref(SettingsFile::Reader& file, bool whole)
{
    ApplPrefSection factory;
    factory.printMargin = mPrintMarginFactory;
    factory.zoom = mZoomFactory;
    factory.flags = mSettingDialogInfoFactory;
    factory.dontShowMsg = mDontShowMsgInFuture;
    factory.dontShowBarcodeMsg = mDontShowBarcodeMsgInFuture;
    ApplPrefSection user;
    user.printMargin = mPrintMargin;
    user.zoom = mZoom;
    user.flags = mSettingDialogInfo;
    bool read = false;
    const TUKSTATUS status = readApplPrefSections(file, factory, user, read);
    if (status != TUK_OK)
        return status;
    if (whole && !read)
        return TUK_ERR_FILEOPEN;

    // No check follows from here on, so the two sections are taken over together. The strings are
    // copied and not handed over, because each section frees its own; the button lists are
    // swapped, and the old ones go with the sections.
    copyLPTSTR(mPrinterFactory, factory.printer);
    mPrintMarginFactory = factory.printMargin;
    mLabelMadeFactory = static_cast<LABELMADE>(factory.labelMade);
    mZoomFactory = factory.zoom;
    mSelectedRecentlyButtonFactory = static_cast<RECENTLYBUTTON>(factory.recentButton);
    mNavigationToolbarFactory.swap(factory.buttons);
    mSettingDialogInfoFactory = factory.flags;
    mDontShowMsgInFuture = factory.dontShowMsg;
    mDontShowBarcodeMsgInFuture = factory.dontShowBarcodeMsg;
    mUnitOfDisplay = static_cast<UNITOFDISPLAY>(factory.unit);

    copyLPTSTR(mPrinter, user.printer);
    mPrintMargin = user.printMargin;
    mLabelMade = static_cast<LABELMADE>(user.labelMade);
    mZoom = user.zoom;
    mSelectedRecentlyButton = static_cast<RECENTLYBUTTON>(user.recentButton);
    mNavigationToolbar.swap(user.buttons);
    mSettingDialogInfo = user.flags;
    return TUK_OK;
}

TUKSTATUS AppSettingManager::restoreApplPref(char* const& path)
{
    if (path == nullptr)
        return TUK_ERR_FILEOPEN;
    SettingsFile::Reader file(path);
    return restoreApplPref(file);
}

TUKSTATUS AppSettingManager::restoreApplPref(const OpenFolder& folder, const std::string& name)
{
    SettingsFile::Reader file(folder, name);
    return restoreApplPref(file);
}

// whole is not looked at, so a short backup is accepted. The flags and the user margin are
// prepared with the current values and keep them if the backup lacks their bytes; the other fields
// need no preparation because they are dropped.
TUKSTATUS AppSettingManager::restoreApplPref(SettingsFile::Reader& file)
{
    ApplPrefSection factory;
    factory.flags = mSettingDialogInfoFactory;
    ApplPrefSection user;
    user.printMargin = mPrintMargin;
    user.flags = mSettingDialogInfo;
    bool whole = false;
    const TUKSTATUS status = readApplPrefSections(file, factory, user, whole);
    if (status != TUK_OK)
        return status;
    // Only the option flags and the user print margin come from a backup.
    mSettingDialogInfoFactory = factory.flags;
    mPrintMargin = user.printMargin;
    mSettingDialogInfo = user.flags;
    return TUK_OK;
}

TUKSTATUS AppSettingManager::saveApplPref()
{
    return storeApplPref().status;
}

// Writes to the normal settings path and returns the full result, which saveSettingFiles needs for
// its report; saveApplPref passes on the status only.
SettingsFile::Written AppSettingManager::storeApplPref()
{
    if (keptAsItIs(SettingsFile::kApplPref))
        return {};
    std::string path;
    if (!SettingsFile::path(SettingsFile::kApplPref, path))
        return {TUK_ERR_FILEOPEN, 0, {}};
    return writeApplPref(path);
}

// The order of the writes is the file format and must stay in step with readApplPrefSections. A
// field added on one side only would shift everything behind it and make the next start treat the
// file as damaged.
SettingsFile::Written AppSettingManager::writeApplPref(const std::string& path)
{
    auto writeSection = [](Serializer& s, const char (&mark)[4], char* printer, short margin, LABELMADE region,
                           short zoom, RECENTLYBUTTON button, const std::vector<TUKNavigationToolbar>& buttons,
                           const tagTUKSettingDialogInfo& flags) {
        // The enums are copied to int so that the int form of write is used, matching the 32-bit
        // read in readOrZero.
        const int regionCode = region;
        const int buttonCode = button;
        const auto count = static_cast<unsigned int>(buttons.size());
        TUKSTATUS status = writeMark(s, mark);
        if (status == TUK_OK)
            status = s.write(printer);
        if (status == TUK_OK)
            status = s.write(margin);
        if (status == TUK_OK)
            status = s.write(regionCode);
        if (status == TUK_OK)
            status = s.write(zoom);
        if (status == TUK_OK)
            status = s.write(buttonCode);
        if (status == TUK_OK)
            status = s.write(count);
        for (const TUKNavigationToolbar& record : buttons)
            if (status == TUK_OK)
                status = record.serialize(s);
        if (status == TUK_OK)
            status = writeFlags(s, flags);
        return status;
    };
    return SettingsFile::write(path, HUXFILETYPE_APPL_PREF, [&](Serializer& s) {
        TUKSTATUS status = writeSection(s, kFactoryMark, mPrinterFactory, mPrintMarginFactory, mLabelMadeFactory,
                                        mZoomFactory, mSelectedRecentlyButtonFactory, mNavigationToolbarFactory,
                                        mSettingDialogInfoFactory);
        // Written between the two sections, after the two message flags, because the reader
        // expects these three in the first section only.
        const int unit = mUnitOfDisplay;
        if (status == TUK_OK)
            status = s.write(mDontShowMsgInFuture);
        if (status == TUK_OK)
            status = s.write(mDontShowBarcodeMsgInFuture);
        if (status == TUK_OK)
            status = s.write(unit);
        if (status == TUK_OK)
            status = writeSection(s, kUserMark, mPrinter, mPrintMargin, mLabelMade, mZoom, mSelectedRecentlyButton,
                                  mNavigationToolbar, mSettingDialogInfo);
        return status == TUK_OK ? TUK_OK : TUK_ERR_WRITE;
    });
}

// ---- Object preferences ----

namespace {

// Replaces the held record by one read from the file; false when it does not read.
template <typename Record>
bool readRecord(Serializer& serializer, std::unique_ptr<Record>& held)
{
    // The held record is given up only once the new one exists; held then owns it.
    Record* record = Record::deserialize(serializer);
    if (record == nullptr)
        return false;
    held.reset(record);
    return true;
}

// An empty pointer is an error and is not skipped: the records have no labels, so leaving one out
// would make the reader take the next record for it.
template <typename Record>
TUKSTATUS writeRecord(Serializer& serializer, const std::unique_ptr<Record>& record)
{
    return record ? record->serialize(serializer) : TUK_ERR_GENERAL;
}

} // namespace

// Both constructors call this first, so the sixteen pointers are set before anything uses them;
// writeFactoryPreferences relies on that. A call on a running object destroys the old records, so
// a raw pointer taken from one earlier is no longer valid.
void AppSettingManager::resetObjectPref()
{
    mLabelFactory = std::make_unique<LabelProperty>();
    mTextFactory = std::make_unique<TextProperty>();
    mPictureFactory = std::make_unique<PictureProperty>();
    mBarcodeFactory = std::make_unique<BarcodeProperty>();
    mIllustFactory = std::make_unique<IllustProperty>();
    mDecoFactory = std::make_unique<DecoProperty>();
    mDateTimeFactory = std::make_unique<DateTimeProperty>();
    mAddressFactory = std::make_unique<AddressProperty>();
    mLabelUser = std::make_unique<LabelProperty>();
    mTextUser = std::make_unique<TextProperty>();
    mPictureUser = std::make_unique<PictureProperty>();
    mBarcodeUser = std::make_unique<BarcodeProperty>();
    mIllustUser = std::make_unique<IllustProperty>();
    mDecoUser = std::make_unique<DecoProperty>();
    mDateTimeUser = std::make_unique<DateTimeProperty>();
    mAddressUser = std::make_unique<AddressProperty>();
}

// A failure here is not neutral: unlike loadApplPref, it replaces all sixteen records by defaults,
// including values changed since the last save.
TUKSTATUS AppSettingManager::loadObjectPref()
{
    std::string path;
    const bool named = SettingsFile::path(SettingsFile::kObjectPref, path);
    SettingsFile::Reader file(named ? path : std::string());
    return readObjectPref(file, false);
}

// Reads straight into the held records, in the order writeObjectPref writes them. The && chain
// stops at the first record that fails, because the start of the next one is then unknown.
TUKSTATUS AppSettingManager::readObjectPref(SettingsFile::Reader& file, bool whole)
{
    bool ok = file.opened();
    if (ok) {
        Serializer& s = file.serializer();
        // The result is not used here; on the start-up path loadKeepingDamaged has already checked
        // the header.
        readHuxFileHeader(s);
        // Kept apart from ok so that a missing mark counts only when the whole file is asked for.
        bool marks = true;
        skipMark(s, marks);
        ok = readRecord(s, mLabelFactory) && readRecord(s, mTextFactory) && readRecord(s, mPictureFactory)
             && readRecord(s, mBarcodeFactory) && readRecord(s, mIllustFactory) && readRecord(s, mDecoFactory)
             && readRecord(s, mDateTimeFactory) && readRecord(s, mAddressFactory);
        if (ok) {
            skipMark(s, marks);
            ok = readRecord(s, mLabelUser) && readRecord(s, mTextUser) && readRecord(s, mPictureUser)
                 && readRecord(s, mBarcodeUser) && readRecord(s, mIllustUser) && readRecord(s, mDecoUser)
                 && readRecord(s, mDateTimeUser) && readRecord(s, mAddressUser);
        }
        // One extra byte behind the last record is enough to refuse the file and reset the records
        // when whole is set; loadObjectPref accepts the same file.
        ok = ok && (!whole || (marks && file.atEnd()));
    }
    if (!ok) {
        // Taken whole or not at all: the records read before the failure go too.
        resetObjectPref();
        return TUK_ERR_FILEOPEN;
    }
    return TUK_OK;
}

TUKSTATUS AppSettingManager::saveObjectPref()
{
    return storeObjectPref().status;
}

SettingsFile::Written AppSettingManager::storeObjectPref()
{
    if (keptAsItIs(SettingsFile::kObjectPref))
        return {};
    std::string path;
    if (!SettingsFile::path(SettingsFile::kObjectPref, path))
        return {TUK_ERR_FILEOPEN, 0, {}};
    return writeObjectPref(path);
}

// Each half is a mark and eight records in a fixed order, the factory half first. After a failed
// write the rest are skipped, and whatever went wrong is reported as TUK_ERR_WRITE.
SettingsFile::Written AppSettingManager::writeObjectPref(const std::string& path)
{
    return SettingsFile::write(path, HUXFILETYPE_OBJECT_PREF, [&](Serializer& s) {
        TUKSTATUS status = writeMark(s, kFactoryMark);
        if (status == TUK_OK)
            status = writeRecord(s, mLabelFactory);
        if (status == TUK_OK)
            status = writeRecord(s, mTextFactory);
        if (status == TUK_OK)
            status = writeRecord(s, mPictureFactory);
        if (status == TUK_OK)
            status = writeRecord(s, mBarcodeFactory);
        if (status == TUK_OK)
            status = writeRecord(s, mIllustFactory);
        if (status == TUK_OK)
            status = writeRecord(s, mDecoFactory);
        if (status == TUK_OK)
            status = writeRecord(s, mDateTimeFactory);
        if (status == TUK_OK)
            status = writeRecord(s, mAddressFactory);
        if (status == TUK_OK)
            status = writeMark(s, kUserMark);
        if (status == TUK_OK)
            status = writeRecord(s, mLabelUser);
        if (status == TUK_OK)
            status = writeRecord(s, mTextUser);
        if (status == TUK_OK)
            status = writeRecord(s, mPictureUser);
        if (status == TUK_OK)
            status = writeRecord(s, mBarcodeUser);
        if (status == TUK_OK)
            status = writeRecord(s, mIllustUser);
        if (status == TUK_OK)
            status = writeRecord(s, mDecoUser);
        if (status == TUK_OK)
            status = writeRecord(s, mDateTimeUser);
        if (status == TUK_OK)
            status = writeRecord(s, mAddressUser);
        return status == TUK_OK ? TUK_OK : TUK_ERR_WRITE;
    });
}

// ---- Lists: return addresses and the recent lists ----

namespace {

// Reads a count and that many records; the held list is replaced only when every record read, and, when whole is
// set, no byte is left after them.
template <typename Entry>
TUKSTATUS loadList(SettingsFile::Reader& file, std::vector<Entry>& held, bool whole)
{
    if (!file.opened())
        return TUK_ERR_FILEOPEN;
    Serializer& serializer = file.serializer();
    readHuxFileHeader(serializer);
    unsigned int count = 0;
    TUKSTATUS status = serializer.read(count);
    if (status != TUK_OK)
        return status;
    // No reserve: the count is untrusted. Each record that reads uses up file bytes, so the loop is bounded.
    std::vector<Entry> list;
    for (unsigned int i = 0; i < count; ++i) {
        Entry entry;
        // With a count of 5 and bytes for four records, the fifth read fails here; the four
        // already read go with the local list and held keeps its old entries.
        if ((status = entry.loadSerializeData(serializer)) != TUK_OK)
            return status;
        list.push_back(entry);
    }
    // With a count of 2 followed by three records, the file is refused when whole is set;
    // otherwise the first two are taken and the rest is ignored.
    if (whole && !file.atEnd())
        return TUK_ERR_FILEOPEN;
    held.swap(list);
    return TUK_OK;
}

template <typename Entry>
TUKSTATUS loadList(const char* relative, std::vector<Entry>& held)
{
    std::string path;
    if (!SettingsFile::path(relative, path))
        return TUK_ERR_FILEOPEN;
    SettingsFile::Reader file(path);
    return loadList(file, held, false);
}

// The count goes first because loadList needs it to know how many records follow. An empty list is
// written as a count of 0 and reads back as an empty list.
template <typename Entry>
SettingsFile::Written saveList(const char* relative, HUXFILETYPE type, std::vector<Entry>& list)
{
    std::string path;
    if (!SettingsFile::path(relative, path))
        return {TUK_ERR_FILEOPEN, 0, {}};
    return SettingsFile::write(path, type, [&](Serializer& s) {
        const auto count = static_cast<unsigned int>(list.size());
        TUKSTATUS status = s.write(count);
        for (Entry& entry : list)
            if (status == TUK_OK)
                status = entry.serialize(s);
        return status;
    });
}

} // namespace

TUKSTATUS AppSettingManager::loadReturnAddress()
{
    return loadList(SettingsFile::kReturnAddress, mReturnAddress);
}

TUKSTATUS AppSettingManager::readReturnAddress(SettingsFile::Reader& file, bool whole)
{
    return loadList(file, mReturnAddress, whole);
}

TUKSTATUS AppSettingManager::saveReturnAddress()
{
    return storeReturnAddress().status;
}

// The type given here must be the one the constructor passes for this path, since
// loadKeepingDamaged checks the header against it; with another type the next start would set the
// file aside as damaged.
SettingsFile::Written AppSettingManager::storeReturnAddress()
{
    if (keptAsItIs(SettingsFile::kReturnAddress))
        return {};
    return saveList(SettingsFile::kReturnAddress, HUXFILETYPE_RETURN_ADDRESS, mReturnAddress);
}

// On failure mRecentLabel stays as it was, so the result may be ignored when the current list is
// good enough.
TUKSTATUS AppSettingManager::loadRecentLabel()
{
    return loadList(SettingsFile::kRecentLabel, mRecentLabel);
}

TUKSTATUS AppSettingManager::readRecentLabel(SettingsFile::Reader& file, bool whole)
{
    return loadList(file, mRecentLabel, whole);
}

TUKSTATUS AppSettingManager::saveRecentLabel()
{
    return storeRecentLabel().status;
}

SettingsFile::Written AppSettingManager::storeRecentLabel()
{
    if (keptAsItIs(SettingsFile::kRecentLabel))
        return {};
    return saveList(SettingsFile::kRecentLabel, HUXFILETYPE_RECENT_LABELS, mRecentLabel);
}

TUKSTATUS AppSettingManager::loadRecentFormat()
{
    return loadList(SettingsFile::kRecentFormat, mRecentFormat);
}

// Has the signature loadKeepingDamaged calls through its method pointer, so the parameters must
// stay the same as in the other read methods.
TUKSTATUS AppSettingManager::readRecentFormat(SettingsFile::Reader& file, bool whole)
{
    return loadList(file, mRecentFormat, whole);
}

TUKSTATUS AppSettingManager::saveRecentFormat()
{
    return storeRecentFormat().status;
}

SettingsFile::Written AppSettingManager::storeRecentFormat()
{
    // saveSettingFiles has made this test already; it is needed here for saveRecentFormat, which
    // comes straight to this method.
    if (keptAsItIs(SettingsFile::kRecentFormat))
        return {};
    return saveList(SettingsFile::kRecentFormat, HUXFILETYPE_RECENT_FORMATS, mRecentFormat);
}

TUKSTATUS AppSettingManager::loadRecentType()
{
    return loadList(SettingsFile::kRecentType, mRecentType);
}

TUKSTATUS AppSettingManager::readRecentType(SettingsFile::Reader& file, bool whole)
{
    return loadList(file, mRecentType, whole);
}

// Returns the bare status; the system error and the refusing folder are available only from
// storeRecentType.
TUKSTATUS AppSettingManager::saveRecentType()
{
    return storeRecentType().status;
}

// Writes the list as it stands, in its current order; limiting its length or removing duplicates
// is not done at this point.
SettingsFile::Written AppSettingManager::storeRecentType()
{
    if (keptAsItIs(SettingsFile::kRecentType))
        return {};
    return saveList(SettingsFile::kRecentType, HUXFILETYPE_RECENT_LABELTYPES, mRecentType);
}
