// A stored record index past the end of the table prints the first record instead of nothing.
#include "app/print/TukSelectPrint.h"

#include "app/canvas/TUKRootGroupObjectView.h"
#include "core/database/Database.h"
#include "core/database/DatabaseTable.h"

// Prints a stored label with one record of its linked database. The constructor settles the
// record, and openDocument() selects it in the view before copy() starts. mRecordIndex stays empty
// when the view tree is not connected to a field or there is no table, and openDocument() then
// selects nothing.
TukSelectPrint::TukSelectPrint(const QString& printer, std::shared_ptr<TUKRootGroupObjectView> rootGroup,
    Database* dataBase, std::int64_t recordIndex)
    : TukPrint(printer, std::move(rootGroup))
{
    if (!isValid())
        return;
    TUKRootGroupObjectView* root = this->rootGroup();
    root->setPrintMode(2);
    const DatabaseTable* table = dataBase != nullptr ? dataBase->getDatabaseTableAtIndex(0) : nullptr;
    if (!root->isConnectFieldIDRecursive() || table == nullptr)
        return;
    root->setPrintDataBase(dataBase);
    mRecordIndex = recordIndex < static_cast<std::int64_t>(table->recordCount()) ? recordIndex : 0;
}

std::int64_t TukSelectPrint::openDocument()
{
    if (mRecordIndex.has_value())
        rootGroup()->setSelectDBRecord(*mRecordIndex);
    // A negative result of copy() is answered as 0 pages.
    return std::max<std::int64_t>(copy(), 0);
}

std::optional<int> TukSelectPrint::printImageViewBeginPage(std::int64_t)
{
    return rootGroup()->doUpdateToDisplay(false, 1.0);
}

void TukSelectPrint::printImageViewEndPage(bool printed)
{
    // A page that was not printed leaves the serial numbers where they were.
    if (printed)
        rootGroup()->countUpSerialNumber(false);
}
