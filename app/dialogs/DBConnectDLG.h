// The import dialog: stages a CSV or text file in a database of its own, shows its records for choosing, maps
// each column to a field through the header pull-downs, and at OK makes the chosen rows records of a new
// database (on the built-in general layout) or of an existing one, which becomes the current database.
#pragma once

#include "app/base/SubDialogBase.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class Database;
class DBConnectTableModel;
class PopTableHeaderView;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTableView;

class DBConnectDLG : public SubDialogBase {
    Q_OBJECT

public:
    // Files above this size are refused before anything is read.
    static constexpr qint64 kMaxImportFileBytes = 64LL * 1024 * 1024;
    // Records shown at most; reading stops behind them.
    static constexpr int kMaxImportRows = 10000;
    // Records a database holds at most.
    static constexpr int kMaxRecords = 9999;

    DBConnectDLG();
    ~DBConnectDLG() override;

    void setImportDBPath(const QString& path) { mImportDBPath = path; }
    QString importDBPath() const { return mImportDBPath; }

    // Not run when the file is in an encoding the import does not read: then it answers false at once.
    bool show() override;
    void setControlString() override;
    void initControls() override;
    void setControlValues() override;

    // Controls, for the opener's tests.
    QTableView* tableList() const { return mTableList; }
    PopTableHeaderView* header() const { return mHeader; }
    QRadioButton* dbTypeRadio(int tag) const { return tag == 2 ? mExistingRadio : mNewRadio; }
    QComboBox* linkDBPopup() const { return mLinkDBPopup; }
    QCheckBox* titleRowChk() const { return mTitleRowChk; }
    QPushButton* allSelect() const { return mAllSelect; }
    QComboBox* charCode() const { return mCharCode; }
    QPushButton* ok_() const { return okButton; }
    QPushButton* cancel_() const { return cancelButton; }

    // The field a column (1 to 22) imports into, 0 for none.
    int columnField(int column) const;
    int importFieldCount() const { return mImportFieldCount; }
    int selectedRecordCount() const;

public slots:
    void ok() override;
    void requestDBTypwRadio();
    void requestLinkDBPopup();
    void requestTitleRowChk();
    void requestAllSelect();
    void changeCharCode();
    void menuChoice2(QAction* sender);

protected:
    void buildUi() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DBConnectTableModel;

    // One record of the staged file: its line number and whether it is chosen.
    struct ImportRow {
        int line = 0;
        bool selected = false;
    };
    // A column's choice: the title shown and the field it feeds (0 none).
    struct Choice {
        QString title;
        int field = 0;
    };

    int mode() const;
    bool titleRowOn() const;
    // Mode 1 with a title row: the first record names the fields and is not shown.
    bool titleLayout() const { return mode() == 1 && titleRowOn(); }
    // Mode 2 with a title row: the first record is shown greyed and never chosen.
    bool titleShown() const { return mode() == 2 && titleRowOn(); }
    int rowCount() const;
    int recordOfRow(int row) const { return row + (titleLayout() ? 1 : 0); }
    QString cellText(int record, int column) const;
    QByteArray cellBytes(int record, int column) const;

    void makeDBList(unsigned int* code);
    void reloadTable();
    void setupTableColumn();
    void autoMapColumns();
    void refreshEntryStates();
    void setHideColumn();
    void enableDisable();
    void setLinkDBPopup();
    void makeLinkDB();
    QString generalFieldName(int field) const;
    QString noneText() const;
    void writeSelectedFlags();
    void setSelectRows();
    bool checkCharacterCount() const;
    bool importRows();

    QRadioButton* mNewRadio = nullptr;
    QRadioButton* mExistingRadio = nullptr;
    QButtonGroup* mDbTypeGroup = nullptr;
    QComboBox* mLinkDBPopup = nullptr;
    QCheckBox* mTitleRowChk = nullptr;
    QPushButton* mAllSelect = nullptr;
    QLabel* mCharCodeTitle = nullptr;
    QLabel* mSplitNote = nullptr; // how a file is split into records
    QComboBox* mCharCode = nullptr;
    QTableView* mTableList = nullptr;
    PopTableHeaderView* mHeader = nullptr;
    DBConnectTableModel* mModel = nullptr;

    QString mImportDBPath;
    std::unique_ptr<Database> mImportDB;
    std::vector<ImportRow> mImportDBArray;
    int mImportFieldCount = 0;
    std::array<Choice, 23> mSelectMenu;
    std::unique_ptr<Database> mLinkDB;
    QStringList mLinkFieldNames; // display names of the chosen database's 22 fields
    QMap<QString, QString> mLinkDBList;
    bool mSyncingSelection = false;
    bool mRefusedEncoding = false; // the file's first bytes show UTF-16 or UTF-32
};
