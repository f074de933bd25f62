// The format toolbar: its controls, how the selection or the caret enables and fills them, and the commands they
// send. An on control shows as checked; the three pull-downs share one set of steps, picked by their index.
#include "app/panes/SubToolbar.h"

#include "app/base/MenuTBL.h"
#include "app/base/PopupMenuTables.h"
#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFontManager.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/controls/TukComboBox.h"
#include "app/base/controls/TukFilterTextField.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/editors/FormatPropertyView.h"
#include "core/label/AddressLabelObject.h"
#include "core/label/AddressProperty.h"
#include "core/label/LabelObject.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

// The values index kToolKinds and mSelectedIndex, so their order must match the order of the
// table's three blocks.
enum Which { kDeco = 0, kUnderLine = 1, kCancelLine = 2 };

// One selectable kind of a pull-down. The menu builders read image and title; showKind puts image
// and toolTip on the main button, which therefore changes its look with the kind last shown.
struct ToolKindRow {
    // Sent by postFont as the single entry of a font attribute notification, with true to apply
    // the kind and false to take it off.
    const char* key;     // the command's key
    const char* image;   // the button's image and the item's
    const char* toolTip; // the button's tool tip
    const char* title;   // the item's title
};

// Rows by kind (index 0 unused): the item's index is the attribute code.
const ToolKindRow kToolKinds[3][4] = {
    {{},
        {TukNoteKey::fontDecoCharShadow, "decoCharShadow", TUK_KEY("TOOLTIP_DECO_SHADOW"), TUK_KEY("LIST_DECO_SHADOW")},
        {TukNoteKey::fontDecoCharHollow, "decoCharHollow", TUK_KEY("TOOLTIP_DECO_OUTLINE"), TUK_KEY("LIST_DECO_HOLLOW")},
        {TukNoteKey::fontDecoCharFrame, "decoCharFrame", TUK_KEY("TOOLTIP_DECO_BORDER"), TUK_KEY("LIST_DECO_FRAME")}},
    {{},
        {TukNoteKey::fontUnderLine, "underline1", TUK_KEY("TOOLTIP_UNDERLINE_SINGLE"), TUK_KEY("LIST_UNDERLINE_ONE")},
        {TukNoteKey::fontDobleUnderLine, "underline2", TUK_KEY("TOOLTIP_UNDERLINE_DOUBLE"),
            TUK_KEY("LIST_UNDERLINE_DOUBLE")},
        {}},
    {{},
        {TukNoteKey::fontCancelLine, "cancelSingle", TUK_KEY("TOOLTIP_CANCELLINE_SINGLE"), TUK_KEY("LIST_CANCELLINE_ONE")},
        {TukNoteKey::fontDobleCancelLine, "cancelDouble", TUK_KEY("TOOLTIP_CANCELLINE_DOUBLE"),
            TUK_KEY("LIST_CANCELLINE_DOUBLE")},
        {}},
};

// Gives the highest usable row of a block. The two line blocks end in a blank row whose pointers
// are null, so loops and range tests must stop here and not at the array's size of 4.
int kindCount(int which)
{
    return which == kDeco ? 3 : 2;
}

// The kind an item index stands for: decoration 2 hollow, 3 frame, else shadow; lines 1 single, else double.
int kindOfIndex(int which, int index)
{
    // The result is a filled row for whatever index comes in, including 0, the "nothing chosen"
    // value of mSelectedIndex: 0 gives row 1 for decoration and row 2 for the lines.
    // pressKindButton relies on this to find a key when it switches a kind off.
    if (which == kDeco)
        return index == 2 || index == 3 ? index : 1;
    return index == 1 ? 1 : 2;
}

// Zoom titles in list order and the value each stands for.
const struct {
    // A localization key, not the shown text; both requestZoom and zoomNotification translate it
    // before they compare it or show it.
    const char* key;
    // Either "Auto" or a plain decimal percentage. zoomNotification compares these as integers,
    // where "Auto" converts to 0 and so needs its own branch.
    const char* value;
} kZooms[] = {
    {TUK_KEY("MENU_ZOOM_AUTO_TITLE"), "Auto"},
    {TUK_KEY("MENU_ZOOM_200_TITLE"), "200"},
    {TUK_KEY("MENU_ZOOM_150_TITLE"), "150"},
    {TUK_KEY("MENU_ZOOM_100_TITLE"), "100"},
    {TUK_KEY("MENU_ZOOM_75_TITLE"), "75"},
    {TUK_KEY("MENU_ZOOM_50_TITLE"), "50"},
    {TUK_KEY("MENU_ZOOM_25_TITLE"), "25"},
};

QIcon formatIcon(const char* name)
{
    const QString path = TukBundle::mainBundle().resourcePath(QStringLiteral("icons/format/%1.svg").arg(
        QString::fromLatin1(name)));
    return QIcon(path);
}

// Checkable buttons flip their state before clicked is emitted, so the request slots read
// isChecked() as the state the user wants. Without focus, a click leaves the keyboard with
// whatever had it, such as a text being edited in place.
QToolButton* makeButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// setChecked does not emit clicked, and the commands hang on clicked, so mirroring a selection
// through this function sends nothing back to the canvas.
void setOn(QToolButton* button, bool on)
{
    button->setChecked(on);
}

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The font entry of the editor's attributes: a face, or the PostScript name of one.
std::optional<TukFont> fontOfAttributes(const QVariantMap& attributes)
{
    // The entry may hold a TukFont or a string. A missing entry gives no font, which fontSearch
    // shows as an empty font box with bold and italic off.
    const QVariant value = attributes.value(QString::fromLatin1(TukNoteKey::Font));
    if (!value.isValid())
        return std::nullopt;
    // The exact type is compared, so a string is not pushed through a variant conversion to
    // TukFont but goes on to the lookup by name below.
    if (value.metaType() == QMetaType::fromType<TukFont>())
        return value.value<TukFont>();
    const QString name = value.toString();
    if (name.isEmpty())
        return std::nullopt;
    // A name carries no size, so the size comes from the neighbouring attribute; when that is
    // absent the lookup is made with 0.
    return TukFontManager::fontWithName(name, attributes.value(QString::fromLatin1(TukNoteKey::TUKFontSize)).toDouble());
}

