// Numbers are clamped as they are typed, so the fields never hold a value the printer cannot count with.
#include "app/editors/SerialPropertyView.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukUIAlert.h"
#include "app/base/controls/charTextField.h"
#include "app/base/controls/uIntTextField.h"
#include "core/base/ObjectType.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TukProperty.h"
#include "core/settings/AppSettingManager.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The serial fields of a text or barcode object; none for any other kind.
const SerialGroup* serialOf(LabelObject* object)
{
    if (object == nullptr)
        return nullptr;
    // The type is tested before the cast because static_cast checks nothing itself; a new kind
    // with serial fields needs its own branch here.
    if (object->getType() == OBJECTTYPE_TEXT)
        return static_cast<TextLabelObject*>(object)->getProperty();
    if (object->getType() == OBJECTTYPE_BARCODE)
        return static_cast<BarcodeLabelObject*>(object)->getProperty();
    return nullptr;
}

// Picks the settings record of the kind, the factory one or the user's. It is the settings' own
// record, not a copy, so setDefaultProperty() changes the settings through it. Null comes back
// without settings or for a kind other than text and barcode, and the callers must allow for that.
SerialGroup* userSerialGroup(int kind, bool factory)
{
    AppSettingManager* s = PropertyPage::appSettings();
    if (s == nullptr)
        return nullptr;
    if (kind == OBJECTTYPE_TEXT)
        return factory ? s->getTextPropertyFactory() : s->getTextPropertyUserSetting();
    if (kind == OBJECTTYPE_BARCODE)
        return factory ? s->getBarcodePropertyFactory() : s->getBarcodePropertyUserSetting();
    return nullptr;
}

// A missing string becomes an empty QString, so setControlValues() sees no difference between a
// record without a replacement text and one with an empty text.
QString replaceOf(const SerialGroup& record)
{
    const char* text = record.getReplaceString();
    return text != nullptr ? TukComFunc::getNSStringFromLPTSTR(text) : QString();
}

// Turns a box to mixed but never back, so one difference is enough: with the values 1, 0, 1 the
// second object marks the box and the third leaves it marked.
void mixCheck(QCheckBox* box, bool differs)
{
    if (!differs)
        return;
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
}

} // namespace

