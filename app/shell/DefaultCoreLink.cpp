// Each call goes to the core singleton that owns it: DatabaseManager, LabelManager and AppSettingManager (with
// the installed label types), and the barcode kit.
#include "app/shell/DefaultCoreLink.h"

#include "app/shell/CoreDocumentLink.h"
#include "app/shell/UILabelManager.h"
#include "app/shell/UserFolders.h"
#include "core/database/DatabaseManager.h"
#include "core/label/BarcodeCreator.h"
#include "core/label/CommonProperty.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObject.h"
#include "core/label/LabelProperty.h"
#include "core/label/LabelResolution.h"
#include "core/label/RootLabelObject.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/AppSettingManager.h"

#include <QFile>

namespace {

// The barcode images ask the current label's base resolution here while the label manager exists.
bool currentLabelBaseResolution(int& resolution)
{
    // The label is looked up afresh on each call, so the answer follows a change of the current
    // label. Without a manager or a label the result is false and `resolution` keeps the value the
    // caller gave it.
    const LabelManager* manager = LabelManager::GetInstance();
    const Label* label = manager != nullptr ? manager->getLabelRef() : nullptr;
    if (label == nullptr)
        return false;
    resolution = static_cast<int>(label->getBaseResolution());
    return true;
}

// The vector stays the property of the settings manager, so callers only borrow it. It is null
// without that manager, and its entries are checked for null before use.
const std::vector<std::shared_ptr<TUKLabelType>>* installedLabelTypes()
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    return settings != nullptr ? settings->getTUKLabelTypeRef() : nullptr;
}

// The current label's top-level objects, back to front; empty without a label.
const std::vector<LabelObject*>* coreTopLevelObjects()
{
    const LabelManager* manager = LabelManager::GetInstance();
    const Label* label = manager != nullptr ? manager->getLabelRef() : nullptr;
    // Each step of the chain passes a null on, so callers need to test only the final pointer. The
    // vector belongs to the label's root object and must not be kept past the label.
    RootLabelObject* root = label != nullptr ? label->getRootLabelObjectRef() : nullptr;
    return root != nullptr ? root->getObjectsRef() : nullptr;
}

// The explicit length keeps zero bytes inside an identifier, where a conversion from a C string
// would stop at the first one. The array holds its own copy, so it can outlive the object.
QByteArray objectIdBytes(const tagTUKObjectID& id)
{
    return QByteArray(reinterpret_cast<const char*>(id.bytes), sizeof id.bytes);
}

} // namespace

// The flag limits the reset to a source this object registered. After deleteLabelManager() it is
// false, and nothing is left to do here.
DefaultCoreLink::~DefaultCoreLink()
{
    // A start-up that failed after the label manager was made leaves the source registered.
    if (mResolutionSourceSet)
        setLabelResolutionSource(nullptr);
}

CoreLink::UnusableFolder DefaultCoreLink::unusableUserFolder() const
{
    const UserFolders::Unusable found = UserFolders::firstUnusableWhy(UserFolders::written());
    // Filled by position: folder and refusing are both strings, so swapping them would still
    // compile.
    return {found.folder, found.refusing, found.error};
}

bool DefaultCoreLink::createDatabaseManager()
{
    return DatabaseManager::GetInstance() != nullptr;
}

bool DefaultCoreLink::createLabelManager()
{
    if (LabelManager::GetInstance() == nullptr)
        return false;
    // Registered only once the manager is known to exist, and the flag records it for the
    // destructor and deleteLabelManager().
    setLabelResolutionSource(&currentLabelBaseResolution);
    mResolutionSourceSet = true;
    return true;
}

bool DefaultCoreLink::createSettingManager()
{
    return AppSettingManager::GetInstance() != nullptr;
}

DatabaseManager* DefaultCoreLink::databaseManager() const
{
    return DatabaseManager::GetInstance();
}

LabelManager* DefaultCoreLink::labelManager() const
{
    return LabelManager::GetInstance();
}

AppSettingManager* DefaultCoreLink::settingManager() const
{
    return AppSettingManager::GetInstance();
}

int DefaultCoreLink::unitOnDisplay() const
{
    const AppSettingManager* settings = AppSettingManager::GetInstance();
    // 0 is neither millimetres (1) nor inches (2), so it marks a unit that could not be read.
    return settings != nullptr ? static_cast<int>(settings->getUnitOnDislpay()) : 0;
}

int DefaultCoreLink::langID() const
{
    const AppSettingManager* settings = AppSettingManager::GetInstance();
    // Falls back to 1, English, when there is no settings manager.
    return settings != nullptr ? static_cast<int>(settings->getLangID()) : 1;
}

int DefaultCoreLink::labelMade() const
{
    const AppSettingManager* settings = AppSettingManager::GetInstance();
    return settings != nullptr ? static_cast<int>(settings->getLabelMade()) : LABELMADE_NONE;
}

