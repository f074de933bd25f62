// The navigation pane of the main window: the chosen recent list (labels, formats or label types) as thumbnail
// buttons on top; below, the three navigation buttons as full rows or as icons in a strip beside the option
// pull-down, moved between the two by dragging the divider, renamed in place and ordered in the option dialog.
#pragma once

#include "app/panes/PaneBase.h"

#include <QList>
#include <QString>

#include <memory>

class QMenu;
class QScrollArea;
class QSplitter;
class QToolButton;
class ViewButtonPallete;
class charTextField;

// One navigation button.
struct ButtonOrderCls {
    unsigned char show = 1;
    int barType = 1;  // 1 full row, 2 icon in the strip
    int buttonID = 1; // 1 recent labels, 2 recent formats, 3 recent label types
    QString buttonName; // null: no caption

    bool operator==(const ButtonOrderCls&) const = default;
};

class NavigationPane : public PaneBase {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 32;
    static constexpr int kStripHeight = 34;
    static constexpr int kMaxShown = 8;
    static constexpr int kMaxNameLength = 32;

    explicit NavigationPane(QWidget* parent = nullptr);
    ~NavigationPane() override;

    void setControlString() override;
    void initControls() override;
    void terminate() override;
    // Rebuilds the thumbnail buttons of the chosen list.
    void updateNavigationView();

    // The buttons in display order; the option dialog edits them in place.
    QList<ButtonOrderCls>& buttonOrder() { return mButtonOrderArray; }
    int selection() const { return selectionValue; }
    QSplitter* naviSplitView() const { return mSplitView; }
    ViewButtonPallete* pallete() const { return mPallete.get(); }
    // The divider position k full rows give: measured from the split view's top.
    int dividerPositionForRows(int rows) const;
    int dividerPosition() const;
    // Where a dragged divider snaps (and the bar kinds it sets); the designed positions only.
    int constrainSplitPosition(int proposed);

public slots:
    // The recent list's action: opens entry row of the chosen list.
    void clickAtRow(int row);
    void requestLabelIconButton(int slot);
    void requestOptionPullDown(int tag);
    void requestRadioButtonName();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    void getButtonOrder();
    void setButtonOrder();
    void makeLabelRadioButton();
    void labelButtonSelection();
    void setRecentlyImage();
    void showHideRecentlyImage();
    void showHidePane();
    void makeOptionMenu();
    void changeSplitView();
    void showNavigationView();
    void makeNavigationView();
    void splitterMoved(int position);
    void splitViewDidResizeSubviews();
    void layoutBottom();
    void hideNameFields();
    void doubleAction(int row, int clickCount, QPoint point);
    void changeFavoriteNotif(const QVariant& object);
    void openRecentLabel(int row, bool isFormat);
    void applyRecentType(int row);
    int fullRows() const;
    int shownButtons() const;
    QString defaultCaption(int buttonID) const;
    QIcon iconOf(int buttonID) const;
    ButtonOrderCls* buttonWithID(int buttonID);

    QSplitter* mSplitView = nullptr;
    QWidget* topView = nullptr;
    QWidget* bottomView = nullptr;
    QWidget* labelRadioButton = nullptr;
    QList<QToolButton*> mRows;
    QScrollArea* navigationScroll = nullptr;
    QToolButton* optionPullDown = nullptr;
    QMenu* mOptionMenu = nullptr;
    QToolButton* imageViews[3] = {};
    charTextField* rowEText[3] = {}; // row1EText (highest) .. row3EText (lowest)
    int mEditingRow = -1;
    std::unique_ptr<ViewButtonPallete> mPallete;
    int selectionValue = 1;
    int nowDividerPosition = 0;
    QList<ButtonOrderCls> mButtonOrderArray;
    bool mLoaded = false;
    bool mOwnChange = false;
    bool mNotUpdate = false;
    bool mObserving = false;
};
