// TukSelectPrint (print mode 2): a stored label file, its copies of the record the file keeps.
#pragma once

#include "app/canvas/TUKObjectView.h"
#include "app/print/TukPrint.h"

#include <optional>

class Database;

class TukSelectPrint : public TukPrint {
public:
    TukSelectPrint(const QString& printer, std::shared_ptr<TUKRootGroupObjectView> rootGroup, Database* dataBase,
        std::int64_t recordIndex);

    std::int64_t openDocument() override;
    std::optional<int> printImageViewBeginPage(std::int64_t slot) override;
    void printImageViewEndPage(bool printed) override;

    const std::optional<std::int64_t>& recordIndex() const { return mRecordIndex; }

private:
    std::optional<std::int64_t> mRecordIndex;
};
