// The object list pane: the label's top-level objects front-most first, with the default-text mark; rows select
// objects in the canvas, can be dragged to re-stack them, and carry the order, property and default-text menu.
#pragma once

#include "app/panes/PaneBase.h"

#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QListWidget>
#include <QVariantList>
#include <QWidget>

class TUKLabelViewController;
class SidePane;

// The list itself: drags are taken only from its own rows.
class SidePaneView : public QListWidget {
    Q_OBJECT

public:
    explicit SidePaneView(SidePane* pane);

    // The menu of a row (null outside any row): order commands, properties, default text for texts.
    QMenu* menuForRow(int row);

public slots:
    // Edit commands of the list act on the canvas's selection, not while a text is edited in place.
    void cut();
    void copy();
    void paste();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    int dropRow(QDropEvent* event) const;
    // The row a drag of ours carries; -1 for any other drag.
    int draggedRow(const QDropEvent* event) const;
    void postEdit(int edit, bool needsSelection);
    SidePane* mPane;
};

class SidePane : public PaneBase {
    Q_OBJECT

public:
    explicit SidePane(QWidget* parent = nullptr);
    ~SidePane() override;

    void setLabelController(TUKLabelViewController* controller) { mLabelController = controller; }
    void setControlString() override;
    void initControls() override;
    void terminate() override;

    SidePaneView* sideView() const { return mSideView; }
    // Rows from the current label, front-most first.
    void makeSideViewTable();
    // The identifier of a row's object; empty for none.
    QByteArray objectIDAtRow(int row) const;
    int objectCount() const;
    // The label's default text; an undoable change that rebuilds the list.
    QByteArray defaultTextID() const;
    void changeDefautText(const QByteArray& id);
    // Keeps a default text while texts remain: the one with the lowest number, the back-most of equals.
    void serchSetDefaultText();
    // A drop above row r of the dragged row s: allowed unless r is s or s + 1.
    bool validateDrop(int sourceRow, int row) const;
    // Moves the object of row s to the drop slot above row r (not undoable) and re-stacks the canvas.
    bool acceptDrop(int sourceRow, int row);
    void doubleAction(int row);

private:
    void selectRow(int row);
    void selectRows(const QVariantList& ids);
    void observe();
    const QIcon& kindIcon(const char* name, bool mark);

    SidePaneView* mSideView = nullptr;
    TUKLabelViewController* mLabelController = nullptr;
    bool mUserSelection = true;
    QHash<QByteArray, QIcon> mIcons;
};
