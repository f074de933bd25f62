// The database and the recent list bind to their managers. The label document, its manager and the label types
// are not part of this build yet: until they are, there is no current label and no label type, so every label
// road ends as a failed or empty one.
#include "app/shell/CoreDocumentLink.h"

#include "core/database/DatabaseManager.h"
#include "core/settings/AppSettingManager.h"

namespace {

Database* currentDatabase()
{
    DatabaseManager* manager = DatabaseManager::GetInstance();
    return manager != nullptr ? manager->getDatabase() : nullptr;
}

QString text(const char* value)
{
    return value == nullptr ? QString() : QString::fromUtf8(value);
}

} // namespace

bool CoreDocumentLink::newLabel(unsigned int, int, int, int)
{
    return false;
}

bool CoreDocumentLink::openLabel(const QString&, int*)
{
    return false;
}

TUKSTATUS CoreDocumentLink::saveLabel(const QString&)
{
    return TUK_ERR_GENERAL;
}

unsigned char CoreDocumentLink::isLabelDBConnected(const QString&)
{
    return 0;
}

std::optional<int> CoreDocumentLink::labelFileDensity(const QString&)
{
    return std::nullopt;
}

bool CoreDocumentLink::hasLabel() const
{
    return false;
}

QString CoreDocumentLink::labelName() const
{
    return QString();
}

void CoreDocumentLink::setLabelName(const QString&)
{
}

QString CoreDocumentLink::labelFilePath() const
{
    return QString();
}

void CoreDocumentLink::setLabelFilePath(const QString&)
{
}

QString CoreDocumentLink::connectDBPath() const
{
    return QString();
}

void CoreDocumentLink::setConnectDBPath(const QString&)
{
}

void CoreDocumentLink::setSelectedRecordIndex(short)
{
}

bool CoreDocumentLink::isDBConnected() const
{
    return false;
}

unsigned int CoreDocumentLink::labelTypeID() const
{
    return 0;
}

int CoreDocumentLink::orientation() const
{
    return 1102;
}

int CoreDocumentLink::folding() const
{
    return 1201;
}

tagTUKSize CoreDocumentLink::paperSize(float) const
{
    return {};
}

void CoreDocumentLink::setPaperSize(const tagTUKSize&, float)
{
}

tagTUKMargin CoreDocumentLink::margin(float) const
{
    return {};
}

void CoreDocumentLink::setMargin(const tagTUKMargin&, float)
{
}

int CoreDocumentLink::baseResolution() const
{
    return 72;
}

void CoreDocumentLink::setBaseResolution(int)
{
}

int CoreDocumentLink::objectCount() const
{
    return 0;
}

DocObjectGeometry CoreDocumentLink::objectGeometry(int) const
{
    return {};
}

void CoreDocumentLink::setObjectGeometry(int, const DocObjectGeometry&)
{
}

void CoreDocumentLink::swapFieldIDCodeAndFontName(int)
{
}

bool CoreDocumentLink::addDefaultTextObject(const QRectF&)
{
    return false;
}

bool CoreDocumentLink::hasDatabase() const
{
    return currentDatabase() != nullptr;
}

QString CoreDocumentLink::databasePath() const
{
    const Database* db = currentDatabase();
    return db != nullptr ? text(db->getDatabasePath()) : QString();
}

void CoreDocumentLink::setDatabasePath(const QString& path)
{
    if (Database* db = currentDatabase()) {
        const QByteArray bytes = path.toUtf8();
        db->setDatabasePath(path.isNull() ? nullptr : bytes.constData());
    }
}

QString CoreDocumentLink::databaseName() const
{
    const Database* db = currentDatabase();
    return db != nullptr ? text(db->getDbName()) : QString();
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

void CoreDocumentLink::setSaved(unsigned char unsaved)
{
    if (DatabaseManager* manager = DatabaseManager::GetInstance())
        manager->setSaved(unsaved);
}

TUKSTATUS CoreDocumentLink::saveDatabase(const QString& path)
{
    DatabaseManager* manager = DatabaseManager::GetInstance();
    if (manager == nullptr)
        return TUK_ERR_GENERAL;
    const QByteArray bytes = path.toUtf8();
    return manager->save(bytes.constData(), "1.0.0", DATABASEEXTTYPE_COMMA, HUXFILETYPE_DATABASE);
}

std::optional<DocLabelType> CoreDocumentLink::labelType(unsigned int) const
{
    return std::nullopt;
}

std::vector<RecentLabel>* CoreDocumentLink::recentLabels()
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    return settings != nullptr ? settings->getRecentLabelRef() : nullptr;
}

DocPrintSettings CoreDocumentLink::printSettings() const
{
    DocPrintSettings p;
    if (const AppSettingManager* settings = AppSettingManager::GetInstance()) {
        p.printer = text(settings->getPrinterInfo());
        p.labelMade = static_cast<int>(settings->getLabelMade());
        p.copies = settings->getCopies();
        p.margin = settings->getPrintMargin();
        p.density = settings->getDensity();
    }
    return p;
}
