// The process-wide application settings: print settings, region, zoom, display unit, navigation buttons,
// option flags, default object properties (user and factory), return addresses, the recent lists, the
// installed label types, the frame and clip-art lists and the two built-in databases.
// Created on first use: copies the installed resources for the launch state, makes the folders and loads
// every settings file; writes the settings files back when deleted.
#pragma once

#include "core/base/TukStatus.h"
#include "core/files/FileReason.h"
#include "core/label/LabelDocumentSettings.h"
#include "core/label/TUKTemplateList.h"
#include "core/labeltype/LabelTypeSource.h"
#include "core/settings/InterfaceLanguage.h"
#include "core/settings/SettingTypes.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/TukNavigationToolbar.h"
#include "core/settings/TukRecentInfo.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class OpenFolder;
class Serializer;
class TextProperty;
class PictureProperty;
class IllustProperty;
class BarcodeProperty;
class DecoProperty;
class DateTimeProperty;
class AddressProperty;
class LabelProperty;
class ReturnAddress;
class Database;
class TUKLabelType;

// Launch states of the start-up copy.
enum : int {
    LAUNCHSTATE_FIRST = 0,   // the application-setting folder did not exist
    LAUNCHSTATE_UPDATED = 1, // the stored previous version is missing or differs
    LAUNCHSTATE_SAME = 2,    // the stored previous version is the running one
};

// Copy modes of copySettingFilesRecursive.
enum : unsigned char {
    COPYMODE_UPDATE = 0, // copy when the target is missing or older
    COPYMODE_ADD = 1,    // copy only when nothing is at the target
};

class AppSettingManager {
public:
    // The singleton, made (and loaded) on the first call; null when it cannot be made.
    static AppSettingManager* GetInstance();
    // Writes the settings files and destroys the singleton; nothing when there is none.
    static void DeleteInstance();
    // The singleton when it exists; never makes it.
    static AppSettingManager* PeekInstance() { return sInstance; }
    // The folders the program makes in the label folder, the label folder first.
    static std::vector<std::string> documentFolders(const std::string& labelFolder);
    // The folders the program makes in the settings folder.
    static std::vector<std::string> settingFolders(const std::string& settingsFolder);

    AppSettingManager(const AppSettingManager&) = delete;
    AppSettingManager& operator=(const AppSettingManager&) = delete;

    // Print settings. Density and copies last for the run only.
    char* getPrinterInfo() const { return mPrinter; }
    void setPrinterInfo(char* const& printer);
    short getDensity() const { return mDensity; }
    void setDensity(short const& density) { mDensity = density; }
    short getPrintMargin() const { return mPrintMargin; }
    void setPrintMargin(short const& margin) { mPrintMargin = margin; }
    unsigned short getCopies() const { return mCopies; }
    void setCopies(unsigned short const& copies) { mCopies = copies; }

    LABELMADE getLabelMade() const { return mLabelMade; }
    void setLabelMade(LABELMADE const& region) { mLabelMade = region; }
    short getZoom() const { return mZoom; }
    void setZoom(short const& zoom) { mZoom = zoom; }
    RECENTLYBUTTON getSelectedRecentlyButton() const { return mSelectedRecentlyButton; }
    void setSelectedRecentlyButton(RECENTLYBUTTON const& button) { mSelectedRecentlyButton = button; }
    tagTUKSettingDialogInfo* getSettingDialogInfo() { return &mSettingDialogInfo; }
    void setSettingDialogInfo(tagTUKSettingDialogInfo const& info) { mSettingDialogInfo = info; }
    unsigned char getDontShowMsgInFutureFlg() const { return mDontShowMsgInFuture; }
    void setDontShowMsgInFutureFlg(unsigned char const& flag) { mDontShowMsgInFuture = flag; }
    unsigned char getDontShowBarcodeMsgInFutureFlg() const { return mDontShowBarcodeMsgInFuture; }
    void setDontShowBarcodeMsgInFutureFlg(unsigned char const& flag) { mDontShowBarcodeMsgInFuture = flag; }
    UNITOFDISPLAY getUnitOnDislpay() const { return mUnitOfDisplay; }
    void setUnitOnDislpay(UNITOFDISPLAY const& unit) { mUnitOfDisplay = unit; }
    HUXLANGUAGEID getLangID() const { return mLanguage; }

