// The stored button records are normalised when they are read (each list once, missing ones from the
// defaults, unknown ones dropped), so every step here can count on exactly three buttons. The bottom part is
// placed by hand: its height is the divider's business, a row is 32 points and the strip 34.
#include "app/panes/NavigationPane.h"

#include "app/base/MenuTBL.h"
#include "app/base/PopupMenuTables.h"
#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukDocumentState.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukLog.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/controls/charTextField.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKUndoManager.h"
#include "app/panes/NaviPaneOptionDLG.h"
#include "app/panes/ViewButtonPallete.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/AppSettingManager.h"

#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shows the recent labels, formats or label types in a scrolling list, chosen by up to three
// buttons below it. The settings are read into mButtonOrderArray, where a button is hidden, a full
// row or an icon on the strip; the rows, icons, option menu and divider position are derived from
// it and have to be refreshed when it changes. selectionValue names the chosen list and steers
// both makeNavigationView, which fills the list, and clickAtRow, which opens or applies an entry.
// initControls loads the array before building on it, and terminate stores it before clearing it.
const char* const kIconNames[] = {"recentlyLabel", "recentlyForm", "recentlyLabelType"};
const char* const kCaptionKeys[]
    = {TUK_KEY("STR_RECENTLY_LABEL"), TUK_KEY("STR_RECENTLY_FORMAT"), TUK_KEY("STR_RECENTLY_TYPE")};

// A null pointer becomes a null string, which getButtonOrder answers with the default caption.
QString bytesText(const char* bytes)
{
    return bytes != nullptr ? TukComFunc::getNSStringFromLPTSTR(bytes) : QString();
}

QString line(const char* captionKey, const QString& value)
{
    return QStringLiteral("%1 : %2").arg(TukLocalizedString(captionKey), value);
}

// The entry's thumbnail as a picture; none when its pixels do not make one.
QImage thumbnailOf(const TUKRecentInfo& entry)
{
    unsigned char* pixels = nullptr;
    unsigned int bytes = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    PICTURECOLOR layout = PICTURECOLOR_RGB;
    if (entry.getThumbnaiData(&pixels, bytes, width, height, layout) != TUK_OK || pixels == nullptr)
        return {};
    // The stored size is trusted only as far as the stored bytes reach.
    const quint64 needed = quint64(width) * height * 3;
    // Three bytes for each pixel, multiplied in 64 bits so that large sizes cannot wrap: 100 by 50
    // pixels need 15000 bytes. The limit of 4096 also keeps the casts to int below in range.
    if (width == 0 || height == 0 || width > 4096 || height > 4096 || needed > bytes)
        return {};
    // QImage only refers to a buffer it is given, so copy() is needed for the picture to outlive
    // the entry's bytes. The line length is passed because QImage would otherwise expect lines
    // padded to four bytes.
    return QImage(pixels, static_cast<int>(width), static_cast<int>(height), static_cast<int>(width * 3),
        QImage::Format_RGB888)
        .copy();
}

long long now()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

NavigationPane::NavigationPane(QWidget* parent)
    : PaneBase(parent)
{
    setObjectName(QStringLiteral("navigationPane"));
    buildUi();
    awakeFromNib();
}

// The observers' callbacks capture this, so they have to be gone before the pane is, even if
// terminate was not called.
NavigationPane::~NavigationPane()
{
    TukNotificationCenter::defaultCenter().removeObserver(this);
}

void NavigationPane::buildUi()
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    mSplitView = new QSplitter(Qt::Vertical, this);
    mSplitView->setObjectName(QStringLiteral("naviSplitView"));
    mSplitView->setChildrenCollapsible(false);

    topView = new QWidget(mSplitView);
    topView->setObjectName(QStringLiteral("topView"));
    // With the Ignored policy the contents' preferred height does not influence the splitter;
    // changeSplitView computes the heights of both parts.
    topView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto* top = new QVBoxLayout(topView);
    top->setContentsMargins(4, 4, 4, 0);
    mTitle->setParent(topView);
    QFont titleFont = mTitle->font();
    titleFont.setBold(true);
    mTitle->setFont(titleFont);
    top->addWidget(mTitle);
    navigationScroll = new QScrollArea(topView);
    navigationScroll->setObjectName(QStringLiteral("navigationScroll"));
    navigationScroll->setFrameShape(QFrame::NoFrame);
    navigationScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    navigationScroll->setBackgroundRole(QPalette::Base);
    top->addWidget(navigationScroll, 1);

    bottomView = new QWidget(mSplitView);
    bottomView->setObjectName(QStringLiteral("bottomView"));
    bottomView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    bottomView->installEventFilter(this);
    labelRadioButton = new QWidget(bottomView);
    labelRadioButton->setObjectName(QStringLiteral("labelRadioButton"));
    for (int k = 0; k < 3; ++k) {
        imageViews[k] = new QToolButton(bottomView);
        imageViews[k]->setObjectName(QStringLiteral("image%1View").arg(k + 1));
        imageViews[k]->setAutoRaise(true);
        imageViews[k]->setIconSize(QSize(22, 22));
        // k is a position in mButtonOrderArray, not a list identifier: after a reorder the same
        // tool button stands for another list.
        connect(imageViews[k], &QToolButton::clicked, this, [this, k] { requestLabelIconButton(k); });
    }
    optionPullDown = new QToolButton(bottomView);
    optionPullDown->setObjectName(QStringLiteral("optionPullDown"));
    optionPullDown->setPopupMode(QToolButton::InstantPopup);
    optionPullDown->setAutoRaise(true);
    optionPullDown->setText(QStringLiteral("\u2699"));
    mOptionMenu = new QMenu(optionPullDown);
    mOptionMenu->setObjectName(QStringLiteral("optionMenu"));
    optionPullDown->setMenu(mOptionMenu);
    // Queued: the chosen action's menu is rebuilt by what it does.
    connect(mOptionMenu, &QMenu::triggered, this, [this](QAction* action) {
        const int tag = action->data().toInt();
        QTimer::singleShot(0, this, [this, tag] { requestOptionPullDown(tag); });
    });
    for (int k = 0; k < 3; ++k) {
        rowEText[k] = new charTextField(bottomView);
        rowEText[k]->setObjectName(QStringLiteral("row%1EText").arg(k + 1));
        rowEText[k]->setMaxChar(kMaxNameLength);
        rowEText[k]->hide();
        connect(rowEText[k], &QLineEdit::editingFinished, this, &NavigationPane::requestRadioButtonName);
    }

    mSplitView->addWidget(topView);
    mSplitView->addWidget(bottomView);
    mSplitView->setStretchFactor(0, 1);
    mSplitView->setStretchFactor(1, 0);
    connect(mSplitView, &QSplitter::splitterMoved, this, [this](int position, int) { splitterMoved(position); });
    mSplitView->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mSplitView);
}

