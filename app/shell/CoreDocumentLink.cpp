// The label half goes to LabelManager and its current Label, label types to the installed list, the database
// half to DatabaseManager, the lists and print settings to AppSettingManager.
#include "app/shell/CoreDocumentLink.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/canvas/TUKTextObjectView.h"

#include "core/database/DatabaseManager.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObject.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/label/CommonProperty.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/AppSettingManager.h"

#include <memory>

namespace {

// Asks the manager afresh on each call instead of keeping the pointer. Null when there is no
// manager or it has no database, so a caller has to test the answer.
Database* currentDatabase()
{
    DatabaseManager* manager = DatabaseManager::GetInstance();
    return manager != nullptr ? manager->getDatabase() : nullptr;
}

// The label manager's label: this link is what the installed document reads the current label through.
Label* coreLabel()
{
    LabelManager* manager = LabelManager::GetInstance();
    return manager != nullptr ? manager->getLabelRef() : nullptr;
}

// Null gives a null QString and "" an empty one that is not null; withText() keeps the same
// difference on the way back.
QString coreText(const char* value)
{
    return value == nullptr ? QString() : QString::fromUtf8(value);
}

// Hands the core a zero-terminated UTF-8 copy of value (null for a null QString) for the length of the call.
template <typename Setter>
void withText(const QString& value, Setter&& setter)
{
    // The label setters are handed a plain char*, so the copy is a modifiable array. It has to be
    // a named local: the pointer taken from it is good until this function returns.
    QByteArray bytes = value.toUtf8();
    // The test is for null, not for empty: an empty QString still reaches the setter as "", and
    // just a null one as nullptr.
    char* data = value.isNull() ? nullptr : bytes.data();
    setter(data);
}

// Looks in the root's own list and does not descend into the objects there. With 3 objects, 0 to 2
// answer an object, while 3 and -1 answer null; so does a missing label or root. No reference is
// taken here, so the pointer is for use on the spot.
LabelObject* topLevelObject(int index)
{
    Label* label = coreLabel();
    RootLabelObject* root = label != nullptr ? label->getRootLabelObjectRef() : nullptr;
    if (root == nullptr || index < 0)
        return nullptr;
    const std::vector<LabelObject*>& objects = *root->getObjectsRef();
    return static_cast<std::size_t>(index) < objects.size() ? objects[static_cast<std::size_t>(index)] : nullptr;
}

} // namespace

// The texts are copied into QStrings, so the description stays good after the type is gone;
// labelType() relies on this, as it lets go of its type when it returns.
DocLabelType CoreDocumentLink::describe(const TUKLabelType& type)
{
    DocLabelType d;
    d.id = type.getLabelTypeID();
    d.name = coreText(type.getTypeName());
    d.sizeMM = coreText(type.getSizeName());
    d.sizeInch = coreText(type.getSizeNameInch());
    d.paperSize = type.getPaperSize();
    d.margin = type.getPaperMargin();
    d.thumbnailPath = coreText(type.getLabelThumbnailPath());
    d.rotation = type.getLabelRotation();
    return d;
}

// The three ints are cast to the core's enums without a range check, so callers must pass values
// of those enums. The new label itself is not handed out: the answer is just whether there is one,
// and it is read through coreLabel() afterwards.
bool CoreDocumentLink::newLabel(unsigned int labelTypeID, int orientation, int folding, int category)
{
    LabelManager* manager = LabelManager::GetInstance();
    return manager != nullptr
        && manager->newLabel(labelTypeID, static_cast<LABELORIWNTATION>(orientation), static_cast<LABELFOLD>(folding),
               static_cast<LABELCATEGORY>(category))
        != nullptr;
}

bool CoreDocumentLink::openLabel(const QString& path, int* state)
{
    LabelManager* manager = LabelManager::GetInstance();
    if (manager == nullptr)
        return false;
    // Set before the call, so the caller gets a defined state even when the open ends before the
    // database is reached.
    DBOPENSTATE opened = DBOPENSTATE_NONE;
    QByteArray bytes = path.toUtf8();
    char* file = bytes.data();
    const bool ok = manager->openLabel(file, 1, &opened, nullptr) != nullptr;
    // The state is handed over for a failed open too. Without a manager the method has already
    // returned and *state is as the caller left it.
    if (state != nullptr)
        *state = static_cast<int>(opened);
    return ok;
}

