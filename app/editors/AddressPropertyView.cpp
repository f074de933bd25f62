// The page edits a copy of the stored return addresses; a typed name, a rename, a deletion and every text
// change stay in the copy until the host commits, and the committed list goes to its file at once so a crash
// cannot lose it.
#include "app/editors/AddressPropertyView.h"

#include "app/base/MenuTBL.h"
#include "app/base/PopupMenuTables.h"
#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFontManager.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukUIAlert.h"
#include "app/base/controls/TukComboBox.h"
#include "app/base/controls/TukFilterTextField.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "core/label/AddressLabelObject.h"
#include "core/label/AddressProperty.h"
#include "core/label/ReturnAddress.h"
#include "core/settings/AppSettingManager.h"
#include "core/text/TUKString.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs the return-address page: choosing, naming, renaming and deleting entries, and setting their
// text and font. mAddressArray is the working copy; its order matches the rows of the name box,
// and mSelectionIndex points into both, with -1 for none. initControls fills the copy and the
// menus before setControlValues shows the objects or the defaults. Edits reach the chosen entry
// through changeAddressTextDict, and saveAddressAndText commits a typed name, then the text, then
// the stored list. For the font values, an empty name, size zero and kMixed mean no common value,
// which the host leaves unapplied.
constexpr int kMinSize = 1;
constexpr int kMaxSize = 144;

// A null pointer gives a null string, so callers can test isEmpty() for both a missing and an
// empty name.
QString nameOf(const char* bytes)
{
    return bytes != nullptr ? TukComFunc::getNSStringFromLPTSTR(bytes) : QString();
}

// The placement, with 0 (none stored) read as the property's own.
int placementOr(int value, int fallback)
{
    return value == 0 ? fallback : value;
}

} // namespace

AddressPropertyView::AddressPropertyView(QWidget* parent)
    : PropertyPage(parent)
{
    setObjectName(QStringLiteral("addressView"));
    mNSBundle = &TukBundle::mainBundle();

    addressTitle = new QLabel(this);
    addressTitle->setObjectName(QStringLiteral("addressTitle"));
    addressComboBox = new TukAddressComboBox(this);
    addressComboBox->setObjectName(QStringLiteral("addressComboBox"));
    addressComboBox->setMinimumContentsLength(kMaxNameLength / 2);
    // Lets eventFilter see Return in the name field before the field itself handles it.
    addressComboBox->editor()->installEventFilter(this);
    newButton = new QPushButton(this);
    newButton->setObjectName(QStringLiteral("newButton"));
    editNameButton = new QPushButton(this);
    editNameButton->setObjectName(QStringLiteral("editNameButton"));
    deleteButton = new QPushButton(this);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    // A push button in a dialog is an auto-default button, which Return may press; these three
    // must not react to a Return meant for a field.
    for (QPushButton* b : {newButton, editNameButton, deleteButton})
        b->setAutoDefault(false);
    addressTextTitle = new QLabel(this);
    addressTextTitle->setObjectName(QStringLiteral("addressTextTitle"));
    addressTextView = new TukMultiFontTextView(this);
    // Room for the five lines at the default size.
    addressTextView->setMinimumWidth(380);
    addressTextView->setFixedHeight(130);
    fontTitle = new QLabel(this);
    fontPopup = new QComboBox(this);
    fontPopup->setObjectName(QStringLiteral("fontPopup"));
    styleTitle = new QLabel(this);
    stylePopup = new QComboBox(this);
    stylePopup->setObjectName(QStringLiteral("stylePopup"));
    sizeTitle = new QLabel(this);
    sizeComboBox = new TukComboBox(this);
    sizeComboBox->setObjectName(QStringLiteral("sizeComboBox"));
    placeHTitle = new QLabel(this);
    placeHPopup = new QComboBox(this);
    placeHPopup->setObjectName(QStringLiteral("placeHPopup"));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(addressComboBox, 1);
    nameRow->addWidget(newButton);
    nameRow->addWidget(editNameButton);
    nameRow->addWidget(deleteButton);
    auto* form = new QFormLayout;
    form->addRow(fontTitle, fontPopup);
    form->addRow(styleTitle, stylePopup);
    form->addRow(sizeTitle, sizeComboBox);
    form->addRow(placeHTitle, placeHPopup);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(addressTitle);
    layout->addLayout(nameRow);
    layout->addWidget(addressTextTitle);
    layout->addWidget(addressTextView, 1);
    layout->addLayout(form);

    connect(newButton, &QPushButton::clicked, this, &AddressPropertyView::requestNewButton);
    connect(editNameButton, &QPushButton::clicked, this, &AddressPropertyView::requestEditNameButton);
    connect(deleteButton, &QPushButton::clicked, this, &AddressPropertyView::requestDeleteButton);
    // activated is sent for a user's choice and not for setCurrentIndex, so the code can move
    // these popups without running the request methods again.
    connect(fontPopup, &QComboBox::activated, this, &AddressPropertyView::requestFont);
    connect(stylePopup, &QComboBox::activated, this, &AddressPropertyView::requestStyle);
    connect(placeHPopup, &QComboBox::activated, this, &AddressPropertyView::requestPlaceHPopup);
    connect(sizeComboBox, &TukComboBox::actionSent, this, &AddressPropertyView::requestSize);
    // textEdited likewise stays silent when the code sets the text, so the handlers can correct
    // the field without calling themselves.
    connect(sizeComboBox->editor(), &QLineEdit::textEdited, this, &AddressPropertyView::fontSizeDidChange);
    connect(addressComboBox, &QComboBox::activated, this, &AddressPropertyView::comboBoxSelectionDidChange);
    connect(addressComboBox->editor(), &QLineEdit::textEdited, this, &AddressPropertyView::addressDidChange);
    connect(addressComboBox->editor(), &QLineEdit::editingFinished, this, &AddressPropertyView::addressDidEndEditing);
    connect(addressTextView, &TukMultiFontTextView::textDidChange, this, &AddressPropertyView::textDidChange);
    setControlString();
}

