// The Intelligent Mail numbers only mean something for that kind, so they are enabled for it alone.
#include "app/editors/TextPropertyView.h"

#include "app/base/MenuTBL.h"
#include "app/base/PopupMenuTables.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/controls/uIntTextField.h"
#include "core/base/ObjectType.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TukProperty.h"
#include "core/settings/AppSettingManager.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Shows and edits the postal barcode values of text objects. The members hold the current values:
// loadFrom() fills them from an object or from the settings, setControlValue() copies them to the
// controls, and the request slots carry the user's edits back into them. enableDisable() works
// from the members, not the controls, so it has to run after they change. A value is shown by
// looking up its item data, so initControls() must have filled the popups before setControlValue()
// can select anything.
const QString kNoField = QStringLiteral("NONE");

// The parent widget owns the popup and deletes it; the object name lets it be found with
// findChild().
QComboBox* popupNamed(QWidget* parent, const char* name)
{
    auto* popup = new QComboBox(parent);
    popup->setObjectName(QString::fromLatin1(name));
    return popup;
}

// The stored field ID, with a missing one read as no field.
QString fieldIDOf(const TextProperty& property)
{
    // Null and empty both become "NONE", so two objects that store "no field" differently still
    // compare as equal in setControlValues().
    const char* id = property.getPostalCodeFieldID();
    const QString text = id != nullptr ? TukComFunc::getNSStringFromLPTSTR(id) : QString();
    return text.isEmpty() ? kNoField : text;
}

// findData() gives -1 for a value that is not in the list, which leaves the popup with nothing
// selected.
void selectData(QComboBox* popup, const QVariant& data)
{
    popup->setCurrentIndex(popup->findData(data));
}

} // namespace

// Creates the controls with empty popups; initControls() adds the items. The texts are set at the
// end because setControlString() uses every title and both groups.
TextPropertyView::TextPropertyView(QWidget* parent)
    : PropertyPage(parent)
{
    setObjectName(QStringLiteral("postalView"));
    postCodeGroup = new QGroupBox(this);
    postalCodeTitle = new QLabel(postCodeGroup);
    postalCodePopup = popupNamed(postCodeGroup, "postalCodePopup");
    countryTitle = new QLabel(postCodeGroup);
    countryPopup = popupNamed(postCodeGroup, "countryPopup");
    barcodeTitle = new QLabel(postCodeGroup);
    barcodePopup = popupNamed(postCodeGroup, "barcodePopup");
    auto* postForm = new QFormLayout(postCodeGroup);
    postForm->addRow(postalCodeTitle, postalCodePopup);
    postForm->addRow(countryTitle, countryPopup);
    postForm->addRow(barcodeTitle, barcodePopup);

    tradingCodeGroup = new QGroupBox(this);
    mailerIDTitle = new QLabel(tradingCodeGroup);
    mailerIDEText = new uIntTextField(tradingCodeGroup);
    mailerIDEText->setObjectName(QStringLiteral("mailerIDEText"));
    serialNoTitle = new QLabel(tradingCodeGroup);
    serialNoEText = new uIntTextField(tradingCodeGroup);
    serialNoEText->setObjectName(QStringLiteral("serialNoEText"));
    barcodeIDTitle = new QLabel(tradingCodeGroup);
    barcodeIDPopup = popupNamed(tradingCodeGroup, "barcodeIDPopup");
    serviceTypeTitle = new QLabel(tradingCodeGroup);
    serviceTypePopup = popupNamed(tradingCodeGroup, "serviceTypePopup");
    mailerIDEText->setMaximumWidth(120);
    serialNoEText->setMaximumWidth(160);
    auto* tradeForm = new QFormLayout(tradingCodeGroup);
    tradeForm->addRow(mailerIDTitle, mailerIDEText);
    tradeForm->addRow(serialNoTitle, serialNoEText);
    tradeForm->addRow(barcodeIDTitle, barcodeIDPopup);
    tradeForm->addRow(serviceTypeTitle, serviceTypePopup);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(postCodeGroup);
    layout->addWidget(tradingCodeGroup);
    layout->addStretch(1);

    // activated is sent only when the user picks an item, not on setCurrentIndex(). Filling or
    // blanking a popup from code therefore never reaches these slots and cannot overwrite the
    // members.
    connect(postalCodePopup, &QComboBox::activated, this, &TextPropertyView::requestPostalCodePopup);
    connect(countryPopup, &QComboBox::activated, this, &TextPropertyView::requestCountryPopup);
    connect(barcodePopup, &QComboBox::activated, this, &TextPropertyView::requestBarcodePopup);
    connect(barcodeIDPopup, &QComboBox::activated, this, &TextPropertyView::requestBarcodeIDPopup);
    connect(serviceTypePopup, &QComboBox::activated, this, &TextPropertyView::requestServiceTypePopup);
    connect(mailerIDEText, &uIntTextField::actionSent, this, &TextPropertyView::requestMailerIDEText);
    connect(serialNoEText, &uIntTextField::actionSent, this, &TextPropertyView::requestSerialNoEText);
    setControlString();
}

