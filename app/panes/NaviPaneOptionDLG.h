// The navigation pane's option dialog: the three buttons in display order, each shown or hidden, renamed,
// moved up or down, or all reset to the defaults. It edits the pane's buttons in place; Cancel puts them back.
#pragma once

#include "app/base/SubDialogBase.h"
#include "app/panes/NavigationPane.h"

#include <QList>
#include <QStringList>

class QLabel;
class QTableWidget;
class QTableWidgetItem;

class NaviPaneOptionDLG : public SubDialogBase {
    Q_OBJECT

public:
    NaviPaneOptionDLG();

    // True when the dialog ended with OK; the buttons stay edited then.
    bool show(QList<ButtonOrderCls>* buttons);

    void setControlString() override;
    void initControls() override;
    void setControlValues() override;

    QTableWidget* tableList() const { return mTable; }

public slots:
    void cancel() override;
    void requestMoveUp();
    void requestMoveDown();
    void requestResetButton();

private:
    // The base's forms without this dialog's arguments are not for callers.
    using SubDialogBase::show;
    void makeButtonList();
    void setUpDownButton(int row);
    void moveRow(int step);
    void itemChanged(QTableWidgetItem* item);
    ButtonOrderCls* buttonOfRow(int row);

    QLabel* title = nullptr;
    QTableWidget* mTable = nullptr;
    QPushButton* moveUpButton = nullptr;
    QPushButton* moveDownButton = nullptr;
    QPushButton* resetButton = nullptr;
    QList<ButtonOrderCls>* mButtonOrderArray = nullptr;
    QList<ButtonOrderCls> mSaveOrderArray;
    // The button of each table row, by its list: rows and array indexes need not agree.
    QList<int> mRowIDs;
    bool mFilling = false;
};