void NavigationPane::setControlString()
{
    optionPullDown->setToolTip(TukLocalizedString("TOOLTIP_NAVI_TOOLBAR"));
}

QString NavigationPane::defaultCaption(int buttonID) const
{
    return buttonID >= 1 && buttonID <= 3 ? TukLocalizedString(kCaptionKeys[buttonID - 1]) : QString();
}

QIcon NavigationPane::iconOf(int buttonID) const
{
    if (buttonID < 1 || buttonID > 3)
        return {};
    QSvgRenderer svg(TukBundle::mainBundle().resourcePath(
        QStringLiteral("icons/navigation/%1.svg").arg(QString::fromLatin1(kIconNames[buttonID - 1]))));
    QPixmap pixmap(24, 24);
    // A new pixmap has undefined contents, so it is cleared before the drawing goes on top.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    svg.render(&p);
    return QIcon(pixmap);
}

// The pointer leads into mButtonOrderArray and holds until the array is reloaded, reordered or
// cleared. Null means that the identifier is not in it, as before the first load.
ButtonOrderCls* NavigationPane::buttonWithID(int buttonID)
{
    for (ButtonOrderCls& b : mButtonOrderArray)
        if (b.buttonID == buttonID)
            return &b;
    return nullptr;
}

void NavigationPane::initControls()
{
    PaneBase::initControls();
    setControlString();
    // Keeps a second initControls from registering the observers twice, which would run each
    // update twice. terminate resets the flag along with removing them.
    if (!mObserving) {
        mObserving = true;
        TukNotificationCenter& center = TukNotificationCenter::defaultCenter();
        center.addObserver(this, QString::fromLatin1(kHuxUpdateNavigationViewNotification),
            [this](const TukNotification&) { updateNavigationView(); });
        center.addObserver(this, QString::fromLatin1(kHuxChangeRecentNotification),
            [this](const TukNotification& n) { changeFavoriteNotif(n.object); });
    }
    // Has to come first: the steps below read the array, and makeLabelRadioButton does nothing
    // until mLoaded is set. makeLabelRadioButton may also move selectionValue to a shown button,
    // which the final showNavigationView then displays.
    getButtonOrder();
    setRecentlyImage();
    showHideRecentlyImage();
    showHidePane();
    makeLabelRadioButton();
    makeOptionMenu();
    changeSplitView();
    hideNameFields();
    showNavigationView();
}

void NavigationPane::terminate()
{
    optionPullDown->setToolTip(QString());
    // Stored while the array is still filled. Once it is cleared, mLoaded is false and a further
    // setButtonOrder leaves the settings alone.
    setButtonOrder();
    if (mPallete != nullptr)
        mPallete->removeAll();
    mPallete.reset();
    mButtonOrderArray.clear();
    mLoaded = false;
    TukNotificationCenter::defaultCenter().removeObserver(this);
    mObserving = false;
}

// Loading and storing the buttons.

void NavigationPane::getButtonOrder()
{
    if (mSettingManage == nullptr)
        return;
    mButtonOrderArray.clear();
    // Indexed by identifier, so element 0 stays unused. Stored records 3, 7, 3, 1 give the buttons
    // 3 and 1 in that order, and the loop after this one appends 2 with its default caption.
    bool seen[4] = {};
    for (const TUKNavigationToolbar& record : *mSettingManage->getNavigationToolbarRef()) {
        const int id = record.getRecentButtonType();
        // Each list once; a record of no list is dropped.
        if (id < 1 || id > 3 || seen[id])
            continue;
        seen[id] = true;
        ButtonOrderCls button;
        button.buttonID = id;
        // Reduces the stored values to the ones the pane compares with: show is 0 or 1, and
        // barType is 2 for an icon and 1 for a full row.
        button.show = record.getIsShow() != 0 ? 1 : 0;
        button.barType = record.getBarType() == NAVIGATIONBARTYPE_ICON ? 2 : 1;
        const QString caption = bytesText(record.getCaption());
        button.buttonName = caption.isNull() ? defaultCaption(id) : caption;
        mButtonOrderArray.append(button);
    }
    for (int id = 1; id <= 3; ++id)
        if (!seen[id])
            mButtonOrderArray.append({1, 1, id, defaultCaption(id)});
    const int chosen = mSettingManage->getSelectedRecentlyButton();
    // A stored choice outside 1 to 3 falls back to the recent labels, so that makeNavigationView
    // has a list to show.
    selectionValue = chosen >= 1 && chosen <= 3 ? chosen : 1;
    mLoaded = true;
}

