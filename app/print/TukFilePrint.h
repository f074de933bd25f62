// TukFilePrint (print mode 3): one label per chosen record of a CSV or text file, shown through the label's
// default text: as its text, or as the fields of a one-record database when the text takes merge fields.
#pragma once

#include "app/canvas/TUKObjectView.h"
#include "app/print/TukPrint.h"

#include <QStringList>

#include <memory>
#include <optional>

class Database;
class TUKTextObjectView;

class TukFilePrint : public TukPrint {
public:
    TukFilePrint(const QString& printer, std::shared_ptr<TUKRootGroupObjectView> rootGroup,
        const QStringList& recordDatas, const tagTUKObjectID& defaultTextID, Database* dataBase);
    ~TukFilePrint() override;

    std::int64_t openDocument() override;
    std::optional<int> printImageViewBeginPage(std::int64_t slot) override;
    void printImageViewEndPage(bool printed) override;

    // A database of one table holding the record's lines as fields 1 to 22 (as record 0); null for an empty
    // record or without the built-in general database.
    static std::unique_ptr<Database> createDatabeseWithRecord(const QString& record);
    // Gives the default text the record as its text, in the text property's font and style.
    static void convertDefaultTextData(TUKTextObjectView* view, const QString& record);

private:
    TUKTextObjectView* defaultTextView() const;
    // Puts record slot / copies into the view; false when the record is missing.
    bool buildSlot(TUKTextObjectView* text, std::int64_t slot);
    void dropSlotDatabase();
    std::int64_t slotCount() const;

    QStringList mRecordData;
    tagTUKObjectID mDefaultTextID;
    // Found when the job starts; the root group view keeps it alive.
    TUKTextObjectView* mDefaultText = nullptr;
    std::optional<std::int64_t> mRecordIndex;
    std::unique_ptr<Database> mSlotDatabase;
};
