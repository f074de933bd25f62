// Several records with several copies and an active serial number are refused before anything is counted:
// the serial numbers could not follow both the records and the copies. So is a label with fields and no record.
#include "app/print/TukCurrentPrint.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukUIAlert.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "core/database/Database.h"
#include "core/database/DatabaseTable.h"
#include "core/database/TableRecord.h"

TukCurrentPrint::TukCurrentPrint(const QString& printer, std::shared_ptr<TUKRootGroupObjectView> rootGroup,
    Database* dataBase)
    : TukPrint(printer, std::move(rootGroup))
{
    if (!isValid())
        return;
    TUKRootGroupObjectView* root = this->rootGroup();
    root->setPrintMode(1);
    if (!root->isConnectFieldIDRecursive() || dataBase == nullptr)
        return;
    root->setPrintDataBase(dataBase);
    QList<std::int64_t> indexes;
    if (const DatabaseTable* table = dataBase->getDatabaseTableAtIndex(0)) {
        for (unsigned int i = 0; i < table->recordCount(); ++i) {
            const TableRecord* record = table->getRecord(static_cast<int>(i));
            if (record != nullptr && record->getChecked() == 1)
                indexes.append(i);
        }
    }
    if (indexes.isEmpty())
        indexes.append(selectedRecordIndex());
    mRecordIndexs = indexes;
}

std::int64_t TukCurrentPrint::selectedRecordIndex()
{
    TukAppServices* app = TukAppServices::instance();
    return app != nullptr ? app->mSelectRecordIndex() : -1;
}

std::int64_t TukCurrentPrint::slotCount() const
{
    const std::int64_t records = mRecordIndexs.has_value() ? mRecordIndexs->size() : 1;
    return records * std::max<std::int64_t>(copy(), 0);
}

void TukCurrentPrint::selectSlot(std::int64_t slot)
{
    if (mRecordIndexs.has_value() && !mRecordIndexs->isEmpty() && copy() > 0)
        rootGroup()->setSelectDBRecord(mRecordIndexs->at(slot / copy()));
}

std::int64_t TukCurrentPrint::openDocument()
{
    TUKRootGroupObjectView* root = rootGroup();
    if (mRecordIndexs.has_value() && mRecordIndexs->size() > 1 && copy() > 1
        && root->isFindEnableSerialObjectRecursive()) {
        TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_SERIALIZE_PRINT", 0);
        return 0;
    }
    // Fields without a record print empty, and their barcodes cannot be made: the user is told how to choose one.
    if (mRecordIndexs.has_value() && mRecordIndexs->size() == 1 && mRecordIndexs->first() < 0) {
        TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_PRINT_NORECORD", 0);
        return 0;
    }
    return slotCount();
}

std::optional<int> TukCurrentPrint::printImageViewBeginPage(std::int64_t slot)
{
    selectSlot(slot);
    return rootGroup()->doUpdateToDisplay(false, 1.0);
}

void TukCurrentPrint::printImageViewEndPage(bool printed)
{
    if (printed)
        rootGroup()->countUpSerialNumber(false);
}
