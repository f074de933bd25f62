// The number column counts rows from the top, not record numbers, so a sorted list still reads 1, 2, 3.
#include "app/panes/DatabaseListModel.h"

// Holds the caller's row vector by reference, so the vector must outlive the model and stay the
// same object. Nothing is signalled when it changes: the owner changes it first, then calls
// reload() or refresh().
DatabaseListModel::DatabaseListModel(Kind kind, const std::vector<DatabaseRow>& rows, QObject* parent)
    : QAbstractTableModel(parent)
    , mKind(kind)
    , mRows(rows)
{
}

void DatabaseListModel::setHeaderTexts(const QStringList& texts)
{
    mHeaders = texts;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// A reset makes the attached view fetch its row count again, and drops its selection and current
// cell.
void DatabaseListModel::reload()
{
    beginResetModel();
    endResetModel();
}

// Keeps selection and scroll position, so it suits changed values, not a changed number of rows.
// Skipped when empty, as no last index exists.
void DatabaseListModel::refresh()
{
    if (!mRows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int DatabaseListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(mRows.size());
}

int DatabaseListModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return mKind == Fields ? 22 : 2;
}

QVariant DatabaseListModel::data(const QModelIndex& index, int role) const
{
    // A view may still ask for a row that the shared vector has already lost; it gets an empty
    // value.
    if (!index.isValid() || index.row() >= static_cast<int>(mRows.size()))
        return {};
    const DatabaseRow& row = mRows[static_cast<std::size_t>(index.row())];
    if (mKind == Fields) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return cellText ? cellText(row, index.column()) : QString();
        return {};
    }
    if (index.column() == kCheckColumn)
        return role == Qt::CheckStateRole ? QVariant(row.check ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::DisplayRole)
        return index.row() + 1;
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// Hands the change to the pane's callback and emits no dataChanged itself. True means the callback
// ran, not that the value was stored; without a callback the change is refused.
bool DatabaseListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= static_cast<int>(mRows.size()))
        return false;
    if (mKind == Fields && role == Qt::EditRole && commitCell) {
        commitCell(index.row(), index.column(), value.toString());
        return true;
    }
    if (mKind == CheckAndNumber && index.column() == kCheckColumn && role == Qt::CheckStateRole && commitCheck) {
        // Any state but Unchecked counts as checked, a partial one included.
        commitCheck(index.row(), value.toInt() != Qt::Unchecked);
        return true;
    }
    return false;
}

Qt::ItemFlags DatabaseListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (mKind == Fields)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    if (index.column() == kCheckColumn)
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled;
}

QVariant DatabaseListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A section without a text gets an empty string, so no default number appears.
    return section >= 0 && section < mHeaders.size() ? QVariant(mHeaders[section]) : QVariant(QString());
}