// Can be null, so the result is tested before use.
AppSettingManager* AddressPropertyView::settings() const
{
    return TukAppServices::settingManager();
}

void AddressPropertyView::setControlString()
{
    newButton->setText(TukLocalizedString("STR_NEW"));
    editNameButton->setText(TukLocalizedString("STR_EDITNAME"));
    deleteButton->setText(TukLocalizedString("STR_DELETE"));
    addressTitle->setText(TukLocalizedString("STR_ADDRESS_TITLE"));
    addressTextTitle->setText(TukLocalizedString("STR_ADDRESSTEXT_TITLE"));
    fontTitle->setText(TukLocalizedString("STR_FONT_TITLE"));
    styleTitle->setText(TukLocalizedString("STR_STYLE_TITLE"));
    sizeTitle->setText(TukLocalizedString("STR_FONTSIZE_TITLE"));
    placeHTitle->setText(TukLocalizedString("STR_PLACEMENT_H_TITLE"));
}

void AddressPropertyView::initControls()
{
    renameAddress = false;
    ignorComboChange = false;
    mEditting = false;
    setNameListEditable(false);
    newButton->setEnabled(true);
    editNameButton->setEnabled(false);
    deleteButton->setEnabled(false);
    setEntryEnabled(false);

    // Comes before reloadNameList, which builds the rows of the name box from this array.
    createAddressArray();
    AppSettingManager* s = settings();
    if (mAddressNoneErr && (s == nullptr || s->getReturnAddressRef()->empty()))
        TukUIAlert::showAlertFromKey(mNSBundle, "MESS_CHECK", "MESS_RETURNADDRESS_NONE", 0);
    reloadNameList();

    fontPopup->clear();
    mNSFontArray.clear();
    // A family for which no font can be made is left out of both the popup and mNSFontArray. They
    // must stay in step, because requestFont uses the popup's row as the index into the array.
    for (const QString& family : QFontDatabase::families()) {
        const std::optional<TukFont> font = TukFontManager::fontWithName(family, 12);
        if (!font)
            continue;
        fontPopup->addItem(family, family);
        mNSFontArray.append(*font);
    }
    if (!mNSFontArray.isEmpty())
        makeStyleMenu(mNSFontArray.first());

    sizeComboBox->clear();
    for (const MenuTBLRow& row : FONTSIZE_LIST)
        sizeComboBox->addItem(QString::fromLatin1(row.text));
    sizeComboBox->setEditText(QStringLiteral("12"));
    sizeComboBox->setMinValue(kMinSize);
    sizeComboBox->setMaxValue(kMaxSize);

    placeHPopup->clear();
    MenuTBL::fillPopup(placeHPopup, FONTPLACE_H_MENU, sizeof(FONTPLACE_H_MENU), mNSBundle);

    addressTextView->setMCallBackDelegate(this);
    enableDisable();
}

void AddressPropertyView::createAddressArray()
{
    mAddressArray.clear();
    AppSettingManager* s = settings();
    if (s == nullptr)
        return;
    for (ReturnAddress& stored : *s->getReturnAddressRef()) {
        // A stored entry may have a name and no text; attr then stays nullopt rather than holding
        // an empty string.
        Entry entry{nameOf(stored.getReturnAddress()), std::nullopt};
        if (stored.getReturnAddressTextRef()->getStringsLength() != 0)
            entry.attr = AttributedTukString::stringWithTukString(*stored.getReturnAddressTextRef());
        mAddressArray.append(entry);
    }
}

void AddressPropertyView::reloadNameList()
{
    // The old flag value is put back at the end instead of false, so the method also works inside
    // a caller that is already ignoring changes. mSelectionIndex is not touched, so code that
    // moves rows must set it itself.
    const bool ignoring = ignorComboChange;
    ignorComboChange = true;
    addressComboBox->clear();
    for (const Entry& entry : mAddressArray)
        addressComboBox->addItem(entry.name);
    // A combo box selects its first item when one is added to an empty list; this takes that
    // selection back.
    addressComboBox->setCurrentIndex(-1);
    addressComboBox->setEditText(QString());
    ignorComboChange = ignoring;
}