    // Factory values, read from the "fact" section of the application preferences.
    char* getPrinterInfoFactory() const { return mPrinterFactory; }
    short getPrintMarginFactory() const { return mPrintMarginFactory; }
    LABELMADE getLabelMadeFactory() const { return mLabelMadeFactory; }
    short getZoomFactory() const { return mZoomFactory; }
    RECENTLYBUTTON getSelectedRecentlyButtonFactory() const { return mSelectedRecentlyButtonFactory; }
    const tagTUKSettingDialogInfo* getSettingDialogInfoFactory() const { return &mSettingDialogInfoFactory; }

    // Navigation buttons: the user list may be rewritten in place.
    std::vector<TUKNavigationToolbar>* getNavigationToolbarRef() { return &mNavigationToolbar; }
    std::vector<TUKNavigationToolbar> getNavigationToolbarFactory() const { return mNavigationToolbarFactory; }

    // Lists changed in place by their users; pointers stay valid while the singleton lives.
    std::vector<ReturnAddress>* getReturnAddressRef() { return &mReturnAddress; }
    std::vector<RecentLabel>* getRecentLabelRef() { return &mRecentLabel; }
    std::vector<RecentFormat>* getRecentFormatRef() { return &mRecentFormat; }
    std::vector<RecentType>* getRecentTypeRef() { return &mRecentType; }

    // Default property records of new objects and labels (user) and their installed copies (factory).
    // All sixteen are present once the object preferences were loaded.
    TextProperty* getTextPropertyUserSetting() { return mTextUser.get(); }
    PictureProperty* getPicturePropertyUserSetting() { return mPictureUser.get(); }
    IllustProperty* getIllustPropertyUserSetting() { return mIllustUser.get(); }
    BarcodeProperty* getBarcodePropertyUserSetting() { return mBarcodeUser.get(); }
    DecoProperty* getFramePropertyUserSetting() { return mDecoUser.get(); }
    DateTimeProperty* getDateTimePropertyUserSetting() { return mDateTimeUser.get(); }
    AddressProperty* getAddressPropertyUserSetting() { return mAddressUser.get(); }
    LabelProperty* getLabelPropertyUserSetting() { return mLabelUser.get(); }
    TextProperty* getTextPropertyFactory() const { return mTextFactory.get(); }
    PictureProperty* getPicturePropertyFactory() const { return mPictureFactory.get(); }
    IllustProperty* getIllustPropertyFactory() const { return mIllustFactory.get(); }
    BarcodeProperty* getBarcodePropertyFactory() const { return mBarcodeFactory.get(); }
    DecoProperty* getFramePropertyFactory() const { return mDecoFactory.get(); }
    DateTimeProperty* getDateTimePropertyFactory() const { return mDateTimeFactory.get(); }
    AddressProperty* getAddressPropertyFactory() const { return mAddressFactory.get(); }
    LabelProperty* getLabelPropertyFactory() const { return mLabelFactory.get(); }

    // Return addresses; an index outside the list gives 0x1000 and changes nothing.
    TUKSTATUS addReturnAddress(ReturnAddress const& address);
    TUKSTATUS removeReturnAddress(short const& index);
    TUKSTATUS updateReturnAddress(ReturnAddress const& address, short const& index);

    // Frame files (".vqdc" in "Decoration") and clip-art files (".jpg", ".jpeg" in "Clipart"), as owned
    // names in listing order; the getters list the folder again while the list is empty.
    TUKSTATUS loadDecorationFileList();
    TUKSTATUS loadClipartFileList();
    std::vector<char*>* getDecorationFileList();
    std::vector<char*>* getClipartFileList();
    TUKSTATUS clearDecorationFileList();
    TUKSTATUS clearClipartFileList();

    // Label templates (".vq" in "Template") and database templates (names holding ".vqdb" in "Database"),
    // sorted by name; the getters rebuild a list while it is empty.
    TUKSTATUS updateTemplateLabelList();
    TUKSTATUS updateDBTemplateList();
    std::vector<TUKTemplateList>* getTemplateLabelListRef();
    std::vector<TUKTemplateList>* getDBTemplateListRef();

    // The built-in databases of "Database" (looked for in the label folder too); null when not loaded.
    TUKSTATUS loadDefaultGeneral();
    TUKSTATUS loadDefaultAddress();
    Database* getDefaultGeneralRef() { return mDefaultGeneral; }
    Database* getDefaultAddressRef() { return mDefaultAddress; }