void NavigationPane::setButtonOrder()
{
    // Before a load the array is empty, and the resize below would then remove the stored buttons.
    if (mSettingManage == nullptr || !mLoaded)
        return;
    std::vector<TUKNavigationToolbar>& stored = *mSettingManage->getNavigationToolbarRef();
    // Exactly the pane's buttons: records it dropped at load do not linger in the file.
    stored.resize(static_cast<std::size_t>(mButtonOrderArray.size()));
    for (qsizetype i = 0; i < mButtonOrderArray.size(); ++i) {
        const ButtonOrderCls& button = mButtonOrderArray[i];
        TUKNavigationToolbar& record = stored[static_cast<std::size_t>(i)];
        record.setRecentButtonType(static_cast<RECENTLYBUTTON>(button.buttonID));
        record.setIsShow(button.show);
        record.setBarType(static_cast<NAVIGATIONBARTYPE>(button.barType));
        QByteArray caption = TukComFunc::getLPTSTRFromNSString(button.buttonName);
        // The pointer leads into caption, which lives until the end of this pass of the loop. A
        // null name is handed on as a null pointer, not as empty text.
        char* bytes = button.buttonName.isNull() ? nullptr : caption.data();
        record.setCaption(bytes);
    }
    mSettingManage->setSelectedRecentlyButton(static_cast<RECENTLYBUTTON>(selectionValue));
}

// Counts the buttons that get a row of their own. A hidden button can keep barType 1, so show has
// to be tested as well; otherwise changeSplitView would leave room for a row that is not drawn.
int NavigationPane::fullRows() const
{
    return static_cast<int>(std::count_if(mButtonOrderArray.begin(), mButtonOrderArray.end(),
        [](const ButtonOrderCls& b) { return b.show == 1 && b.barType == 1; }));
}

int NavigationPane::shownButtons() const
{
    return static_cast<int>(std::count_if(
        mButtonOrderArray.begin(), mButtonOrderArray.end(), [](const ButtonOrderCls& b) { return b.show == 1; }));
}

// Rows, icons and the option menu.

void NavigationPane::makeLabelRadioButton()
{
    if (!mLoaded)
        return;
    // Deletes the row buttons at once, so this method must not be called from one of their own
    // handlers. The list is cleared right after, because layoutBottom and eventFilter go through
    // it.
    qDeleteAll(mRows);
    mRows.clear();
    QFont rowFont = font();
    rowFont.setPointSizeF(10);
    for (const ButtonOrderCls& button : mButtonOrderArray) {
        if (button.show != 1 || button.barType != 1)
            continue;
        auto* row = new QToolButton(labelRadioButton);
        row->setObjectName(QStringLiteral("row%1").arg(mRows.size()));
        row->setCheckable(true);
        row->setAutoRaise(true);
        row->setFont(rowFont);
        row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        row->setIcon(iconOf(button.buttonID));
        row->setIconSize(QSize(22, 22));
        // The tag leads from a row back to its button, since hidden buttons and icons make row
        // numbers and array positions differ. The caption is kept whole here because layoutBottom
        // may shorten the visible text.
        row->setProperty("tag", button.buttonID);
        row->setProperty("caption", button.buttonName);
        row->installEventFilter(this);
        const int index = static_cast<int>(mRows.size());
        connect(row, &QToolButton::clicked, this, [this, index] { doubleAction(index, 1, {}); });
        row->show();
        mRows.append(row);
    }
    labelButtonSelection();
    layoutBottom();
}

// Marks the row of the chosen list. If that list is hidden, the choice moves to the first shown
// button and its list is displayed: with the order 3, 2, 1 and a hidden 2 as the choice, 3 becomes
// the choice. When no button is shown, selectionValue stays as it was.
void NavigationPane::labelButtonSelection()
{
    const ButtonOrderCls* chosen = buttonWithID(selectionValue);
    if (chosen == nullptr || chosen->show != 1) {
        const auto first = std::find_if(mButtonOrderArray.begin(), mButtonOrderArray.end(),
            [](const ButtonOrderCls& b) { return b.show == 1; });
        if (first != mButtonOrderArray.end())
            selectionValue = first->buttonID;
        for (qsizetype i = 0; i < mRows.size(); ++i)
            mRows[i]->setChecked(mRows[i]->property("tag").toInt() == selectionValue);
        showNavigationView();
        return;
    }
    // A chosen list that sits on the strip as an icon has no row, so all rows are unchecked then.
    for (QToolButton* row : mRows)
        row->setChecked(chosen->barType == 1 && row->property("tag").toInt() == selectionValue);
}

// Gives icon slot k the picture and tooltip of array entry k, whether or not that entry is an icon
// at the moment. showHideRecentlyImage decides which slots are seen, so a reorder needs both
// calls.
void NavigationPane::setRecentlyImage()
{
    for (int k = 0; k < 3 && k < mButtonOrderArray.size(); ++k) {
        imageViews[k]->setIcon(iconOf(mButtonOrderArray[k].buttonID));
        imageViews[k]->setToolTip(mButtonOrderArray[k].buttonName);
    }
}