SerialPropertyView::SerialPropertyView(QWidget* parent)
    : PropertyPage(parent)
{
    setObjectName(QStringLiteral("serialView"));
    serializeChk = new QCheckBox(this);
    serializeChk->setObjectName(QStringLiteral("serializeChk"));
    substitutionTitle = new QLabel(this);
    substitutionEText = new charTextField(this);
    substitutionEText->setObjectName(QStringLiteral("substitutionEText"));
    numberTitle = new QLabel(this);
    numberEText = new uIntTextField(this);
    numberEText->setObjectName(QStringLiteral("numberEText"));
    incTitle = new QLabel(this);
    incEText = new uIntTextField(this);
    incEText->setObjectName(QStringLiteral("incEText"));
    askStartfNoChk = new QCheckBox(this);
    askStartfNoChk->setObjectName(QStringLiteral("askStartfNoChk"));
    addZeroChk = new QCheckBox(this);
    addZeroChk->setObjectName(QStringLiteral("addZeroChk"));
    digitTitle = new QLabel(this);
    digitEText = new uIntTextField(this);
    digitEText->setObjectName(QStringLiteral("digitEText"));
    // The casts give the list one element type, since the fields are of two different classes.
    for (QLineEdit* field : {static_cast<QLineEdit*>(substitutionEText), static_cast<QLineEdit*>(numberEText),
             static_cast<QLineEdit*>(incEText), static_cast<QLineEdit*>(digitEText)})
        field->setMaximumWidth(140);

    auto* numbers = new QFormLayout;
    numbers->addRow(substitutionTitle, substitutionEText);
    numbers->addRow(numberTitle, numberEText);
    numbers->addRow(incTitle, incEText);
    // The digit row has a layout of its own so that it can be indented beneath the zero-padding
    // box it depends on.
    auto* zeros = new QFormLayout;
    zeros->addRow(digitTitle, digitEText);
    zeros->setContentsMargins(24, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(serializeChk);
    layout->addLayout(numbers);
    layout->addWidget(askStartfNoChk);
    layout->addWidget(addZeroChk);
    layout->addLayout(zeros);
    layout->addStretch(1);

    // The boxes use clicked, which Qt sends for user clicks but not for setChecked(). Loading
    // values therefore does not run these handlers, and the loading code has to call
    // enableDisable() itself.
    connect(serializeChk, &QCheckBox::clicked, this, &SerialPropertyView::requestSerializeChk);
    connect(substitutionEText, &charTextField::actionSent, this, &SerialPropertyView::requestSubstitutionEText);
    connect(numberEText, &uIntTextField::actionSent, this, &SerialPropertyView::requestNumberEText);
    connect(incEText, &uIntTextField::actionSent, this, &SerialPropertyView::requestIncEText);
    connect(askStartfNoChk, &QCheckBox::clicked, this, &SerialPropertyView::requestAskStartNoChk);
    connect(addZeroChk, &QCheckBox::clicked, this, &SerialPropertyView::requestAddZeroChk);
    connect(digitEText, &uIntTextField::actionSent, this, &SerialPropertyView::requestDigitEText);
    setControlString();
}

void SerialPropertyView::setControlString()
{
    serializeChk->setText(TukLocalizedString("STR_SERIALIZE"));
    substitutionTitle->setText(TukLocalizedString("STR_SUBSTITUTION_TITLE"));
    numberTitle->setText(TukLocalizedString("STR_STARTNUMBER_TITLE"));
    incTitle->setText(TukLocalizedString("STR_INCREMENT_TITLE"));
    askStartfNoChk->setText(TukLocalizedString("STR_ASKSTARTNUMBER"));
    addZeroChk->setText(TukLocalizedString("STR_ADDZERO"));
    digitTitle->setText(TukLocalizedString("STR_DIGIT_TITLE"));
}

void SerialPropertyView::initControls()
{
    substitutionEText->setMaxChar(kMaxSubstitution);
    substitutionEText->setUseDidChange(true);
    // Limits the length of the typed text; the range is enforced separately by takeNumber().
    numberEText->setMaxChar(5);
    incEText->setMaxChar(5);
    digitEText->setMaxChar(2);
    // These are starting texts for the fields; the members behind them are filled later by
    // loadFrom().
    numberEText->setIntValue(1);
    incEText->setIntValue(1);
    digitEText->setIntValue(1);
    enableDisable();
}

// Copies a record into the members and leaves the controls to setControlValue(). A null record
// changes nothing. Flags are reduced to 0 or 1, so a stored 2 and a stored 1 count as the same
// setting when objects are compared.
template <class Record> void SerialPropertyView::loadFrom(const Record* record)
{
    if (record == nullptr)
        return;
    mUseSerialization_ = record->getSerialization() != 0 ? 1 : 0;
    mStringReplace_ = replaceOf(*record);
    mNumber_ = record->getStartNumber();
    mIncrement_ = record->getIncrement();
    mCheckStartNumber_ = record->getCheckStartNumber() != 0 ? 1 : 0;
    mForwardZero_ = record->getDumpZero() != 0 ? 1 : 0;
    mDigit_ = record->getDigit();
}

void SerialPropertyView::setControlValues(const QList<QByteArray>& uuids)
{
    TukLabelDocument* manager = TukLabelDocument::current();
    bool first = true;
    for (const QByteArray& id : uuids) {
        const SerialGroup* record = serialOf(manager != nullptr ? manager->getObjectFromUUID(id) : nullptr);
        if (record == nullptr)
            continue;
        // The first object that has serial fields supplies the values, which need not be the first
        // identifier; later ones are compared with it.
        if (first) {
            first = false;
            loadFrom(record);
            setControlValue();
            continue;
        }
        // Shown mixed only: the page is disabled below and the fields keep the first object's values.
        mixCheck(serializeChk, (record->getSerialization() != 0 ? 1 : 0) != mUseSerialization_);
        mixCheck(askStartfNoChk, (record->getCheckStartNumber() != 0 ? 1 : 0) != mCheckStartNumber_);
        mixCheck(addZeroChk, (record->getDumpZero() != 0 ? 1 : 0) != mForwardZero_);
        // An emptied field stands for differing values. With start numbers 1 and 5 the field goes
        // blank while mNumber_ stays 1.
        if (replaceOf(*record) != mStringReplace_)
            substitutionEText->clear();
        if (record->getStartNumber() != mNumber_)
            numberEText->clear();
        if (record->getIncrement() != mIncrement_)
            incEText->clear();
        if (record->getDigit() != mDigit_)
            digitEText->clear();
    }
    // Counts identifiers, not objects found, so two identifiers switch the page off even if one of
    // them was skipped.
    if (uuids.size() > 1) {
        serializeChk->setTristate(false);
        // Leaving tristate does not uncheck a mixed box, so it is unchecked explicitly;
        // enableDisable() then greys the remaining controls.
        serializeChk->setChecked(false);
        serializeChk->setEnabled(false);
    }
    enableDisable();
}

// Shows the members in the controls. Tristate is ended first, so a box left mixed by an earlier
// load returns to plain on or off. Callers follow up with enableDisable(), because nothing here
// updates the enabled state.
void SerialPropertyView::setControlValue()
{
    for (QCheckBox* box : {serializeChk, askStartfNoChk, addZeroChk})
        box->setTristate(false);
    serializeChk->setChecked(mUseSerialization_ != 0);
    askStartfNoChk->setChecked(mCheckStartNumber_ != 0);
    addZeroChk->setChecked(mForwardZero_ != 0);
    substitutionEText->setText(mStringReplace_);
    numberEText->setText(QString::asprintf("%u", mNumber_));
    incEText->setText(QString::asprintf("%u", mIncrement_));
    digitEText->setText(QString::asprintf("%u", mDigit_));
}

void SerialPropertyView::enableDisable()
{
    // Compares with Checked instead of using isChecked(), which is also true for a mixed box;
    // mixed must count as off here.
    const bool on = serializeChk->checkState() == Qt::Checked;
    // The digit count needs both boxes: with serialisation off it stays disabled even while the
    // zero-padding box is checked.
    const bool digits = on && addZeroChk->checkState() == Qt::Checked;
    // Disabled labels are drawn grey by the style.
    for (QWidget* w : {static_cast<QWidget*>(substitutionTitle), static_cast<QWidget*>(substitutionEText),
             static_cast<QWidget*>(numberTitle), static_cast<QWidget*>(numberEText), static_cast<QWidget*>(incTitle),
             static_cast<QWidget*>(incEText), static_cast<QWidget*>(askStartfNoChk), static_cast<QWidget*>(addZeroChk)})
        w->setEnabled(on);
    digitTitle->setEnabled(digits);
    digitEText->setEnabled(digits);
}

// If the kind has no factory record the members stay as they are, and the controls are simply
// redrawn from them.
void SerialPropertyView::setFactoryValue(int kind)
{
    loadFrom(userSerialGroup(kind, true));
    setControlValue();
    enableDisable();
}

// Works like setFactoryValue(), but reads the record that setDefaultProperty() writes.
void SerialPropertyView::setDefaultValue(int kind)
{
    loadFrom(userSerialGroup(kind, false));
    setControlValue();
    enableDisable();
}

// Saves the members, not the text in the controls, so a field the user emptied is stored with its
// last accepted number. It asks for the user's record, which leaves the factory one untouched.
void SerialPropertyView::setDefaultProperty(int kind)
{
    SerialGroup* record = userSerialGroup(kind, false);
    if (record == nullptr)
        return;
    record->setSerialization(static_cast<unsigned char>(mUseSerialization_));
    QByteArray replace = TukComFunc::getLPTSTRFromNSString(mStringReplace_);
    // data() of a null QByteArray still returns a valid pointer to an empty string, so null has to
    // be passed on explicitly. The array is a named local to keep the pointer valid during the
    // call.
    char* text = replace.isNull() ? nullptr : replace.data();
    record->setReplaceString(text);
    record->setStartNumber(mNumber_);
    record->setIncrement(mIncrement_);
    record->setCheckStartNumber(static_cast<unsigned char>(mCheckStartNumber_));
    record->setDumpZero(static_cast<unsigned char>(mForwardZero_));
    record->setDigit(static_cast<unsigned short>(mDigit_));
}

// Tells whether the serial settings fit the given text, and otherwise alerts the user and leads
// them to the field. With serialisation off there is nothing to check. It reads the field itself,
// not mStringReplace_, so it judges what is on screen.
bool SerialPropertyView::checkReplaceText(const QString& text)
{
    if (serializeChk->checkState() != Qt::Checked)
        return true;
    const QString replace = substitutionEText->text();
    // The search is case-sensitive: "A12" is found in "No. A12", but "a12" is not and raises the
    // alert. The empty test is needed because every string contains the empty one.
    if (!replace.isEmpty() && text.contains(replace))
        return true;
    QString field = TukLocalizedString("STR_SUBSTITUTION_TITLE");
    // The caption is quoted inside a sentence, so its closing colon is removed.
    if (field.endsWith(u':'))
        field.chop(1);
    TukAlertRequest request;
    request.style = TukAlertRequest::Critical;
    request.titleKey = QStringLiteral("MESS_CHECK");
    request.title = TukLocalizedString(TUK_KEY("MESS_CHECK"));
    if (replace.isEmpty()) {
        request.textKey = QStringLiteral("MESS_ERR_SERIAL_NOREPLACE");
        request.text = TukLocalizedString(TUK_KEY("MESS_ERR_SERIAL_NOREPLACE")).arg(field);
    } else {
        request.textKey = QStringLiteral("MESS_ERR_SERIAL_REPLACEABSENT");
        // Both arguments go into one arg() call, so a replacement text that itself contains "%1"
        // is not expanded a second time.
        request.text = TukLocalizedString(TUK_KEY("MESS_ERR_SERIAL_REPLACEABSENT")).arg(field, replace);
    }
    request.buttons << TukLocalizedString(TUK_KEY("STR_OK"));
    TukUIAlert::run(request);
    // The page of the field comes to the front, so the user sees what to change.
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            // The search climbs because Qt puts a stacked widget between a page and its tab
            // widget. It stops at the nearest tab widget, and the switch works only if this view
            // is itself one of that widget's pages.
            tabs->setCurrentWidget(this);
            break;
        }
    // Focus comes after the tab switch, since a field on a hidden page cannot take it yet.
    substitutionEText->setFocus();
    substitutionEText->selectAll();
    return false;
}