    // Installed label types, read from the user's "PaperType" folder.
    std::vector<std::shared_ptr<TUKLabelType>>* getTUKLabelTypeRef() { return &mLabelTypes; }
    TUKSTATUS loadLabelTypeFiles();
    // A label-type file of the last load that did not read, as a full path, and why: an errno value, one of
    // FileReason's reasons (an empty or damaged package, no regular file), or 0 when none is known.
    struct UnreadFile {
        std::string path;
        int error = 0;
    };
    const std::vector<UnreadFile>& getUnreadLabelTypeFiles() const { return mUnreadLabelTypes; }
    // The label templates the last build of their list left out, as they did not read.
    const std::vector<UnreadFile>& getUnreadTemplateFiles() const { return mUnreadTemplates; }

    // Installs the label-type file at path into the user's "PaperType" folder. The file is checked before
    // anything changes; an installed file of that name is replaced (overwrite 1) in one step, or 0x1007.
    // why, when given, receives the reason of the first step that failed.
    TUKSTATUS addLabelTypeFile(char* const& path, unsigned char const& overwrite, FileReason* why = nullptr);
    TUKSTATUS closeLabelTypeFiles();
    std::vector<unsigned int> getLabelTypeIDs() const;
    std::vector<char*> getLabelNames() const;

    // Start-up: launch state, copies of the installed resources, the folders.
    int getLaunchState() const { return mLaunchState; }
    TUKSTATUS initCheckLaunchVersionState();
    TUKSTATUS initCopySettingFiles();
    TUKSTATUS initCopyDocumentsFiles();
    TUKSTATUS initCreateDocumentDirectry();
    // Stores the running version once every installed folder has its copy and the label types loaded, so a
    // start that failed half-way is repeated as an update at the next start.
    TUKSTATUS initRecordLaunchVersion();
    // Copies a file or a folder tree; 1 or 0 for a file (the copy's success), 0 for a folder.
    static int copySettingFilesRecursive(char const* source, char const* target, unsigned char const& mode);

    // The first file or folder of the user's that the start-up could not copy or make (a full disk, a folder that
    // takes no file), with the system's reason (errno, 0 unknown); an empty path when nothing is missing. The
    // running version is then not recorded, so the next start copies what is missing.
    struct CopyFailure {
        std::string path;
        int error = 0;
    };
    const CopyFailure& getStartupCopyFailure() const { return mCopyFailure; }
    // Where the start-up steps note what they could not make, before it is the manager's.
    static CopyFailure& pendingCopyFailure();

    // Writes the factory settings files "HUXApplPref.vqdf" and "HUXObjectPref.vqdf" into folder: both sections
    // hold the built-in defaults with the given option flags. For the resource generator.
    // labelTypeID: the label type of new labels (factory and user default), one that is installed.
    static TUKSTATUS writeFactoryPreferences(const std::string& folder, tagTUKSettingDialogInfo const& flags,
        unsigned int labelTypeID = 0);

    // A settings file that could not be written: its full path and the system's reason (an errno value, 0 when
    // none is known).
    struct SaveFailure {
        std::string path;
        int error = 0;
        // The folder that refused when it is not the file's own (a link led elsewhere), or the link of another
        // user that stopped the way; empty otherwise.
        std::string refusingFolder;
    };
    // Writes every settings file of this run, each whatever became of the others, and returns those that failed;
    // saved, when given, is how many hold this run's settings (written, or holding its bytes already, which is not
    // written again). The files are not written again when this manager is deleted.
    std::vector<SaveFailure> saveSettingFiles(int* saved = nullptr);

    // A settings file the start found damaged (bytes read and found wrong): its defaults stand in this run. The
    // file was moved aside to keptAt, so the quit writes a new one in its place; when it could not be moved
    // (keptAt empty, error the reason) it stays as it is and the quit leaves it alone.
    struct DamagedFile {
        std::string path;
        std::string keptAt;
        int error = 0;
    };
    const std::vector<DamagedFile>& getDamagedSettingFiles() const { return mDamagedFiles; }