void NavigationPane::showHideRecentlyImage()
{
    for (int k = 0; k < 3; ++k)
        imageViews[k]->setVisible(k < mButtonOrderArray.size() && mButtonOrderArray[k].show == 1
            && mButtonOrderArray[k].barType == 2);
    // The shown icons are packed from the left, so a change of visibility moves the others.
    layoutBottom();
}

void NavigationPane::showHidePane()
{
    const bool any = shownButtons() > 0;
    mTitle->setVisible(any);
    navigationScroll->setVisible(any);
}

void NavigationPane::makeOptionMenu()
{
    const int s = shownButtons();
    const int f = fullRows();
    mOptionMenu->clear();
    for (const MenuTBLRow& row : NAVIOPTION_MENU) {
        // Table rows marked to be skipped, and those whose text the bundle does not have, get no
        // action.
        if (row.skip != 0 || !TukBundle::mainBundle().hasKey(QString::fromLatin1(row.text)))
            continue;
        QAction* action = mOptionMenu->addAction(TukLocalizedString(row.text));
        action->setData(static_cast<int>(row.key));
        action->setObjectName(QString::fromLatin1(row.text));
        bool enabled = true;
        // Key 0 turns an icon into a row and needs a shown button that is still an icon; key 1
        // does the reverse and needs a row. With three buttons shown and two of them rows both are
        // enabled, with three rows only key 1.
        if (row.key == 0)
            enabled = s > 0 && f < s;
        else if (row.key == 1)
            enabled = s > 0 && f > 0;
        action->setEnabled(enabled);
    }
}

void NavigationPane::layoutBottom()
{
    const int w = bottomView->width();
    const int h = bottomView->height();
    labelRadioButton->setGeometry(0, 0, w, kRowHeight * static_cast<int>(mRows.size()));
    for (qsizetype i = 0; i < mRows.size(); ++i) {
        QToolButton* row = mRows[i];
        row->setGeometry(0, kRowHeight * static_cast<int>(i), w, kRowHeight);
        const QString caption = row->property("caption").toString();
        // Shortened from the stored caption and not from the button's present text, so the full
        // name comes back when the pane gets wider.
        row->setText(row->fontMetrics().elidedText(caption, Qt::ElideRight, std::max(0, w - 44)));
    }
    // The strip: the shown icons from the left, the pull-down at the right.
    const int stripY = h - kStripHeight;
    int x = 4;
    for (QToolButton* icon : imageViews) {
        // isHidden tells whether the icon itself was hidden. isVisible would also be false while
        // the window is not yet on screen, and the icons would then get no place. A hidden icon
        // leaves no gap: with slots 0 and 2 shown, they stand at x 4 and 34.
        if (icon->isHidden())
            continue;
        icon->setGeometry(x, stripY + 3, 28, 28);
        x += 30;
    }
    optionPullDown->setGeometry(w - 34, stripY + 3, 30, 28);
    // Each name field lies over its row position, counted upward from the strip.
    const int f = static_cast<int>(mRows.size());
    // With two rows, j = 1 puts rowEText[2] over row 1, j = 2 puts rowEText[1] over row 0, and j =
    // 3 gives m = -1 and is passed over. doubleAction uses the same rule to find a row's field, so
    // the two have to change together.
    for (int j = 1; j <= 3; ++j) {
        const int m = f - j;
        if (m >= 0)
            rowEText[3 - j]->setGeometry(28, kRowHeight * m + 4, std::max(40, w - 32), kRowHeight - 8);
    }
}

void NavigationPane::hideNameFields()
{
    // Cleared before the fields are hidden: hiding one that has the focus can raise
    // editingFinished, and requestRadioButtonName then finds no row and changes nothing.
    mEditingRow = -1;
    for (charTextField* field : rowEText) {
        field->hide();
        field->setEnabled(false);
    }
}

// Choosing a list and renaming.

void NavigationPane::doubleAction(int row, int clickCount, QPoint point)
{
    // Handles both kinds of click on a row. A single click chooses the row's list; a double click
    // opens the name field over the row, with the point given in the coordinates of bottomView.
    if (row < 0 || row >= mRows.size())
        return;
    if (clickCount == 2) {
        hideNameFields();
        const int f = static_cast<int>(mRows.size());
        const int j = f - row;
        // Widening the field's rectangle makes it cover the row: in a pane 200 wide the field
        // reaches from 28 to 196, and widened from 0 to 200. The geometry set by layoutBottom is
        // valid although the field is still hidden.
        if (j < 1 || j > 3 || !rowEText[3 - j]->geometry().adjusted(-28, -4, 4, 4).contains(point))
            return;
        charTextField* field = rowEText[3 - j];
        const ButtonOrderCls* button = buttonWithID(mRows[row]->property("tag").toInt());
        field->setText(button != nullptr ? button->buttonName : QString());
        field->setEnabled(true);
        field->show();
        field->raise();
        field->setFocus();
        field->selectAll();
        // Set last, so that an editingFinished raised by the change of focus above still finds -1
        // and is ignored.
        mEditingRow = row;
        return;
    }
    hideNameFields();
    selectionValue = mRows[row]->property("tag").toInt();
    // Moves the check mark to the chosen row, which also sets right the clicked button's own
    // toggling: a second click on the chosen row would otherwise uncheck it.
    labelButtonSelection();
    showNavigationView();
    setRecentlyImage();
    showHideRecentlyImage();
}