void AddressPropertyView::makeStyleMenu(const TukFont& font)
{
    stylePopup->clear();
    mStyleArray.clear();
    mStyleStrArray.clear();
    // The codes are 0 plain, 1 italic, 2 bold and 3 bold italic.
    for (int style = 0; style <= 3; ++style) {
        const std::optional<TukFont> styled = TukMultiFontTextView::getApplyStyleFont(font, style);
        if (!styled)
            continue;
        const bool bold = style == 2 || style == 3;
        const bool italic = style == 1 || style == 3;
        // Drops a style when the font returned lacks the traits asked for: a request for 3 that
        // yields bold without italic gets no row. Style 0 skips the test, so a family whose basic
        // face is itself bold still has an entry.
        if (style != 0 && (styled->bold != bold || styled->italic != italic))
            continue;
        const QString title = TukComFunc::getFontStyle(mNSBundle, style);
        // The code is stored as item data because dropped styles shift the rows. If italic is
        // missing, row 1 holds style 2, so styles are looked up with findData and not by row.
        stylePopup->addItem(title, style);
        mStyleArray.append(QString::number(style));
        mStyleStrArray.append(title);
    }
}

// Button and OK state.

void AddressPropertyView::enableDisable()
{
    // Rename and delete need an existing entry to work on.
    const bool chosen = addressComboBox->count() > 0 && mSelectionIndex >= 0;
    newButton->setEnabled(true);
    editNameButton->setEnabled(chosen);
    deleteButton->setEnabled(chosen);
    setOKButtonEnabled();
}

void AddressPropertyView::setOKButtonEnabled()
{
    // OK depends on there being text, not on a name: an address may be given to an object without
    // being saved under a name.
    if (mDelegate != nullptr)
        mDelegate->okButtonAddressEnabled(!addressTextView->document()->isEmpty());
}

// Disabling also empties the text field, so any text that is to be kept must be taken out before
// the call.
void AddressPropertyView::setEntryEnabled(bool enabled)
{
    if (!enabled)
        addressTextView->setAttributesString(TukAttributedString());
    addressTextView->setEnabled(enabled);
    addressTextView->setReadOnly(!enabled);
}

bool AddressPropertyView::entryEditable() const
{
    return addressTextView->isEnabled() && !addressTextView->isReadOnly();
}

void AddressPropertyView::setNameListEditable(bool editable)
{
    // Read-only rather than disabled, so that the list can still be opened and an entry chosen.
    addressComboBox->editor()->setReadOnly(!editable);
}

bool AddressPropertyView::eventFilter(QObject* watched, QEvent* event)
{
    // Return ends the name being typed and moves on to its text; it does not press the dialog's OK.
    if (watched == addressComboBox->editor() && event->type() == QEvent::KeyPress && mEditting) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Must come before setFocus, because the text field may still be disabled and a
            // disabled widget cannot take the focus.
            addressDidEndEditing();
            addressTextView->setFocus();
            // Returning true consumes the key, so it goes no further than this filter.
            return true;
        }
    }
    return PropertyPage::eventFilter(watched, event);
}

void AddressPropertyView::textDidChange()
{
    setOKButtonEnabled();
}

// Choosing an entry.

void AddressPropertyView::comboBoxSelectionDidChange(int index)
{
    if (index == -1 || ignorComboChange) {
        setEntryEnabled(false);
    } else {
        // Stores the text of the entry being left, and must run before comboBoxSelection moves
        // mSelectionIndex and replaces the text. While a name is being typed it is skipped, since
        // the text then belongs to the unfinished name and mSelectionIndex may still point to an
        // earlier entry.
        if (!mEditting)
            changeAddressTextDict();
        comboBoxSelection();
        mAddressChosen = true;
    }
    // Choosing an entry abandons a name that was being typed or changed.
    mEditting = false;
    renameAddress = false;
    // Ends an edit in the name list.
    addressComboBox->setEnabled(false);
    addressComboBox->setEnabled(true);
    setNameListEditable(false);
    enableDisable();
}

void AddressPropertyView::comboBoxSelection()
{
    mSelectionIndex = addressComboBox->currentIndex();
    // With no valid row the text field is left as it was.
    if (mSelectionIndex < 0 || mSelectionIndex >= mAddressArray.size())
        return;
    const Entry& entry = mAddressArray[mSelectionIndex];
    // The chosen name goes with the object even while its text is still to be typed.
    mSelAddressValue = entry.name;
    if (entry.attr)
        addressTextView->setAttributesString(*entry.attr);
    else
        addressTextView->setAttributesString(TukAttributedString());
    setEntryEnabled(true);
    setOKButtonEnabled();
}

void AddressPropertyView::changeAddressTextDict()
{
    // Only what the user changed goes into the list: a text shown from an object stays the object's.
    if (mSelectionIndex < 0 || mSelectionIndex >= mAddressArray.size() || !addressTextView->mUnsaved())
        return;
    const TukAttributedString text = addressTextView->getNSAttributedString();
    // Empty text is stored as nullopt, the same form createAddressArray gives an entry without
    // text.
    mAddressArray[mSelectionIndex].attr = text.isEmpty() ? std::nullopt : std::optional<TukAttributedString>(text);
}

// Typing a name.

void AddressPropertyView::requestNewButton()
{
    mEditting = true;
    renameAddress = false;
    setNameListEditable(true);
    const bool ignoring = ignorComboChange;
    ignorComboChange = true;
    // Nothing is selected while a new name is typed. mSelectionIndex is left alone here;
    // addAddress moves it once the name is accepted.
    addressComboBox->setCurrentIndex(-1);
    ignorComboChange = ignoring;
    addressComboBox->setEditText(TukLocalizedString("STR_NEWADDRESS"));
    addressComboBox->editor()->selectAll();
    addressComboBox->editor()->setFocus();
    // The starting text that addressDidChange falls back to if the first edit is too long.
    oldString = addressComboBox->currentText();
    newButton->setEnabled(false);
    editNameButton->setEnabled(false);
    deleteButton->setEnabled(false);
    // Empties the text field, so the new address does not start with the text of the entry shown
    // before. It is enabled again when the name has been entered.
    setEntryEnabled(false);
    setOKButtonEnabled();
}

