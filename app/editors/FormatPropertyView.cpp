// Fonts are listed by family and stored by PostScript name; a stored face that is not installed is shown as
// such and kept, so a label moved between machines does not lose its font through an untouched OK.
#include "app/editors/FormatPropertyView.h"

#include "app/base/MenuTBL.h"
#include "app/base/PopupMenuTables.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFontManager.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/controls/fontSizeTextField.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/editors/DrawTextView.h"
#include "core/base/ObjectType.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/DateTimeLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TukProperty.h"
#include "core/settings/AppSettingManager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Shows and edits the text format of one or several label objects, or of the stored settings,
// through member fields that the widgets mirror. valuesOf() reads an object, fillFirst() takes
// over the first one and compareLater() turns differing values into mixed ones: kMixed for codes,
// 0 for the size, -1 for reversal and a null string for the face. User actions arrive in the
// request methods, which update the field and, where it shows, the sample. The list handlers
// ignore changes made while mFilling is set. initControls() must fill the lists and popups before
// values are shown.
QString coreString(const char* text)
{
    return text != nullptr ? TukComFunc::getNSStringFromLPTSTR(text) : QString();
}

// The face a record names: its PostScript name, else its family.
QString recordFontName(const FontGroup& record)
{
    const QString full = coreString(record.getFullFontName());
    return full.isEmpty() ? coreString(record.getFontName()) : full;
}

// The family of the named face; the stored family when the face is not installed.
QString familyOf(const QString& fontName, double size, const QString& storedFamily)
{
    if (const auto font = TukFontManager::fontWithName(fontName, size))
        return font->family;
    return storedFamily;
}

void selectRow(QListWidget* list, int row)
{
    // Negative means no row, so the -1 of a failed indexOf() can be passed straight in. The
    // current row is reset along with the selection; otherwise a later click on that same row
    // would not count as a change and currentRowChanged would stay silent.
    if (row < 0) {
        list->clearSelection();
        list->setCurrentRow(-1);
        return;
    }
    list->setCurrentRow(row);
    list->scrollToItem(list->item(row));
}

} // namespace

FormatPropertyView::FormatPropertyView(QWidget* parent)
    : PropertyPage(parent)
{
    setObjectName(QStringLiteral("formatView"));
    // The widgets must exist before setControlString() puts captions on them.
    buildUi();
    setControlString();
}