// Takes the typed name into the button being renamed. editingFinished comes on Return and again
// when the field loses the focus, so mEditingRow lets the first one through and stops the rest.
void NavigationPane::requestRadioButtonName()
{
    const int row = mEditingRow;
    if (row < 0)
        return;
    mEditingRow = -1; // hiding the field ends its editing again
    auto* field = qobject_cast<charTextField*>(sender());
    // Without a field as the sender, as in a direct call, the field that is visible is taken.
    if (field == nullptr) {
        for (charTextField* f : rowEText)
            if (f->isVisible())
                field = f;
    }
    // The row's tag finds the button, so the name reaches the right one even if hidden buttons or
    // icons stand before it in the array.
    if (field != nullptr && row < mRows.size())
        if (ButtonOrderCls* button = buttonWithID(mRows[row]->property("tag").toInt()))
            button->buttonName = field->text().left(kMaxNameLength);
    hideNameFields();
    showNavigationView();
    // Rebuilt after this handler returns: the rows' own events may still be on the stack.
    QTimer::singleShot(0, this, [this] {
        makeLabelRadioButton();
        setRecentlyImage();
        showHideRecentlyImage();
    });
}

void NavigationPane::requestLabelIconButton(int slot)
{
    if (slot < 0 || slot >= mButtonOrderArray.size())
        return;
    selectionValue = mButtonOrderArray[slot].buttonID;
    // The chosen list belongs to an icon, so no row may stay checked.
    for (QToolButton* row : mRows)
        row->setChecked(false);
    showNavigationView();
}

void NavigationPane::requestOptionPullDown(int tag)
{
    hideNameFields();
    if (tag == 0 || tag == 1) {
        if (tag == 0) {
            const auto icon = std::find_if(mButtonOrderArray.begin(), mButtonOrderArray.end(),
                [](const ButtonOrderCls& b) { return b.show == 1 && b.barType == 2; });
            if (icon != mButtonOrderArray.end())
                icon->barType = 1;
        } else {
            // Searches from the end, so the lowest row becomes an icon. With 1 and 2 as rows and 3
            // as an icon, this leaves 1 as the row and 2 and 3 as icons.
            for (qsizetype i = mButtonOrderArray.size() - 1; i >= 0; --i)
                if (mButtonOrderArray[i].show == 1 && mButtonOrderArray[i].barType == 1) {
                    mButtonOrderArray[i].barType = 2;
                    break;
                }
        }
        changeSplitView();
        // Called by hand because QSplitter emits splitterMoved for a dragged handle and not for
        // setSizes. The rows, icons and menu still have to follow the changed barType.
        splitViewDidResizeSubviews();
        return;
    }
    if (tag != 2)
        return;
    NaviPaneOptionDLG dialog;
    // The dialog works directly on mButtonOrderArray and puts the old buttons back on Cancel, so
    // nothing needs refreshing then.
    if (!dialog.show(&mButtonOrderArray))
        return;
    // Comes before setButtonOrder, because building the rows moves the choice away from a list the
    // dialog has hidden, and setButtonOrder stores that choice.
    makeLabelRadioButton();
    setButtonOrder();
    changeSplitView();
    setRecentlyImage();
    showHideRecentlyImage();
    showHidePane();
    showNavigationView();
    makeOptionMenu();
}

// The divider.

int NavigationPane::dividerPositionForRows(int rows) const
{
    // The position from the top at which the strip and the given number of rows just fit below the
    // divider. With a height of 600, a handle of 5 and two rows it is 600 - (34 + 64 + 5) = 497.
    // In a very low pane it goes below 0, which changeSplitView raises to 0.
    const int height = mSplitView->height();
    const int handle = mSplitView->handleWidth();
    return height - (kStripHeight + kRowHeight * rows + handle);
}

int NavigationPane::dividerPosition() const
{
    const QList<int> sizes = mSplitView->sizes();
    return sizes.isEmpty() ? 0 : sizes.first();
}

void NavigationPane::changeSplitView()
{
    // While this is set, splitterMoved, constrainSplitPosition and the resize branch of
    // eventFilter leave the divider alone, so the pane's own change is not handled as a user's
    // drag.
    mOwnChange = true;
    const int position = std::max(0, dividerPositionForRows(fullRows()));
    const int bottom = std::max(0, mSplitView->height() - mSplitView->handleWidth() - position);
    mSplitView->setSizes({position, bottom});
    nowDividerPosition = position;
    mOwnChange = false;
    layoutBottom();
}