// A return address's values: from its text when that is not empty, else from the property.
bool addressValues(LabelObject* object, FormatPropertyView::Values& v)
{
    // The cast is unchecked: callers must have seen OBJECTTYPE_ADDRESS from getType() first, as
    // fontSearch and selectionButton do.
    AddressProperty* p = static_cast<AddressLabelObject*>(object)->getProperty();
    // On false v is left untouched. fontSearch then skips the object, while selectionButton falls
    // back to default values.
    if (p == nullptr)
        return false;
    v.kind = OBJECTTYPE_ADDRESS;
    v.size = p->getFontSize();
    v.style = p->getFontStyle();
    v.placeH = p->getPlacementH();
    // The full font name wins over the plain one. If both are null the name stays a null string,
    // which the callers treat as no single font.
    const char* full = p->getFullFontName() != nullptr ? p->getFullFontName() : p->getFontName();
    v.fontName = full != nullptr ? TukComFunc::getNSStringFromLPTSTR(full) : QString();
    ReturnAddress* address = p->getReturnAddressRef();
    const auto text = address != nullptr
        ? AttributedTukString::stringWithTukString(*address->getReturnAddressTextRef())
        : std::nullopt;
    // Here the text's own attributes replace the property's. If the text yields no font, the name
    // is emptied even though the property had one, so the box shows no font rather than the wrong
    // one.
    if (text && !text->isEmpty()) {
        const std::optional<TukFont> font = AttributedFont::getFontNSAttributedString(*text);
        v.fontName = font ? font->postScriptName : QString();
        v.size = AttributedFont::getFontSizeNSAttributedString(*text);
        v.style = AttributedFont::getFontStyleNSAttributedString(*text);
        // 0 means the text states no horizontal placement, and the property's value read above is
        // kept.
        if (const int placeH = AttributedFont::getPlacementHNSAttributedString(*text); placeH != 0)
            v.placeH = placeH;
    }
    return true;
}

} // namespace

