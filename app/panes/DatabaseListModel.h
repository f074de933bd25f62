// The rows the database pane shows, and the item model of each of its two tables over them: the check and
// number columns of the left table, the 22 field columns of the field table.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One record of table 0 as the pane shows it. Its cells are read from the table when drawn: a copy of every
// cell would hold the whole database a second time.
struct DatabaseRow {
    bool check = false;
    int no = 0; // the record's number, 1-based
};

class DatabaseListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Kind { CheckAndNumber, Fields };
    static constexpr int kCheckColumn = 0;
    static constexpr int kNumberColumn = 1;

    DatabaseListModel(Kind kind, const std::vector<DatabaseRow>& rows, QObject* parent = nullptr);

    // Commits of the user's changes: a row's check box, a field cell (column 0 = field 1).
    std::function<void(int row, bool checked)> commitCheck;
    std::function<void(int row, int column, const QString& text)> commitCell;
    // The text of a row's field cell (column 0 = field 1).
    std::function<QString(const DatabaseRow& row, int column)> cellText;

    void setHeaderTexts(const QStringList& texts);
    void reload();
    // Repaints every row without rebuilding the views.
    void refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Kind mKind;
    const std::vector<DatabaseRow>& mRows;
    QStringList mHeaders;
};
