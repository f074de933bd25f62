// Merge fields are counted against the label as the canvas holds it, the edited barcode's stored fields once;
// symbology codes and field numbers travel in item data, never by their titles.
#include "app/editors/BarcodePropertyView.h"

#include "app/base/PopupMenuTables.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFontManager.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukObjectIDData.h"
#include "app/base/TukUIAlert.h"
#include "app/base/controls/barcodeTextField.h"
#include "app/base/controls/myStepper.h"
#include "app/base/controls/sIntTextField.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/editors/PropertyDialogBase.h"
#include "core/base/ObjectType.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"
#include "core/label/Label.h"
#include "core/settings/AppSettingManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// The multi-line data view: every typed, pasted, dropped or composed text is offered to the page's merge-field
// limits before it reaches the text.
class BarcodeTextView : public QTextEdit {
public:
    explicit BarcodeTextView(QWidget* parent)
        : QTextEdit(parent)
    {
        // Pasted formatting would mix with the formats that changeFieldIDText sets for
        // placeholders, so plain text alone is taken in.
        setAcceptRichText(false);
        setLineWrapMode(QTextEdit::NoWrap);
        // Tab moves on to the next control and so does not put a tab character into the barcode
        // data.
        setTabChangesFocus(true);
    }

    // Gets the text about to be added, without its position or the selection it replaces, and
    // returns false to refuse it. While it is unset, allowed() lets everything through.
    std::function<bool(const QString&)> shouldChange;

protected:
    bool allowed(const QString& replacement) const { return !shouldChange || shouldChange(replacement); }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys that carry no text, such as the arrows, skip the check. A refused key is accepted
        // as handled, so it neither reaches the text nor travels on to the parent widget.
        if (!event->text().isEmpty() && !isReadOnly() && !allowed(event->text())) {
            event->accept();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        if (!event->commitString().isEmpty() && !allowed(event->commitString())) {
            // An empty input method event ends the composition: the half-composed text disappears
            // from the view and nothing is committed.
            QInputMethodEvent cleared;
            QTextEdit::inputMethodEvent(&cleared);
            event->accept();
            return;
        }
        QTextEdit::inputMethodEvent(event);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        // QTextEdit sends both paste and drop through here, so one check covers the two. The whole
        // text is refused, not just the placeholders that go over the limit.
        if (source == nullptr || !allowed(source->text()))
            return;
        QTextEdit::insertFromMimeData(source);
    }
};