    // Settings files of the application-setting folder.
    TUKSTATUS loadApplPref();
    TUKSTATUS saveApplPref();
    TUKSTATUS restoreApplPref(char* const& path);
    // The same from the file name in a folder held open (a backup unpacked in a work folder), wherever its path
    // leads now.
    TUKSTATUS restoreApplPref(const OpenFolder& folder, const std::string& name);
    TUKSTATUS loadObjectPref();
    TUKSTATUS saveObjectPref();
    TUKSTATUS loadReturnAddress();
    TUKSTATUS saveReturnAddress();
    // The same saves, noting why a file did not take its settings into why.
    TUKSTATUS saveApplPref(FileReason* why) { return savedWithReason(storeApplPref(), why); }
    TUKSTATUS saveObjectPref(FileReason* why) { return savedWithReason(storeObjectPref(), why); }
    TUKSTATUS saveReturnAddress(FileReason* why) { return savedWithReason(storeReturnAddress(), why); }
    TUKSTATUS loadRecentLabel();
    TUKSTATUS saveRecentLabel();
    TUKSTATUS loadRecentFormat();
    TUKSTATUS saveRecentFormat();
    TUKSTATUS loadRecentType();
    TUKSTATUS saveRecentType();

private:
    struct DefaultsOnly {};
    AppSettingManager();
    explicit AppSettingManager(DefaultsOnly);
    ~AppSettingManager();
    // Loads the settings file relative with load, after setting it aside when its bytes show it damaged; one that is
    // there but does not read is left as it is and not written.
    void loadKeepingDamaged(const char* relative, HUXFILETYPE type,
        TUKSTATUS (AppSettingManager::*load)(SettingsFile::Reader&, bool));
    // The loaders over a file already read; whole: the file must be exactly its layout, or nothing is taken from it.
    TUKSTATUS readApplPref(SettingsFile::Reader& file, bool whole);
    TUKSTATUS readObjectPref(SettingsFile::Reader& file, bool whole);
    TUKSTATUS readReturnAddress(SettingsFile::Reader& file, bool whole);
    TUKSTATUS readRecentLabel(SettingsFile::Reader& file, bool whole);
    TUKSTATUS readRecentFormat(SettingsFile::Reader& file, bool whole);
    TUKSTATUS readRecentType(SettingsFile::Reader& file, bool whole);

    // What the label-type lookups and the label documents read, while this manager exists. Each view
    // registers itself unless a stand-in is registered already, and lets go of its registration when it
    // goes, also when construction fails half-way.
    class LabelTypeView : public LabelTypeSource {
    public:
        explicit LabelTypeView(AppSettingManager& owner) : mOwner(owner) {}
        ~LabelTypeView() override
        {
            if (GetInstance() == this)
                setInstance(nullptr);
        }
        LabelTypeView(const LabelTypeView&) = delete;
        LabelTypeView& operator=(const LabelTypeView&) = delete;
        void attach()
        {
            if (GetInstance() == nullptr)
                setInstance(this);
        }
        std::vector<std::shared_ptr<TUKLabelType>>* getTUKLabelTypeRef() override { return mOwner.getTUKLabelTypeRef(); }
        int getUnitOnDislpay() const override { return mOwner.getUnitOnDislpay(); }
        HUXLANGUAGEID getLangID() const override { return mOwner.getLangID(); }

    private:
        AppSettingManager& mOwner;
    };

    class DocumentView : public LabelDocumentSettings {
    public:
        explicit DocumentView(AppSettingManager& owner) : mOwner(owner) {}
        ~DocumentView() override
        {
            if (GetInstance() == this)
                setInstance(nullptr);
        }
        DocumentView(const DocumentView&) = delete;
        DocumentView& operator=(const DocumentView&) = delete;
        void attach()
        {
            if (GetInstance() == nullptr)
                setInstance(this);
        }
        std::vector<TUKTemplateList>* getTemplateLabelListRef() override { return mOwner.getTemplateLabelListRef(); }
        std::vector<TUKTemplateList>* getDBTemplateListRef() override { return mOwner.getDBTemplateListRef(); }
        Database* getDefaultGeneralRef() override { return mOwner.getDefaultGeneralRef(); }

    private:
        AppSettingManager& mOwner;
    };