// Turns a dragged position into the nearest one that shows whole rows, and sets each button's
// barType to match. The caller still has to move the divider to the result and rebuild the rows.
// During the pane's own changes the position comes back untouched.
int NavigationPane::constrainSplitPosition(int x)
{
    if (mOwnChange)
        return x;
    hideNameFields();
    // Positions shrink as rows are added: with a height of 600 and a handle of 5 they are 561,
    // 529, 497 and 465 for 0 to 3 rows. With three buttons shown, x = 540 lies between 529 and 561
    // and not past their middle, 545, so it snaps to 529 and one row; x = 550 snaps to 561 and
    // none.
    const int p[4] = {dividerPositionForRows(0), dividerPositionForRows(1), dividerPositionForRows(2),
        dividerPositionForRows(3)};
    const auto allRows = [this] {
        for (ButtonOrderCls& b : mButtonOrderArray)
            b.barType = 1;
    };
    // All to icons, then the first k shown buttons back to rows.
    const auto rows = [this](int k) {
        for (ButtonOrderCls& b : mButtonOrderArray)
            b.barType = 2;
        // Hidden buttons use up none of k: with the first of three hidden, rows(1) makes the
        // second a row and leaves the third an icon.
        for (ButtonOrderCls& b : mButtonOrderArray)
            if (b.show == 1 && k > 0) {
                b.barType = 1;
                --k;
            }
    };
    const auto between = [&](int upper, int lower, int rowsAbove, int rowsBelow) {
        // upper < x < lower, both positions measured from the top.
        const int mid = (upper + lower) / 2;
        if (x > mid) {
            rows(rowsBelow);
            return lower;
        }
        if (rowsAbove == 3)
            allRows();
        else
            rows(rowsAbove);
        return upper;
    };
    int snapped = x;
    // Tested first, so that there are never more rows than shown buttons: with two shown, a
    // position at or above that of two rows snaps to it. allRows includes hidden buttons, which
    // then come back as rows when they are shown again.
    if (x <= dividerPositionForRows(shownButtons())) {
        allRows();
        snapped = dividerPositionForRows(shownButtons());
    } else if (x > p[3] && x < p[2]) {
        snapped = between(p[3], p[2], 3, 2);
    } else if (x > p[2] && x < p[1]) {
        snapped = between(p[2], p[1], 2, 1);
    } else if (x > p[1] && x < p[0]) {
        snapped = between(p[1], p[0], 1, 0);
    } else if (x >= p[0]) {
        rows(0);
        snapped = p[0];
    } else if (x == p[2] || x == p[1]) {
        // Exactly on a designed position: it stays, and the rows follow it, so position and rows agree.
        rows(x == p[2] ? 2 : 1);
        snapped = x;
    }
    nowDividerPosition = snapped;
    return snapped;
}

void NavigationPane::splitterMoved(int position)
{
    if (mOwnChange)
        return;
    // The splitter has already moved when this signal arrives, so the snapped position is set
    // afterwards as a second move, under mOwnChange.
    const int snapped = constrainSplitPosition(position);
    mOwnChange = true;
    mSplitView->setSizes({snapped, std::max(0, mSplitView->height() - mSplitView->handleWidth() - snapped)});
    mOwnChange = false;
    // constrainSplitPosition has changed which buttons are rows, so the rows, icons and menu
    // entries are renewed.
    splitViewDidResizeSubviews();
}

void NavigationPane::splitViewDidResizeSubviews()
{
    makeLabelRadioButton();
    showHideRecentlyImage();
    makeOptionMenu();
}

bool NavigationPane::eventFilter(QObject* watched, QEvent* event)
{
    // The children of bottomView have no layout of their own, so a new size has to place them
    // again.
    if (watched == bottomView && event->type() == QEvent::Resize)
        layoutBottom();
    // The divider's place is counted from the bottom: it is placed again whenever the height changes, the first
    // layout of the window included, so the rows are never drawn under the option strip.
    if (watched == mSplitView && event->type() == QEvent::Resize && !mOwnChange
        && static_cast<QResizeEvent*>(event)->size().height() != static_cast<QResizeEvent*>(event)->oldSize().height())
        changeSplitView();
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A watched object that is not a tool button casts to null, which mRows does not contain,
        // so the index is -1 and the event goes on to the base.
        const auto index = mRows.indexOf(qobject_cast<QToolButton*>(watched));
        if (index >= 0) {
            const QPoint inBottom = mRows[index]->mapTo(bottomView, static_cast<QMouseEvent*>(event)->position().toPoint());
            doubleAction(static_cast<int>(index), 2, inBottom);
            // The event ends here. Passed on, the button would count the second press as another
            // click, and the single-click path of doubleAction would hide the name field just
            // opened.
            return true;
        }
    }
    return PaneBase::eventFilter(watched, event);
}

void NavigationPane::resizeEvent(QResizeEvent* event)
{
    PaneBase::resizeEvent(event);
    if (mPallete != nullptr)
        mPallete->setCellSize(QSize(std::max(40, navigationScroll->viewport()->width() - 8), 45));
}

// The recent lists.

void NavigationPane::showNavigationView()
{
    // The title follows the chosen button's caption; with a null caption the previous title stays.
    if (const ButtonOrderCls* chosen = buttonWithID(selectionValue))
        if (!chosen->buttonName.isNull())
            mTitle->setText(chosen->buttonName);
    makeNavigationView();
}

void NavigationPane::updateNavigationView()
{
    makeNavigationView();
}