void TextPropertyView::setControlString()
{
    postCodeGroup->setTitle(TukLocalizedString("STR_POSTCODE_TITLE"));
    postalCodeTitle->setText(TukLocalizedString("STR_POSTALCODEFIELD_TITLE"));
    countryTitle->setText(TukLocalizedString("STR_COUNTRY_TITLE"));
    barcodeTitle->setText(TukLocalizedString("STR_BARCODE_TITLE"));
    tradingCodeGroup->setTitle(TukLocalizedString("STR_TRADINGCODE_TITLE"));
    mailerIDTitle->setText(TukLocalizedString("STR_MAILERID_TITLE"));
    serialNoTitle->setText(TukLocalizedString("STR_SEREALNUMBER_TITLE"));
    barcodeIDTitle->setText(TukLocalizedString("STR_BARCODEID_TITLE"));
    serviceTypeTitle->setText(TukLocalizedString("STR_SERVICETYPE_TITLE"));
}

// Each popup is cleared before it is filled, so a second call does not double its items.
void TextPropertyView::initControls()
{
    // Six and nine digits match the largest values allowed, 999999 and 999999999.
    mailerIDEText->setMaxChar(6);
    serialNoEText->setMaxChar(9);
    mailerIDEText->setIntValue(0);
    serialNoEText->setIntValue(0);
    postalCodePopup->clear();
    MenuTBL::fillPopup(postalCodePopup, BARCODEFIELD_MENU, sizeof(BARCODEFIELD_MENU), mNSBundle);
    // The menu table supplies numbers, but objects store IDs, so the item data is rewritten: 0
    // becomes "NONE", 7 becomes "FLD07" and 12 becomes "FLD12". Without this step the lookup by
    // stored ID would find nothing.
    for (int i = 0; i < postalCodePopup->count(); ++i) {
        const int field = postalCodePopup->itemData(i).toInt();
        postalCodePopup->setItemData(i, field == 0 ? kNoField : QString::asprintf("FLD%02d", field));
    }
    countryPopup->clear();
    MenuTBL::fillPopup(countryPopup, BARCODECOUNTRY_MENU, sizeof(BARCODECOUNTRY_MENU), mNSBundle);
    barcodePopup->clear();
    MenuTBL::fillPopup(barcodePopup, BARCODEDISP_MENU, sizeof(BARCODEDISP_MENU), mNSBundle);
    barcodeIDPopup->clear();
    MenuTBL::fillPopup(barcodeIDPopup, BARCODEID_MENU, sizeof(BARCODEID_MENU), mNSBundle);
    serviceTypePopup->clear();
    MenuTBL::fillPopup(serviceTypePopup, BARCODESTID_MENU, sizeof(BARCODESTID_MENU), mNSBundle);
    // The same starting values as in the class declaration. Country value 8 is not
    // kIntelligentMail, so the Intelligent Mail controls start out disabled.
    mPostalCode_ = QStringLiteral("FLD01");
    mBarcodeCountry_ = 8;
    mBarcodePosition_ = 0;
    mBarcodeID_ = 0;
    mServiceType_ = 700;
    enableDisable();
}