// None is also the answer without a manager, a case in which openLabel() fails as well, so None
// alone does not prove that the open succeeded.
LabelOpenFailure CoreDocumentLink::lastOpenFailure() const
{
    const LabelManager* manager = LabelManager::GetInstance();
    return manager != nullptr ? manager->lastOpenFailure() : LabelOpenFailure::None;
}

FileReason CoreDocumentLink::lastOpenReason() const
{
    const LabelManager* manager = LabelManager::GetInstance();
    return manager != nullptr ? manager->lastOpenReason() : FileReason();
}

// An empty path is refused before the manager is asked. lastSaveReason() therefore tells nothing
// about that refusal: it still reads whatever the manager holds.
TUKSTATUS CoreDocumentLink::saveLabel(const QString& path)
{
    LabelManager* manager = LabelManager::GetInstance();
    if (manager == nullptr || path.isEmpty())
        return TUK_ERR_GENERAL;
    QByteArray bytes = path.toUtf8();
    char* file = bytes.data();
    return manager->saveLabel(file, 1, LABELTYPE_LABEL);
}

FileReason CoreDocumentLink::lastSaveReason() const
{
    const LabelManager* manager = LabelManager::GetInstance();
    return manager != nullptr ? manager->lastSaveReason() : FileReason();
}

unsigned char CoreDocumentLink::isLabelDBConnected(const QString& path)
{
    LabelManager* manager = LabelManager::GetInstance();
    if (manager == nullptr)
        return 0;
    const QByteArray bytes = path.toUtf8();
    const char* file = bytes.constData();
    return manager->isLabelDBConnected(file);
}

// No value has several causes: no scratch database, a file that could not be copied, or a label
// whose prioritize setting is not 1. A caller cannot tell them apart and has to take its density
// from elsewhere in each case.
std::optional<int> CoreDocumentLink::labelFileDensity(const QString& path)
{
    // The file's linked database goes into a scratch database of our own: the current one, its path and its
    // unsaved-changes flag are never touched by a label that is only printed.
    DatabaseManager* databases = DatabaseManager::GetInstance();
    Database* scratch = nullptr;
    if (databases == nullptr || databases->create(nullptr, &scratch) != TUK_OK || scratch == nullptr)
        return std::nullopt;
    // Takes ownership before the copy is tried, so the early return below frees the scratch
    // database too.
    const std::unique_ptr<Database> owned(scratch);
    QByteArray bytes = path.toUtf8();
    char* file = bytes.data();
    Label* label = nullptr;
    if (LabelManager::copyLabel(file, &label, &scratch) != TUK_OK || label == nullptr)
        return std::nullopt;
    std::optional<int> density;
    const LabelProperty* property = label->getLabelPropertyRef();
    // The brightness counts as the label's density just when the setting is exactly 1; with
    // another value the optional stays empty.
    if (property->getPrioritizeSetting() == 1)
        density = property->getBrightness();
    // The density has to be read before this, since the property belongs to the label being
    // closed. The scratch database is still alive here: owned frees it when the method returns.
    LabelManager::closeLabel(&label);
    return density;
}

// The label is handed to the caller and is not closed here. A null answer can come before the file
// is tried, and then neither *state nor *linked has been written.
Label* CoreDocumentLink::openSeparateLabel(const QString& path, int* state, std::unique_ptr<Database>* linked)
{
    // As for printing: the file's linked database goes to a scratch database, so the current one, its path and
    // its unsaved-changes flag stay as they are.
    LabelManager* manager = LabelManager::GetInstance();
    DatabaseManager* databases = DatabaseManager::GetInstance();
    Database* scratch = nullptr;
    if (manager == nullptr || databases == nullptr || databases->create(nullptr, &scratch) != TUK_OK
        || scratch == nullptr)
        return nullptr;
    std::unique_ptr<Database> owned(scratch);
    DBOPENSTATE opened = DBOPENSTATE_NONE;
    QByteArray bytes = path.toUtf8();
    char* file = bytes.data();
    // The scratch database goes in as the target; openLabel() above passes null there and 1 as the
    // second argument.
    Label* label = manager->openLabel(file, 0, &opened, &scratch);
    if (state != nullptr)
        *state = static_cast<int>(opened);
    // The database is handed over just for an opened label with at least one table in it.
    // Otherwise *linked keeps its old value and owned frees the scratch database at the return, so
    // a caller should start with an empty pointer.
    if (label != nullptr && linked != nullptr && owned->getTableCount() > 0)
        *linked = std::move(owned);
    return label;
}