void FormatPropertyView::buildUi()
{
    textOverGroup = new QGroupBox(this);
    textOverGroup->setObjectName(QStringLiteral("textOverGroup"));
    textOverRadioButton = new QButtonGroup(this);
    auto* overRow = new QHBoxLayout(textOverGroup);
    // The tags serve as button IDs: requestTextOverRadio() stores them as the overflow code and
    // setControlValue() looks the button up by that code, so the two must keep matching.
    for (int tag : {0, 1}) {
        auto* cell = new QRadioButton(textOverGroup);
        cell->setObjectName(tag == 0 ? QStringLiteral("textOverFit") : QStringLiteral("textOverFold"));
        textOverRadioButton->addButton(cell, tag);
        overRow->addWidget(cell);
    }
    overRow->addStretch(1);

    fontBaseView = new QWidget(this);
    fontBaseView->setObjectName(QStringLiteral("fontBaseView"));
    fontTitle = new QLabel(fontBaseView);
    fontEText = new QLineEdit(fontBaseView);
    fontEText->setObjectName(QStringLiteral("fontEText"));
    // The face and style fields just display the choice made in the lists below them; the size
    // field alone accepts typing.
    fontEText->setReadOnly(true);
    fontList = new QListWidget(fontBaseView);
    fontList->setObjectName(QStringLiteral("fontList"));
    styleTitle = new QLabel(fontBaseView);
    styleEText = new QLineEdit(fontBaseView);
    styleEText->setObjectName(QStringLiteral("styleEText"));
    styleEText->setReadOnly(true);
    styleList = new QListWidget(fontBaseView);
    styleList->setObjectName(QStringLiteral("styleList"));
    sizeTitle = new QLabel(fontBaseView);
    sizeEText = new fontSizeTextField(fontBaseView);
    sizeEText->setObjectName(QStringLiteral("sizeEText"));
    sizeList = new QListWidget(fontBaseView);
    sizeList->setObjectName(QStringLiteral("sizeList"));
    for (QListWidget* list : {fontList, styleList, sizeList}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setFixedHeight(132);
    }
    fontList->setMinimumWidth(200);
    styleList->setMinimumWidth(110);
    sizeList->setFixedWidth(64);
    sizeEText->setFixedWidth(64);
    auto* fontGrid = new QGridLayout(fontBaseView);
    fontGrid->setContentsMargins(0, 0, 0, 0);
    fontGrid->addWidget(fontTitle, 0, 0);
    fontGrid->addWidget(fontEText, 1, 0);
    fontGrid->addWidget(fontList, 2, 0);
    fontGrid->addWidget(styleTitle, 0, 1);
    fontGrid->addWidget(styleEText, 1, 1);
    fontGrid->addWidget(styleList, 2, 1);
    fontGrid->addWidget(sizeTitle, 0, 2);
    fontGrid->addWidget(sizeEText, 1, 2);
    fontGrid->addWidget(sizeList, 2, 2);
    // Spare width goes 2 to 1 to the face and style columns, while the size column keeps its fixed
    // 64.
    fontGrid->setColumnStretch(0, 2);
    fontGrid->setColumnStretch(1, 1);

    const auto popup = [this](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    decoTitle = new QLabel(this);
    decoPopup = popup("decoPopup");
    underLineTitle = new QLabel(this);
    underLinePopup = popup("underLinePopup");
    cancelLineTitle = new QLabel(this);
    cancelLinePopup = popup("cancelLinePopup");
    placeHTitle = new QLabel(this);
    placeHPopup = popup("placeHPopup");
    placeVTitle = new QLabel(this);
    placeVPopup = popup("placeVPopup");
    reversalChk = new QCheckBox(this);
    reversalChk->setObjectName(QStringLiteral("reversalChk"));
    // Kept as a member because showHideControls() hides whole rows, caption included, by their
    // field widget.
    popupForm = new QFormLayout;
    popupForm->addRow(decoTitle, decoPopup);
    popupForm->addRow(underLineTitle, underLinePopup);
    popupForm->addRow(cancelLineTitle, cancelLinePopup);
    popupForm->addRow(placeHTitle, placeHPopup);
    popupForm->addRow(placeVTitle, placeVPopup);
    popupForm->addRow(reversalChk);

    sampleGroup = new QGroupBox(this);
    sampleGroup->setObjectName(QStringLiteral("sampleGroup"));
    mSampleView = new DrawTextView(sampleGroup);
    auto* sampleLayout = new QVBoxLayout(sampleGroup);
    sampleLayout->addWidget(mSampleView);

    auto* lower = new QHBoxLayout;
    lower->addLayout(popupForm);
    lower->addWidget(sampleGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textOverGroup);
    layout->addWidget(fontBaseView);
    layout->addLayout(lower);
    layout->addStretch(1);

    // idClicked, clicked and activated report user actions and stay quiet when code sets a button
    // or an index, so these handlers need no mFilling check.
    connect(textOverRadioButton, &QButtonGroup::idClicked, this, &FormatPropertyView::requestTextOverRadio);
    connect(reversalChk, &QCheckBox::clicked, this, &FormatPropertyView::requestReversalChk);
    connect(decoPopup, &QComboBox::activated, this, &FormatPropertyView::requestDecoPopup);
    connect(underLinePopup, &QComboBox::activated, this, &FormatPropertyView::requestUnderLinePopup);
    connect(cancelLinePopup, &QComboBox::activated, this, &FormatPropertyView::requestCancelLinePopup);
    connect(placeHPopup, &QComboBox::activated, this, &FormatPropertyView::requestPlaceHPopup);
    connect(placeVPopup, &QComboBox::activated, this, &FormatPropertyView::requestPlaceVPopup);
    connect(sizeEText, &fontSizeTextField::actionSent, this, &FormatPropertyView::requestFontSize);
    // Unlike the signals above, currentRowChanged also fires when code moves the row or clears the
    // list, which is why these three handlers test mFilling first.
    connect(fontList, &QListWidget::currentRowChanged, this, &FormatPropertyView::requestFontRow);
    connect(styleList, &QListWidget::currentRowChanged, this, &FormatPropertyView::requestStyleRow);
    connect(sizeList, &QListWidget::currentRowChanged, this, &FormatPropertyView::requestSizeRow);
}

// Covers the fixed captions. The radio captions and popup items are set in initControls() and the
// style names in makeStyleList(), so those texts change when these methods run again.
void FormatPropertyView::setControlString()
{
    reversalChk->setText(TukLocalizedString("STR_REVERSAL"));
    sampleGroup->setTitle(TukLocalizedString("STR_SAMPLE_TITLE"));
    textOverGroup->setTitle(TukLocalizedString("STR_TEXTOVERFROW_TITLE"));
    fontTitle->setText(TukLocalizedString("STR_FONT_TITLE"));
    styleTitle->setText(TukLocalizedString("STR_STYLE_TITLE"));
    sizeTitle->setText(TukLocalizedString("STR_FONTSIZE_TITLE"));
    decoTitle->setText(TukLocalizedString("STR_DECO_TITLE"));
    underLineTitle->setText(TukLocalizedString("STR_UNDERLINE_TITLE"));
    cancelLineTitle->setText(TukLocalizedString("STR_CANCELLINE_TITLE"));
    placeHTitle->setText(TukLocalizedString("STR_PLACEMENT_H_TITLE"));
    placeVTitle->setText(TukLocalizedString("STR_PLACEMENT_V_TITLE"));
}

// Changes flags only; the rows follow at the next showHideControls(), which initControls() calls.
// The font block and the sample have no flag and stay visible.
void FormatPropertyView::showFontAndPlacementOnly()
{
    mShowFitAndFoldChk = mShowDeco = mShowUnderLine = mShowCancelLine = mShowVPlace = mShowReversalChk = false;
    mShowHPlace = true;
}

std::vector<TukFont> FormatPropertyView::offeredFonts()
{
    // One row per family, named as the font manager names it; the merge-field font is ours, not the user's.
    std::vector<TukFont> fonts;
    QStringList families;
    // Strips a trailing foundry, so "Courier [Abc]" and "Courier [Xyz]" both become "Courier" and
    // the second is dropped as a duplicate below.
    static const QRegularExpression foundry(QStringLiteral(" \\[[^\\]]*\\]$"));
    for (QString family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        // Qt tells families of several foundries apart as "Family [foundry]"; the face table knows the family.
        family.remove(foundry);
        const std::optional<TukFont> font = TukFontManager::fontWithName(family, 0);
        // Duplicates are judged by the family name the font manager returns, not by Qt's name,
        // since two Qt names may resolve to the same family. A name it cannot resolve is left out.
        if (!font || font->family == QLatin1String(kFieldIDCustomFontName) || families.contains(font->family))
            continue;
        fonts.push_back(*font);
        families.append(font->family);
    }
    return fonts;
}

void FormatPropertyView::initControls()
{
    // Clearing and selecting rows below must not reach the list handlers, which would take them
    // for the user's choices and overwrite the value fields.
    mFilling = true;
    placeHTitle->setText(TukLocalizedString("STR_PLACEMENT_H_TITLE"));
    textOverRadioButton->button(0)->setText(TukLocalizedString("STR_FIT_TITLE"));
    textOverRadioButton->button(1)->setText(TukLocalizedString("STR_FOLD_TITLE"));

    mFontArray_.clear();
    fontList->clear();
    mNSFontArray = offeredFonts();
    // mNSFontArray, mFontArray_ and the rows of fontList are filled in step; the handlers use a
    // row number as an index into all of them, so the list must not be sorted or filtered on its
    // own.
    for (const TukFont& font : mNSFontArray) {
        mFontArray_.append(font.family);
        fontList->addItem(font.family);
    }
    // Row 0 is selected further down, so the style list starts with the styles of the first
    // family. With no fonts the pointer is null and the list is left as it was.
    makeStyleList(mNSFontArray.empty() ? nullptr : &mNSFontArray.front());

    mSizeStrArray.clear();
    sizeList->clear();
    for (const MenuTBLRow& row : FONTSIZE_LIST) {
        mSizeStrArray.append(QString::fromLatin1(row.text));
        sizeList->addItem(mSizeStrArray.back());
    }

    // Each popup is emptied first, so that a repeated call does not append the items twice. The
    // size passed with each table is in bytes, not rows.
    decoPopup->clear();
    MenuTBL::fillPopup(decoPopup, DECO_MENU, sizeof(DECO_MENU), mNSBundle);
    underLinePopup->clear();
    MenuTBL::fillPopup(underLinePopup, UNDERLINE_MENU, sizeof(UNDERLINE_MENU), mNSBundle);
    cancelLinePopup->clear();
    MenuTBL::fillPopup(cancelLinePopup, CANCELLINE_MENU, sizeof(CANCELLINE_MENU), mNSBundle);
    placeHPopup->clear();
    MenuTBL::fillPopup(placeHPopup, FONTPLACE_H_MENU, sizeof(FONTPLACE_H_MENU), mNSBundle);
    placeVPopup->clear();
    MenuTBL::fillPopup(placeVPopup, FONTPLACE_V_MENU, sizeof(FONTPLACE_V_MENU), mNSBundle);

    selectRow(fontList, fontList->count() > 0 ? 0 : -1);
    selectRow(styleList, styleList->count() > 0 ? 0 : -1);
    selectRow(sizeList, 0);

    mSampleView->setMFontStyle(0);
    mSampleView->setMDeco(0);
    mSampleView->setMUnderLine(0);
    mSampleView->setMCancelLine(0);
    // Only the sample receives this first face at size 8. The value fields are not touched here
    // and keep their contents until values are loaded or the user picks something.
    mSampleView->setFontInfo(mNSFontArray.empty() ? QString() : mNSFontArray.front().postScriptName, 8);
    showHideControls();
    mFilling = false;
}

// Lists the style codes a family can offer: 0 plain, 1 italic, 2 bold, 3 both. Code 0 is in the
// list without a test, so the result is never empty; a family that supports just bold beyond it
// gives {0, 2}.
QList<int> FormatPropertyView::stylesOfFont(const TukFont& font)
{
    // The family's plain face is the font with italic and bold stripped; a family without one keeps what it has.
    const TukFont plain = TukFontManager::fontWithName(font.family, font.pointSize).value_or(font);
    QList<int> styles{0};
    for (int style = 1; style <= 3; ++style)
        if (TukComFunc::supportStyleFromCT(&plain, style))
            styles.append(style);
    return styles;
}

// Finds the PostScript name for a family and a style code. Style 3 asks for bold and italic and
// accepts the face only if it has exactly both traits; otherwise the name of the plain face is
// returned. Codes outside 1 to 3, kMixed among them, go directly to the plain face, and an unknown
// family gives a null string.
QString FormatPropertyView::styledFullFontName(const QString& family, double size, int style)
{
    const bool bold = style == 2 || style == 3;
    const bool italic = style == 1 || style == 3;
    if (bold || italic)
        if (const auto styled = TukComFunc::fontWithFontName(family, size, bold, italic);
            styled && styled->bold == bold && styled->italic == italic)
            return styled->postScriptName;
    if (const auto plain = TukFontManager::fontWithName(family, size))
        return plain->postScriptName;
    return QString();
}

void FormatPropertyView::makeStyleList(const TukFont* font)
{
    if (font == nullptr)
        return;
    // The earlier flag is saved and restored, not simply cleared, because the method runs both
    // inside a larger fill, which must stay guarded, and from requestFontRow(), where the flag is
    // off.
    const bool filling = mFilling;
    mFilling = true;
    mStyleArray_ = stylesOfFont(*font);
    mStyleStrArray.clear();
    styleList->clear();
    // Rows, codes and names share one index, and a row number is not the code itself: with {0, 2}
    // row 1 is bold. The rebuilt list has no selected row; selecting one is left to the caller.
    for (int style : mStyleArray_) {
        mStyleStrArray.append(TukComFunc::getFontStyle(mNSBundle, style));
        styleList->addItem(mStyleStrArray.back());
    }
    mFilling = filling;
}

void FormatPropertyView::showHideControls()
{
    // The layouts close the gap a hidden row leaves, so the rows below move up.
    textOverGroup->setVisible(mShowFitAndFoldChk);
    popupForm->setRowVisible(decoPopup, mShowDeco);
    popupForm->setRowVisible(underLinePopup, mShowUnderLine);
    popupForm->setRowVisible(cancelLinePopup, mShowCancelLine);
    popupForm->setRowVisible(placeHPopup, mShowHPlace);
    popupForm->setRowVisible(placeVPopup, mShowVPlace);
    popupForm->setRowVisible(reversalChk, mShowReversalChk);
}

// Collects the format of one object into v. False means that the ID finds no object, its property
// is missing or its kind has no text format; v may then be partly filled and setControlValues()
// skips it.
bool FormatPropertyView::valuesOf(const QByteArray& id, Values& v)
{
    TukLabelDocument* manager = TukLabelDocument::current();
    LabelObject* object = manager != nullptr ? manager->getObjectFromUUID(id) : nullptr;
    if (object == nullptr)
        return false;
    v.kind = object->getType();
    if (v.kind == OBJECTTYPE_TEXT) {
        auto* text = static_cast<TextLabelObject*>(object);
        const TextProperty* p = text->getProperty();
        if (p == nullptr)
            return false;
        // Overflow and vertical placement come from the record even when the text has characters;
        // the other values are taken from the attributed string first.
        v.textOver = p->getTextOverflow();
        v.placeV = p->getPlacementV();
        const std::optional<TukAttributedString> s = AttributedTukString::stringWithTukString(*text->getAttributeTextRef());
        if (s && !s->isEmpty()) {
            // If no font comes back, fontName is not assigned here; a null name is what
            // compareLater() and setControlValue() treat as a mixed face.
            if (const std::optional<TukFont> font = AttributedFont::getFontNSAttributedString(*s)) {
                // A stored face that is not installed is drawn in the user font but keeps its name.
                const QString stored = AttributedTukString::getFontFullNameInRange(*s, {0, s->length()});
                const bool missing = !stored.isEmpty() && !TukFontManager::isValidateFontName(stored);
                v.fontName = missing ? stored : font->postScriptName;
                // The 12 is merely a size for the lookup, from which the family name alone is
                // used. For a missing face the record's own family serves as the fallback.
                v.family = missing ? familyOf(stored, 12, coreString(p->getFontName())) : font->family;
            }
            v.style = AttributedFont::getFontStyleNSAttributedString(*s);
            v.size = AttributedFont::getFontSizeNSAttributedString(*s);
            v.deco = AttributedFont::getCharDecoNSAttributedString(*s);
            v.underLine = AttributedFont::getUnderLineNSAttributedString(*s);
            v.cancelLine = AttributedFont::getCancelLineNSAttributedString(*s);
            v.reversal = AttributedFont::getReverseNSAttributedString(*s);
            v.placeH = AttributedFont::getPlacementHNSAttributedString(*s);
            return true;
        }
        // A text without characters has no attributes to read, so the record supplies the values.
        v.fontName = recordFontName(*p);
        v.family = familyOf(v.fontName, p->getFontSize(), coreString(p->getFontName()));
        v.style = p->getFontStyle();
        v.size = p->getFontSize();
        v.deco = p->getCharDeco();
        v.underLine = p->getUnderline();
        v.cancelLine = p->getCancelLine();
        // Any non-zero byte becomes 1, because the page compares reversal as 0, 1 or -1 for mixed.
        v.reversal = p->getReversed() != 0 ? 1 : 0;
        v.placeH = p->getPlacementH();
        return true;
    }
    // Barcode and date objects share this base with font and placement. They have no decoration,
    // lines or reversal to read, so those members of v are not assigned.
    const TextTail* tail = nullptr;
    if (v.kind == OBJECTTYPE_BARCODE)
        tail = static_cast<BarcodeLabelObject*>(object)->getProperty();
    else if (v.kind == OBJECTTYPE_DATETIME)
        tail = static_cast<DateTimeLabelObject*>(object)->getProperty();
    if (tail == nullptr)
        return false;
    v.fontName = recordFontName(*tail);
    v.family = familyOf(v.fontName, tail->getFontSize(), coreString(tail->getFontName()));
    v.style = tail->getFontStyle();
    v.size = tail->getFontSize();
    v.placeH = tail->getPlacementH();
    v.placeV = tail->getPlacementV();
    return true;
}

// The first object that can be read sets the page and later ones can only turn values mixed. With
// sizes 10, 10 and 12, the first sets 10, the second changes nothing and the third makes the size
// 0. If no object can be read, the page stays as it is.
void FormatPropertyView::setControlValues(const QList<QByteArray>& uuids)
{
    bool first = true;
    for (const QByteArray& id : uuids) {
        Values v;
        if (!valuesOf(id, v))
            continue;
        if (first) {
            first = false;
            fillFirst(v);
        } else {
            compareLater(v);
        }
    }
}

void FormatPropertyView::fillFirst(const Values& v)
{
    mTextOver_ = v.textOver;
    mFontName_ = v.fontName;
    mFontFamilyName_ = v.family;
    mFontStyle_ = v.style;
    mFontSize_ = v.size;
    mFontPlaceH_ = v.placeH;
    mFontPlaceV_ = v.placeV;
    // For other kinds these four fields keep what they held, since valuesOf() does not read them
    // there.
    if (v.kind == OBJECTTYPE_TEXT) {
        mCharDeco_ = v.deco;
        mUnderLine_ = v.underLine;
        mCancelLine_ = v.cancelLine;
        mReversal_ = v.reversal;
    }
    setControlValue();
}

void FormatPropertyView::compareLater(const Values& v)
{
    // Mixed is final within one fill: once a field is kMixed, no later value brings it back, even
    // one equal to the first. Index -1 leaves the popup showing no item and does not trigger
    // activated.
    const auto mixCode = [](int value, int& field, QComboBox* popup) {
        if (field != kMixed && value != field) {
            field = kMixed;
            popup->setCurrentIndex(-1);
        }
    };
    // A null name means this object is itself without a single known face, so it makes the page
    // mixed even if the other objects agree.
    if (v.fontName.isNull() || v.fontName != mFontName_) {
        fontEText->clear();
        mFontName_ = QString();
    }
    if (mFontStyle_ == kMixed || v.style != mFontStyle_) {
        styleEText->clear();
        mFontStyle_ = kMixed;
    }
    // Size 0 stands for mixed here, as no code value is reserved for it.
    if (mFontSize_ == 0 || v.size != mFontSize_) {
        sizeEText->clear();
        mFontSize_ = 0;
    }
    mixCode(v.placeH, mFontPlaceH_, placeHPopup);
    mixCode(v.placeV, mFontPlaceV_, placeVPopup);
    if (v.kind == OBJECTTYPE_TEXT) {
        if (mTextOver_ != kMixed && v.textOver != mTextOver_) {
            mTextOver_ = kMixed;
            // An exclusive group keeps one button checked, so exclusivity is lifted while both are
            // cleared and then restored for the next click.
            textOverRadioButton->setExclusive(false);
            for (QAbstractButton* cell : textOverRadioButton->buttons())
                cell->setChecked(false);
            textOverRadioButton->setExclusive(true);
        }
        mixCode(v.deco, mCharDeco_, decoPopup);
        mixCode(v.underLine, mUnderLine_, underLinePopup);
        mixCode(v.cancelLine, mCancelLine_, cancelLinePopup);
        if (mReversal_ != -1 && v.reversal != mReversal_) {
            mReversal_ = -1;
            // The partial state shows the mix, and the tristate flag tells requestReversalChk()
            // that the next click has to settle it.
            reversalChk->setTristate(true);
            reversalChk->setCheckState(Qt::PartiallyChecked);
        }
    }
    showSample();
}

int FormatPropertyView::selectedFontRow() const
{
    // Reads the selection, not the current row. The list allows a single selection, so the first
    // item is the only one, and -1 means none.
    const QList<QListWidgetItem*> selected = fontList->selectedItems();
    return selected.isEmpty() ? -1 : fontList->row(selected.first());
}

bool FormatPropertyView::isFontInstalled() const
{
    return TukFontManager::isValidateFontName(mFontName_);
}

// Pushes the value fields into the widgets, without changing the fields. The face comes first
// because it rebuilds the style list in which the style row is then looked up.
void FormatPropertyView::setControlValue()
{
    const bool filling = mFilling;
    mFilling = true;

    // kMixed belongs to no button, so the lookup gives null, no cell matches and both end up
    // unchecked.
    QAbstractButton* overCell = textOverRadioButton->button(mTextOver_);
    textOverRadioButton->setExclusive(false);
    for (QAbstractButton* cell : textOverRadioButton->buttons())
        cell->setChecked(cell == overCell);
    textOverRadioButton->setExclusive(true);

    if (mFontName_.isNull()) {
        fontEText->clear();
        selectRow(fontList, -1);
    } else {
        int row = -1;
        // The list holds one face per family, so a stored bold or italic face usually misses by
        // PostScript name and is found through its family. The loop stops at the first hit.
        for (std::size_t i = 0; i < mNSFontArray.size() && row < 0; ++i)
            if (mNSFontArray[i].postScriptName == mFontName_
                || (!mFontFamilyName_.isEmpty() && mNSFontArray[i].family == mFontFamilyName_))
                row = static_cast<int>(i);
        selectRow(fontList, row);
        if (row >= 0) {
            fontEText->setText(mFontArray_[row]);
            makeStyleList(&mNSFontArray[static_cast<std::size_t>(row)]);
        } else if (isFontInstalled()) {
            fontEText->setText(mFontFamilyName_.isEmpty() ? mFontName_ : mFontFamilyName_);
            const std::optional<TukFont> installed = TukFontManager::fontWithName(mFontName_, mFontSize_);
            makeStyleList(installed ? &*installed : nullptr);
        } else {
            // Kept as stored: OK writes it back unchanged unless the user picks a listed font.
            fontEText->setText(TukLocalizedString("STR_FONT_NOTINSTALLED").arg(mFontName_));
            // The missing face cannot tell its styles, so those of the user font that stands in
            // for it are listed.
            const TukFont fallback = TukFontManager::userFontOfSize(mFontSize_);
            makeStyleList(&fallback);
        }
    }

    if (mFontStyle_ == kMixed) {
        styleEText->clear();
        selectRow(styleList, -1);
    } else {
        // A style the list does not offer gives -1: no row and an empty field, while mFontStyle_
        // keeps the code.
        const int row = static_cast<int>(mStyleArray_.indexOf(mFontStyle_));
        selectRow(styleList, row);
        styleEText->setText(row >= 0 ? mStyleStrArray[row] : QString());
    }

    if (mFontSize_ == 0) {
        sizeEText->clear();
        selectRow(sizeList, -1);
    } else {
        sizeEText->setIntValue(mFontSize_);
        // The row is found by comparing text, so a size that is not in the table appears in the
        // field with no row selected.
        selectRow(sizeList, static_cast<int>(mSizeStrArray.indexOf(QString::number(mFontSize_))));
    }

    selectByData(decoPopup, mCharDeco_);
    selectByData(underLinePopup, mUnderLine_);
    selectByData(cancelLinePopup, mCancelLine_);
    selectByData(placeHPopup, mFontPlaceH_);
    selectByData(placeVPopup, mFontPlaceV_);
    // Tristate is switched off again for a known value; otherwise a box left over from a mixed
    // fill would still count as mixed at the next click.
    reversalChk->setTristate(mReversal_ == -1);
    reversalChk->setCheckState(mReversal_ == -1 ? Qt::PartiallyChecked : mReversal_ == 1 ? Qt::Checked : Qt::Unchecked);

    showSample();
    mFilling = filling;
}

void FormatPropertyView::showSample()
{
    // A face that is not installed is sampled in the fallback the canvas draws it with.
    QString face = mFontName_;
    // A null face means mixed and must stay null, so that the sample stays blank instead of
    // showing the fallback. The 12 just allows the lookup when the size is mixed; the sample is
    // still given the real size.
    if (!face.isNull() && !isFontInstalled())
        face = TukFontManager::userFontOfSize(mFontSize_ > 0 ? mFontSize_ : 12).postScriptName;
    mSampleView->setMFontStyle(mFontStyle_);
    mSampleView->setMDeco(mCharDeco_);
    mSampleView->setMUnderLine(mUnderLine_);
    mSampleView->setMCancelLine(mCancelLine_);
    // Has to come last: the setters above only store, and this call asks for the redraw.
    mSampleView->setFontInfo(face, mFontSize_);
}

// Loads the factory or the user record of a kind into the fields and shows it. Without settings,
// or for a kind with no record, the fields keep their values and are simply shown again.
void FormatPropertyView::loadRecord(int kind, bool factory)
{
    AppSettingManager* s = appSettings();
    if (s == nullptr) {
        setControlValue();
        return;
    }
    // Stays null when no record is found, which leaves face, style and size alone below.
    const FontGroup* font = nullptr;
    if (kind == OBJECTTYPE_TEXT) {
        const TextProperty* p = factory ? s->getTextPropertyFactory() : s->getTextPropertyUserSetting();
        if (p != nullptr) {
            font = p;
            mTextOver_ = p->getTextOverflow();
            mCharDeco_ = p->getCharDeco();
            mUnderLine_ = p->getUnderline();
            mCancelLine_ = p->getCancelLine();
            mFontPlaceH_ = p->getPlacementH();
            mFontPlaceV_ = p->getPlacementV();
            mReversal_ = p->getReversed() != 0 ? 1 : 0;
        }
    } else if (kind == OBJECTTYPE_BARCODE || kind == OBJECTTYPE_DATETIME) {
        const TextTail* p = nullptr;
        if (kind == OBJECTTYPE_BARCODE)
            p = factory ? s->getBarcodePropertyFactory() : s->getBarcodePropertyUserSetting();
        else
            p = factory ? s->getDateTimePropertyFactory() : s->getDateTimePropertyUserSetting();
        if (p != nullptr) {
            font = p;
            mFontPlaceH_ = p->getPlacementH();
            mFontPlaceV_ = p->getPlacementV();
        }
    }
    if (font != nullptr) {
        mFontStyle_ = font->getFontStyle();
        mFontSize_ = font->getFontSize();
        // The factory record's face name is deliberately bypassed: the user font at the record's
        // size takes its place, as it does for a user record that names no face.
        const QString named = factory ? QString() : recordFontName(*font);
        mFontName_ = named.isEmpty() ? TukFontManager::userFontOfSize(mFontSize_).postScriptName : named;
        // Needs the name and size set just above, because the family is looked up from them.
        mFontFamilyName_ = familyOf(mFontName_, mFontSize_, coreString(font->getFontName()));
    }
    setControlValue();
}

void FormatPropertyView::setFactoryValue(int kind)
{
    loadRecord(kind, true);
}

void FormatPropertyView::setDefaultValue(int kind)
{
    loadRecord(kind, false);
}

// Writes the page into the user settings of a kind, field by field, and leaves the stored value
// wherever the page is mixed. With mixed size and style 2, the style is stored and the old size
// stays.
void FormatPropertyView::setDefaultProperty(int kind)
{
    AppSettingManager* s = appSettings();
    if (s == nullptr)
        return;
    TextProperty* text = kind == OBJECTTYPE_TEXT ? s->getTextPropertyUserSetting() : nullptr;
    TextTail* tail = kind == OBJECTTYPE_BARCODE ? static_cast<TextTail*>(s->getBarcodePropertyUserSetting())
        : kind == OBJECTTYPE_DATETIME           ? static_cast<TextTail*>(s->getDateTimePropertyUserSetting())
                                                : nullptr;
    // At most one of text and tail is set, and a null pointer stays null through the cast. Past
    // the check below, a null text therefore means that tail is valid.
    FontGroup* font = text != nullptr ? static_cast<FontGroup*>(text) : static_cast<FontGroup*>(tail);
    if (font == nullptr)
        return;
    // Full name and family are written as a pair, so a mixed face changes neither. The two arrays
    // own the bytes and must outlive the setter calls.
    if (!mFontName_.isNull()) {
        QByteArray full = TukComFunc::getLPTSTRFromNSString(mFontName_);
        QByteArray family = TukComFunc::getLPTSTRFromNSString(mFontFamilyName_);
        char* fullText = full.data();
        // A null family is passed as a null pointer, whereas an empty one is passed as an empty
        // string.
        char* familyText = family.isNull() ? nullptr : family.data();
        font->setFullFontName(fullText);
        font->setFontName(familyText);
    }
    if (mFontStyle_ != kMixed)
        font->setFontStyle(static_cast<FONTSTYLE>(mFontStyle_));
    if (mFontSize_ != 0)
        font->setFontSize(static_cast<unsigned short>(mFontSize_));
    if (text != nullptr) {
        if (mTextOver_ != kMixed)
            text->setTextOverflow(static_cast<TEXTOVERFLOW>(mTextOver_));
        if (mCharDeco_ != kMixed)
            text->setCharDeco(static_cast<CHARDECO>(mCharDeco_));
        if (mUnderLine_ != kMixed)
            text->setUnderline(static_cast<UNDERLINE>(mUnderLine_));
        if (mCancelLine_ != kMixed)
            text->setCancelLine(static_cast<CANCELLINE>(mCancelLine_));
        if (mFontPlaceH_ != kMixed)
            text->setPlacementH(static_cast<FONTPLACE_H>(mFontPlaceH_));
        if (mFontPlaceV_ != kMixed)
            text->setPlacementV(static_cast<FONTPLACE_V>(mFontPlaceV_));
        // Reversal has its own mixed code, -1, so it is not compared with kMixed.
        if (mReversal_ != -1)
            text->setReversed(static_cast<unsigned char>(mReversal_));
    } else {
        if (mFontPlaceH_ != kMixed)
            tail->setPlacementH(static_cast<FONTPLACE_H>(mFontPlaceH_));
        if (mFontPlaceV_ != kMixed)
            tail->setPlacementV(static_cast<FONTPLACE_V>(mFontPlaceV_));
    }
}

void FormatPropertyView::requestTextOverRadio(int tag)
{
    // The sample does not show overflow, so no redraw is needed.
    mTextOver_ = tag;
}

void FormatPropertyView::requestReversalChk()
{
    // A click on a mixed box decides for all: it leaves the mixed state for good.
    if (reversalChk->isTristate()) {
        reversalChk->setTristate(false);
        // Qt has already moved the box to its next state when the click arrives, so it is set to
        // checked whatever that state was. A click on a mixed box thus gives 1, and later clicks
        // toggle between 0 and 1.
        reversalChk->setChecked(true);
    }
    mReversal_ = reversalChk->isChecked() ? 1 : 0;
}

void FormatPropertyView::requestDecoPopup(int index)
{
    // The stored code is the item's data, not its position, and setControlValue() selects by the
    // same data.
    mCharDeco_ = decoPopup->itemData(index).toInt();
    showSample();
}

void FormatPropertyView::requestUnderLinePopup(int index)
{
    mUnderLine_ = underLinePopup->itemData(index).toInt();
    showSample();
}

void FormatPropertyView::requestCancelLinePopup(int index)
{
    mCancelLine_ = cancelLinePopup->itemData(index).toInt();
    showSample();
}

void FormatPropertyView::requestPlaceHPopup(int index)
{
    // Placement has no effect on the centred sample, so unlike the handlers above this one does
    // not refresh it.
    mFontPlaceH_ = placeHPopup->itemData(index).toInt();
}

void FormatPropertyView::requestPlaceVPopup(int index)
{
    mFontPlaceV_ = placeVPopup->itemData(index).toInt();
}

void FormatPropertyView::requestFontRow(int row)
{
    // Ignores rows set by code and the -1 of a cleared list; the upper bound protects the indexing
    // below.
    if (mFilling || row < 0 || static_cast<std::size_t>(row) >= mNSFontArray.size())
        return;
    const TukFont& font = mNSFontArray[static_cast<std::size_t>(row)];
    makeStyleList(&font);
    // The chosen style stays selected where the new family has it.
    mFilling = true;
    // If the new family lacks the style, no row is selected and mFontStyle_ is not changed. A
    // mixed style stays mixed.
    if (mFontStyle_ != kMixed)
        selectRow(styleList, static_cast<int>(mStyleArray_.indexOf(mFontStyle_)));
    mFilling = false;
    fontEText->setText(mFontArray_[row]);
    // This is the family's listed face; the style is kept apart in mFontStyle_ and not folded into
    // the name.
    mFontName_ = font.postScriptName;
    mFontFamilyName_ = font.family;
    showSample();
}

void FormatPropertyView::requestStyleRow(int row)
{
    if (mFilling || row < 0 || row >= mStyleArray_.size())
        return;
    // Translates the row into its code, since a family may skip some styles.
    mFontStyle_ = mStyleArray_[row];
    styleEText->setText(mStyleStrArray[row]);
    showSample();
}

void FormatPropertyView::requestSizeRow(int row)
{
    if (mFilling || row < 0 || row >= mSizeStrArray.size())
        return;
    // The row's text is the size itself. The field is updated too, so that both show the same
    // number.
    mFontSize_ = mSizeStrArray[row].toInt();
    sizeEText->setIntValue(mFontSize_);
    showSample();
}

void FormatPropertyView::requestFontSize()
{
    // An emptied field is no new size; the last one stays in force.
    if (sizeEText->text().isEmpty())
        return;
    int value = sizeEText->getIntValue();
    // Limits the size to 1 through 144: 0 becomes 1, 200 becomes 144, and 144 passes unchanged.
    // The corrected number is written back and selected, so further typing replaces it.
    if (value <= 0 || value >= 145) {
        value = value <= 0 ? 1 : 144;
        sizeEText->setIntValue(value);
        sizeEText->selectAll();
    }
    mFontSize_ = value;
    const int row = static_cast<int>(mSizeStrArray.indexOf(QString::number(value)));
    if (row >= 0) {
        // Without the flag, selecting the row would run requestSizeRow(), which would write the
        // field again and refresh the sample a second time.
        mFilling = true;
        selectRow(sizeList, row);
        mFilling = false;
    }
    showSample();
}