// buildUi must come first, because the tool tips and each refresh dereference the controls it
// creates. The fonts, sizes and zoom titles are not filled yet; that waits for initControls.
SubToolbar::SubToolbar(QWidget* parent)
    : PaneBase(parent)
{
    setObjectName(QStringLiteral("SubToolbar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buildUi();
    awakeFromNib();
    // The caret and the selection are reported by the canvas; every report refreshes the controls. A selection
    // request refreshes them too: the canvas reports the selection it makes, but an opened label's empty one is
    // reported by nothing else.
    TukNotificationCenter& center = TukNotificationCenter::defaultCenter();
    // The five notifications share one handler, which gets the notification's object as it is.
    // enableDisableItems tells a caret's attribute map from anything else by the variant's type.
    for (const char* name : {kObjectSelectionNotification, kObjectViewDidCreateNotification,
             kObjectTextSelectionNotification, kObjectViewDidSelectedNotification, kObjectViewDidDeleteNotification})
        center.addObserver(this, QString::fromLatin1(name),
            [this](const TukNotification& note) { enableDisableItems(note.object); });
    setToolTips();
}

// The observers' lambdas capture this, so they must be gone before the object is. terminate makes
// the same call earlier when the pane is shut down in the ordinary way.
SubToolbar::~SubToolbar()
{
    TukNotificationCenter::defaultCenter().removeObserver(this);
}

// Creates the widgets and connects their signals. It runs once, from the constructor, so the
// connections are not doubled when initControls later fills the lists and menus again.
void SubToolbar::buildUi()
{
    mTitle->hide();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(2);

    mFontComboBox = new QComboBox(this);
    mFontComboBox->setObjectName(QStringLiteral("fontComboBox"));
    // Being editable gives the box the line edit connected further down, and lets fontSearch show
    // an empty text for a mixed selection. With NoInsert a typed name is not added to the list.
    mFontComboBox->setEditable(true);
    mFontComboBox->setInsertPolicy(QComboBox::NoInsert);
    mFontComboBox->setMinimumWidth(170);
    mFontComboBox->setMaxVisibleItems(20);
    row->addWidget(mFontComboBox);

    mFontSizeComboBox = new TukComboBox(this);
    mFontSizeComboBox->setObjectName(QStringLiteral("fontSizeComboBox"));
    mFontSizeComboBox->setFixedWidth(64);
    row->addWidget(mFontSizeComboBox);
    row->addWidget(separator(this));

    mButtonBold = makeButton(this, "buttonBold");
    mButtonItalic = makeButton(this, "buttonItalic");
    row->addWidget(mButtonBold);
    row->addWidget(mButtonItalic);
    row->addWidget(separator(this));

    // Builds a pair: a main button that switches the remembered kind on and off, and a narrow
    // arrow that opens the menu of kinds. The pointers are taken by reference so that the members
    // themselves are filled. The arrow is checkable too, as showKind lights both halves together.
    auto pullDown = [this, row](const char* name, QToolButton*& pull, QToolButton*& button, QMenu*& menu,
                        const char* buttonName) {
        button = makeButton(this, buttonName);
        pull = makeButton(this, name);
        // With InstantPopup a press opens the menu at once, so the arrow needs no clicked
        // connection; its commands come from the menu's items.
        pull->setPopupMode(QToolButton::InstantPopup);
        pull->setArrowType(Qt::DownArrow);
        pull->setToolButtonStyle(Qt::ToolButtonIconOnly);
        pull->setFixedWidth(18);
        menu = new QMenu(pull);
        pull->setMenu(menu);
        row->addWidget(button);
        row->addWidget(pull);
    };
    pullDown("buttonDecoChar", mButtonDecoChar, mButtonDecoCharButton, mDecoMenu, "buttonDecoCharButton");
    pullDown("buttonUnderLine", mButtonUnderLine, mButtonUnderLineButton, mUnderLineMenu, "buttonUnderLineButton");
    pullDown("buttonCancelLine", mButtonCancelLine, mButtonCancelLineButton, mCancelLineMenu,
        "buttonCancelLineButton");
    mButtonReversal = makeButton(this, "buttonReversal");
    row->addWidget(mButtonReversal);
    row->addWidget(separator(this));

    mPositionLeft = makeButton(this, "positionLeft");
    mPositionCenterH = makeButton(this, "positionCenterH");
    mPositionRight = makeButton(this, "positionRight");
    mPositionTop = makeButton(this, "positionTop");
    mPositionCenterV = makeButton(this, "positionCenterV");
    mPositionBottom = makeButton(this, "positionBottom");
    for (QToolButton* b : {mPositionLeft, mPositionCenterH, mPositionRight})
        row->addWidget(b);
    row->addWidget(separator(this));
    for (QToolButton* b : {mPositionTop, mPositionCenterV, mPositionBottom})
        row->addWidget(b);
    row->addStretch(1);

    mZoomComboBox = new QComboBox(this);
    mZoomComboBox->setObjectName(QStringLiteral("zoomComboBox"));
    mZoomComboBox->setEditable(true);
    mZoomComboBox->setInsertPolicy(QComboBox::NoInsert);
    mZoomComboBox->setMinimumWidth(96);
    row->addWidget(mZoomComboBox);

    // A choice from a list acts at once, without Return.
    connect(mFontComboBox, &QComboBox::activated, this, &SubToolbar::requestFont);
    // Return on a text that matches an item makes QComboBox emit activated as well as
    // returnPressed, so the slot can run twice for one key press. firstActionInEvent drops the
    // second call; the zoom box works the same way.
    connect(mFontComboBox->lineEdit(), &QLineEdit::returnPressed, this, &SubToolbar::requestFont);
    connect(mZoomComboBox, &QComboBox::activated, this, &SubToolbar::requestZoom);
    connect(mZoomComboBox->lineEdit(), &QLineEdit::returnPressed, this, &SubToolbar::requestZoom);
    connect(mFontSizeComboBox, &TukComboBox::actionSent, this, &SubToolbar::requestFontSize);
    // textEdited reports typing but not setEditText, so the slot can correct the text without
    // calling itself again.
    connect(mFontSizeComboBox->lineEdit(), &QLineEdit::textEdited, this, &SubToolbar::fontSizeDidChange);
    // editingFinished comes on Return and also when the box loses the focus, so the slot restores
    // or limits the text but posts no size.
    connect(mFontSizeComboBox->lineEdit(), &QLineEdit::editingFinished, this, &SubToolbar::fontSizeDidEndEditing);

    connect(mButtonBold, &QToolButton::clicked, this, &SubToolbar::requestBold);
    connect(mButtonItalic, &QToolButton::clicked, this, &SubToolbar::requestItalic);
    connect(mButtonDecoCharButton, &QToolButton::clicked, this, &SubToolbar::requestDecoCharButton);
    connect(mButtonUnderLineButton, &QToolButton::clicked, this, &SubToolbar::requestUnderLineButton);
    connect(mButtonCancelLineButton, &QToolButton::clicked, this, &SubToolbar::requestCancelLineButton);
    connect(mButtonReversal, &QToolButton::clicked, this, &SubToolbar::requestReversal);
    connect(mPositionLeft, &QToolButton::clicked, this, &SubToolbar::requestPositionLeft);
    connect(mPositionCenterH, &QToolButton::clicked, this, &SubToolbar::requestPositionCenterH);
    connect(mPositionRight, &QToolButton::clicked, this, &SubToolbar::requestPositionRight);
    connect(mPositionTop, &QToolButton::clicked, this, &SubToolbar::requestPositionTop);
    connect(mPositionCenterV, &QToolButton::clicked, this, &SubToolbar::requestPositionCenterV);
    connect(mPositionBottom, &QToolButton::clicked, this, &SubToolbar::requestPositionBottom);

    // The menus are built here as well as in initControls, so that showKind finds its items if a
    // notification arrives between the two.
    makeDecoCharMenu();
    makeUnderLineMenu();
    makeCancelLineMenu();
    setIconImages();
    // No selection has been read yet, so the bar starts switched off.
    allDisabled();
}

QSize SubToolbar::sizeHint() const
{
    // The vertical size policy is Fixed, so this height is the one the bar gets: a layout asking
    // for 28 gets 32, one asking for 40 gets 40. The width of 400 is a starting point, as the
    // horizontal policy expands.
    return {400, std::max(32, QWidget::sizeHint().height())};
}

// Set-up.

void SubToolbar::initControls()
{
    // The lists are filled before the refresh because fontSearch looks fonts up in mNSFontArray,
    // which makeFontComboBox loads. The request posted at the end comes last, so that this bar's
    // own observer meets finished controls.
    PaneBase::initControls();
    makeFontComboBox();
    makeFontSizeComboBox();
    makeZoomComboBox();
    makeDecoCharMenu();
    makeUnderLineMenu();
    makeCancelLineMenu();
    setIconImages();
    // Replaces the starting texts, such as the size "12", with the state of the present selection;
    // with nothing selected the size box is emptied again.
    enableDisableItems();
    TukNotificationCenter& center = TukNotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(kObjectZoomNotification),
        [this](const TukNotification& note) { zoomNotification(note.userInfo); });
    // An opened label comes with nothing selected, and no command that opens one reports that. Observed from
    // here, after the canvas controller, which replaces its views on the same notification.
    center.addObserver(this, QString::fromLatin1(kLabelLoadNotification),
        [this](const TukNotification&) { enableDisableItems(); });
    // The canvas and this bar start from the current selection.
    QVariant selection;
    // The variant stays invalid when nothing is selected or no controller is set; otherwise it
    // holds a list of identifiers.
    if (labelViewController != nullptr) {
        const QList<QByteArray> ids = labelViewController->selectedObjectUUID();
        if (!ids.isEmpty()) {
            QVariantList list;
            for (const QByteArray& id : ids)
                list.append(id);
            selection = list;
        }
    }
    // This bar observes the same notification, so the post comes back to enableDisableItems. A
    // list is not a map, so it is not mistaken for caret attributes.
    center.postNotification(QString::fromLatin1(kObjectSelectionNotification), selection);
}

// Undoes initControls and the constructor's observers. With mNSFontArray empty, requestFont finds
// no face afterwards and returns without a command. The three arrows are not in the tool tip list
// because setToolTips gives them none.
void SubToolbar::terminate()
{
    TukNotificationCenter::defaultCenter().removeObserver(this);
    setToolTip(QString());
    for (QWidget* w : std::initializer_list<QWidget*>{mFontComboBox, mFontSizeComboBox, mButtonBold, mButtonItalic,
             mButtonDecoCharButton, mButtonUnderLineButton, mButtonCancelLineButton, mButtonReversal, mPositionTop,
             mPositionCenterV, mPositionBottom, mPositionLeft, mPositionCenterH, mPositionRight, mZoomComboBox})
        w->setToolTip(QString());
    mFontName_.clear();
    mFontArray.clear();
    mNSFontArray.clear();
    mSizeStrArray.clear();
}

// Adds one item per offered face but shows only its family; mFontArray keeps each family once.
// mNSFontArray holds the faces in the same order, and the lookups by name or family take the first
// match in it.
void SubToolbar::makeFontComboBox()
{
    mFontArray.clear();
    mFontComboBox->clear();
    mNSFontArray = FormatPropertyView::offeredFonts();
    for (const TukFont& font : mNSFontArray) {
        mFontComboBox->addItem(font.family);
        if (!mFontArray.contains(font.family))
            mFontArray.append(font.family);
    }
    // Adding to an empty QComboBox makes the first item current, which would show a font nobody
    // chose. No activated signal comes from this call, so no command is sent.
    mFontComboBox->setCurrentIndex(-1);
}

// Asks the menu table for keys 0 to 15 and skips those without a text. mSizeStrArray receives the
// same texts as the box, so both have the same order and count.
void SubToolbar::makeFontSizeComboBox()
{
    mSizeStrArray.clear();
    mFontSizeComboBox->clear();
    for (int key = 0; key <= 15; ++key) {
        const QString text = MenuTBL::getMenuKeyStr(key, FONTSIZE_LIST, sizeof(FONTSIZE_LIST));
        if (text.isEmpty())
            continue;
        mFontSizeComboBox->addItem(text);
        mSizeStrArray.append(text);
    }
    mFontSizeComboBox->setCurrentIndex(-1);
    mFontSizeComboBox->setEditText(QStringLiteral("12"));
    // The range 1 to 144 is repeated as plain numbers in requestFontSize, fontSizeDidChange and
    // fontSizeDidEndEditing; a change here has to be made there too.
    mFontSizeComboBox->setMaxValue(144);
    mFontSizeComboBox->setMinValue(1);
}

// Items show the localized title and carry the plain value as data. The start text "Auto" stands
// until the first kObjectZoomNotification makes zoomNotification put a title there.
void SubToolbar::makeZoomComboBox()
{
    mZoomComboBox->clear();
    for (const auto& z : kZooms)
        mZoomComboBox->addItem(TukLocalizedString(z.key), QString::fromLatin1(z.value));
    mZoomComboBox->setCurrentIndex(-1);
    mZoomComboBox->setEditText(QStringLiteral("Auto"));
}

// The hidden first item makes an action's position equal to its kind, which showKind and
// pressKindButton depend on when they index actions(). clear() deletes the menu's old actions and
// with them their connections, so a rebuild does not make one choice fire twice.
void SubToolbar::makeDecoCharMenu()
{
    mDecoMenu->clear();
    // Item 0 is the pull-down's own title: empty and hidden.
    mDecoMenu->addAction(QString())->setVisible(false);
    for (int kind = 1; kind <= kindCount(kDeco); ++kind) {
        QAction* item = mDecoMenu->addAction(formatIcon(kToolKinds[kDeco][kind].image),
            TukLocalizedString(kToolKinds[kDeco][kind].title));
        item->setCheckable(true);
        // Qt toggles a checkable item before triggered, so choosing the ticked kind again removes
        // its tick. The lambda ignores the new state and showKind sets the tick again: the menu
        // can choose a kind but not switch it off, which is the main button's part.
        connect(item, &QAction::triggered, this, [this, kind] { requestDecoChar(kind); });
    }
    // A rebuild loses the ticks, so the kind in force is ticked again. mSelectedIndex tells
    // whether one is in force, mSelectDeco which one.
    if (mSelectedIndex[kDeco] != 0)
        decoCharItem(mSelectDeco)->setChecked(true);
}

// Same layout as the decoration menu, with two kinds. New items start unticked and get their tick
// from showKind or a press of the main button.
void SubToolbar::makeUnderLineMenu()
{
    mUnderLineMenu->clear();
    mUnderLineMenu->addAction(QString())->setVisible(false);
    for (int kind = 1; kind <= kindCount(kUnderLine); ++kind) {
        QAction* item = mUnderLineMenu->addAction(formatIcon(kToolKinds[kUnderLine][kind].image),
            TukLocalizedString(kToolKinds[kUnderLine][kind].title));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, kind] { requestUnderLine(kind); });
    }
}

