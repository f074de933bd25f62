// TukCurrentPrint (print mode 1): the current label once per checked record of its database, each record's
// copies in a row, the serial numbers stepping with every page printed.
#pragma once

#include "app/canvas/TUKObjectView.h"
#include "app/print/TukPrint.h"

#include <QList>

#include <optional>

class Database;

class TukCurrentPrint : public TukPrint {
public:
    // Without a queue of that name the job is not valid.
    TukCurrentPrint(const QString& printer, std::shared_ptr<TUKRootGroupObjectView> rootGroup, Database* dataBase);

    std::int64_t openDocument() override;
    std::optional<int> printImageViewBeginPage(std::int64_t slot) override;
    void printImageViewEndPage(bool printed) override;

    // The records to print; none when the label takes no field or there is no database.
    const std::optional<QList<std::int64_t>>& recordIndexs() const { return mRecordIndexs; }
    // The record index of the database pane's selection (-1 for none).
    static std::int64_t selectedRecordIndex();

private:
    std::int64_t slotCount() const;
    void selectSlot(std::int64_t slot);

    std::optional<QList<std::int64_t>> mRecordIndexs;
};