void AddressPropertyView::requestEditNameButton()
{
    mEditting = true;
    renameAddress = true;
    // Remembers which entry is being renamed, for replaceAddress to use at commit. The text field
    // stays as it is, since its text belongs to that same entry.
    renameIndex = mSelectionIndex;
    setNameListEditable(true);
    addressComboBox->editor()->selectAll();
    addressComboBox->editor()->setFocus();
    oldString = addressComboBox->currentText();
    newButton->setEnabled(false);
    editNameButton->setEnabled(false);
    deleteButton->setEnabled(false);
}

void AddressPropertyView::addressDidChange(const QString& text)
{
    // The combo box refuses a 33rd unit itself; a line break (a drop) and what follows it are cut here.
    const qsizetype lineBreak = text.indexOf(QRegularExpression(QStringLiteral("[\r\n\u2028\u2029]")));
    // An edit that makes the name too long is undone as a whole, and the caret goes back by the
    // length that was added. With an old name of 32, a paste of 5 that leaves the caret at 15
    // gives 32 + 15 - 37 = 10, the place before the paste.
    if (text.size() > kMaxNameLength) {
        const int caret = addressComboBox->editor()->cursorPosition();
        addressComboBox->editor()->setText(oldString);
        addressComboBox->editor()->setCursorPosition(
            std::clamp(static_cast<int>(oldString.size() + caret - text.size()), 0, static_cast<int>(oldString.size())));
    } else if (lineBreak >= 0) {
        addressComboBox->editor()->setText(text.left(lineBreak));
    }
    // Read back from the field after any correction, so the next edit falls back to a text that
    // was accepted.
    oldString = addressComboBox->currentText();
    mEditting = true;
}

void AddressPropertyView::addressDidEndEditing()
{
    if (!mEditting)
        return;
    oldString.clear();
    // mEditting stays set: the name is typed but not yet committed, and saveAddress uses the flag
    // to know that there is one to commit.
    setEntryEnabled(true);
}

// Delete.

void AddressPropertyView::requestDeleteButton()
{
    setNameListEditable(false);
    const qint64 index = mSelectionIndex;
    if (index < 0 || index >= mAddressArray.size())
        return;
    mAddressArray.removeAt(index);
    mEditting = false;
    renameAddress = false;
    reloadNameList();
    // The entry shown after a deletion, or the empty name when none is left, counts as the user's
    // choice.
    mAddressChosen = true;
    ignorComboChange = true;
    if (mAddressArray.isEmpty()) {
        addressComboBox->setEditText(QString());
        mSelectionIndex = -1;
        mSelAddressValue = QString();
        setEntryEnabled(false);
    } else {
        // Selects the entry before the deleted one: deleting row 3 selects row 2. Deleting row 0
        // selects the new row 0.
        addressComboBox->setCurrentIndex(static_cast<int>(index > 0 ? index - 1 : 0));
    }
    ignorComboChange = false;
    // Calls comboBoxSelection directly. comboBoxSelectionDidChange would first store the text on
    // show under mSelectionIndex, which still holds the deleted row's number and may now mean
    // another entry.
    if (!mAddressArray.isEmpty())
        comboBoxSelection();
    enableDisable();
}

// Committing.

bool AddressPropertyView::nameTaken(const QString& name, qint64 except) const
{
    // Names are compared exactly, with case. An index of -1 for except leaves no entry out.
    for (qint64 i = 0; i < mAddressArray.size(); ++i)
        if (i != except && mAddressArray[i].name == name)
            return true;
    return false;
}

bool AddressPropertyView::addAddress(const QString& name)
{
    // An empty name is not an error: no entry is added, and the commit goes on.
    if (name.isEmpty())
        return true;
    if (nameTaken(name, -1)) {
        TukUIAlert::showCriticalAlertFromKey(mNSBundle, "MESS_CHECK", "MESS_ERR_RETURNADDRESS_SAME", 0);
        return false;
    }
    const TukAttributedString text = addressTextView->getNSAttributedString();
    mAddressArray.append({name, text.isEmpty() ? std::nullopt : std::optional<TukAttributedString>(text)});
    reloadNameList();
    // The new entry was appended, so it is the last row: with four entries now in the list, the
    // index is 3. The rows were rebuilt just above, so the index is valid in the name box too.
    mSelectionIndex = mAddressArray.size() - 1;
    const bool ignoring = ignorComboChange;
    ignorComboChange = true;
    addressComboBox->setCurrentIndex(static_cast<int>(mSelectionIndex));
    ignorComboChange = ignoring;
    mAddressChosen = true;
    return true;
}