// As for the underline: position 1 is single, position 2 double, and position 0 is the hidden
// title item.
void SubToolbar::makeCancelLineMenu()
{
    mCancelLineMenu->clear();
    mCancelLineMenu->addAction(QString())->setVisible(false);
    for (int kind = 1; kind <= kindCount(kCancelLine); ++kind) {
        QAction* item = mCancelLineMenu->addAction(formatIcon(kToolKinds[kCancelLine][kind].image),
            TukLocalizedString(kToolKinds[kCancelLine][kind].title));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, kind] { requestCancelLine(kind); });
    }
}

// Gives the hidden title item for 0 and null for an index outside the menu, as QList::value
// returns a default value there. Callers that dereference the result must pass a kind the menu
// holds.
QAction* SubToolbar::decoCharItem(int index) const
{
    return mDecoMenu->actions().value(index);
}

QAction* SubToolbar::underLineItem(int index) const
{
    return mUnderLineMenu->actions().value(index);
}

QAction* SubToolbar::cancelLineItem(int index) const
{
    return mCancelLineMenu->actions().value(index);
}

// Sets the starting images. For the three kind buttons they last until showKind replaces them with
// the image of a shown kind; a later initControls puts the starting images back.
void SubToolbar::setIconImages()
{
    const struct {
        QToolButton* button;
        const char* image;
    } icons[] = {
        {mButtonBold, "bold"},
        {mButtonItalic, "italic"},
        {mButtonDecoCharButton, "decoCharNormal"},
        {mButtonUnderLineButton, "underline1"},
        {mButtonCancelLineButton, "cancelSingle"},
        {mButtonReversal, "reversal"},
        {mPositionLeft, "AlignLeft"},
        {mPositionCenterH, "AlignCenterH"},
        {mPositionRight, "AlignRight"},
        {mPositionTop, "AlignTop"},
        {mPositionBottom, "AlignBottom"},
        {mPositionCenterV, "AlignCenterV"},
    };
    // A null icon is not set, so the button keeps the one it has.
    for (const auto& i : icons)
        if (const QIcon icon = formatIcon(i.image); !icon.isNull())
            i.button->setIcon(icon);
}

// The kind buttons start with the tip of their first kind; showKind replaces it as soon as a kind
// is shown.
void SubToolbar::setToolTips()
{
    const struct {
        QWidget* control;
        const char* key;
    } tips[] = {
        {mFontComboBox, TUK_KEY("TOOLTIP_FONT")},
        {mFontSizeComboBox, TUK_KEY("TOOLTIP_FONTSIZE")},
        {mButtonBold, TUK_KEY("TOOLTIP_BOLD")},
        {mButtonItalic, TUK_KEY("TOOLTIP_ITALIC")},
        {mButtonDecoCharButton, TUK_KEY("TOOLTIP_DECO_SHADOW")},
        {mButtonUnderLineButton, TUK_KEY("TOOLTIP_UNDERLINE_SINGLE")},
        {mButtonCancelLineButton, TUK_KEY("TOOLTIP_CANCELLINE_SINGLE")},
        {mButtonReversal, TUK_KEY("TOOLTIP_REVERSAL")},
        {mPositionTop, TUK_KEY("TOOLTIP_TOP")},
        {mPositionCenterV, TUK_KEY("TOOLTIP_VCENTER")},
        {mPositionBottom, TUK_KEY("TOOLTIP_BOTTOM")},
        {mPositionLeft, TUK_KEY("TOOLTIP_LEFT")},
        {mPositionCenterH, TUK_KEY("TOOLTIP_HCENTER")},
        {mPositionRight, TUK_KEY("TOOLTIP_RIGHT")},
        {mZoomComboBox, TUK_KEY("TOOLTIP_ZOOM")},
    };
    for (const auto& t : tips)
        t.control->setToolTip(TukLocalizedString(t.key));
}

// Enabling and mirroring.