Label* CoreDocumentLink::currentLabel() const
{
    return coreLabel();
}

bool CoreDocumentLink::hasLabel() const
{
    return coreLabel() != nullptr;
}

QString CoreDocumentLink::labelName() const
{
    const Label* label = coreLabel();
    return label != nullptr ? coreText(label->getLabelName()) : QString();
}

// Without a label the name is dropped silently, as in the other setters here; a caller that needs
// to know asks hasLabel() first.
void CoreDocumentLink::setLabelName(const QString& name)
{
    if (Label* label = coreLabel())
        withText(name, [label](char* value) { label->setLabelName(value); });
}

QString CoreDocumentLink::labelFilePath() const
{
    const Label* label = coreLabel();
    return label != nullptr ? coreText(label->getLabelFilePath()) : QString();
}

void CoreDocumentLink::setLabelFilePath(const QString& path)
{
    if (Label* label = coreLabel())
        withText(path, [label](char* value) { label->setLabelFilePath(value); });
}

QString CoreDocumentLink::connectDBPath() const
{
    const Label* label = coreLabel();
    return label != nullptr ? coreText(label->getConnectDBPath()) : QString();
}

void CoreDocumentLink::setConnectDBPath(const QString& path)
{
    if (Label* label = coreLabel())
        withText(path, [label](char* value) { label->setConnectDBPath(value); });
}

// The index is a short, so it ends at 32767; a caller with a wider index has to check the range
// before it is narrowed.
void CoreDocumentLink::setSelectedRecordIndex(short index)
{
    if (Label* label = coreLabel())
        label->setSelectedRecordIndex(index);
}

bool CoreDocumentLink::isDBConnected() const
{
    const Label* label = coreLabel();
    return label != nullptr && label->isDBConnected();
}

unsigned int CoreDocumentLink::labelTypeID() const
{
    const Label* label = coreLabel();
    return label != nullptr ? label->getLabelTypeID() : 0;
}

// Without a label the answer is the vertical code, the same as for a label that really is
// vertical. folding() and baseResolution() fall back in the same way, so hasLabel() is what tells
// the cases apart.
int CoreDocumentLink::orientation() const
{
    Label* label = coreLabel();
    return label != nullptr ? static_cast<int>(label->getLabelPropertyRef()->getOrientation())
                            : static_cast<int>(LABELORIWNTATION_VERTICAL);
}

int CoreDocumentLink::folding() const
{
    Label* label = coreLabel();
    return label != nullptr ? static_cast<int>(label->getLabelPropertyRef()->getFolding())
                            : static_cast<int>(LABELFOLD_NORMAL);
}

// The scale is passed on to the label as given. Size and margin have to be read and set with the
// same scale, or a value read and written back would change.
tagTUKSize CoreDocumentLink::paperSize(float scale) const
{
    const Label* label = coreLabel();
    return label != nullptr ? label->getSize(scale) : tagTUKSize{};
}

void CoreDocumentLink::setPaperSize(const tagTUKSize& size, float scale)
{
    if (Label* label = coreLabel())
        label->setSize(size, scale);
}

tagTUKMargin CoreDocumentLink::margin(float scale) const
{
    const Label* label = coreLabel();
    return label != nullptr ? label->getMargin(scale) : tagTUKMargin{};
}

void CoreDocumentLink::setMargin(const tagTUKMargin& margin, float scale)
{
    if (Label* label = coreLabel())
        label->setMargin(margin, scale);
}

int CoreDocumentLink::baseResolution() const
{
    const Label* label = coreLabel();
    return label != nullptr ? static_cast<int>(label->getBaseResolution()) : static_cast<int>(BASERESOLUTION_72);
}