bool AddressPropertyView::replaceAddress(const QString& name)
{
    if (name.isEmpty())
        return true;
    // The selected entry is left out of the test, so a rename that ends with the same name is
    // accepted.
    if (nameTaken(name, mSelectionIndex)) {
        TukUIAlert::showCriticalAlertFromKey(mNSBundle, "MESS_CHECK", "MESS_ERR_RETURNADDRESS_SAME", 0);
        return false;
    }
    if (renameIndex < 0 || renameIndex >= mAddressArray.size())
        return true;
    const TukAttributedString text = addressTextView->getNSAttributedString();
    // Takes the text on show along with the name, which is why saveAddressAndText does not store
    // the text separately after a rename.
    mAddressArray[renameIndex] = {name, text.isEmpty() ? std::nullopt : std::optional<TukAttributedString>(text)};
    const bool ignoring = ignorComboChange;
    ignorComboChange = true;
    addressComboBox->setItemText(static_cast<int>(renameIndex), name);
    ignorComboChange = ignoring;
    mAddressChosen = true;
    return true;
}

bool AddressPropertyView::saveAddress()
{
    // With no name being typed there is nothing to commit, which counts as success.
    if (!mEditting)
        return true;
    const QString name = addressComboBox->currentText();
    const bool saved = renameAddress ? replaceAddress(name) : addAddress(name);
    if (!saved) {
        // A refused name is selected again so the user can type over it; mEditting is still set,
        // so the next OK tries once more.
        addressComboBox->editor()->setFocus();
        addressComboBox->editor()->selectAll();
    }
    return saved;
}

void AddressPropertyView::replaceAddressText()
{
    if (mSelectionIndex < 0 || mSelectionIndex >= mAddressArray.size())
        return;
    // Noted before the unsaved mark is cleared two lines below; afterwards the text field could no
    // longer tell that the user had changed it.
    mTextTouched = mTextTouched || addressTextView->mUnsaved();
    changeAddressTextDict();
    addressTextView->setMUnsaved(false);
}

bool AddressPropertyView::saveAddressAndText()
{
    if (!saveAddress())
        return false;
    // After addAddress, mSelectionIndex already points to the new entry, so this works on the
    // right one.
    if (!renameAddress)
        replaceAddressText();
    // Reached after the name was accepted; a refused one returns above with the editing state
    // kept.
    mEditting = false;
    // The name is taken from the list again, so a rename made on this page reaches the object.
    // With no entry selected, a name that was set becomes an empty one.
    if (mSelectionIndex >= 0 && mSelectionIndex < mAddressArray.size()
        && (mAddressChosen || (mSelAddressValue && !mSelAddressValue->isEmpty())))
        mSelAddressValue = mAddressArray[mSelectionIndex].name;
    else if (mSelAddressValue)
        mSelAddressValue = QString();

    AppSettingManager* s = settings();
    if (s == nullptr)
        return true;
    std::vector<ReturnAddress>& stored = *s->getReturnAddressRef();
    // Removes from the end, so the remaining indexes stay valid: three entries go as 2, 1, 0. The
    // loop ends because stored refers to the manager's own list, which each call must shorten.
    while (!stored.empty())
        s->removeReturnAddress(static_cast<short>(stored.size() - 1));
    for (const Entry& entry : mAddressArray) {
        ReturnAddress address;
        // bytes points into this array, so the array has to live until the setter has been called.
        QByteArray name = TukComFunc::getLPTSTRFromNSString(entry.name);
        char* bytes = name.data();
        address.setReturnAddress(bytes);
        if (entry.attr)
            if (const std::unique_ptr<TUKString> text = AttributedTukString::copyTUKString(*entry.attr))
                *address.getReturnAddressTextRef() = *text;
        s->addReturnAddress(address);
    }
    // Written now, not at quit: the list is the user's work and must survive a crash.
    if (s->saveReturnAddress() != TUK_OK)
        TukUIAlert::showCriticalAlertFromKey(mNSBundle, "MESS_CHECK", "MESS_ERR_RETURNADDRESS_WRITE", 0);
    return true;
}

std::optional<TukAttributedString> AddressPropertyView::getAttributedString()
{
    // Empty text is returned as nullopt, which the host takes as nothing to write.
    const TukAttributedString text = addressTextView->getNSAttributedString();
    mString = text.isEmpty() ? std::nullopt : std::optional<TukAttributedString>(text);
    return mString;
}

// Font controls and the text.

int AddressPropertyView::selectedStyle() const
{
    // No row is selected when the objects differ in style, and that reads as kMixed.
    return stylePopup->currentIndex() >= 0 ? stylePopup->currentData().toInt() : kMixed;
}

void AddressPropertyView::applyToEntry(const QString& fontName, int fontStyle, double size)
{
    // With several objects the text field is disabled. The callers have already recorded the
    // value, which the host applies to each object's own text.
    if (!entryEditable())
        return;
    // changeFontMenu returns at once while this is set, so a call back from the text view during
    // the change does not reset the menus the user is working with.
    mFontInfoNoChange = true;
    addressTextView->setFontAttributes(fontName, fontStyle, size, mFontPlaceHValue, addressTextView->selectedRange());
    mFontInfoNoChange = false;
    changeAddressTextDict();
}

void AddressPropertyView::requestFont(int index)
{
    if (index < 0 || index >= mNSFontArray.size())
        return;
    const TukFont& font = mNSFontArray[index];
    // The style stays when the new family has it; a mixed style stays mixed.
    const int style = mFontStyleValue;
    makeStyleMenu(font);
    if (style != kMixed) {
        // Looked up in the menu just rebuilt for the new family. If style 3 was set and the family
        // has no such face, the first row is taken and mFontStyleValue follows it.
        const int kept = stylePopup->findData(style);
        stylePopup->setCurrentIndex(kept >= 0 ? kept : 0);
        mFontStyleValue = selectedStyle();
    } else {
        stylePopup->setCurrentIndex(-1);
    }
    mFontNameValue = font.postScriptName;
    mFontFamilyNameValue = font.family;
    // Changing the family keeps the size of the current font; the text view's own size serves when
    // there is no current font.
    const std::optional<TukFont> current = addressTextView->getFont();
    applyToEntry(mFontNameValue, mFontStyleValue, current ? current->pointSize : addressTextView->getFontSize());
}