void SubToolbar::enableDisableItems(const QVariant& attributes)
{
    // Only a map counts as caret attributes. Lists, single values and the empty default all lead
    // to a null attrs, and the state is then read from the selected objects.
    const bool isMap = attributes.typeId() == QMetaType::QVariantMap;
    const QVariantMap map = isMap ? attributes.toMap() : QVariantMap();
    const QVariantMap* attrs = isMap ? &map : nullptr;
    const QList<QByteArray> ids
        = labelViewController != nullptr ? labelViewController->selectedObjectUUID() : QList<QByteArray>();
    // A missing controller gives an empty list too, so past this return the controller is known to
    // exist.
    if (ids.isEmpty()) {
        allDisabled();
        return;
    }
    // The order matters: allEnabled switches everything on, then fontSearch takes bold or italic
    // away again where the face lacks them. Enabling last would undo that. The buttons' checks are
    // set at the end from the caret's attributes.
    if (labelViewController->isEditTextActived()) {
        allEnabled();
        fontSearch(attrs);
        selectionButtonTextEditting(attrs);
        return;
    }
    if (mUILabelManage == nullptr) {
        allDisabled();
        return;
    }
    // 0 means that no object has been found yet. Identifiers without an object are skipped, and if
    // none has one, kind stays 0 and the bar ends up disabled.
    int kind = 0;
    QByteArray last;
    for (const QByteArray& id : ids) {
        LabelObject* object = mUILabelManage->getObjectFromUUID(id);
        if (object == nullptr)
            continue;
        const int k = object->getType();
        // One set of controls serves one type at a time: two texts go on, while a text and a
        // barcode switch the whole bar off.
        if (kind != 0 && k != kind) {
            allDisabled();
            return;
        }
        kind = k;
        // After the loop this is the last object found. Its values fill the buttons, while
        // fontSearch compares font and size over all the selected objects.
        last = id;
    }
    if (kind == OBJECTTYPE_TEXT || kind == OBJECTTYPE_BARCODE || kind == OBJECTTYPE_DATETIME
        || kind == OBJECTTYPE_ADDRESS) {
        // Enabling comes first because selectionButton then removes what the type does not offer,
        // such as decoration for a barcode.
        allEnabled();
        fontSearch(nullptr);
        selectionButton(last, kind);
    } else {
        allDisabled();
    }
}

// Changes whether the controls can be used, not whether they are checked. The zoom box is missing
// here and in allDisabled because zoom does not depend on a selection.
void SubToolbar::allEnabled()
{
    for (QWidget* w : std::initializer_list<QWidget*>{mFontComboBox, mFontSizeComboBox, mButtonBold, mButtonItalic,
             mButtonDecoChar, mButtonDecoCharButton, mButtonUnderLine, mButtonUnderLineButton, mButtonCancelLine,
             mButtonCancelLineButton, mButtonReversal, mPositionLeft, mPositionCenterH, mPositionRight, mPositionTop,
             mPositionCenterV, mPositionBottom})
        w->setEnabled(true);
}

// Also unchecks the buttons, so that a disabled bar does not show the last selection's state. The
// remembered kinds in mSelectDeco, mSelectLine and mSelectCancelLine are kept.
void SubToolbar::allDisabled()
{
    for (QToolButton* b : {mButtonBold, mButtonItalic, mButtonDecoChar, mButtonDecoCharButton, mButtonUnderLine,
             mButtonUnderLineButton, mButtonCancelLine, mButtonCancelLineButton, mButtonReversal, mPositionLeft,
             mPositionCenterH, mPositionRight, mPositionTop, mPositionCenterV, mPositionBottom}) {
        setOn(b, false);
        b->setEnabled(false);
    }
    mFontComboBox->setEnabled(false);
    mFontSizeComboBox->setEnabled(false);
    // Emptied once disabled, when the box has given up the focus: a size left there would read as the size of
    // nothing, and the end of its editing would put the last size back.
    mFontSizeComboBox->setCurrentIndex(-1);
    mFontSizeComboBox->setEditText(QString());
}

// A face matches by PostScript name or by family, whichever test the first face in list order
// passes; an empty argument matches nothing. On false the box is unchanged, and the caller decides
// what to show instead.
bool SubToolbar::selectFontOfFamily(const QString& postScriptName, const QString& family)
{
    for (const TukFont& font : mNSFontArray)
        if ((!postScriptName.isEmpty() && font.postScriptName == postScriptName)
            || (!family.isEmpty() && font.family == family)) {
            mFontComboBox->setCurrentIndex(mFontComboBox->findText(font.family, Qt::MatchExactly));
            return true;
        }
    return false;
}

// Fills the font and size boxes in one of two ways: from the caret's attributes while a text is
// edited, or by comparing the selected objects. Being in edit mode without attributes leads to the
// second way.
void SubToolbar::fontSearch(const QVariantMap* attributes)
{
    if (labelViewController == nullptr || labelViewController->selectedObjectUUID().isEmpty())
        return;
    if (attributes != nullptr && labelViewController->isEditTextActived()) {
        const std::optional<TukFont> font = fontOfAttributes(*attributes);
        const unsigned size = attributes->value(QString::fromLatin1(TukNoteKey::TUKFontSize)).toUInt();
        if (font) {
            // The search goes by family alone, since the box lists families. Bold and italic are
            // read from the face at the caret itself.
            if (selectFontOfFamily(QString(), font->family)) {
                setOn(mButtonBold, TukComFunc::isBoldFont(*font));
                setOn(mButtonItalic, TukComFunc::isItalicFont(*font));
            }
            // The codes match those of selectionButtonFontStyle: 2 is bold, 1 is italic.
            const bool bold = TukComFunc::supportStyleFromCT(&*font, 2);
            const bool italic = TukComFunc::supportStyleFromCT(&*font, 1);
            mButtonBold->setEnabled(bold);
            mButtonItalic->setEnabled(italic);
            // A style the face cannot show is switched off as well as disabled, so the button does
            // not stay lit from an earlier caret position.
            if (!bold)
                setOn(mButtonBold, false);
            if (!italic)
                setOn(mButtonItalic, false);
        } else {
            mFontComboBox->setCurrentIndex(-1);
            mFontComboBox->setEditText(QString());
            setOn(mButtonBold, false);
            setOn(mButtonItalic, false);
        }
        // A missing or unreadable size converts to 0 and leaves the box empty.
        mFontSizeComboBox->setEditText(size != 0 ? QString::number(size) : QString());
        return;
    }
    if (mUILabelManage == nullptr)
        return;
    // The first readable object sets mFontName_ and mFontSize_ and fills both boxes; the later
    // ones are compared with it and can only empty a box. With sizes 12, 12 and 14 the box shows
    // 12 and is emptied at the third.
    bool first = true;
    for (const QByteArray& id : labelViewController->selectedObjectUUID()) {
        LabelObject* object = mUILabelManage->getObjectFromUUID(id);
        if (object == nullptr)
            continue;
        const int kind = object->getType();
        FormatPropertyView::Values v;
        if (kind == OBJECTTYPE_ADDRESS) {
            // An object whose values cannot be read is passed over and does not count as the first
            // or as a difference.
            if (!addressValues(object, v))
                continue;
        } else if (kind == OBJECTTYPE_TEXT || kind == OBJECTTYPE_BARCODE || kind == OBJECTTYPE_DATETIME) {
            if (!FormatPropertyView::valuesOf(id, v))
                continue;
        } else {
            continue;
        }
        // An empty name is turned into a null string, because the tests below use isNull() to mean
        // that the object has no single font.
        const QString name = v.fontName.isEmpty() ? QString() : v.fontName;
        // The limits keep the narrowing cast from wrapping: 70000 becomes 65535 and not 4464, and
        // a negative size becomes 0, which is shown as an empty box.
        const auto size = static_cast<quint16>(std::clamp(v.size, 0, 0xFFFF));
        if (first) {
            first = false;
            mFontName_ = name;
            mFontSize_ = size;
            if (mFontName_.isNull()) {
                mFontComboBox->setCurrentIndex(-1);
                mFontComboBox->setEditText(QString());
            } else {
                const std::optional<TukFont> font = TukFontManager::fontWithName(mFontName_, size);
                // The name is tried first as a PostScript name; the family found through the font
                // manager serves when that exact face is not offered but its family is.
                if (!selectFontOfFamily(mFontName_, font ? font->family : QString())) {
                    // A face that is not installed: the user's font is shown (the object keeps its own).
                    const TukFont user = TukFontManager::userFontOfSize(size);
                    mFontName_ = user.postScriptName;
                    selectFontOfFamily(user.postScriptName, user.family);
                }
            }
            mFontSizeComboBox->setEditText(mFontSize_ != 0 ? QString::number(mFontSize_) : QString());
            continue;
        }
        if (mFontName_.isNull() || mFontName_ != name) {
            mFontComboBox->setCurrentIndex(-1);
            mFontComboBox->setEditText(QString());
        }
        // 0 stands for a size that is not known or not uniform, so the box is emptied even if both
        // objects say 0.
        if (mFontSize_ == 0 || mFontSize_ != size)
            mFontSizeComboBox->setEditText(QString());
    }
}