void CoreDocumentLink::setBaseResolution(int resolution)
{
    if (Label* label = coreLabel())
        label->setBaseResolution(static_cast<BASERESOLUTION>(resolution));
}

// Counts the same list that topLevelObject() indexes, so valid indexes run from 0 to one less than
// this. Without a label or root it is 0, and a loop over the objects does nothing.
int CoreDocumentLink::objectCount() const
{
    Label* label = coreLabel();
    RootLabelObject* root = label != nullptr ? label->getRootLabelObjectRef() : nullptr;
    return root != nullptr ? static_cast<int>(root->getObjectsRef()->size()) : 0;
}

DocObjectGeometry CoreDocumentLink::objectGeometry(int index) const
{
    return geometryOf(topLevelObject(index));
}

// Position and size are both read at scale 1, the scale setGeometry() writes at, so a geometry can
// be read, changed and set back. A null object gives the default geometry.
DocObjectGeometry CoreDocumentLink::geometryOf(LabelObject* object)
{
    DocObjectGeometry g;
    if (object == nullptr)
        return g;
    g.kind = object->getType();
    // An object without a common property keeps the default position but still gets its size
    // below.
    if (const CommonProperty* property = object->getProperty()) {
        g.x = property->getPositionX(1.0f);
        g.y = property->getPositionY(1.0f);
    }
    const tagTUKSize size = object->getSize(1.0f);
    g.width = size.width;
    g.height = size.height;
    return g;
}

void CoreDocumentLink::setObjectGeometry(int index, const DocObjectGeometry& geometry)
{
    setGeometry(topLevelObject(index), geometry);
}

// The counterpart of geometryOf(), except that kind is ignored: an object's type cannot be changed
// this way. Null, which is what a bad index turns into, does nothing.
void CoreDocumentLink::setGeometry(LabelObject* object, const DocObjectGeometry& geometry)
{
    if (object == nullptr)
        return;
    if (CommonProperty* property = object->getProperty()) {
        property->setPositionX(geometry.x, 1.0f);
        property->setPositionY(geometry.y, 1.0f);
    }
    object->setSize(tagTUKSize{geometry.width, geometry.height}, 1.0f);
}

// Does nothing for a bad index or for an object that is neither text nor barcode. Each call swaps
// again, so calls have to be matched to the form the object is in.
void CoreDocumentLink::swapFieldIDCodeAndFontName(int index)
{
    // The canvas's text and barcode views own the merge-field and font-name swaps; they hook in here.
    LabelObject* object = topLevelObject(index);
    if (object != nullptr && object->getType() == OBJECTTYPE_TEXT) {
        // The cast is unchecked and rests on the type test just above.
        auto* text = static_cast<TextLabelObject*>(object);
        TUKTextObjectView::swapFieldIDCode(text);
        TUKTextObjectView::swapFontName(text);
    } else if (object != nullptr && object->getType() == OBJECTTYPE_BARCODE) {
        TUKBarcodeObjectView::swapFieldIDCode(object);
        TUKBarcodeObjectView::swapFontName(object);
    }
}

// The rectangle is taken as it stands, with no scaling. The label is touched only after the object
// has been made and added, so a failure on the way leaves its default text ID as it was.
bool CoreDocumentLink::addDefaultTextObject(const QRectF& rect)
{
    Label* label = coreLabel();
    RootLabelObject* root = label != nullptr ? label->getRootLabelObjectRef() : nullptr;
    if (root == nullptr)
        return false;
    // A modifiable array, because the name is passed as a char* and a string literal does not
    // convert to one.
    char name[] = "Object";
    // The two points are opposite corners, not a corner and a size: a rectangle at (10, 20) that
    // is 100 wide and 50 high gives (10, 20) and (110, 70).
    LabelObject* object = LabelObjectCreator::objectCreate(
        tagTUKPoint{static_cast<float>(rect.left()), static_cast<float>(rect.top())},
        tagTUKPoint{static_cast<float>(rect.right()), static_cast<float>(rect.bottom())}, name, nullptr,
        OBJECTTYPE_TEXT);
    if (object == nullptr)
        return false;
    const bool added = root->addLabelObject(object, 1) == TUK_OK;
    // Set only after a successful add, so the label never gets the ID of an object it does not
    // hold. The ID is read before the Release() below, after which this method must not use the
    // object.
    if (added)
        label->setDefaultTextID(object->getObjectID());
    // Runs after a failed add as well, where it gives up the reference this method got from the
    // creator.
    object->Release(); // the root holds its own reference
    return added;
}