void NavigationPane::makeNavigationView()
{
    if (mNotUpdate || mSettingManage == nullptr)
        return;
    if (mPallete != nullptr)
        mPallete->removeAll();
    mPallete = std::make_unique<ViewButtonPallete>();
    // clickAtRow uses the row as an index into the settings list. The loops below therefore add
    // one cell for each entry in list order, and an entry without a usable picture still gets its
    // cell.
    mPallete->setAction([this](int row) { clickAtRow(row); });
    mPallete->setCellSize(QSize(std::max(40, navigationScroll->viewport()->width() - 8), 45));
    // Sizes are given in millimetres when the unit is 1 or the application services do not exist,
    // otherwise in inches.
    const bool millimetres = TukAppServices::instance() == nullptr || TukAppServices::instance()->mUnit() == 1;
    const auto sizeText = [millimetres](const TUKRecentInfo& e) {
        return bytesText(millimetres ? e.getSizeString() : e.getSizeStringInch());
    };

    if (selectionValue == 1) {
        const std::vector<RecentLabel>& list = *mSettingManage->getRecentLabelRef();
        for (std::size_t i = 0; i < list.size() && i < kMaxShown; ++i) {
            const RecentLabel& e = list[i];
            QString title = bytesText(e.getLabelName());
            // A stored name can be this text key itself; the title then shows its translation in
            // the current language.
            if (title == QLatin1String("STR_LABEL_UNTITLE"))
                title = TukLocalizedString("STR_LABEL_UNTITLE");
            const QString database = bytesText(e.getConnectDBName());
            QVariantMap d{{QStringLiteral("type"), QStringLiteral("LABEL")},
                {QStringLiteral("bookmark"), e.getBookmark() == 1 ? QStringLiteral("ON") : QStringLiteral("OFF")},
                {QStringLiteral("title"), title},
                {QStringLiteral("toolTip"),
                    QStringList{line("TOOLTIP_LABELNAME", bytesText(e.getLabelName())), line("TOOLTIP_LABELSIZE", sizeText(e)),
                        line("TOOLTIP_LABELTYPE", bytesText(e.getLabelType())),
                        line("TOOLTIP_DATABASENAME",
                            database.isEmpty() ? database : TukBundle::mainBundle().localizedString(database))}
                        .join(u'\n')}};
            const QImage picture = thumbnailOf(e);
            if (picture.isNull())
                qCWarning(lcShell, "recent label %zu has no usable thumbnail", i);
            else
                d.insert(QStringLiteral("thumnailData"), picture);
            mPallete->addButtonWithDictionary(d);
        }
    } else if (selectionValue == 2) {
        const std::vector<RecentFormat>& list = *mSettingManage->getRecentFormatRef();
        for (std::size_t i = 0; i < list.size() && i < kMaxShown; ++i) {
            const RecentFormat& e = list[i];
            // A format passes the name of its picture file where labels and types pass the pixels,
            // so thumbnailOf has no part here.
            mPallete->addButtonWithDictionary({{QStringLiteral("type"), QStringLiteral("FORMAT")},
                {QStringLiteral("bookmark"), QStringLiteral("OFF")},
                {QStringLiteral("thumnail"), bytesText(e.getThumbnaiFileName())},
                {QStringLiteral("title"), bytesText(e.getFormatName())},
                {QStringLiteral("filename"), bytesText(e.getFormatFileName())},
                {QStringLiteral("toolTip"),
                    QStringList{line("TOOLTIP_TEMPLATENAME", bytesText(e.getFormatName())),
                        line("TOOLTIP_DATABASENAME", bytesText(e.getConnectDBName()))}
                        .join(u'\n')}});
        }
    } else if (selectionValue == 3) {
        const std::vector<RecentType>& list = *mSettingManage->getRecentTypeRef();
        for (std::size_t i = 0; i < list.size() && i < kMaxShown; ++i) {
            const RecentType& e = list[i];
            QVariantMap d{{QStringLiteral("title"), bytesText(e.getLabelType())},
                {QStringLiteral("toolTip"),
                    QStringList{line("TOOLTIP_LABELTYPENAME", bytesText(e.getLabelType())), line("TOOLTIP_LABELSIZE", sizeText(e))}
                        .join(u'\n')}};
            const QImage picture = thumbnailOf(e);
            if (picture.isNull())
                qCWarning(lcShell, "recent label type %zu has no usable thumbnail", i);
            else
                d.insert(QStringLiteral("thumnailData"), picture);
            mPallete->addButtonWithDictionary(d);
        }
    }
    mPallete->addToView(navigationScroll);
}

void NavigationPane::changeFavoriteNotif(const QVariant& object)
{
    const QVariantMap change = object.toMap();
    if (change.isEmpty() || mSettingManage == nullptr)
        return;
    std::vector<RecentLabel>& list = *mSettingManage->getRecentLabelRef();
    // A missing index reads as -1 and is refused below, like one past the end of the list.
    const int index = change.value(QStringLiteral("index"), -1).toInt();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return;
    const QString mode = change.value(QStringLiteral("mode")).toString();
    RecentLabel copy = list[static_cast<std::size_t>(index)];
    if (mode == QLatin1String("MODE_ADD")) {
        // The menu offers no sixth bookmark; one asked for anyway is refused here too.
        const auto marked = std::count_if(list.begin(), list.end(), [](const RecentLabel& r) { return r.getBookmark() == 1; });
        // An entry that is already marked passes even when five are, because it adds no further
        // mark. It only gets a new time stamp and its new place in the order.
        if (copy.getBookmark() != 1 && marked >= 5)
            return;
        copy.setBookmark(1);
    } else if (mode == QLatin1String("MODE_DEL")) {
        copy.setBookmark(0);
    }
    list[static_cast<std::size_t>(index)] = copy;
    // Stamped before sorting: the index refers to the present order and may name another entry
    // afterwards.
    RecentLabel::updateTimeStamp(list, static_cast<short>(index), now());
    RecentLabel::sortRecentLabel(list);
    makeNavigationView();
}

void NavigationPane::clickAtRow(int row)
{
    switch (selectionValue) {
    // The same row number means an entry of a different list for each choice, so these cases have
    // to match the branches of makeNavigationView.
    case 1:
        openRecentLabel(row, false);
        break;
    case 2:
        openRecentLabel(row, true);
        break;
    case 3:
        applyRecentType(row);
        break;
    default:
        break;
    }
}