// Accepts numbers from 1 to max: a typed 0 becomes 1 in both the field and the member. An empty
// field leaves the member at its last value, so clearing the text does not reset the number. The
// clamped result fits the unsigned type, which makes the cast exact.
void SerialPropertyView::takeNumber(uIntTextField* field, unsigned max, unsigned* value)
{
    long long v = 0;
    if (clampTypedNumber(field, 1, max, &v))
        *value = static_cast<unsigned>(v);
}

// The other controls depend on this box, so their enabled state is refreshed at once.
void SerialPropertyView::requestSerializeChk()
{
    mUseSerialization_ = serializeChk->isChecked() ? 1 : 0;
    enableDisable();
}

// Taken as typed, even when empty; checkReplaceText() is where an empty or absent text is refused.
void SerialPropertyView::requestSubstitutionEText()
{
    mStringReplace_ = substitutionEText->text();
}

void SerialPropertyView::requestNumberEText()
{
    takeNumber(numberEText, kMaxNumber, &mNumber_);
}

void SerialPropertyView::requestIncEText()
{
    takeNumber(incEText, kMaxNumber, &mIncrement_);
}

void SerialPropertyView::requestAskStartNoChk()
{
    mCheckStartNumber_ = askStartfNoChk->isChecked() ? 1 : 0;
}

// Refreshes the enabled state because the digit field follows this box.
void SerialPropertyView::requestAddZeroChk()
{
    mForwardZero_ = addZeroChk->isChecked() ? 1 : 0;
    enableDisable();
}

// Has its own upper limit, kMaxDigit, where the start number and the increment share kMaxNumber.
void SerialPropertyView::requestDigitEText()
{
    takeNumber(digitEText, kMaxDigit, &mDigit_);
}