// Narrows what allEnabled switched on to what the object's type offers, then sets the buttons'
// checks from its values. It must therefore run after allEnabled.
void SubToolbar::selectionButton(const QByteArray& id, int kind)
{
    // Switched off before the object is looked up, so they stay off on the early return below; a
    // text gets them back further down.
    for (QToolButton* b : {mButtonDecoChar, mButtonDecoCharButton, mButtonUnderLine, mButtonUnderLineButton,
             mButtonCancelLine, mButtonCancelLineButton, mButtonReversal})
        b->setEnabled(false);
    FormatPropertyView::Values v;
    LabelObject* object = mUILabelManage != nullptr ? mUILabelManage->getObjectFromUUID(id) : nullptr;
    if (object == nullptr)
        return;
    // Addresses have their own reader, the same one fontSearch uses, so the boxes and the buttons
    // agree on the source of the values.
    const bool read = kind == OBJECTTYPE_ADDRESS ? addressValues(object, v) : FormatPropertyView::valuesOf(id, v);
    // Default values replace whatever a failed read may have left in v, so the buttons are still
    // set to a defined state.
    if (!read)
        v = FormatPropertyView::Values();
    if (kind == OBJECTTYPE_TEXT || kind == OBJECTTYPE_ADDRESS) {
        // Bold and italic follow what the font can show; a mixed font allows both.
        const std::optional<TukFont> font
            = v.fontName.isEmpty() ? std::nullopt : TukFontManager::fontWithName(v.fontName, v.size);
        mButtonBold->setEnabled(TukComFunc::supportStyleFromCT(font ? &*font : nullptr, 2));
        mButtonItalic->setEnabled(TukComFunc::supportStyleFromCT(font ? &*font : nullptr, 1));
    }
    if (kind == OBJECTTYPE_TEXT) {
        for (QToolButton* b : {mButtonDecoChar, mButtonDecoCharButton, mButtonUnderLine, mButtonUnderLineButton,
                 mButtonCancelLine, mButtonCancelLineButton, mButtonReversal})
            b->setEnabled(true);
    } else {
        // Other types have none of these four, so 0 makes showKind and the reversal button show
        // them as off. Their vertical placement buttons are also switched off and disabled.
        v.deco = v.underLine = v.cancelLine = v.reversal = 0;
        for (QToolButton* b : {mPositionTop, mPositionCenterV, mPositionBottom}) {
            setOn(b, false);
            b->setEnabled(false);
        }
    }
    // Text with differing lines is shown as having none, so neither the button nor a menu item
    // claims one kind for the whole text.
    if (v.underLine == FormatPropertyView::kMixed)
        v.underLine = 0;
    if (v.cancelLine == FormatPropertyView::kMixed)
        v.cancelLine = 0;
    selectionButtonFontStyle(v.style);
    selectionButtonDecoChar(v.deco);
    selectionButtonUnderLine(v.underLine);
    selectionButtonCancelLine(v.cancelLine);
    selectionButtonReversal(v.reversal);
    // With false the placement is shown but not posted; posting here would apply the shown
    // placement to the selection merely because it was selected.
    setPositionRadioH(v.placeH, false);
    if (kind == OBJECTTYPE_TEXT)
        setPositionRadioV(v.placeV, false);
}

// The style is a sum of 1 for italic and 2 for bold, so 3 lights both. Any other value leaves both
// off.
void SubToolbar::selectionButtonFontStyle(int style)
{
    setOn(mButtonBold, style == 2 || style == 3);
    setOn(mButtonItalic, style == 1 || style == 3);
}

// Shows one kind or none for a pull-down, without posting. Showing double underline (2) ticks item
// 2, lights both halves, changes the button's image and tip and stores 2 in mSelectLine. Showing 0
// afterwards clears ticks and lights, but image, tip and mSelectLine stay, so the next press of
// the button brings double back.
void SubToolbar::showKind(int which, int value)
{
    QMenu* menu = which == kDeco ? mDecoMenu : which == kUnderLine ? mUnderLineMenu : mCancelLineMenu;
    QToolButton* pull = which == kDeco ? mButtonDecoChar : which == kUnderLine ? mButtonUnderLine : mButtonCancelLine;
    QToolButton* button = which == kDeco ? mButtonDecoCharButton
        : which == kUnderLine            ? mButtonUnderLineButton
                                         : mButtonCancelLineButton;
    // The items are in no exclusive group, so all the ticks are removed before one is set.
    for (QAction* item : menu->actions())
        item->setChecked(false);
    // The range guards both the table row and the menu item: 3 is the frame for decoration, but
    // for a line it would reach the blank row and a menu position that does not exist. Values
    // outside it count as none.
    if (value >= 1 && value <= kindCount(which)) {
        setOn(pull, true);
        setOn(button, true);
        menu->actions().value(value)->setChecked(true);
        int& remembered = which == kDeco ? mSelectDeco : which == kUnderLine ? mSelectLine : mSelectCancelLine;
        remembered = value;
        mSelectedIndex[which] = value;
        button->setIcon(formatIcon(kToolKinds[which][value].image));
        button->setToolTip(TukLocalizedString(kToolKinds[which][value].toolTip));
    } else {
        setOn(pull, false);
        setOn(button, false);
        mSelectedIndex[which] = 0;
    }
}