// Changes the members only; the caller has to follow with setControlValue() to show them. A null
// property leaves the former values in place.
void TextPropertyView::loadFrom(const TextProperty* property)
{
    if (property == nullptr)
        return;
    mPostalCode_ = fieldIDOf(*property);
    mBarcodeCountry_ = property->getBarcodeCountry();
    mBarcodePosition_ = property->getPostalBarcodePosition();
    mMailerID_ = property->getMailerID();
    mSerialNo_ = property->getSerialNumber();
    mBarcodeID_ = property->getBarcodeIdentifier();
    mServiceType_ = property->getServiceType();
}

// The first usable text object fills the members and the controls. Each later one is compared with
// those members, and a control whose value differs is blanked. With country values 8 and then 12,
// countryPopup shows nothing while mBarcodeCountry_ stays 8. If no object qualifies, the members
// keep what they had.
void TextPropertyView::setControlValues(const QList<QByteArray>& uuids)
{
    TukLabelDocument* manager = TukLabelDocument::current();
    bool first = true;
    for (const QByteArray& id : uuids) {
        LabelObject* object = manager != nullptr ? manager->getObjectFromUUID(id) : nullptr;
        // The type test is what makes the static_cast below valid; IDs that are not found or
        // belong to other kinds of object are passed over.
        if (object == nullptr || object->getType() != OBJECTTYPE_TEXT)
            continue;
        const TextProperty* p = static_cast<TextLabelObject*>(object)->getProperty();
        if (p == nullptr)
            continue;
        if (first) {
            first = false;
            loadFrom(p);
            setControlValue();
            continue;
        }
        // Index -1 shows no item. The member keeps the first object's value, so the following
        // objects are still compared with the first one.
        if (fieldIDOf(*p) != mPostalCode_)
            postalCodePopup->setCurrentIndex(-1);
        if (p->getBarcodeCountry() != mBarcodeCountry_)
            countryPopup->setCurrentIndex(-1);
        if (p->getPostalBarcodePosition() != mBarcodePosition_)
            barcodePopup->setCurrentIndex(-1);
        if (p->getBarcodeIdentifier() != mBarcodeID_)
            barcodeIDPopup->setCurrentIndex(-1);
        if (p->getServiceType() != mServiceType_)
            serviceTypePopup->setCurrentIndex(-1);
        if (p->getMailerID() != mMailerID_)
            mailerIDEText->clear();
        if (p->getSerialNumber() != mSerialNo_)
            serialNoEText->clear();
    }
    // A postal barcode belongs to one text: with several the page only shows.
    mSeveral = uuids.size() > 1;
    // The count covers all the IDs passed in, even those skipped above, so one text chosen
    // together with another kind of object also gives a disabled page. mSeveral has to be set
    // before this call, which reads it.
    enableDisable();
}

void TextPropertyView::setControlValue()
{
    // A stored ID that has no item shows the first item instead of a blank popup, while the member
    // still holds the stored ID.
    const int field = postalCodePopup->findData(mPostalCode_);
    postalCodePopup->setCurrentIndex(field >= 0 ? field : 0);
    mailerIDEText->setText(QString::number(mMailerID_));
    serialNoEText->setText(QString::number(mSerialNo_));
    selectData(countryPopup, mBarcodeCountry_);
    selectData(barcodePopup, mBarcodePosition_);
    selectData(barcodeIDPopup, mBarcodeID_);
    selectData(serviceTypePopup, mServiceType_);
}

// Works in two steps: a chosen field enables country and position, and the Intelligent Mail
// country value on top of that enables the numbers. "FLD03" with 8 enables only the first set,
// "FLD03" with 12 enables both, and "NONE" leaves just the field popup usable.
void TextPropertyView::enableDisable()
{
    const bool field = !mSeveral && mPostalCode_ != kNoField;
    const bool mail = field && mBarcodeCountry_ == kIntelligentMail;
    postalCodeTitle->setEnabled(!mSeveral);
    postalCodePopup->setEnabled(!mSeveral);
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (QWidget* w : {static_cast<QWidget*>(countryTitle), static_cast<QWidget*>(countryPopup),
             static_cast<QWidget*>(barcodeTitle), static_cast<QWidget*>(barcodePopup)})
        w->setEnabled(field);
    for (QWidget* w : {static_cast<QWidget*>(mailerIDTitle), static_cast<QWidget*>(mailerIDEText),
             static_cast<QWidget*>(serialNoTitle), static_cast<QWidget*>(serialNoEText),
             static_cast<QWidget*>(barcodeIDTitle), static_cast<QWidget*>(barcodeIDPopup),
             static_cast<QWidget*>(serviceTypeTitle), static_cast<QWidget*>(serviceTypePopup)})
        w->setEnabled(mail);
}