void AddressPropertyView::requestStyle(int index)
{
    mFontStyleValue = stylePopup->itemData(index).toInt();
    const std::optional<TukFont> current = addressTextView->getFont();
    applyToEntry(current ? current->postScriptName : QString(), mFontStyleValue, addressTextView->getFontSize());
}

void AddressPropertyView::requestSize()
{
    const QString typed = sizeComboBox->currentText();
    // Brings the value into range: 200 becomes 144 and 0 becomes 1. The field is rewritten if its
    // text is not exactly the resulting number.
    const int value = std::clamp(TukComFunc::intValueOfString(typed), kMinSize, kMaxSize);
    if (typed != QString::number(value)) {
        sizeComboBox->setEditText(QString::number(value));
        sizeComboBox->editor()->selectAll();
    }
    // An unchanged size is still applied to an editable text, because the selected part may have a
    // different size from the one recorded.
    if (mFontSizeValue == value && !entryEditable())
        return;
    mFontSizeValue = static_cast<unsigned short>(value);
    const std::optional<TukFont> current = addressTextView->getFont();
    applyToEntry(current ? current->postScriptName : QString(), selectedStyle(), value);
}

void AddressPropertyView::fontSizeDidChange(const QString& text)
{
    const int value = TukComFunc::intValueOfString(text);
    // A size in range is left alone while it is typed and is recorded later by requestSize. One
    // out of range is replaced at once: typing a further 5 after 144 gives 1445, which goes back
    // to 144.
    if (value >= kMinSize && value <= kMaxSize)
        return;
    sizeComboBox->setEditText(QString::number(value > kMaxSize ? kMaxSize : kMinSize));
    sizeComboBox->editor()->selectAll();
}

void AddressPropertyView::requestPlaceHPopup(int index)
{
    // Recorded before the test below, so the choice also counts for several objects, whose text
    // cannot be edited here.
    mFontPlaceHValue = placeHPopup->itemData(index).toInt();
    if (!entryEditable())
        return;
    mFontInfoNoChange = true;
    addressTextView->setPlaceH(mFontPlaceHValue);
    mFontInfoNoChange = false;
    changeAddressTextDict();
}

void AddressPropertyView::changeFontMenu(const std::optional<TukFont>& font, int fontSize, int placeH)
{
    // With several objects the menus show what the objects have in common, not what the text view
    // holds.
    if (mMultipleObjectsValue || mFontInfoNoChange)
        return;
    qsizetype found = -1;
    if (font)
        for (qsizetype i = 0; i < mNSFontArray.size() && found < 0; ++i)
            if (mNSFontArray[i].family == font->family)
                found = i;
    if (found >= 0) {
        fontPopup->setCurrentIndex(fontPopup->findData(font->family));
        makeStyleMenu(*font);
        // Bold counts 2 and italic 1, so a bold italic font gives 3, the same codes makeStyleMenu
        // stores.
        const int style = (font->bold ? 2 : 0) | (font->italic ? 1 : 0);
        stylePopup->setCurrentIndex(stylePopup->findData(style));
        mFontStyleValue = style;
        mFontNameValue = font->postScriptName;
        mFontFamilyNameValue = font->family;
    } else {
        fontPopup->setCurrentIndex(-1);
        stylePopup->setCurrentIndex(-1);
    }
    // Size 0 means no single size: the field goes blank, while mFontSizeValue keeps its last
    // value.
    if (fontSize != 0) {
        sizeComboBox->setEditText(QString::number(fontSize));
        mFontSizeValue = static_cast<unsigned short>(fontSize);
    } else {
        sizeComboBox->setEditText(QString());
    }
    if (placeH == kMixed) {
        placeHPopup->setCurrentIndex(-1);
    } else {
        placeHPopup->setCurrentIndex(placeHPopup->findData(placeH));
        mFontPlaceHValue = placeH;
    }
}

// Showing objects.