void SubToolbar::selectionButtonDecoChar(int value)
{
    showKind(kDeco, value);
}

void SubToolbar::selectionButtonUnderLine(int value)
{
    showKind(kUnderLine, value);
}

void SubToolbar::selectionButtonCancelLine(int value)
{
    showKind(kCancelLine, value);
}

// Any value other than 1, a mixed one included, shows as off.
void SubToolbar::selectionButtonReversal(int value)
{
    setOn(mButtonReversal, value == 1);
}

// Exactly one button lights, with left as the default, except that 0xFFFF lights none. So 101 and
// 0 both show left, and 102 shows the centre.
void SubToolbar::setPositionRadioH(int value, bool updateView)
{
    setOn(mPositionLeft, value != 102 && value != 103 && value != 0xFFFF);
    setOn(mPositionCenterH, value == 102);
    setOn(mPositionRight, value == 103);
    if (updateView)
        postFont(TukNoteKey::fontPosition, value);
}

// Unlike the horizontal group there is no value that lights nothing: whatever is not 202 or 203
// shows as top. Both groups post under the same key, and the code itself, 10x or 20x, tells the
// direction.
void SubToolbar::setPositionRadioV(int value, bool updateView)
{
    setOn(mPositionTop, value != 202 && value != 203);
    setOn(mPositionCenterV, value == 202);
    setOn(mPositionBottom, value == 203);
    if (updateView)
        postFont(TukNoteKey::fontPosition, value);
}

// Sets the buttons from the attributes at the caret. Placement is tested for exact codes here, so
// a missing entry lights no button, where setPositionRadioH would light left for 0.
void SubToolbar::selectionButtonTextEditting(const QVariantMap* attributes)
{
    for (QToolButton* b : {mButtonCancelLine, mButtonCancelLineButton, mButtonUnderLine, mButtonUnderLineButton,
             mPositionLeft, mPositionCenterH, mPositionRight, mPositionTop, mPositionCenterV, mPositionBottom})
        setOn(b, false);
    mSelectedIndex[kUnderLine] = mSelectedIndex[kCancelLine] = 0;
    // Without attributes the lines and the placement were already cleared above; decoration and
    // reversal are cleared here, and the remembered kinds stay.
    if (attributes == nullptr) {
        showKind(kDeco, 0);
        selectionButtonReversal(0);
        return;
    }
    // A key that is absent reads as 0, which the functions below show as off.
    auto number = [attributes](const char* key) { return attributes->value(QString::fromLatin1(key)).toInt(); };
    const int placeH = number(TukNoteKey::TUKTextPlacementH);
    const int placeV = number(TukNoteKey::TUKTextPlacementV);
    setOn(mPositionLeft, placeH == 101);
    setOn(mPositionCenterH, placeH == 102);
    setOn(mPositionRight, placeH == 103);
    setOn(mPositionTop, placeV == 201);
    setOn(mPositionCenterV, placeV == 202);
    setOn(mPositionBottom, placeV == 203);
    selectionButtonDecoChar(number(TukNoteKey::TUKTextCharDeco));
    selectionButtonUnderLine(number(TukNoteKey::UnderlineStyle));
    selectionButtonCancelLine(number(TukNoteKey::StrikethroughStyle));
    selectionButtonReversal(number(TukNoteKey::TUKTextReverse));
}

// Commands.

void SubToolbar::postFont(const char* key, const QVariant& value)
{
    // The object is left empty and the attribute travels in userInfo as a map with a single entry,
    // so each command changes one attribute.
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjextFontAttributesNotification),
        QVariant(), QVariantMap{{QString::fromLatin1(key), value}});
}

bool SubToolbar::firstActionInEvent(int box)
{
    // box is 0 for the font, 1 for the size and 2 for the zoom. The first call gets true and sets
    // the flag; further calls for the same box get false until the event loop has run again.
    if (mActed[box])
        return false;
    mActed[box] = true;
    // A zero timer fires after the current event has been handled, so signals from one key press
    // share the flag while the next press finds it cleared. With this as context, the timer does
    // not fire once the bar is destroyed.
    QTimer::singleShot(0, this, [this, box] { mActed[box] = false; });
    return true;
}

void SubToolbar::requestFont()
{
    if (!firstActionInEvent(0))
        return;
    const QString text = mFontComboBox->currentText();
    const TukFont* chosen = nullptr;
    // The text must equal a family exactly, and the first face of that family is taken. A partly
    // typed or unknown name leaves chosen null and nothing is sent.
    for (const TukFont& font : mNSFontArray)
        if (font.family == text) {
            chosen = &font;
            break;
        }
    if (chosen == nullptr || labelViewController == nullptr)
        return;
    mFontName_ = chosen->postScriptName;
    // Built before the branches because enableDisableItems can overwrite mFontName_ through
    // fontSearch; the map keeps the chosen name.
    const QVariantMap attributes{{QStringLiteral("fontName"), mFontName_}};
    // For whole objects the change comes first, so that the refresh reads the new font. While a
    // text is edited the refresh comes first, since without attributes it reads the object's
    // values and clears the caret's checks; run afterwards, it would override what the change
    // reports.
    if (labelViewController->isEditTextActived()) {
        enableDisableItems();
        labelViewController->selectedObjectChangeFontAttribute(attributes);
    } else {
        labelViewController->selectedObjectChangeFontAttribute(attributes);
        enableDisableItems();
    }
}

// The step that posts a size. A disabled box is ignored, as allDisabled empties it and that must
// not count as input.
void SubToolbar::requestFontSize()
{
    if (!mFontSizeComboBox->isEnabled() || !firstActionInEvent(1))
        return;
    const QString text = mFontSizeComboBox->currentText();
    // An emptied box gets the last known size back, and no command is sent.
    if (text.isEmpty()) {
        mFontSizeComboBox->setEditText(QString::number(mFontSize_));
        return;
    }
    const int value = mFontSizeComboBox->intValue();
    if (value > 144)
        mFontSizeComboBox->setEditText(QStringLiteral("144"));
    else if (value < 1)
        mFontSizeComboBox->setEditText(QStringLiteral("1"));
    // Read again after the correction and limited once more, so the posted size lies between 1 and
    // 144: an entry of 200 becomes 144, an entry of 0 becomes 1.
    mFontSize_ = static_cast<quint16>(std::clamp(mFontSizeComboBox->intValue(), 1, 144));
    postFont(TukNoteKey::fontSize, int(mFontSize_));
}

