// The one-record database of a slot lives only while that slot renders and prints; its table is a copy of the
// built-in general layout with the record as its only record, so the default text's record 0 is that record.
#include "app/print/TukFilePrint.h"

#include "app/base/TukAppServices.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/canvas/text/TukShownText.h"
#include "app/print/TukCurrentPrint.h"
#include "core/database/Database.h"
#include "core/database/DatabaseTable.h"
#include "core/database/TableRecord.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TextProperty.h"
#include "core/settings/AppSettingManager.h"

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

namespace {

bool isFilePrintLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029 || u == 0x85;
}

// At most max units of text from, never half a surrogate pair.
QStringView filePrintHead(QStringView text, qsizetype max)
{
    if (text.size() <= max)
        return text;
    const qsizetype n = max > 0 && text.at(max - 1).isHighSurrogate() ? max - 1 : max;
    return text.first(n);
}

} // namespace

std::unique_ptr<Database> TukFilePrint::createDatabeseWithRecord(const QString& record)
{
    if (record.isEmpty())
        return nullptr;
    // Only the first 22 lines are fields, each no longer than any box shows: the rest of a long record is
    // never copied. A Windows line end is one break.
    TableRecord row;
    const qsizetype n = record.size();
    qsizetype from = 0;
    for (unsigned int field = 1; field <= TableRecord::kFieldCount; ++field) {
        qsizetype end = from;
        while (end < n && !isFilePrintLineBreak(record.at(end)))
            ++end;
        const QByteArray cell =
            filePrintHead(QStringView(record).sliced(from, end - from), TukShownText::kMaxUnits).toUtf8();
        row.setCellAtFieldIndex(cell.constData(), field);
        if (end >= n)
            break;
        from = end + (record.at(end) == u'\r' && end + 1 < n && record.at(end + 1) == u'\n' ? 2 : 1);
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
    bool reversed = false;
    if (const std::optional<TukAttributedString> current
        = AttributedTukString::stringWithTukString(*view->typedObject()->getAttributeTextRef());
        current.has_value() && current->length() > 0)
        reversed = current->attributesAt(0).reversed.value_or(false);
    // No box shows more than the head of a record: the rest is never attributed.
    QString head = record.left(TukShownText::kMaxUnits + 1);
    head.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    head.truncate(filePrintHead(head, TukShownText::kMaxUnits).size());
    const int style = property->getFontStyle();
    const char* fullName = property->getFullFontName();
    const QString face = QString::fromUtf8(fullName != nullptr ? fullName : "");
    const auto attributed = [&](int units) {
        TukAttributedString text(head.left(units));
        AttributedFont::applyFontAttributed(text, AttributedFont::kFontAll, {}, face, property->getFontSize(), 1.0,
            style == 2 || style == 3, style == 1 || style == 3, false);
        AttributedFont::applyStyleAttributed(text, AttributedFont::kStyleAll, {}, property->getCharDeco(),
            property->getUnderline(), property->getCancelLine(), property->getPlacementH(),
            property->getPlacementV(), reversed);
        return text;
    };
    // The default text shows as many lines of it as its box holds, at the smallest size it may be drawn at.
    const bool fit = property->getTextOverflow() == TEXTOVERFLOW_FIT;
    const int shown = TukShownText::shownLength(static_cast<int>(head.size()), view->uprightBox(), fit, attributed);
    const TukAttributedString text = attributed(shown);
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
        // Both take Windows line ends as one break, on no more of the record than a label shows.
        const QString& record = mRecordData.at(index);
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