bool CoreDocumentLink::hasDatabase() const
{
    return currentDatabase() != nullptr;
}

QString CoreDocumentLink::databasePath() const
{
    const Database* db = currentDatabase();
    return db != nullptr ? coreText(db->getDatabasePath()) : QString();
}

void CoreDocumentLink::setDatabasePath(const QString& path)
{
    if (Database* db = currentDatabase()) {
        // Named, so that the bytes live through the call; setDatabaseName() does the same. A null
        // QString is passed on as nullptr and an empty one as "".
        const QByteArray bytes = path.toUtf8();
        db->setDatabasePath(path.isNull() ? nullptr : bytes.constData());
    }
}

QString CoreDocumentLink::databaseName() const
{
    const Database* db = currentDatabase();
    return db != nullptr ? coreText(db->getDbName()) : QString();
}

void CoreDocumentLink::setDatabaseName(const QString& name)
{
    if (Database* db = currentDatabase()) {
        const QByteArray bytes = name.toUtf8();
        db->setDbName(name.isNull() ? nullptr : bytes.constData());
    }
}

unsigned char CoreDocumentLink::getSaved() const
{
    const DatabaseManager* manager = DatabaseManager::GetInstance();
    return manager != nullptr ? manager->getSaved() : 0;
}

// The value goes through unchanged, here and in getSaved(). The method's name and its parameter's
// name read opposite ways, so check the sense at the call before changing either.
void CoreDocumentLink::setSaved(unsigned char unsaved)
{
    if (DatabaseManager* manager = DatabaseManager::GetInstance())
        manager->setSaved(unsaved);
}

// Version text, separator and file type are fixed here, and the caller chooses just the path. What
// is written is the manager's database, not one the caller names.
TUKSTATUS CoreDocumentLink::saveDatabase(const QString& path)
{
    DatabaseManager* manager = DatabaseManager::GetInstance();
    if (manager == nullptr)
        return TUK_ERR_GENERAL;
    const QByteArray bytes = path.toUtf8();
    return manager->save(bytes.constData(), "1.0.0", DATABASEEXTTYPE_COMMA, HUXFILETYPE_DATABASE);
}

FileReason CoreDocumentLink::lastDatabaseSaveReason() const
{
    const DatabaseManager* manager = DatabaseManager::GetInstance();
    return manager != nullptr ? manager->writeFailure() : FileReason();
}

// An ID that is not found gives no value. The shared pointer keeps the type alive while describe()
// copies from it.
std::optional<DocLabelType> CoreDocumentLink::labelType(unsigned int id) const
{
    const std::shared_ptr<TUKLabelType> type = TUKLabelType::getLabelTypeAtLabelTypeID(id);
    return type != nullptr ? std::optional<DocLabelType>(describe(*type)) : std::nullopt;
}

// Answers a pointer, not a copy: what a caller changes through it changes the list itself. Null
// without a settings manager; recentTypes() works the same way.
std::vector<RecentLabel>* CoreDocumentLink::recentLabels()
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    return settings != nullptr ? settings->getRecentLabelRef() : nullptr;
}

std::vector<RecentType>* CoreDocumentLink::recentTypes()
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    return settings != nullptr ? settings->getRecentTypeRef() : nullptr;
}

// A snapshot: later changes to the settings do not show in it, and changing it does not change
// them. Without a settings manager the fields keep the defaults of DocPrintSettings.
DocPrintSettings CoreDocumentLink::printSettings() const
{
    DocPrintSettings p;
    if (const AppSettingManager* settings = AppSettingManager::GetInstance()) {
        p.printer = coreText(settings->getPrinterInfo());
        p.labelMade = static_cast<int>(settings->getLabelMade());
        p.copies = settings->getCopies();
        p.margin = settings->getPrintMargin();
        p.density = settings->getDensity();
    }
    return p;
}