void AddressPropertyView::setControlValues(const QList<QByteArray>& uuids)
{
    // With no objects the page shows the user's default settings.
    if (uuids.isEmpty()) {
        setDefaultValue();
        return;
    }
    mMultipleObjectsValue = uuids.size() > 1;
    // A new showing starts with nothing chosen or changed, so the host does not write a name or
    // text the user did not touch.
    mAddressChosen = false;
    mTextTouched = false;
    TukLabelDocument* manager = TukLabelDocument::current();
    if (manager == nullptr)
        return;
    bool first = true;
    std::optional<TukAttributedString> firstText;
    for (const QByteArray& id : uuids) {
        // An id that is not found, or that belongs to another kind of object, ends as a null
        // property and is skipped.
        auto* object = dynamic_cast<AddressLabelObject*>(manager->getObjectFromUUID(id));
        AddressProperty* property = object != nullptr ? object->getProperty() : nullptr;
        if (property == nullptr)
            continue;
        ReturnAddress* address = property->getReturnAddressRef();
        const QString name = nameOf(address->getReturnAddress());
        if (!name.isEmpty())
            mSelAddressValue = name;
        QString fontName;
        QString family;
        int style = 0;
        int size = 0;
        int placeH = 101;
        std::optional<TukAttributedString> text;
        if (address->getReturnAddressTextRef()->getStringsLength() != 0)
            text = AttributedTukString::stringWithTukString(*address->getReturnAddressTextRef());
        // The fonts in the text come before those of the property; the property is used when there
        // is no text to read them from.
        if (text && !text->isEmpty()) {
            if (const std::optional<TukFont> font = AttributedFont::getFontNSAttributedString(*text)) {
                fontName = font->postScriptName;
                family = font->family;
            }
            size = AttributedFont::getFontSizeNSAttributedString(*text);
            style = AttributedFont::getFontStyleNSAttributedString(*text);
            placeH = placementOr(AttributedFont::getPlacementHNSAttributedString(*text), property->getPlacementH());
        } else {
            // An empty text is treated as no text, so firstText is set only when there is
            // something to show.
            text.reset();
            fontName = nameOf(property->getFontName());
            size = property->getFontSize();
            style = property->getFontStyle();
            placeH = property->getPlacementH();
            if (const auto font = TukFontManager::fontWithName(fontName, size > 0 ? size : 12))
                family = font->family;
        }
        // The first address object sets the values, and each later one is compared with them
        // below.
        if (first) {
            first = false;
            firstText = text;
            mFontNameValue = fontName;
            mFontFamilyNameValue = family;
            mFontStyleValue = style;
            mFontSizeValue = static_cast<unsigned short>(size);
            mFontPlaceHValue = placeH;
            mFontPlaceVValue = 201;
            setControlValue();
            continue;
        }
        mSelAddressValue.reset();
        // A null name marks the fonts as mixed, and the test for it keeps that state: once mixed,
        // a later object cannot bring a font back.
        if (fontName != mFontNameValue && !mFontNameValue.isNull()) {
            fontPopup->setCurrentIndex(-1);
            mFontNameValue = QString();
        }
        if (style != mFontStyleValue && mFontStyleValue != kMixed) {
            stylePopup->setCurrentIndex(-1);
            mFontStyleValue = kMixed;
        }
        // For sizes 12, 12 and 14 the third object blanks the field and sets 0. A fourth of size
        // 12 changes nothing, because 0 already stands for mixed.
        if (size != mFontSizeValue && mFontSizeValue != 0) {
            sizeComboBox->setEditText(QString());
            mFontSizeValue = 0;
        }
        if (placeH != mFontPlaceHValue && mFontPlaceHValue != kMixed) {
            placeHPopup->setCurrentIndex(-1);
            mFontPlaceHValue = kMixed;
        }
        mFontPlaceVValue = 201;
    }

    if (mMultipleObjectsValue) {
        for (QLabel* caption : {addressTitle, addressTextTitle})
            caption->setEnabled(false);
        addressComboBox->setEnabled(false);
        setEntryEnabled(false);
        newButton->setEnabled(false);
        editNameButton->setEnabled(false);
        deleteButton->setEnabled(false);
        // OK is enabled directly here, because setOKButtonEnabled would disable it for the emptied
        // text field.
        if (mDelegate != nullptr)
            mDelegate->okButtonAddressEnabled(true);
    } else {
        // The object's text is its own, not an entry's: no name is chosen until the user picks one.
        const bool ignoring = ignorComboChange;
        ignorComboChange = true;
        // Keeping mSelectionIndex at -1 also stops changeAddressTextDict from storing the object's
        // text in a list entry.
        addressComboBox->setCurrentIndex(-1);
        addressComboBox->setEditText(QString());
        mSelectionIndex = -1;
        ignorComboChange = ignoring;
        if (firstText) {
            addressTextView->setAttributesString(*firstText);
            setEntryEnabled(true);
        } else {
            setEntryEnabled(false);
        }
        enableDisable();
    }
    addressTextView->setFontInfo(mFontNameValue, mFontStyleValue, mFontSizeValue, mFontPlaceHValue);
}

void AddressPropertyView::selectFontItem()
{
    // An empty name means the objects have different fonts, so no row is selected.
    if (mFontNameValue.isEmpty()) {
        fontPopup->setCurrentIndex(-1);
        return;
    }
    auto select = [this]() {
        for (qsizetype i = 0; i < mNSFontArray.size(); ++i) {
            // Matches the face name or the family, so a bold face still finds its family's row.
            // The style menu is rebuilt for that family as well.
            if (mNSFontArray[i].postScriptName == mFontNameValue || mNSFontArray[i].family == mFontFamilyNameValue) {
                fontPopup->setCurrentIndex(fontPopup->findData(mNSFontArray[i].family));
                makeStyleMenu(mNSFontArray[i]);
                return true;
            }
        }
        return false;
    };
    if (select())
        return;
    // A face not installed here shows as the user font.
    const TukFont user = TukFontManager::userFontOfSize(mFontSizeValue > 0 ? mFontSizeValue : 12);
    // The lookup compares these two values, so they have to change before it is tried again.
    mFontNameValue = user.postScriptName;
    mFontFamilyNameValue = user.family;
    if (!select())
        fontPopup->setCurrentIndex(-1);
}