void DefaultCoreLink::setLabelMade(int region)
{
    // The number is cast straight to the enum, so the caller must pass a LABELMADE value. Without
    // a settings manager the call does nothing.
    if (AppSettingManager* settings = AppSettingManager::GetInstance())
        settings->setLabelMade(static_cast<LABELMADE>(region));
}

TUKSTATUS DefaultCoreLink::loadGeneralDatabase(const QByteArray& path, int& openError)
{
    // Cleared first, so the early return below does not leave an old reason in the caller's
    // variable.
    openError = 0;
    DatabaseManager* databases = DatabaseManager::GetInstance();
    if (databases == nullptr)
        return TUK_ERR_NODATABASE;
    DatabaseReadNote note;
    const TUKSTATUS status = databases->load(path.constData(), &note);
    // Copied whatever the status is: a load can fail although the file opened, and then the status
    // reports the failure while openError is 0.
    openError = note.openError;
    return status;
}

bool DefaultCoreLink::hasLabelTypes() const
{
    const auto* list = installedLabelTypes();
    // Counts entries without looking into them, so makeUntitledLabel() still tests the first one
    // for null.
    return list != nullptr && !list->empty();
}

QList<CoreLink::UnreadFile> DefaultCoreLink::unreadLabelTypeFiles() const
{
    QList<UnreadFile> files;
    // The core keeps paths as byte strings; decodeName turns them into QString by the system's
    // file name encoding, as the other path lists below do.
    if (const AppSettingManager* settings = AppSettingManager::GetInstance())
        for (const AppSettingManager::UnreadFile& file : settings->getUnreadLabelTypeFiles())
            files.append({QFile::decodeName(QByteArray::fromStdString(file.path)), file.error});
    return files;
}

QList<CoreLink::DamagedFile> DefaultCoreLink::damagedSettingFiles() const
{
    QList<DamagedFile> files;
    // Without a settings manager the list is empty, which reads the same as no damage found. An
    // empty keptAt stays empty through the conversion, so it still means the file was not moved.
    if (const AppSettingManager* settings = AppSettingManager::PeekInstance())
        for (const AppSettingManager::DamagedFile& file : settings->getDamagedSettingFiles())
            files.append({QFile::decodeName(QByteArray::fromStdString(file.path)),
                QFile::decodeName(QByteArray::fromStdString(file.keptAt)), file.error});
    return files;
}

CoreLink::CopyFailure DefaultCoreLink::startupCopyFailure() const
{
    const AppSettingManager* settings = AppSettingManager::PeekInstance();
    // The default result has an empty path, which callers read as nothing missing.
    if (settings == nullptr)
        return {};
    const AppSettingManager::CopyFailure& failure = settings->getStartupCopyFailure();
    return {QFile::decodeName(QByteArray::fromStdString(failure.path)), failure.error};
}

CoreLink::SettingsSaveResult DefaultCoreLink::saveSettings()
{
    SettingsSaveResult result;
    // One call does both jobs: it returns the failures to loop over and writes the count of saved
    // files through the pointer. Without a manager both stay empty and 0.
    if (AppSettingManager* settings = AppSettingManager::GetInstance())
        for (const AppSettingManager::SaveFailure& f : settings->saveSettingFiles(&result.saved))
            result.failures.append({QFile::decodeName(QByteArray::fromStdString(f.path)), f.error,
                QFile::decodeName(QByteArray::fromStdString(f.refusingFolder))});
    return result;
}

void DefaultCoreLink::makeUntitledLabel(const QString& name)
{
    const auto* list = installedLabelTypes();
    // The first entry must be usable because it is the fallback type below; later null entries are
    // merely skipped. On this return no label is made.
    if (list == nullptr || list->empty() || list->front() == nullptr)
        return;
    AppSettingManager* settings = AppSettingManager::GetInstance();
    const LabelProperty* property = nullptr;
    if (settings != nullptr) {
        // The user's own setting wins, then the factory one, then a default-constructed
        // LabelProperty, so `property` is never null further down.
        property = settings->getLabelPropertyUserSetting();
        if (property == nullptr)
            property = settings->getLabelPropertyFactory();
    }
    // Declared at function level because `property` may point to it until the end of the function.
    const LabelProperty fallback;
    if (property == nullptr)
        property = &fallback;

    // The user's default label type, else the first installed one (and then the recent types stay as they are).
    std::shared_ptr<TUKLabelType> type;
    // With installed IDs 3, 7 and 9 and a preferred ID of 7, the loop stops at the second entry.
    // With a preferred ID of 5 it finds nothing, and the type with ID 3 is used.
    for (const auto& t : *list)
        if (t != nullptr && t->getLabelTypeID() == property->getLabelTypeID()) {
            // The shared_ptr copy keeps the type alive through the calls below, even if the
            // installed list changes meanwhile.
            type = t;
            break;
        }
    // Must be taken before the fallback is assigned, since afterwards `type` is set in both cases.
    const bool isDefault = type != nullptr;
    if (!isDefault)
        type = list->front();

    UILabelManager* manager = UILabelManager::sharedManager();
    // Category, orientation and folding come from the chosen property even when the type is the
    // fallback; only the type ID and description come from `type`.
    manager->makeNewLabel(static_cast<int>(property->getCategory()), type->getLabelTypeID(), name,
        CoreDocumentLink::describe(*type), static_cast<int>(property->getOrientation()),
        static_cast<int>(property->getFolding()));
    if (isDefault)
        manager->setRecentType(CoreDocumentLink::describe(*type));
}