namespace {

constexpr short kNone = 0;

// In menu order of codes: code, multi-line, ratio menu, readable, longest, mode/security shown, mode range and
// default, security range and default (DataMatrix's security follows its mode, see securityRange).
constexpr BarcodePropertyView::Symbology kSymbologies[] = {
    {BARCODETYPE_CODE39, false, 1, true, 75, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {BARCODETYPE_ITF, false, 2, true, 75, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {BARCODETYPE_CODE128, false, 0, true, 75, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {BARCODETYPE_UPCA, false, 0, true, 11, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {BARCODETYPE_EAN13, false, 0, true, 12, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {BARCODETYPE_CODABAR, false, 1, true, 75, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {BARCODETYPE_UPCE, false, 0, true, 7, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {BARCODETYPE_EAN8, false, 0, true, 7, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {BARCODETYPE_EAN128, false, 0, true, 75, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {BARCODETYPE_DATABAR_OMNI, false, 0, true, 13, 1, 0, 4, 1, 0, 0, 0},
    {BARCODETYPE_DATABAR_TRUNCATED, false, 0, true, 13, 1, 0, 4, 1, 0, 0, 0},
    {BARCODETYPE_DATABAR_STACKED, false, 0, false, 13, 1, 0, 4, 1, 0, 0, 0},
    {BARCODETYPE_DATABAR_STACKED_OMNI, false, 0, false, 13, 1, 0, 4, 1, 0, 0, 0},
    {BARCODETYPE_DATABAR_LIMITED, false, 0, true, 13, 1, 0, 4, 1, 0, 0, 0},
    {BARCODETYPE_DATABAR_EXPANDED, false, 0, true, 0, 1, 0, 4, 1, 0, 0, 0},
    {BARCODETYPE_DATABAR_EXPANDED_STACKED, false, 0, false, 0, 1, 0, 4, 1, 0, 0, 0},
    {BARCODETYPE_MAXICODE, true, 0, false, 0, 1, 2, 5, 4, 0, 0, 0},
    {BARCODETYPE_PDF417, true, 0, false, 0, 2, 0, 4, 0, -1, 8, -1},
    {BARCODETYPE_DATAMATRIX, true, 0, false, 0, 2, 0, 1, 0, 0, 24, 0},
    {BARCODETYPE_QRCODE, true, 0, false, 0, 2, 0, 3, 0, 1, 4, 2},
};

QString fromUtf8Key(const char* text)
{
    // A null pointer from a record becomes a null string, which the callers treat like an empty
    // one.
    return text != nullptr ? TukComFunc::getNSStringFromLPTSTR(text) : QString();
}

int countFields(const QString& text)
{
    return static_cast<int>(TukFilterTextField::countFieldCharacters(text));
}

// The text up to the first line break.
QString firstLine(const QString& text)
{
    // Either character ends the line, so "AB\r\nCD" is cut at index 2 and gives "AB". Text without
    // a break comes back whole.
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? text : text.left(end);
}

// Formats set on a line edit's layout: the only way a QLineEdit shows characters in other faces and colours.
void setLineFormats(QLineEdit* field, const QList<QTextLayout::FormatRange>& formats)
{
    QList<QInputMethodEvent::Attribute> attributes;
    // A line edit adds its cursor position to the start of a format attribute, so it is subtracted
    // here: with the cursor at 5, a placeholder at index 2 is sent as -3 and lands on 2 again.
    for (const QTextLayout::FormatRange& r : formats)
        attributes.append(QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat,
            r.start - field->cursorPosition(), r.length, r.format));
    QInputMethodEvent event(QString(), attributes);
    // The event is delivered at once, so it can live on the stack. An empty attribute list removes
    // the formats set earlier.
    QCoreApplication::sendEvent(field, &event);
}

QFont dataFont()
{
    QFont font(TukFontManager::userFontOfSize(16).family);
    font.setPointSizeF(16);
    return font;
}

// The placeholder look: red in "ZEDudu"; nothing when that font is not installed.
std::optional<QTextCharFormat> fieldFormat()
{
    // The placeholder font has to be loaded before it is looked up by name below.
    TukFontManager::loadFieldIDFont();
    const auto face = TukFontManager::fontWithName(QString::fromLatin1(kFieldIDCustomFontName), 16);
    // A face with a different PostScript name counts as not found, so a substitute font is not
    // used. Callers then leave the placeholders in the plain format.
    if (!face || face->postScriptName != QLatin1String(kFieldIDCustomFontName))
        return std::nullopt;
    QTextCharFormat format;
    QFont font(face->family);
    font.setPointSizeF(16);
    format.setFont(font);
    format.setForeground(Qt::red);
    return format;
}

BarcodeProperty* userBarcodeProperty(bool factory)
{
    // Null when there are no settings. loadRecord then falls back to a default-constructed
    // property, and setDefaultProperty writes nothing.
    AppSettingManager* s = PropertyPage::appSettings();
    if (s == nullptr)
        return nullptr;
    return factory ? s->getBarcodePropertyFactory() : s->getBarcodePropertyUserSetting();
}

} // namespace

// Searches the table by code and returns a pointer into it, so callers must not free it. An
// unknown code gives null, which callers treat as single-line, with no length limit and no mode or
// security.
const BarcodePropertyView::Symbology* BarcodePropertyView::symbology(int code)
{
    for (const Symbology& s : kSymbologies)
        if (s.code == code)
            return &s;
    return nullptr;
}

// Fills all three outputs on each call, with zeros for an unknown code. The mode matters for
// DataMatrix alone: mode 0 gives the table's 0 to 24 with default 0, mode 1 gives 1 to 6 with
// default 1. Callers must therefore settle the mode before they ask.
void BarcodePropertyView::securityRange(int code, int mode, short* min, short* max, short* def)
{
    const Symbology* s = symbology(code);
    *min = s != nullptr ? s->securityMin : 0;
    *max = s != nullptr ? s->securityMax : 0;
    *def = s != nullptr ? s->securityDefault : 0;
    if (code == BARCODETYPE_DATAMATRIX && mode == 1) {
        *min = 1;
        *max = 6;
        *def = 1;
    }
}

QString BarcodePropertyView::noFieldName()
{
    // This translated title also serves as the page's marker for "no field". It is compared with
    // mAddFieldName and has to be turned into an empty or null name before it is stored.
    return TukLocalizedString("MENU_INSERTFIELD_NONE");
}

BarcodePropertyView::BarcodePropertyView(QWidget* parent)
    : PropertyPage(parent)
{
    setObjectName(QStringLiteral("barcodeView"));
    // The widgets must exist before setControlString puts titles on them. The popups stay empty
    // until initControls.
    buildUi();
    setControlString();
}

BarcodePropertyView::~BarcodePropertyView() = default;

void BarcodePropertyView::buildUi()
{
    // Returns the widget it was given, typed as before, so that creating, naming and storing it
    // fit in one statement.
    auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    barcodeTitle = named(new QLabel(this), "barcodeTitle");
    barcodePopup = named(new QComboBox(this), "barcodePopup");
    barHeightTitle = named(new QLabel(this), "barHeightTitle");
    barHeightPopup = named(new QComboBox(this), "barHeightPopup");
    barcodeTextTitle = named(new QLabel(this), "barcodeTextTitle");
    barcodeTextA = named(new barcodeTextField(this), "barcodeTextA");
    barcodeTextB = named(new BarcodeTextView(this), "barcodeTextB");
    barWidthRatioTitle = named(new QLabel(this), "barWidthRatioTitle");
    barWidthRatioPopup = named(new QComboBox(this), "barWidthRatioPopup");
    insertFieldTitle = named(new QLabel(this), "insertFieldTitle");
    insertFieldPopup = named(new QComboBox(this), "insertFieldPopup");
    readableTextGroup = named(new QGroupBox(this), "readableTextGroup");
    readableTextChk = named(new QCheckBox(readableTextGroup), "readableTextChk");
    modeTitle = named(new QLabel(this), "modeTitle");
    modeEText = named(new sIntTextField(this), "modeEText");
    modeStepper = named(new myStepper(this), "modeStepper");
    securityTitle = named(new QLabel(this), "securityTitle");
    securityEText = named(new sIntTextField(this), "securityEText");
    securityStepper = named(new myStepper(this), "securityStepper");

    barcodeTextB->setMinimumHeight(110);
    for (sIntTextField* field : {modeEText, securityEText})
        field->setMaximumWidth(60);

    // Both data controls share one grid cell; showHideControls shows the one that suits the
    // symbology.
    auto* data = new QVBoxLayout;
    data->setContentsMargins(0, 0, 0, 0);
    data->addWidget(barcodeTextA);
    data->addWidget(barcodeTextB);
    auto* readable = new QVBoxLayout(readableTextGroup);
    readable->addWidget(readableTextChk);
    auto* levels = new QHBoxLayout;
    levels->addWidget(modeTitle);
    levels->addWidget(modeEText);
    levels->addWidget(modeStepper);
    levels->addSpacing(24);
    levels->addWidget(securityTitle);
    levels->addWidget(securityEText);
    levels->addWidget(securityStepper);
    levels->addStretch(1);

    auto* grid = new QGridLayout;
    grid->addWidget(barcodeTitle, 0, 0);
    grid->addWidget(barcodePopup, 0, 1);
    grid->addWidget(barHeightTitle, 1, 0);
    grid->addWidget(barHeightPopup, 1, 1, Qt::AlignLeft);
    grid->addWidget(barcodeTextTitle, 2, 0, Qt::AlignTop);
    grid->addLayout(data, 2, 1);
    grid->addWidget(insertFieldTitle, 3, 0);
    grid->addWidget(insertFieldPopup, 3, 1, Qt::AlignLeft);
    grid->addWidget(barWidthRatioTitle, 4, 0);
    grid->addWidget(barWidthRatioPopup, 4, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(readableTextGroup);
    layout->addLayout(levels);
    layout->addStretch(1);

    // Passed as a function, so the field count is worked out when it is asked for and follows
    // changes on the label.
    barcodeTextA->setLabelFieldCount([this] { return fieldsElsewhere(); });
    barcodeTextA->setAction(this, &BarcodePropertyView::requestBarcodeAEText);
    // Only the added text is counted here; acceptFields adds what the control already holds.
    barcodeTextB->shouldChange = [this](const QString& replacement) {
        return acceptFields(countFields(replacement));
    };
    connect(barcodeTextB, &QTextEdit::textChanged, this, &BarcodePropertyView::textDidChange);
    // The field menu takes the focus, and the line edit drops its selection with it: keep the one it had.
    barcodeTextA->installEventFilter(this);
    // The remembered positions belong to the old text, so a change of text makes them useless.
    connect(barcodeTextA, &QLineEdit::textChanged, this, [this] { mFieldSelStart = -1; });
    // activated is emitted for the user's choices and not for setCurrentIndex, so filling the page
    // from a record does not run these handlers. The same holds for clicked on the check box
    // below.
    connect(barcodePopup, &QComboBox::activated, this, &BarcodePropertyView::requestBarcodePopup);
    connect(barHeightPopup, &QComboBox::activated, this, &BarcodePropertyView::requestBarHeightPopup);
    connect(barWidthRatioPopup, &QComboBox::activated, this, &BarcodePropertyView::requestBarWidthRatioPopup);
    connect(insertFieldPopup, &QComboBox::activated, this, &BarcodePropertyView::requestInsertFieldPopup);
    connect(readableTextChk, &QCheckBox::clicked, this, &BarcodePropertyView::requestReadableTextChk);
    modeEText->setAction(this, &BarcodePropertyView::requestModeEText);
    securityEText->setAction(this, &BarcodePropertyView::requestSecurityEText);
    modeStepper->setLinks(modeEText);
    securityStepper->setLinks(securityEText);
    modeStepper->setAction(this, &BarcodePropertyView::requestModeStepper);
    securityStepper->setAction(this, &BarcodePropertyView::requestSecurityStepper);
}

bool BarcodePropertyView::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the event before the line edit does, so the selection can still be read. It
    // is kept as start and length for requestInsertFieldPopup. The event is then passed on as
    // usual.
    if (watched == barcodeTextA && event->type() == QEvent::FocusOut && barcodeTextA->hasSelectedText()) {
        mFieldSelStart = barcodeTextA->selectionStart();
        mFieldSelLength = static_cast<int>(barcodeTextA->selectedText().size());
    } else if (watched == barcodeTextA && event->type() == QEvent::FocusIn) {
        // Back in the field, the live cursor and selection count again, and -1 marks that nothing
        // is remembered.
        mFieldSelStart = -1;
    }
    return PropertyPage::eventFilter(watched, event);
}

void BarcodePropertyView::setControlString()
{
    barcodeTitle->setText(TukLocalizedString("STR_BARCODETYPE_TITLE"));
    barHeightTitle->setText(TukLocalizedString("STR_BARHEIGHT_TITLE"));
    barcodeTextTitle->setText(TukLocalizedString("STR_BARCODETEXT_TITLE"));
    barWidthRatioTitle->setText(TukLocalizedString("STR_BARWIDTHRATIO_TITLE"));
    insertFieldTitle->setText(TukLocalizedString("STR_INSERTFIELD_TITLE"));
    modeTitle->setText(TukLocalizedString("STR_MODE_TITLE"));
    securityTitle->setText(TukLocalizedString("STR_SECURITY_TITLE"));
    readableTextGroup->setTitle(TukLocalizedString("STR_READABLETEXT_TITLE"));
    readableTextChk->setText(TukLocalizedString("STR_READABLETEXT_CHK"));
}

void BarcodePropertyView::initControls()
{
    modeEText->setMaxChar(3);
    securityEText->setMaxChar(3);
    barcodeTextA->setFont(dataFont());
    barcodeTextB->setFont(dataFont());
    // Filled before showHideControls, which reads this popup's current index and takes a negative
    // one to mean mixed types.
    MenuTBL::fillPopup(barcodePopup, BARCODETYPE_MENU, sizeof BARCODETYPE_MENU, mNSBundle);
    barHeightPopup->clear();
    for (int h = 1; h <= 140; ++h)
        barHeightPopup->addItem(QString::asprintf("%d", h), h);
    MenuTBL::fillPopup(insertFieldPopup, BARCODEFIELD_MENU, sizeof BARCODEFIELD_MENU, mNSBundle);
    showHideControls();
}

bool BarcodePropertyView::isMultiLine() const
{
    // Depends on mBarcodeType, not on which control is visible. Code that needs the text of the
    // old control must read it before the type changes.
    const Symbology* s = symbology(mBarcodeType);
    return s != nullptr && s->multiLine;
}

void BarcodePropertyView::selectTag(QComboBox* popup, int tag)
{
    // A tag that is not in the menu gives index -1 and leaves the popup without a selection. For
    // barcodePopup the other methods read that as mixed types.
    popup->setCurrentIndex(popup->findData(tag));
}

int BarcodePropertyView::getMaxChar() const
{
    // Reads the popup and not mBarcodeType, so mixed types give 0, which checkDataLength takes as
    // no limit.
    if (barcodePopup->currentIndex() < 0)
        return 0;
    const Symbology* s = symbology(barcodePopup->currentData().toInt());
    return s != nullptr ? s->maxChar : 0;
}

QString BarcodePropertyView::getBarcodeDataText() const
{
    // Reads the control itself, so placeholders put in while mRestyling was on are included even
    // though mBarcodeText was not updated for them.
    return isMultiLine() ? barcodeTextB->toPlainText() : barcodeTextA->text();
}

bool BarcodePropertyView::checkDataLength() const
{
    const int max = getMaxChar();
    // Counted in code points, so a character stored as a surrogate pair counts once. For UPC-A the
    // limit is 11: eleven characters pass, twelve raise the alert and return false.
    if (max == 0 || getBarcodeDataText().toUcs4().size() <= max)
        return true;
    TukUIAlert::showCriticalAlertFromKey(mNSBundle, "MESS_CHECK", "MESS_ERR_MAXBARCODETEXT", 0);
    return false;
}

int BarcodePropertyView::countDataBaseFieldID() const
{
    return countFields(getBarcodeDataText());
}

// Counts the label's merge fields outside the edited barcode, whose own fields are counted from
// the data control. The sources are tried in order: the counter that was set, the canvas, then the
// current label. The first and last include the barcode's stored fields, so these are subtracted:
// 10 on the label with 3 stored leaves 7.
int BarcodePropertyView::fieldsElsewhere() const
{
    if (mLabelFieldCount)
        return std::max(0, mLabelFieldCount() - mOldDBFieldLinkCount);
    // The canvas counts every object's fields whether or not a database is open; the edited barcode's own are
    // in the data control, so its view is left out.
    TUKLabelViewController* controller = propertyDialogController();
    if (controller != nullptr && controller->rootGroupView() != nullptr) {
        std::int64_t count = 0;
        // Without an edited barcode, as when the page shows defaults, mEditedID is empty and the
        // fields of all views count.
        for (const TUKObjectViewPtr& view : controller->rootGroupView()->objectViewsRecursive())
            if (mEditedID.isEmpty() || objectIDToData(view->objectID()) != mEditedID)
                count += view->countDataBaseFieldID();
        // One above the limit is enough for acceptFields to refuse, and the capped value fits the
        // int that is returned.
        return static_cast<int>(std::min<std::int64_t>(count, kMaxFieldsPerLabel + 1));
    }
    const Label* current = TukLabelDocument::currentLabel();
    const int label = current != nullptr ? current->dbConnectedObjectCount() : 0;
    // Clamped at zero, because the stored count may be larger than what the label reports, for
    // instance when there is no current label.
    return std::max(0, label - mOldDBFieldLinkCount);
}

bool BarcodePropertyView::acceptFields(int added) const
{
    // Text without placeholders passes at once, so ordinary typing raises no alert even when a
    // limit has already been reached.
    if (added <= 0)
        return true;
    // With 3 fields in the data and 2 to be added, 5 must fit the barcode's limit, and 5 plus the
    // fields elsewhere must fit the label's limit.
    const int inBarcode = countDataBaseFieldID() + added;
    if (inBarcode <= kMaxFieldsPerBarcode && fieldsElsewhere() + inBarcode <= kMaxFieldsPerLabel)
        return true;
    TukUIAlert::showCriticalAlertFromKey(mNSBundle, "MESS_CHECK", "MESS_ERR_MAXFIELD", 0);
    return false;
}

// Copies a record into the members without touching the controls; setControlValue shows them
// afterwards. A null record gives the values of a default-constructed property.
void BarcodePropertyView::loadRecord(const BarcodeProperty* record)
{
    const BarcodeProperty fallback;
    const BarcodeProperty& r = record != nullptr ? *record : fallback;
    mBarcodeType = r.getBarcodeType();
    mBarHeight = r.getBarHeight();
    mBarcodeText = fromUtf8Key(r.getText());
    mBarWidthRatio = r.getBarWidthRatio();
    const QString name = fromUtf8Key(r.getAddFieldName());
    // An empty name is held as the "none" title, so that it can be matched with the popup's item
    // text.
    mAddFieldName = name.isEmpty() ? noFieldName() : name;
    mReadableText = r.getReadableText() & 0xFF;
    mModeValue = r.getBarcodeMode();
    mSecurityValue = r.getBarcodeSecurity();
}

void BarcodePropertyView::setControlValue()
{
    // Setting the texts signals changes. While this flag is on, the handlers ignore them and do
    // not write back to mBarcodeText or recolour half-filled controls.
    mRestyling = true;
    selectTag(barcodePopup, mBarcodeType);
    selectTag(barHeightPopup, mBarHeight);
    // The stored name is looked up among the item titles, and one that is not found falls back to
    // the first entry.
    int field = 0;
    for (int i = 0; i < insertFieldPopup->count(); ++i)
        if (insertFieldPopup->itemText(i) == mAddFieldName)
            field = i;
    insertFieldPopup->setCurrentIndex(field);
    barcodeTextA->setText(mBarcodeText);
    barcodeTextB->setPlainText(mBarcodeText);
    // Clears a mixed state left from an earlier selection, so the box can show a plain on or off.
    readableTextChk->setTristate(false);
    readableTextChk->setChecked(mReadableText != 0);
    mRestyling = false;
    // The limits are set first, so the steppers already have the right range when they get their
    // values.
    setStepperRanges();
    setModeControls();
}

void BarcodePropertyView::setModeControls()
{
    modeEText->setText(QString::asprintf("%d", mModeValue));
    modeStepper->setIntValue(mModeValue);
    securityEText->setText(QString::asprintf("%d", mSecurityValue));
    securityStepper->setIntValue(mSecurityValue);
}

void BarcodePropertyView::setStepperRanges()
{
    const Symbology* s = symbology(mBarcodeType);
    modeStepper->setMinValue(s != nullptr ? s->modeMin : 0);
    modeStepper->setMaxValue(s != nullptr ? s->modeMax : 0);
    short min = 0;
    short max = 0;
    short def = 0;
    // Uses the current mode, so mModeValue must be up to date before this method is called. The
    // default is not needed here; callers that change the mode take it themselves.
    securityRange(mBarcodeType, mModeValue, &min, &max, &def);
    securityStepper->setMinValue(min);
    securityStepper->setMaxValue(max);
}

// The first barcode found fills the page and becomes the edited one. Each later barcode is
// compared with those values, and a control whose value differs is blanked. Identifiers that lead
// to no barcode, or to one without a property, are passed over.
void BarcodePropertyView::setControlValues(const QList<QByteArray>& uuids)
{
    if (uuids.isEmpty()) {
        setDefaultValue(OBJECTTYPE_BARCODE);
        return;
    }
    // Depends on the number of identifiers, not on how many of them turn out to be barcodes.
    mReadOnly = uuids.size() > 1;
    TukLabelDocument* manager = TukLabelDocument::current();
    bool first = true;
    for (const QByteArray& id : uuids) {
        LabelObject* object = manager != nullptr ? manager->getObjectFromUUID(id) : nullptr;
        if (object == nullptr || object->getType() != OBJECTTYPE_BARCODE)
            continue;
        const BarcodeProperty* p = static_cast<BarcodeLabelObject*>(object)->getProperty();
        if (p == nullptr)
            continue;
        if (first) {
            first = false;
            loadRecord(p);
            // fieldsElsewhere uses this identifier to leave the barcode out of the canvas count,
            // and the stored field count below to subtract it from the label totals.
            mEditedID = id;
            mOldDBFieldLinkCount = countFields(mBarcodeText);
            setControlValue();
            continue;
        }
        // setControlValue has switched the flag off. Without it, clearing the text below would
        // empty mBarcodeText, and the barcodes after this one would be compared with an empty
        // text.
        mRestyling = true;
        if (p->getBarcodeType() != mBarcodeType) {
            // Index -1 is the sign for mixed types that showHideControls and getMaxChar look for.
            barcodePopup->setCurrentIndex(-1);
            barcodePopup->setEnabled(false);
        }
        if (p->getBarHeight() != mBarHeight) {
            barHeightPopup->setCurrentIndex(-1);
            barHeightPopup->setEnabled(false);
        }
        if (fromUtf8Key(p->getText()) != mBarcodeText) {
            barcodeTextA->clear();
            barcodeTextB->clear();
        }
        const QString name = fromUtf8Key(p->getAddFieldName());
        if ((name.isEmpty() ? noFieldName() : name) != mAddFieldName)
            insertFieldPopup->setCurrentIndex(-1);
        // Compared as on or off, so two different non-zero values do not count as a difference.
        if ((p->getReadableText() != 0) != (mReadableText != 0)) {
            readableTextChk->setTristate(true);
            readableTextChk->setCheckState(Qt::PartiallyChecked);
        }
        mRestyling = false;
    }
    // Runs after the comparison, because it has to see the mixed states and, for several objects,
    // lock the page.
    showHideControls();
}

// Fits the page to the type in mBarcodeType: which data control shows, which ratios are offered,
// and whether readable text, mode and security apply. The type and the popup's selection must be
// set first. It can also change mBarWidthRatio, when the symbology does not offer the current
// ratio.
void BarcodePropertyView::showHideControls()
{
    // With mixed types there is no single symbology to follow, so an inactive line edit stands in
    // for the data.
    if (barcodePopup->currentIndex() < 0) {
        barcodeTextA->show();
        barcodeTextA->setEnabled(false);
        barcodeTextB->hide();
    } else {
        const Symbology* s = symbology(mBarcodeType);
        const bool multi = s != nullptr && s->multiLine;
        barcodeTextA->setVisible(!multi);
        barcodeTextB->setVisible(multi);
        barHeightPopup->setEnabled(!multi);

        barWidthRatioPopup->clear();
        if (s != nullptr && s->ratioMenu != 0) {
            const bool a = s->ratioMenu == 1;
            MenuTBL::fillPopup(barWidthRatioPopup, a ? BARRATIO_A_MENU : BARRATIO_B_MENU,
                a ? sizeof BARRATIO_A_MENU : sizeof BARRATIO_B_MENU, mNSBundle);
            // A ratio missing from the new menu is replaced by that menu's default:
            // BARCODERATIO_2_2 for menu 1, as with Code 39, and BARCODERATIO_2 for menu 2, as with
            // ITF.
            if (barWidthRatioPopup->findData(mBarWidthRatio) < 0)
                mBarWidthRatio = a ? BARCODERATIO_2_2 : BARCODERATIO_2;
        } else {
            // These symbologies have one fixed ratio. The member is overwritten as well, so the
            // earlier choice is gone when the user goes back to a type with a menu.
            mBarWidthRatio = BARCODERATIO_FIXED;
            barWidthRatioPopup->addItem(TukLocalizedString("STR_BARWIDTHRATIO_FIX"), int(BARCODERATIO_FIXED));
        }
        selectTag(barWidthRatioPopup, mBarWidthRatio);

        // A mixed box stays mixed; a symbology without readable text shows it off but keeps the stored flag.
        if (readableTextChk->checkState() != Qt::PartiallyChecked || !mReadOnly) {
            const bool readable = s != nullptr && s->readable;
            readableTextChk->setTristate(false);
            readableTextChk->setChecked(readable && mReadableText != 0);
            readableTextChk->setEnabled(readable);
        }

        // 0 hides the whole row, 1 shows it with security greyed out, as for MaxiCode, and 2 makes
        // both usable, as for QR Code.
        const int shown = s != nullptr ? s->modeShown : 0;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 modeTitle, modeEText, modeStepper, securityTitle, securityEText, securityStepper})
            w->setVisible(shown != 0);
        securityTitle->setEnabled(shown == 2);
        securityEText->setEnabled(shown == 2);
        securityStepper->setEnabled(shown == 2);
        changeFieldIDText();
        setStepperRanges();
    }
    // Comes last, since the code above may have enabled some of these controls again.
    if (mReadOnly) {
        for (QWidget* w : std::initializer_list<QWidget*>{barcodeTitle, barHeightTitle, barcodeTextTitle,
                 barWidthRatioTitle, insertFieldTitle, barcodePopup, barHeightPopup, barWidthRatioPopup,
                 insertFieldPopup, barcodeTextA, readableTextChk})
            w->setEnabled(false);
        // The text view is made read-only instead of disabled, so the disabled text colour has to
        // be set by hand.
        barcodeTextB->setReadOnly(true);
        QPalette palette = barcodeTextB->palette();
        palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
        barcodeTextB->setPalette(palette);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 modeTitle, modeEText, modeStepper, securityTitle, securityEText, securityStepper})
            w->hide();
    }
}

// Gives the placeholders their own look in both data controls and resets the other characters to
// the plain format. The text itself stays as it is. Without the placeholder font, everything stays
// plain.
void BarcodePropertyView::changeFieldIDText()
{
    const QFont font = dataFont();
    const std::optional<QTextCharFormat> field = fieldFormat();
    QTextCharFormat plain;
    plain.setFont(font);
    plain.setForeground(mReadOnly ? barcodeTextB->palette().color(QPalette::Disabled, QPalette::Text)
                                  : QColor(Qt::black));

    // The old value is put back at the end, because callers may already have the flag on. Format
    // changes also emit textChanged, and without the flag textDidChange would call this method
    // again without end.
    const bool restyling = mRestyling;
    mRestyling = true;
    const QString text = barcodeTextB->toPlainText();
    QTextCursor cursor(barcodeTextB->document());
    // Groups the format changes into one edit, so the document reports them together and not
    // character by character.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    // Everything is reset first, so a format that has spread to neighbouring characters is removed
    // before the placeholders are marked again.
    cursor.setCharFormat(plain);
    if (field)
        for (qsizetype i = 0; i < text.size(); ++i)
            if (TukFilterTextField::isFieldCharacter(text[i])) {
                // Anchor at i and cursor at i + 1 select exactly one character, the length of a
                // placeholder.
                cursor.setPosition(static_cast<int>(i));
                cursor.setPosition(static_cast<int>(i) + 1, QTextCursor::KeepAnchor);
                cursor.setCharFormat(*field);
            }
    cursor.endEditBlock();
    // Otherwise text typed right after a placeholder would take over its font and colour.
    barcodeTextB->setCurrentCharFormat(plain);
    mRestyling = restyling;

    QList<QTextLayout::FormatRange> ranges;
    const QString line = barcodeTextA->text();
    if (field)
        for (qsizetype i = 0; i < line.size(); ++i)
            if (TukFilterTextField::isFieldCharacter(line[i]))
                ranges.append({static_cast<int>(i), 1, *field});
    // Also called with an empty list, which clears the old marks once the last placeholder is
    // gone.
    setLineFormats(barcodeTextA, ranges);
}

void BarcodePropertyView::setDefaultValue(int)
{
    loadRecord(userBarcodeProperty(false));
    // Must precede showHideControls, which reads the type from the popup selected here.
    setControlValue();
    showHideControls();
}

void BarcodePropertyView::setFactoryValue(int)
{
    loadRecord(userBarcodeProperty(true));
    setControlValue();
    showHideControls();
}

// Writes the page's current values into the user's default record, with the text taken from the
// control. Does nothing when there is no record.
void BarcodePropertyView::setDefaultProperty(int)
{
    BarcodeProperty* record = userBarcodeProperty(false);
    if (record == nullptr)
        return;
    record->setBarcodeType(static_cast<BARCODETYPE>(mBarcodeType));
    record->setBarHeight(mBarHeight);
    // The setter takes a plain char pointer, so the bytes are kept in a local array that lives
    // past the call.
    QByteArray text = TukComFunc::getLPTSTRFromNSString(getBarcodeDataText());
    char* data = text.data();
    record->setText(data);
    record->setBarWidthRatio(static_cast<BARCODERATIO>(mBarWidthRatio));
    QByteArray name = mAddFieldName == noFieldName() ? QByteArray() : mAddFieldName.toUtf8();
    // "No field" is stored as a null name, not as its translated title; loadRecord turns an empty
    // name back into the title.
    char* nameData = name.isEmpty() ? nullptr : name.data();
    record->setAddFieldName(nameData);
    record->setReadableText(static_cast<unsigned char>(mReadableText & 0xFF));
    record->setBarcodeMode(mModeValue);
    record->setBarcodeSecurity(mSecurityValue);
}

void BarcodePropertyView::requestBarcodePopup(int index)
{
    const int tag = barcodePopup->itemData(index).toInt();
    // Choosing the same type again keeps the text, mode and security as they are.
    if (index < 0 || tag == mBarcodeType)
        return;
    // Has to come before the type changes, because getBarcodeDataText picks the control by the
    // current type.
    mBarcodeText = getBarcodeDataText();
    mBarcodeType = tag;
    showHideControls();
    mRestyling = true;
    if (isMultiLine()) {
        barcodeTextB->setPlainText(mBarcodeText);
        barcodeTextB->setFocus();
    } else {
        // A line edit holds one line, so just the first is carried over. Since the next type
        // change reads the text from this control, the other lines do not come back.
        barcodeTextA->setText(firstLine(mBarcodeText));
        barcodeTextA->setFocus();
        barcodeTextA->selectAll();
    }
    mRestyling = false;
    // showHideControls has already recoloured, but with the old texts; the new text needs its own
    // pass.
    changeFieldIDText();
    const Symbology* s = symbology(mBarcodeType);
    // Mode first, since the security default may depend on it. QR Code starts with mode 0 and
    // security 2, PDF417 with mode 0 and security -1.
    mModeValue = s != nullptr ? s->modeDefault : 0;
    short min = 0;
    short max = 0;
    securityRange(mBarcodeType, mModeValue, &min, &max, &mSecurityValue);
    setStepperRanges();
    setModeControls();
}

void BarcodePropertyView::requestBarHeightPopup(int index)
{
    if (index >= 0)
        mBarHeight = static_cast<unsigned short>(barHeightPopup->itemData(index).toInt());
}

void BarcodePropertyView::requestBarWidthRatioPopup(int index)
{
    if (index >= 0)
        mBarWidthRatio = barWidthRatioPopup->itemData(index).toInt();
}

void BarcodePropertyView::requestInsertFieldPopup(int index)
{
    if (index < 0)
        return;
    // The name is kept even when no placeholder goes in, either because the field number is 0 or
    // because a limit is reached.
    mAddFieldName = insertFieldPopup->itemText(index);
    const int fieldID = TukComFunc::getFieldIDByIndex(insertFieldPopup->itemData(index).toInt());
    if (fieldID == 0 || !acceptFields(1))
        return;
    const QString placeholder(QChar(static_cast<char16_t>(fieldID)));
    mRestyling = true;
    int caret = 0;
    if (isMultiLine()) {
        barcodeTextB->setFocus();
        QTextCursor cursor = barcodeTextB->textCursor();
        // Taken before the insertion, which replaces the selection: the placeholder lands at the
        // selection's start, and the caret belongs just behind it.
        caret = cursor.selectionStart() + 1;
        cursor.insertText(placeholder);
    } else {
        QString text = barcodeTextA->text();
        // The place is chosen in this order: the live selection, the one remembered when the field
        // lost focus, then the cursor with nothing replaced.
        int start = barcodeTextA->cursorPosition();
        int length = 0;
        if (barcodeTextA->hasSelectedText()) {
            start = barcodeTextA->selectionStart();
            length = static_cast<int>(barcodeTextA->selectedText().size());
        } else if (mFieldSelStart >= 0) {
            // Both values are kept inside the text. With "ABCDE" and a remembered start of 1 and
            // length of 3, "BCD" is replaced, leaving A, the placeholder and E, with the caret at
            // 2.
            start = std::min(mFieldSelStart, static_cast<int>(text.size()));
            length = std::clamp(mFieldSelLength, 0, static_cast<int>(text.size()) - start);
        }
        text.replace(start, length, placeholder);
        // setText moves the cursor to the end and drops the remembered selection, which is why the
        // caret position is worked out from start.
        barcodeTextA->setText(text);
        caret = start + 1;
        barcodeTextA->setFocus();
    }
    mRestyling = false;
    // Called by hand, because the change handlers were held off while the placeholder was put in.
    changeFieldIDText();
    if (isMultiLine()) {
        QTextCursor cursor = barcodeTextB->textCursor();
        cursor.setPosition(caret);
        barcodeTextB->setTextCursor(cursor);
    } else {
        barcodeTextA->setCursorPosition(caret);
    }
}

void BarcodePropertyView::requestReadableTextChk()
{
    // After a click the box has two states only, and the flag is stored as 1 or 0.
    readableTextChk->setTristate(false);
    mReadableText = readableTextChk->isChecked() ? 1 : 0;
}

// Reads a number from a field and holds it within the range. None means that the input is not a
// number yet, and callers then keep the old value.
std::optional<int> BarcodePropertyView::typedValue(sIntTextField* field, int min, int max)
{
    const QString text = field->text().trimmed();
    // A lone sign is left alone so that a negative value can be typed, such as the -1 that PDF417
    // allows for security.
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+"))
        return std::nullopt;
    const int typed = field->getIntValue();
    // std::clamp needs a lower bound no greater than the upper one, which the inner max ensures.
    // With QR Code's security range of 1 to 4, a typed 9 becomes 4.
    const int value = std::clamp(typed, min, std::max(min, max));
    if (value != typed) {
        field->setText(QString::asprintf("%d", value));
        // The corrected number is selected, so the next digit typed replaces it.
        field->selectAll();
    }
    return value;
}

void BarcodePropertyView::requestModeEText()
{
    const std::optional<int> value = typedValue(modeEText, modeStepper->minValue(), modeStepper->maxValue());
    // An unchanged mode stops here; going on would set the security level back to its default.
    if (!value || *value == mModeValue)
        return;
    modeStepper->setIntValue(*value);
    mModeValue = static_cast<short>(*value);
    short min = 0;
    short max = 0;
    // A new mode brings its own security default: changing DataMatrix from mode 0 to 1 sets
    // security to 1 with range 1 to 6, and changing back sets 0 with range 0 to 24.
    securityRange(mBarcodeType, mModeValue, &min, &max, &mSecurityValue);
    setStepperRanges();
    securityEText->setText(QString::asprintf("%d", mSecurityValue));
    securityStepper->setIntValue(mSecurityValue);
}

void BarcodePropertyView::requestModeStepper()
{
    const int value = modeStepper->intValue();
    // As with the typed mode, an unchanged value must not reset the security level.
    if (value == mModeValue)
        return;
    mModeValue = static_cast<short>(value);
    short min = 0;
    short max = 0;
    securityRange(mBarcodeType, mModeValue, &min, &max, &mSecurityValue);
    // Run after mModeValue has changed and before the security stepper gets its value, so the
    // value meets the new limits.
    setStepperRanges();
    securityEText->setText(QString::asprintf("%d", mSecurityValue));
    securityStepper->setIntValue(mSecurityValue);
}

void BarcodePropertyView::requestSecurityEText()
{
    const std::optional<int> value
        = typedValue(securityEText, securityStepper->minValue(), securityStepper->maxValue());
    if (!value)
        return;
    // No other value depends on security, so unlike a mode change this needs no new ranges or
    // defaults.
    securityStepper->setIntValue(*value);
    mSecurityValue = static_cast<short>(*value);
}

void BarcodePropertyView::requestSecurityStepper()
{
    mSecurityValue = static_cast<short>(securityStepper->intValue());
}

void BarcodePropertyView::requestBarcodeAEText()
{
    // Changes the page makes itself are ignored; only the user's edits update mBarcodeText and
    // recolour the placeholders.
    if (mRestyling)
        return;
    mBarcodeText = barcodeTextA->text();
    changeFieldIDText();
}

void BarcodePropertyView::textDidChange()
{
    // Stops the loop in which recolouring signals a text change and that change asks for
    // recolouring again.
    if (mRestyling)
        return;
    mBarcodeText = barcodeTextB->toPlainText();
    changeFieldIDText();
}