void AddressPropertyView::selectAddressComboBox()
{
    // Matches the whole name with case, as nameTaken does, so two names that differ only in case
    // are not confused.
    const int index = mSelAddressValue && !mSelAddressValue->isEmpty()
        ? addressComboBox->findText(*mSelAddressValue, Qt::MatchFixedString | Qt::MatchCaseSensitive)
        : -1;
    if (mSelAddressValue && !mSelAddressValue->isEmpty()) {
        // A name that is not in the list leaves the page as it is.
        if (index < 0)
            return;
        const bool ignoring = ignorComboChange;
        ignorComboChange = true;
        addressComboBox->setCurrentIndex(index);
        ignorComboChange = ignoring;
        comboBoxSelection();
        return;
    }
    addressComboBox->setCurrentIndex(-1);
    addressComboBox->setEditText(QString());
    setEntryEnabled(false);
    addressTextView->setFontInfo(mFontNameValue, mFontStyleValue, mFontSizeValue, mFontPlaceHValue);
    mSelectionIndex = -1;
}

void AddressPropertyView::setControlValue()
{
    // In default mode the page shows the chosen list entry. This comes first, since choosing an
    // entry loads its text, and the font controls are then set from the recorded values.
    if (mDefaultMode)
        selectAddressComboBox();
    selectFontItem();
    // Must follow selectFontItem, which may rebuild the style menu and so lose its selection.
    if (mFontStyleValue != kMixed)
        stylePopup->setCurrentIndex(stylePopup->findData(mFontStyleValue));
    else
        stylePopup->setCurrentIndex(-1);
    sizeComboBox->setEditText(mFontSizeValue != 0 ? QString::number(mFontSizeValue) : QString());
    placeHPopup->setCurrentIndex(mFontPlaceHValue != kMixed ? placeHPopup->findData(mFontPlaceHValue) : -1);
    setOKButtonEnabled();
}

// Defaults.

void AddressPropertyView::loadDefaults(bool user)
{
    AppSettingManager* s = settings();
    if (s == nullptr)
        return;
    AddressProperty* property = user ? s->getAddressPropertyUserSetting() : s->getAddressPropertyFactory();
    if (property == nullptr)
        return;
    if (user) {
        const QString name = nameOf(property->getReturnAddressRef()->getReturnAddress());
        mSelAddressValue = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
        // Rereads the stored list, so names and texts changed on the page but not committed are
        // dropped. The rows are then rebuilt to match.
        createAddressArray();
        reloadNameList();
        mSelectionIndex = -1;
        // Asking for the defaults chooses their name.
        mAddressChosen = mSelAddressValue.has_value();
    } else {
        // The factory settings bring no name, and the list of entries is left alone.
        mSelAddressValue.reset();
    }
    mFontSizeValue = property->getFontSize();
    mFontNameValue = nameOf(property->getFontName());
    // Without a stored font the user font stands in, at size 12 when no size is stored either.
    if (mFontNameValue.isEmpty())
        mFontNameValue = TukFontManager::userFontOfSize(mFontSizeValue > 0 ? mFontSizeValue : 12).postScriptName;
    mFontStyleValue = property->getFontStyle();
    mFontPlaceHValue = property->getPlacementH();
    const auto font = TukFontManager::fontWithName(mFontNameValue, mFontSizeValue > 0 ? mFontSizeValue : 12);
    mFontFamilyNameValue = font ? font->family : QString();
    mFontPlaceVValue = 201;
    if (user)
        addressTextView->setFontInfo(mFontNameValue, mFontStyleValue, mFontSizeValue, mFontPlaceHValue);
    setControlValue();
    // In default mode setControlValue has already chosen the entry, so this covers the other case,
    // where the user asks for the defaults while editing an object.
    if (user && !mDefaultMode)
        selectAddressComboBox();
}

void AddressPropertyView::setDefaultValue(int)
{
    loadDefaults(true);
}

void AddressPropertyView::setFactoryValue(int)
{
    loadDefaults(false);
}

void AddressPropertyView::setDefaultProperty(int)
{
    AppSettingManager* s = settings();
    AddressProperty* property = s != nullptr ? s->getAddressPropertyUserSetting() : nullptr;
    if (property == nullptr)
        return;
    // Both pointers handed to the property below point into local arrays, which must live until
    // the setters return. With no name chosen, a null pointer is passed.
    QByteArray name = mSelAddressValue ? TukComFunc::getLPTSTRFromNSString(*mSelAddressValue) : QByteArray();
    char* bytes = mSelAddressValue ? name.data() : nullptr;
    property->getReturnAddressRef()->setReturnAddress(bytes);
    // An empty font name, and likewise a mixed style, size or placement further down, leaves the
    // stored default unchanged.
    if (!mFontNameValue.isEmpty()) {
        QByteArray font = TukComFunc::getLPTSTRFromNSString(mFontNameValue);
        char* fontBytes = font.data();
        property->setFontName(fontBytes);
    }
    if (mFontStyleValue != kMixed)
        property->setFontStyle(static_cast<FONTSTYLE>(mFontStyleValue));
    if (mFontSizeValue != 0)
        property->setFontSize(mFontSizeValue);
    if (mFontPlaceHValue != kMixed)
        property->setPlacementH(static_cast<FONTPLACE_H>(mFontPlaceHValue));
    property->setPlacementV(FONTPLACE_V_TOP);
}
