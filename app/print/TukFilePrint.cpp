// The one-record database of a slot lives only while that slot renders and prints; its table is a copy of the
// built-in general layout with the record as its only record, so the default text's record 0 is that record.
#include "app/print/TukFilePrint.h"

#include "app/base/TukAppServices.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/print/TukCurrentPrint.h"
#include "core/database/Database.h"
#include "core/database/DatabaseTable.h"
#include "core/database/TableRecord.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TextProperty.h"
#include "core/settings/AppSettingManager.h"

#include <QRegularExpression>

TukFilePrint::TukFilePrint(const QString& printer, std::shared_ptr<TUKRootGroupObjectView> rootGroup,
    const QStringList& recordDatas, const tagTUKObjectID& defaultTextID, Database* dataBase)
    : TukPrint(printer, std::move(rootGroup))
    , mRecordData(recordDatas)
    , mDefaultTextID(defaultTextID)
{
    if (!isValid())
        return;
    TUKRootGroupObjectView* root = this->rootGroup();
    root->setPrintMode(3);
    if (!root->isConnectFieldIDRecursive() || dataBase == nullptr)
        return;
    root->setPrintDataBase(dataBase);
    mRecordIndex = TukCurrentPrint::selectedRecordIndex();
}

TukFilePrint::~TukFilePrint()
{
    dropSlotDatabase();
}

std::unique_ptr<Database> TukFilePrint::createDatabeseWithRecord(const QString& record)
{
    if (record.isEmpty())
        return nullptr;
    const QStringList parts = record.split(QRegularExpression(QStringLiteral("[\\n\\r\\x{2028}\\x{2029}\\x{0085}]")));
    if (parts.isEmpty())
        return nullptr;
    TableRecord row;
    for (qsizetype i = 0; i < parts.size() && i < TableRecord::kFieldCount; ++i) {
        const QByteArray cell = parts.at(i).toUtf8();
        row.setCellAtFieldIndex(cell.constData(), static_cast<unsigned int>(i + 1));
    }
    row.setIndex(0);
    AppSettingManager* settings = TukAppServices::settingManager();
    Database* general = settings != nullptr ? settings->getDefaultGeneralRef() : nullptr;
    const DatabaseTable* layout = general != nullptr ? general->getDatabaseTableAtIndex(0) : nullptr;
    if (layout == nullptr)
        return nullptr;
    DatabaseTable table(*layout);
    // The record is the only one, whatever the general table holds: the default text reads record 0.
    table.setRecords({row});
    auto database = std::make_unique<Database>("");
    database->insertTableAtIndex(std::move(table), 0);
    return database;
}

void TukFilePrint::convertDefaultTextData(TUKTextObjectView* view, const QString& record)
{
    TextProperty* property = view != nullptr ? view->typedProperty() : nullptr;
    if (property == nullptr)
        return;
    TukAttributedString text(record);
    const int style = property->getFontStyle();
    const char* fullName = property->getFullFontName();
    AttributedFont::applyFontAttributed(text, AttributedFont::kFontAll, {},
        QString::fromUtf8(fullName != nullptr ? fullName : ""), property->getFontSize(), 1.0, style == 2 || style == 3,
        style == 1 || style == 3, false);
    bool reversed = false;
    if (const std::optional<TukAttributedString> current
        = AttributedTukString::stringWithTukString(*view->typedObject()->getAttributeTextRef());
        current.has_value() && current->length() > 0)
        reversed = current->attributesAt(0).reversed.value_or(false);
    AttributedFont::applyStyleAttributed(text, AttributedFont::kStyleAll, {}, property->getCharDeco(),
        property->getUnderline(), property->getCancelLine(), property->getPlacementH(), property->getPlacementV(),
        reversed);
    const std::unique_ptr<TUKString> core = AttributedTukString::copyTUKString(text);
    // The print copy's views record no undo: this only replaces the copy's text.
    TUKString empty;
    view->setUndoAttributeText(core != nullptr ? core.get() : &empty);
}

TUKTextObjectView* TukFilePrint::defaultTextView() const
{
    const TUKObjectViewPtr view = rootGroup()->objectViewAtIDRecursive(mDefaultTextID);
    return dynamic_cast<TUKTextObjectView*>(view.get());
}

std::int64_t TukFilePrint::slotCount() const
{
    const std::int64_t records = mRecordData.isEmpty() ? 1 : mRecordData.size();
    return records * std::max<std::int64_t>(copy(), 0);
}

bool TukFilePrint::buildSlot(TUKTextObjectView* text, std::int64_t slot)
{
    dropSlotDatabase();
    if (!mRecordData.isEmpty()) {
        const std::int64_t index = copy() > 0 ? slot / copy() : -1;
        if (index < 0 || index >= mRecordData.size())
            return false;
        QString record = mRecordData.at(index);
        record.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (text->countDataBaseFieldID() > 0 || text->isConnectDataBase())
            mSlotDatabase = createDatabeseWithRecord(record);
        else
            convertDefaultTextData(text, record);
    }
    if (mRecordIndex.has_value())
        rootGroup()->setSelectDBRecord(*mRecordIndex);
    rootGroup()->setFilePrintDataBase(mSlotDatabase.get());
    return true;
}

void TukFilePrint::dropSlotDatabase()
{
    if (mSlotDatabase == nullptr)
        return;
    if (rootGroup() != nullptr)
        rootGroup()->setFilePrintDataBase(nullptr);
    mSlotDatabase.reset();
}

std::int64_t TukFilePrint::openDocument()
{
    mDefaultText = defaultTextView();
    if (mDefaultText == nullptr)
        return 0;
    // Text records show their progress however few they are.
    showProgress();
    return slotCount();
}

std::optional<int> TukFilePrint::printImageViewBeginPage(std::int64_t slot)
{
    if (mDefaultText == nullptr || !buildSlot(mDefaultText, slot))
        return std::nullopt;
    // The slot's database stays in the view for the drawing.
    return rootGroup()->doUpdateToDisplay(false, 1.0);
}

void TukFilePrint::printImageViewEndPage(bool printed)
{
    if (printed)
        rootGroup()->countUpSerialNumber(false);
    dropSlotDatabase();
}
