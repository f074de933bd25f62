// The records form: one record of the current database at a time with its 22 values under their field names;
// paging, editing, inserting and deleting work on a private copy of table 0 that OK puts in its place.
#pragma once

#include "app/base/SubDialogBase.h"

#include <QList>

#include <cstdint>
#include <memory>

class DatabaseTable;
class QLabel;
class QLineEdit;

class RecordsManagersDLG : public SubDialogBase {
    Q_OBJECT

public:
    static constexpr int kMaxRecords = 9999;

    RecordsManagersDLG();
    ~RecordsManagersDLG() override;

    // Open on a new empty record appended to the copy; set before show.
    void setIsLastRecordAdd(bool add) { mIsLastRecordAdd = add; }
    bool isLastRecordAdd() const { return mIsLastRecordAdd; }

    bool show() override;
    void setControlString() override;
    void initControls() override;
    void setControlValues() override;

    // Outlets.
    QPushButton* firstButton() const { return mFirstButton; }
    QPushButton* beforeButton() const { return mBeforeButton; }
    QPushButton* nextButton() const { return mNextButton; }
    QPushButton* lastButton() const { return mLastButton; }
    QPushButton* insertButton() const { return mInsertButton; }
    QPushButton* deleteButton() const { return mDeleteButton; }
    QLineEdit* recordNumber() const { return mRecordNumber; }
    QLabel* totalNumber() const { return mTotalNumber; }
    QLineEdit* recordText(int field) const { return textArray.value(field - 1); }
    QLabel* fieldTitle(int field) const { return mFieldTitles.value(field - 1); }
    QPushButton* ok_() const { return okButton; }
    QPushButton* cancel_() const { return cancelButton; }
    std::uint32_t selectRecord() const { return mSelectRecord; }
    const DatabaseTable* workingCopy() const { return newTable.get(); }

public slots:
    void ok() override;
    void first();
    void before();
    void next();
    void last();
    void insert();
    void deleteRecord();
    void requestRecordNumber();
    void requestField();

protected:
    void buildUi() override;

private:
    void loadRecord();
    void showRecordData();
    void saveField();
    void enableDisable();
    bool hasTable() const;
    unsigned recordCount() const;
    void appendEmptyRecord();

    QPushButton* mFirstButton = nullptr;
    QPushButton* mBeforeButton = nullptr;
    QPushButton* mNextButton = nullptr;
    QPushButton* mLastButton = nullptr;
    QLineEdit* mRecordNumber = nullptr;
    QLabel* mSlashText = nullptr;
    QLabel* mTotalNumber = nullptr;
    QPushButton* mInsertButton = nullptr;
    QPushButton* mDeleteButton = nullptr;
    QList<QLabel*> mFieldTitles;
    QList<QLineEdit*> textArray;
    std::uint32_t mSelectRecord = 1;
    std::unique_ptr<DatabaseTable> newTable;
    bool mIsLastRecordAdd = false;
};
