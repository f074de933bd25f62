// Searching a text in every database file below a folder: the search runs on a worker thread behind a small
// searching panel with Cancel; the databases with hits and their matching cells are listed, and OK loads the
// chosen database and asks the pane to select the chosen record.
#pragma once

#include "app/base/SubDialogBase.h"

#include <QMap>
#include <QStringList>

#include <memory>

class DatabaseSearch;
struct DatabaseSearchHit;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class charTextField;

class DBSearchDLG : public SubDialogBase {
    Q_OBJECT

public:
    static constexpr int kMaxSearchText = 32;

    DBSearchDLG();
    ~DBSearchDLG() override;

    void setControlString() override;
    void initControls() override;
    void setControlValues() override;

    QListWidget* dbList() const { return mDbList; }
    QListWidget* recodeList() const { return mRecodeList; }
    charTextField* searchText() const { return mSearchText; }
    QPushButton* searchButton() const { return mSearchButton; }
    QLineEdit* searchFolder() const { return mSearchFolder; }
    QPushButton* referenceButton() const { return mReferenceButton; }
    QDialog* searchWindow() const { return mSearchWindow; }
    QPushButton* searchCancelButton() const { return mSearchCancelButton; }
    QPushButton* ok_() const { return okButton; }
    QPushButton* cancel_() const { return cancelButton; }
    // The folder the listed results come from.
    QString searchedFolder() const { return mSearchedFolder; }

public slots:
    void ok() override;
    void search();
    void searchCancel();
    void folderSelect();

protected:
    void buildUi() override;

signals:
    // Emitted by the search's thread after it left a hit or its end in the inbox; queued to takeFound.
    void foundWaiting();

private slots:
    void takeFound();

private:
    struct Found;

    void addHit(const DatabaseSearchHit& hit);
    void databaseSelectionChanged();
    void enableSearch();

    QLabel* mDbTitle = nullptr;
    QLabel* mRecodeTitle = nullptr;
    QLabel* mSearchTextTitle = nullptr;
    QLabel* mSearchDirectory = nullptr;
    QListWidget* mDbList = nullptr;
    QListWidget* mRecodeList = nullptr;
    charTextField* mSearchText = nullptr;
    QPushButton* mSearchButton = nullptr;
    QLineEdit* mSearchFolder = nullptr;
    QPushButton* mReferenceButton = nullptr;
    QDialog* mSearchWindow = nullptr;
    QLabel* mSearching = nullptr;
    QPushButton* mSearchCancelButton = nullptr;

    QStringList mMatchDBList;
    QStringList mMatchDBNameList;
    QMap<QString, QStringList> mMatchRecordList;
    QString mSearchedFolder;
    std::unique_ptr<DatabaseSearch> mSearch;
    // The current search's inbox; an older search's goes with it, and what it left there is dropped.
    std::shared_ptr<Found> mFound;
};