void DefaultCoreLink::initBarcodeLibrary()
{
    BarcodeCreator::initLibrary();
}

UILabelManager* DefaultCoreLink::uiLabelManager() const
{
    return UILabelManager::sharedManager();
}

std::optional<QString> DefaultCoreLink::currentLabelName() const
{
    const DocumentLink& link = UILabelManager::sharedManager()->link();
    // A label with an empty name still gives a value, so it differs from having no label.
    return link.hasLabel() ? std::optional<QString>(link.labelName()) : std::nullopt;
}

bool DefaultCoreLink::checkAndSaveLabelAndDB()
{
    return UILabelManager::sharedManager()->checkAndSaveLabelAndDB();
}

int DefaultCoreLink::getZoom() const
{
    const AppSettingManager* settings = AppSettingManager::GetInstance();
    return settings != nullptr ? settings->getZoom() : 0;
}

void DefaultCoreLink::setZoom(int zoom)
{
    // The settings hold a short, so the zoom must fit its range; 0 stands for "Auto".
    if (AppSettingManager* settings = AppSettingManager::GetInstance())
        settings->setZoom(static_cast<short>(zoom));
}

void DefaultCoreLink::setUnitOnDisplay(int unit)
{
    // The cast does not check the number, so pass 1 or 2.
    if (AppSettingManager* settings = AppSettingManager::GetInstance())
        settings->setUnitOnDislpay(static_cast<UNITOFDISPLAY>(unit));
}

unsigned DefaultCoreLink::databaseTableCount() const
{
    DatabaseManager* databases = DatabaseManager::GetInstance();
    return databases != nullptr ? databases->getTableCount() : 0;
}

std::optional<CoreLink::ObjectInfo> DefaultCoreLink::objectFromUUID(const QByteArray& id) const
{
    const auto* objects = coreTopLevelObjects();
    // An identifier of the wrong length, an empty one included, cannot match and is turned away
    // before the search. The cast keeps the comparison between signed sizes.
    if (objects == nullptr || id.size() != static_cast<qsizetype>(sizeof(tagTUKObjectID::bytes)))
        return std::nullopt;
    // Searches the top-level list only, so an object nested inside another is not found.
    for (LabelObject* object : *objects)
        if (object != nullptr && objectIdBytes(object->getObjectID()) == id) {
            ObjectInfo info;
            info.kind = object->getType();
            const CommonProperty* property = object->getProperty();
            // An object without properties is still reported, with a rotation of 0.
            info.rotation = property != nullptr ? static_cast<int>(property->getObjectRotate()) : 0;
            return info;
        }
    return std::nullopt;
}

QList<QByteArray> DefaultCoreLink::labelObjectIDs() const
{
    QList<QByteArray> ids;
    // Keeps the list's order but leaves out null entries, so a position here may differ from the
    // one in the core: with the second of three entries null, the third comes out at index 1.
    if (const auto* objects = coreTopLevelObjects())
        for (const LabelObject* object : *objects)
            if (object != nullptr)
                ids << objectIdBytes(object->getObjectID());
    return ids;
}

void DefaultCoreLink::deleteSettingManager()
{
    // saveSettings() writes through this manager, so it has to run before this step.
    AppSettingManager::DeleteInstance();
}

void DefaultCoreLink::deleteDatabaseManager()
{
    DatabaseManager::DeleteInstance();
}

void DefaultCoreLink::deleteLabelManager()
{
    // The source is removed before the manager goes, because currentLabelBaseResolution() reaches
    // the label through that manager.
    setLabelResolutionSource(nullptr);
    mResolutionSourceSet = false;
    LabelManager::DeleteInstance();
}

void DefaultCoreLink::deInitBarcodeLibrary()
{
    BarcodeCreator::deInitLibrary();
}

void DefaultCoreLink::terminateUILabelManager()
{
    // Last of the quit steps: currentLabelName() and checkAndSaveLabelAndDB() work through the
    // shared manager and belong before it.
    UILabelManager::terminate();
}
