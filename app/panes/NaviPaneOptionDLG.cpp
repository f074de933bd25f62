// Rows are tied to buttons by their list identifier, so a button without a caption never shifts the others.
#include "app/panes/NaviPaneOptionDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukBundle.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Edits a caller's list of buttons through a table with a check for shown or hidden and an
// editable caption. The edits go straight into the caller's list, so show first takes a copy,
// which cancel writes back. A rename, a move or a reset changes the list and then has
// makeButtonList rebuild the table and mRowIDs together. mFilling keeps the signals of such a
// rebuild from being taken for user edits.
const char* const kDefaultCaptions[]
    = {TUK_KEY("STR_RECENTLY_LABEL"), TUK_KEY("STR_RECENTLY_FORMAT"), TUK_KEY("STR_RECENTLY_TYPE")};

} // namespace

NaviPaneOptionDLG::NaviPaneOptionDLG()
{
    sWindow->setObjectName(QStringLiteral("naviPaneOptionDialog"));
    auto* layout = new QVBoxLayout(sWindow);
    title = new QLabel(sWindow);
    layout->addWidget(title);
    auto* row = new QHBoxLayout;
    mTable = new QTableWidget(0, 2, sWindow);
    mTable->setObjectName(QStringLiteral("tableList"));
    mTable->horizontalHeader()->hide();
    mTable->verticalHeader()->hide();
    mTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    mTable->horizontalHeader()->setStretchLastSection(true);
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setSelectionMode(QAbstractItemView::SingleSelection);
    mTable->setShowGrid(false);
    mTable->setMinimumSize(260, 110);
    row->addWidget(mTable, 1);
    auto* buttons = new QVBoxLayout;
    moveUpButton = new QPushButton(sWindow);
    moveUpButton->setObjectName(QStringLiteral("moveUpButton"));
    moveDownButton = new QPushButton(sWindow);
    moveDownButton->setObjectName(QStringLiteral("moveDownButton"));
    resetButton = new QPushButton(sWindow);
    resetButton->setObjectName(QStringLiteral("resetButton"));
    for (QPushButton* b : {moveUpButton, moveDownButton, resetButton}) {
        // Push buttons in a dialog are auto-default, so without this Enter could press one of
        // these three while it has the focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    layout->addLayout(row);
    addDialogButtonRow(sWindow, layout, &okButton, &cancelButton);
    connect(moveUpButton, &QPushButton::clicked, this, &NaviPaneOptionDLG::requestMoveUp);
    connect(moveDownButton, &QPushButton::clicked, this, &NaviPaneOptionDLG::requestMoveDown);
    connect(resetButton, &QPushButton::clicked, this, &NaviPaneOptionDLG::requestResetButton);
    connect(mTable, &QTableWidget::itemChanged, this, &NaviPaneOptionDLG::itemChanged);
    connect(mTable, &QTableWidget::itemSelectionChanged, this, [this] {
        const int r = mTable->currentRow();
        // The current row can remain set when nothing is selected, so the selection is tested as
        // well.
        if (r >= 0 && !mTable->selectedItems().isEmpty())
            setUpDownButton(r);
    });
    awakeFromNib();
}

void NaviPaneOptionDLG::setControlString()
{
    if (resetButton == nullptr)
        return;
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_NAVIPANEOPTION"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    title->setText(TukLocalizedString("STR_DISPORDER_TITLE"));
    moveUpButton->setText(TukLocalizedString("STR_MOVE_UP"));
    moveDownButton->setText(TukLocalizedString("STR_MOVE_DOWN"));
    resetButton->setText(TukLocalizedString("STR_RESET"));
}

// The copy has to be taken before the base runs the dialog, because the first edit already changes
// the caller's list. A null list gives an empty table, and the edit methods then do nothing.
bool NaviPaneOptionDLG::show(QList<ButtonOrderCls>* buttons)
{
    mButtonOrderArray = buttons;
    mSaveOrderArray = buttons != nullptr ? *buttons : QList<ButtonOrderCls>();
    return SubDialogBase::show();
}

void NaviPaneOptionDLG::initControls()
{
    makeButtonList();
}

void NaviPaneOptionDLG::setControlValues()
{
    setUpDownButton(0);
}

// Finds the list entry behind a table row by its identifier; null when the row is out of range or
// its identifier is gone. The pointer leads into the caller's list, so use it before that list is
// reordered or replaced.
ButtonOrderCls* NaviPaneOptionDLG::buttonOfRow(int row)
{
    if (mButtonOrderArray == nullptr || row < 0 || row >= mRowIDs.size())
        return nullptr;
    for (ButtonOrderCls& b : *mButtonOrderArray)
        if (b.buttonID == mRowIDs[row])
            return &b;
    return nullptr;
}

void NaviPaneOptionDLG::makeButtonList()
{
    // QTableWidget reports itemChanged for cells set by the program too, so the flag has to cover
    // the whole fill.
    mFilling = true;
    mTable->setRowCount(0);
    mRowIDs.clear();
    if (mButtonOrderArray != nullptr) {
        for (const ButtonOrderCls& b : *mButtonOrderArray) {
            // Only a null caption is left out; an empty one still gets a row.
            if (b.buttonName.isNull())
                continue;
            const int r = mTable->rowCount();
            mTable->insertRow(r);
            auto* check = new QTableWidgetItem;
            check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            check->setCheckState(b.show == 1 ? Qt::Checked : Qt::Unchecked);
            mTable->setItem(r, 0, check);
            auto* name = new QTableWidgetItem(b.buttonName);
            name->setFlags(Qt::ItemIsEditable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            mTable->setItem(r, 1, name);
            mRowIDs.append(b.buttonID);
        }
    }
    mFilling = false;
}

void NaviPaneOptionDLG::itemChanged(QTableWidgetItem* item)
{
    if (mFilling || item == nullptr)
        return;
    ButtonOrderCls* button = buttonOfRow(item->row());
    if (button == nullptr)
        return;
    if (item->column() == 0) {
        button->show = item->checkState() == Qt::Checked ? 1 : 0;
        return;
    }
    // The pane's name fields take 32 units; the table keeps to the same.
    button->buttonName = item->text().left(NavigationPane::kMaxNameLength);
    // The rebuild deletes the table's items, this one included, so the row is read beforehand.
    // Rebuilding also makes the cell show the name as it was cut.
    const int row = item->row();
    makeButtonList();
    mTable->selectRow(row);
}

void NaviPaneOptionDLG::setUpDownButton(int row)
{
    moveUpButton->setEnabled(row > 0);
    // Of three rows, the first can only go down and the last only up. An empty table disables both
    // buttons, since 0 is not below -1.
    moveDownButton->setEnabled(row < mTable->rowCount() - 1);
}

void NaviPaneOptionDLG::moveRow(int step)
{
    const int row = mTable->currentRow();
    if (row < 0 || mTable->selectedItems().isEmpty() || mButtonOrderArray == nullptr)
        return;
    const int target = row + step;
    if (target < 0 || target >= mRowIDs.size())
        return;
    const auto indexOf = [this](int id) {
        for (qsizetype i = 0; i < mButtonOrderArray->size(); ++i)
            if ((*mButtonOrderArray)[i].buttonID == id)
                return i;
        return qsizetype(-1);
    };
    const qsizetype a = indexOf(mRowIDs[row]);
    const qsizetype b = indexOf(mRowIDs[target]);
    if (a < 0 || b < 0)
        return;
    // Swaps the two list entries behind the neighbouring rows, which need not be neighbours in the
    // list. With buttons 1, 2, 3 and no caption on 2, moving the first row down swaps positions 0
    // and 2 and gives 3, 2, 1.
    mButtonOrderArray->swapItemsAt(a, b);
    makeButtonList();
    mTable->selectRow(target);
    setUpDownButton(target);
}

void NaviPaneOptionDLG::requestMoveUp()
{
    moveRow(-1);
}

void NaviPaneOptionDLG::requestMoveDown()
{
    moveRow(1);
}

void NaviPaneOptionDLG::requestResetButton()
{
    if (mButtonOrderArray == nullptr)
        return;
    QList<ButtonOrderCls> defaults;
    // Besides order and captions, this makes the three buttons shown and full rows again, so icons
    // on the strip become rows too. Cancel can still take the reset back.
    for (int id = 1; id <= 3; ++id)
        defaults.append({1, 1, id, TukLocalizedString(kDefaultCaptions[id - 1])});
    *mButtonOrderArray = defaults;
    makeButtonList();
    mTable->selectRow(0);
    setUpDownButton(0);
}

void NaviPaneOptionDLG::cancel()
{
    // Restored before the base ends the dialog, so the caller finds the old buttons when show
    // returns.
    if (mButtonOrderArray != nullptr)
        *mButtonOrderArray = mSaveOrderArray;
    SubDialogBase::cancel();
}