void NavigationPane::openRecentLabel(int row, bool isFormat)
{
    TukLabelDocument* manager = TukLabelDocument::current();
    if (mSettingManage == nullptr || manager == nullptr || row < 0)
        return;
    // The path is taken out of the list before the checks run, since the list may change before
    // the entry is needed again.
    QString path;
    if (isFormat) {
        const std::vector<RecentFormat>& list = *mSettingManage->getRecentFormatRef();
        if (static_cast<std::size_t>(row) >= list.size())
            return;
        path = bytesText(list[static_cast<std::size_t>(row)].getFormatFileName());
    } else {
        const std::vector<RecentLabel>& list = *mSettingManage->getRecentLabelRef();
        if (static_cast<std::size_t>(row) >= list.size())
            return;
        path = bytesText(list[static_cast<std::size_t>(row)].getLabelFullPath());
    }
    // Ends an open edit before checkAndSaveLabel looks at the current label.
    if (TukAppServices* app = TukAppServices::instance())
        app->endEditing();
    // The list stays as it is while the checks save files and post their notifications.
    mNotUpdate = true;
    // Each way out from here has to clear mNotUpdate, or makeNavigationView would return early
    // from then on and the list would no longer change.
    if (!manager->checkAndSaveLabel()) {
        mNotUpdate = false;
        return;
    }
    const int database = manager->checkAndSaveDBForLabelOpen(path);
    // The results 1 and 3 end the action before anything is opened, so the current label stays.
    if (database == 1 || database == 3) {
        mNotUpdate = false;
        return;
    }
    mNotUpdate = false;
    const bool opened = manager->openLabelWithPath(path, true, isFormat) != nullptr;
    // A label that did not open leaves the current one with its history and its unsaved changes.
    if (opened) {
        if (isFormat) {
            std::vector<RecentFormat>& list = *mSettingManage->getRecentFormatRef();
            const auto found = std::find_if(list.begin(), list.end(),
                [&](const RecentFormat& e) { return bytesText(e.getFormatFileName()) == path; });
            // The entry is looked up again by its path because its position may have changed since
            // the click. If the path is not found, the clicked row is used, and the check below
            // guards against a list that has become shorter.
            const auto index = found != list.end() ? found - list.begin() : row;
            if (static_cast<std::size_t>(index) < list.size()) {
                RecentFormat::updateTimeStamp(list, static_cast<short>(index), now());
                RecentFormat::sortRecentFormat(list);
            }
        } else {
            std::vector<RecentLabel>& list = *mSettingManage->getRecentLabelRef();
            const auto found = std::find_if(list.begin(), list.end(),
                [&](const RecentLabel& e) { return bytesText(e.getLabelFullPath()) == path; });
            const auto index = found != list.end() ? found - list.begin() : row;
            if (static_cast<std::size_t>(index) < list.size()) {
                RecentLabel::updateTimeStamp(list, static_cast<short>(index), now());
                RecentLabel::sortRecentLabel(list);
            }
        }
        // The stamp and the sort have moved entries, so the cells are rebuilt before the
        // notifications go out; otherwise a row number could lead to a different entry than the
        // one shown.
        updateNavigationView();
        if (manager->checkDatabaseConnect())
            TukNotificationCenter::post(kHuxShowDatabasePaneNotification);
        TukNotificationCenter::post(kHuxUpdateDatabaseNotification);
        TukNotificationCenter::post(kHuxWindowTitleNotification);
        TukNotificationCenter::post(kLabelLoadNotification);
        TukNotificationCenter::post(kHuxUpdateSideViewNotification);
        // Only a label goes back to its stored record; a format is opened without this step.
        if (!isFormat)
            manager->selectStoredRecord();
        // Comes last, so that undo steps made during the notifications or the record selection are
        // removed too.
        TukDocumentState::clearUndo();
    }
}

void NavigationPane::applyRecentType(int row)
{
    if (mSettingManage == nullptr || row < 0)
        return;
    std::vector<RecentType>& list = *mSettingManage->getRecentTypeRef();
    if (static_cast<std::size_t>(row) >= list.size())
        return;
    // The paper changes under the canvas: the text being typed is taken first, as its own undo step.
    if (TukAppServices* app = TukAppServices::instance())
        app->endEditing();
    // A copy, not a reference: the sort below rearranges the vector, and a reference would then
    // show whatever entry landed in that place.
    const RecentType chosen = list[static_cast<std::size_t>(row)];
    RecentType::updateTimeStamp(list, static_cast<short>(row), now());
    RecentType::sortRecentType(list);
    makeNavigationView();
    TukAppServices* app = TukAppServices::instance();
    TUKLabelViewController* controller = app != nullptr ? app->mLabelViewController() : nullptr;
    if (controller != nullptr) {
        for (const std::shared_ptr<TUKLabelType>& type : *mSettingManage->getTUKLabelTypeRef()) {
            // The recent entry supplies only the identifier; size and margins come from the first
            // label type in the settings that has it. If none matches, the canvas stays as it is,
            // although the entry has already moved in the recent list.
            if (type == nullptr || type->getLabelTypeID() != chosen.getLabelTypeID())
                continue;
            // Type, size and margins are one user command: one undo step.
            TukUndoGroup step(controller->undoManager());
            const tagTUKSize size = type->getPaperSize();
            const tagTUKMargin margin = type->getPaperMargin();
            LabelUndoSetter::setLabelTypeID(*controller, type->getLabelTypeID());
            LabelUndoSetter::setSize(*controller, size.width, size.height);
            LabelUndoSetter::setMargin(*controller, margin.top, margin.bottom, margin.left, margin.right);
            break;
        }
    }
    TukNotificationCenter::post(kLabelUpdateNotification);
}