    struct ApplPrefSection; // one section of the application preferences as read from a file
    // whole: every field and record read, and no byte is left after them.
    static TUKSTATUS readApplPrefSections(SettingsFile::Reader& file, ApplPrefSection& factory, ApplPrefSection& user,
        bool& whole);
    TUKSTATUS restoreApplPref(SettingsFile::Reader& file);
    // The saves above, with why a file did not take its settings.
    SettingsFile::Written storeApplPref();
    static TUKSTATUS savedWithReason(SettingsFile::Written done, FileReason* why)
    {
        if (done.status != TUK_OK)
            noteReason(why, done.error, std::move(done.refusingFolder));
        return done.status;
    }
    SettingsFile::Written storeObjectPref();
    SettingsFile::Written storeReturnAddress();
    SettingsFile::Written storeRecentLabel();
    SettingsFile::Written storeRecentFormat();
    SettingsFile::Written storeRecentType();
    SettingsFile::Written writeApplPref(const std::string& path);
    SettingsFile::Written writeObjectPref(const std::string& path);
    void resetObjectPref();
    TUKSTATUS loadDefaultDatabase(const char* fileName, Database*& field);
    void makeSettingFolders();
    bool keptAsItIs(const char* relative) const;

    static AppSettingManager* sInstance;

    std::vector<char*> mDecorationFiles;
    std::vector<char*> mClipartFiles;
    std::vector<TUKTemplateList> mTemplateLabels;
    std::vector<TUKTemplateList> mTemplateDatabases;
    Database* mDefaultAddress = nullptr;
    Database* mDefaultGeneral = nullptr;

    std::vector<ReturnAddress> mReturnAddress;
    std::vector<RecentLabel> mRecentLabel;
    std::vector<RecentFormat> mRecentFormat;
    std::vector<RecentType> mRecentType;

    char* mPrinter = nullptr;
    short mDensity = 0;
    short mPrintMargin = 0;
    unsigned short mCopies = 1;
    LABELMADE mLabelMade = LABELMADE_NONE;
    short mZoom = 100;
    RECENTLYBUTTON mSelectedRecentlyButton = RECENTLYBUTTON_LABEL;
    std::vector<TUKNavigationToolbar> mNavigationToolbar;
    tagTUKSettingDialogInfo mSettingDialogInfo;

    char* mPrinterFactory = nullptr;
    short mPrintMarginFactory = 0;
    LABELMADE mLabelMadeFactory = LABELMADE_NONE;
    short mZoomFactory = 100;
    RECENTLYBUTTON mSelectedRecentlyButtonFactory = RECENTLYBUTTON_LABEL;
    std::vector<TUKNavigationToolbar> mNavigationToolbarFactory;
    tagTUKSettingDialogInfo mSettingDialogInfoFactory;

    unsigned char mDontShowMsgInFuture = 0;
    unsigned char mDontShowBarcodeMsgInFuture = 0;
    UNITOFDISPLAY mUnitOfDisplay = UNITOFDISPLAY_MM;

    std::unique_ptr<TextProperty> mTextUser;
    std::unique_ptr<PictureProperty> mPictureUser;
    std::unique_ptr<IllustProperty> mIllustUser;
    std::unique_ptr<BarcodeProperty> mBarcodeUser;
    std::unique_ptr<DecoProperty> mDecoUser;
    std::unique_ptr<DateTimeProperty> mDateTimeUser;
    std::unique_ptr<AddressProperty> mAddressUser;
    std::unique_ptr<LabelProperty> mLabelUser;
    std::unique_ptr<TextProperty> mTextFactory;
    std::unique_ptr<PictureProperty> mPictureFactory;
    std::unique_ptr<IllustProperty> mIllustFactory;
    std::unique_ptr<BarcodeProperty> mBarcodeFactory;
    std::unique_ptr<DecoProperty> mDecoFactory;
    std::unique_ptr<DateTimeProperty> mDateTimeFactory;
    std::unique_ptr<AddressProperty> mAddressFactory;
    std::unique_ptr<LabelProperty> mLabelFactory;

    std::vector<std::shared_ptr<TUKLabelType>> mLabelTypes;
    std::vector<UnreadFile> mUnreadLabelTypes;
    std::vector<UnreadFile> mUnreadTemplates;
    HUXLANGUAGEID mLanguage = HUXLANGUAGEID_NONE;
    int mLaunchState = LAUNCHSTATE_SAME;
    CopyFailure mCopyFailure;
    std::vector<DamagedFile> mDamagedFiles;
    // Relative paths of files that did not read, or were damaged and stayed in place: never written in this run.
    std::vector<std::string> mUnwritten;
    bool mStarted = false; // made by GetInstance: writes its files when deleted
    // Registered from the constructor's start to the destructor's end.
    LabelTypeView mLabelTypeView{*this};
    DocumentView mDocumentView{*this};
};