// Checks while the user types. Typing 1, 5, 0 passes through 1 and 15 and turns into 144 at the
// third digit, with the text selected so that the next digit replaces it. An empty box is allowed,
// or the old number could not be deleted.
void SubToolbar::fontSizeDidChange()
{
    const QString text = mFontSizeComboBox->currentText();
    if (text.isEmpty())
        return;
    const int value = mFontSizeComboBox->intValue();
    if (value >= 1 && value <= 144)
        return;
    mFontSizeComboBox->setEditText(value > 144 ? QStringLiteral("144") : QStringLiteral("1"));
    mFontSizeComboBox->lineEdit()->selectAll();
}

void SubToolbar::fontSizeDidEndEditing()
{
    // allDisabled empties the box after disabling it; without this test the end of editing would
    // write the last size back into it.
    if (!mFontSizeComboBox->isEnabled())
        return;
    const QString text = mFontSizeComboBox->currentText();
    const int value = mFontSizeComboBox->intValue();
    if (text.isEmpty()) {
        mFontSizeComboBox->setEditText(QString::number(mFontSize_));
        // A Return that emptied box ends editing first; its action then sends nothing.
        firstActionInEvent(1);
    } else if (value > 144)
        mFontSizeComboBox->setEditText(QStringLiteral("144"));
    else if (value < 1)
        mFontSizeComboBox->setEditText(QStringLiteral("1"));
    else
        return;
    // Reached only when the text was restored or corrected; an acceptable entry has returned above
    // and stays as typed.
    mFontSizeComboBox->lineEdit()->selectAll();
}

void SubToolbar::requestBold()
{
    // The click has already toggled the button, so this is the new state, not the old one.
    postFont(TukNoteKey::fontBold, mButtonBold->isChecked());
}

void SubToolbar::requestItalic()
{
    postFont(TukNoteKey::fontItalic, mButtonItalic->isChecked());
}

// A choice from the menu: shows and remembers the kind, then posts its key with true. Showing it
// first means that the main button already repeats this kind when it is pressed next.
void SubToolbar::chooseKind(int which, int index)
{
    const int kind = kindOfIndex(which, index);
    showKind(which, kind);
    postFont(kToolKinds[which][kind].key, true);
}

// Switches the remembered kind on or off without opening the menu. Image and tip need no change,
// since showKind left them at that same kind.
void SubToolbar::pressKindButton(int which)
{
    QToolButton* button = which == kDeco ? mButtonDecoCharButton
        : which == kUnderLine            ? mButtonUnderLineButton
                                         : mButtonCancelLineButton;
    QToolButton* pull = which == kDeco ? mButtonDecoChar : which == kUnderLine ? mButtonUnderLine : mButtonCancelLine;
    QMenu* menu = which == kDeco ? mDecoMenu : which == kUnderLine ? mUnderLineMenu : mCancelLineMenu;
    const int remembered = which == kDeco ? mSelectDeco : which == kUnderLine ? mSelectLine : mSelectCancelLine;
    // Already the state after the click, so true means that the user has just switched the kind
    // on.
    const bool on = button->isChecked();
    if (on) {
        mSelectedIndex[which] = remembered;
        menu->actions().value(remembered)->setChecked(true);
        setOn(pull, true);
    } else {
        // The 0 also decides the key posted below. With single underline on, a press gives
        // kindOfIndex 0, which yields 2, so the double underline key goes out with false.
        // mSelectLine still holds 1, and the next press posts the single key with true.
        mSelectedIndex[which] = 0;
        menu->actions().value(remembered)->setChecked(false);
        setOn(pull, false);
    }
    // Off sends the key of the pull-down's empty item, which clears any kind.
    postFont(kToolKinds[which][kindOfIndex(which, mSelectedIndex[which])].key, on);
}

void SubToolbar::requestDecoChar(int index)
{
    chooseKind(kDeco, index);
}

void SubToolbar::requestUnderLine(int index)
{
    chooseKind(kUnderLine, index);
}

void SubToolbar::requestCancelLine(int index)
{
    chooseKind(kCancelLine, index);
}

void SubToolbar::requestDecoCharButton()
{
    pressKindButton(kDeco);
}

void SubToolbar::requestUnderLineButton()
{
    pressKindButton(kUnderLine);
}

void SubToolbar::requestCancelLineButton()
{
    pressKindButton(kCancelLine);
}

void SubToolbar::requestReversal()
{
    // Only through the text views' own undoable command: the button is on only for texts and the edited text.
    postFont(TukNoteKey::fontReversal, mButtonReversal->isChecked());
}

void SubToolbar::requestZoom()
{
    // A choice from the list and Return can both arrive for one action; only the first sets the
    // zoom.
    if (!firstActionInEvent(2))
        return;
    const QString text = mZoomComboBox->currentText();
    // Used when the text is not one of the titles: typing 130 zooms to 100, not to 130.
    QString value = QStringLiteral("100");
    for (const auto& z : kZooms)
        if (text == TukLocalizedString(z.key)) {
            value = QString::fromLatin1(z.value);
            break;
        }
    TukAppServices* app = TukAppServices::instance();
    // The value is stored before it is announced, and the menu bar is updated last, when the
    // observers have been told.
    if (app != nullptr)
        app->setMZoom(value);
    // After initControls this bar observes its own notification, so zoomNotification replaces a
    // typed text with the title of the value that was really used.
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectZoomNotification), QVariant(),
        QVariantMap{{QString::fromLatin1(TukNoteKey::zoom), value}});
    if (app != nullptr)
        app->setMenubarState();
}

// Brings the box in line with a zoom set from here or elsewhere. An empty userInfo says nothing
// about the zoom and is ignored.
void SubToolbar::zoomNotification(const QVariantMap& userInfo)
{
    if (userInfo.isEmpty())
        return;
    const QString zoom = userInfo.value(QString::fromLatin1(TukNoteKey::zoom)).toString();
    // Stands for a value that is not in the list, so a zoom of 130 is shown with the title of 100.
    const char* key = TUK_KEY("MENU_ZOOM_100_TITLE");
    if (zoom == QLatin1String("Auto")) {
        key = TUK_KEY("MENU_ZOOM_AUTO_TITLE");
    } else {
        // Compared as numbers, so the value may arrive as a string or an integer. The test against
        // 0 keeps an unreadable value from matching the "Auto" entry, which also converts to 0.
        for (const auto& z : kZooms)
            if (zoom.toInt() == QString::fromLatin1(z.value).toInt() && zoom.toInt() != 0)
                key = z.key;
    }
    mZoomComboBox->setEditText(TukLocalizedString(key));
    // Selecting the item from code does not emit activated, so requestZoom is not called again and
    // the notification does not loop.
    mZoomComboBox->setCurrentIndex(mZoomComboBox->findText(TukLocalizedString(key), Qt::MatchExactly));
}
