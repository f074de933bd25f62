// The database pane of the main window: the records of the current database as two tables that scroll
// together (check and number; the 22 fields), checked, edited, inserted, deleted, searched and sorted in place.
// The selected row is the program's current record.
#pragma once

#include "app/panes/DatabaseListModel.h"
#include "app/panes/PaneBase.h"

#include <QString>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <vector>

class DBcustomScroll;
class DatabaseTable;
class DragTableHeaderView;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
struct TukNotification;

// A table of the pane: lets the pane end a cell edit and hear double-clicks on the empty area.
class DBTableView : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;
    // The column and row of the open cell editor; -1 when none is open.
    int editedColumn() const;
    int editedRow() const;
    // Commits the open cell editor's text and closes it.
    void endEditing();

signals:
    // A double-click that hit neither a row nor a column.
    void emptyAreaDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class DatabasePane : public PaneBase {
    Q_OBJECT

public:
    static constexpr int kMaxRecords = 9999;

    explicit DatabasePane(QWidget* parent = nullptr);
    ~DatabasePane() override;

    void setControlString() override;
    void initControls() override;
    void terminate() override;
    // Commits a record cell being edited.
    void recordCellEndEditing();

    // Outlets.
    QPushButton* manageRecordButton() const { return mManageRecordButton; }
    QPushButton* insertRecordButton() const { return mInsertRecordButton; }
    QPushButton* deleteRecordButton() const { return mDeleteRecordButton; }
    QLineEdit* serchEText() const { return mSerchEText; }
    QPushButton* serchButton() const { return mSerchButton; }
    DBTableView* databaseList1() const { return mDatabaseList1; }
    DBTableView* databaseList2() const { return mDatabaseList2; }
    DragTableHeaderView* headerView() const { return mHeader; }
    QCheckBox* allSelectChk() const { return mAllSelectChk; }
    const std::vector<DatabaseRow>& rows() const { return mDatabaseArray; }
    std::uint32_t serchRecordIndex() const { return mSerchRecordIndex; }
    std::uint32_t serchFieldIndex() const { return mSerchFieldIndex; }

    // Stands in for the records manager (opened on a new last record when asked); true for OK. Unset: the dialog.
    std::function<bool(bool lastRecordAdd)> recordsManager;

    // Rebuilds the rows from table 0 (drops any sort).
    void makeDatabaseList();
    // Sorts the rows by a field column (0 = field 1), keeping the selected record selected.
    void sortByColumn(int column, Qt::SortOrder order);
    // Back to record order, keeping the selected record selected.
    void removeSortKeepingSelection();

public slots:
    void requestAllCheck();
    void requestSerchText();
    void requestSerchButton();
    void requestInsertRecordButton();
    void requestDeleteRecordButton();
    void requestManageRecordButton();
    void doubleAction();

private:
    void buildUi();
    void setHeaderLabel();
    void setHideColumn();
    void removeSort();
    void selectedRecode();
    void setAllSelectChk();
    void setEnabledDeleteButtonAndSerch();
    void setEnabledInsertButton();
    void updateStates();
    void postDidSelectRecordNotification(std::int64_t index);
    void selectionDidChange();
    void selectRow(int row);
    int rowOfRecordNumber(int no) const;
    int selectedRow() const;
    void reloadTables();
    void manageRecords(bool lastRecordAdd);

    void commitCheck(int row, bool checked);
    void commitCell(int row, int column, const QString& text);
    void cellEditingEnded();
    void serchEditingEnded();

    void reDrawHeader(const TukNotification& note);
    void reDrawTable(const TukNotification& note);
    void updateDatabasePane(const TukNotification& note);

    DatabaseTable* table0() const;
    // A row's field cell (column 0 = field 1) as table 0 holds it now.
    QString cellText(const DatabaseRow& row, int column) const;

    QPushButton* mManageRecordButton = nullptr;
    QPushButton* mInsertRecordButton = nullptr;
    QPushButton* mDeleteRecordButton = nullptr;
    QLineEdit* mSerchEText = nullptr;
    QPushButton* mSerchButton = nullptr;
    DBTableView* mDatabaseList1 = nullptr;
    DBTableView* mDatabaseList2 = nullptr;
    DragTableHeaderView* mHeader = nullptr;
    QCheckBox* mAllSelectChk = nullptr;
    QWidget* mScrollFiller = nullptr;
    DBcustomScroll* mScroll1 = nullptr;
    DBcustomScroll* mScroll2 = nullptr;
    std::uint32_t mSerchRecordIndex = 0;
    std::uint32_t mSerchFieldIndex = 1;
    std::vector<DatabaseRow> mDatabaseArray;
    DatabaseListModel* mModel1 = nullptr;
    DatabaseListModel* mModel2 = nullptr;
    bool mInitialized = false;
    bool mSelecting = false;   // the pane changes the selection and runs the handler itself
    bool mRemovingSort = false;
};