// The kind is ignored because this page serves text objects alone. Without settings the current
// members are simply shown again. mSeveral is not touched, so a page disabled for several objects
// stays disabled.
void TextPropertyView::setFactoryValue(int)
{
    if (AppSettingManager* s = appSettings())
        loadFrom(s->getTextPropertyFactory());
    setControlValue();
    enableDisable();
}

// Works like setFactoryValue(), but reads the user's own defaults, the ones setDefaultProperty()
// writes.
void TextPropertyView::setDefaultValue(int)
{
    if (AppSettingManager* s = appSettings())
        loadFrom(s->getTextPropertyUserSetting());
    setControlValue();
    enableDisable();
}

// Takes the values from the members, not from the controls, and does nothing when there are no
// settings to write to.
void TextPropertyView::setDefaultProperty(int)
{
    AppSettingManager* s = appSettings();
    TextProperty* p = s != nullptr ? s->getTextPropertyUserSetting() : nullptr;
    if (p == nullptr)
        return;
    // The pointer from data() is valid only while this array lives, so the bytes are held in a
    // named local across the call.
    QByteArray id = mPostalCode_.toUtf8();
    char* text = id.data();
    p->setPostalCodeFieldID(text);
    p->setBarcodeCountry(static_cast<BARCODECOUNTRY>(mBarcodeCountry_));
    p->setPostalBarcodePosition(static_cast<BARCODEDISP>(mBarcodePosition_));
    p->setMailerID(mMailerID_);
    p->setSerialNumber(mSerialNo_);
    p->setBarcodeIdentifier(static_cast<BARCODEID>(mBarcodeID_));
    p->setServiceType(static_cast<BARCODESTID>(mServiceType_));
}

// The field decides whether everything else on the page can be used, so the enabled state is
// worked out again.
void TextPropertyView::requestPostalCodePopup(int index)
{
    mPostalCode_ = postalCodePopup->itemData(index).toString();
    enableDisable();
}

// Changing to or from kIntelligentMail switches the number controls. The numbers themselves are
// kept, so they are still there when the user switches back.
void TextPropertyView::requestCountryPopup(int index)
{
    mBarcodeCountry_ = countryPopup->itemData(index).toInt();
    enableDisable();
}

// Nothing else on the page depends on the position, so the enabled state needs no update.
void TextPropertyView::requestBarcodePopup(int index)
{
    mBarcodePosition_ = barcodePopup->itemData(index).toInt();
}

void TextPropertyView::requestBarcodeIDPopup(int index)
{
    mBarcodeID_ = barcodeIDPopup->itemData(index).toInt();
}

void TextPropertyView::requestServiceTypePopup(int index)
{
    mServiceType_ = serviceTypePopup->itemData(index).toInt();
}

// The member changes only if clampTypedNumber() reports success; otherwise it keeps its last
// value. The upper limit fits easily in an unsigned, so the cast loses nothing.
void TextPropertyView::requestMailerIDEText()
{
    long long v = 0;
    if (clampTypedNumber(mailerIDEText, 0, kMaxMailerID, &v))
        mMailerID_ = static_cast<unsigned>(v);
}

// Follows the same pattern as the mailer ID; 999999999 is still below the 32-bit unsigned limit of
// 4294967295.
void TextPropertyView::requestSerialNoEText()
{
    long long v = 0;
    if (clampTypedNumber(serialNoEText, 0, kMaxSerialNo, &v))
        mSerialNo_ = static_cast<unsigned>(v);
}
