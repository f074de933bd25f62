// The pages are those of the property dialogs in their default mode. Nothing is stored until OK, and nothing at
// all when the return addresses are refused.
#include "app/dialogs/DefaultSettingDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukBundle.h"
#include "app/base/TukUIAlert.h"
#include "app/editors/BarcodePropertyView.h"
#include "app/editors/DateTimePropertyView.h"
#include "app/editors/DecoFramePropertyView.h"
#include "app/editors/FormatPropertyView.h"
#include "app/editors/GraphicPropertyView.h"
#include "app/editors/PicturePropertyView.h"
#include "app/editors/PictureSettingView.h"
#include "app/editors/SerialPropertyView.h"
#include "app/editors/TextPropertyView.h"
#include "core/label/DecoProperty.h"
#include "core/label/PictureProperty.h"
#include "core/settings/AppSettingManager.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Builds one tab set of property pages for each object kind, stacks the sets, and lets a radio
// group choose which one is on top. The kind number ties everything together: it is the radio
// button's id, the key of mTabViews and the argument handed to each page. addPage records the
// pages in mPages, and loading, resetting and storing all walk that list in its order. buildUi
// must run before the other set-up methods, because they use the widgets and pages it creates.
struct DefaultKindRow {
    int kind;
    const char* key;
};

// Row order is the order of the radios on screen and is independent of the addPage calls, which
// add kind 7 before 6 and 5. A kind with pages but no row here would have no radio to reach it.
constexpr DefaultKindRow kDefaultKinds[] = {
    {1, TUK_KEY("LIST_OBJECT_TEXT")},
    {2, TUK_KEY("LIST_OBJECT_PICTURE")},
    {3, TUK_KEY("LIST_OBJECT_BARCODE")},
    {4, TUK_KEY("MENU_ADD_FIGURE_TITLE")},
    {5, TUK_KEY("LIST_OBJECT_DECOFRAME")},
    {6, TUK_KEY("LIST_OBJECT_DATETIME")},
    {7, TUK_KEY("LIST_OBJECT_ADDRESS")},
};

// The page is returned without a parent; addPage puts it into a tab widget, which then owns it.
// Kinds 3 and 6 each get a page of their own.
FormatPropertyView* fontAndPlacementFormat()
{
    auto* format = new FormatPropertyView;
    format->showFontAndPlacementOnly();
    return format;
}

} // namespace

DefaultSettingDLG::DefaultSettingDLG()
{
    buildUi();
    awakeFromNib();
}

void DefaultSettingDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("DefaultSettingDLG"));
    auto* column = new QVBoxLayout(sWindow);
    auto* row = new QHBoxLayout;
    auto* objectGroup = new QGroupBox(sWindow);
    objectGroup->setObjectName(QStringLiteral("objectGroup"));
    auto* radios = new QVBoxLayout(objectGroup);
    mObjectRadio = new QButtonGroup(sWindow);
    mTabBaseView = new QStackedWidget(sWindow);
    mTabBaseView->setObjectName(QStringLiteral("tabBaseView"));
    mTabBaseView->addWidget(new QWidget(mTabBaseView)); // shown for an unknown kind

    // Pages in the order they load and store.
    addPage(1, new TextPropertyView, TUK_KEY("STR_PROPATY_ZIPCODE"));
    auto* textFormat = new FormatPropertyView;
    addPage(1, textFormat, TUK_KEY("STR_PROPATY_FORMATTAB"));
    auto* textSerial = new SerialPropertyView;
    addPage(1, textSerial, TUK_KEY("STR_PROPATY_SERIALTAB"));
    mPictureView = new PicturePropertyView;
    mPictureView->setMDefaultMode(true);
    addPage(2, mPictureView, TUK_KEY("STR_PROPATY_SETTAB"));
    addPage(2, new PictureSettingView, TUK_KEY("STR_PROPATY_GRAYSCALETAB"));
    addPage(3, new BarcodePropertyView, TUK_KEY("STR_PROPATY_SETTAB"));
    addPage(3, fontAndPlacementFormat(), TUK_KEY("STR_PROPATY_FORMATTAB"));
    addPage(3, new SerialPropertyView, TUK_KEY("STR_PROPATY_SERIALTAB"));
    addPage(4, new GraphicPropertyView, TUK_KEY("STR_PROPATY_SETTAB"));
    mAddressView = new AddressPropertyView;
    // okButtonAddressEnabled is empty in this dialog, so the address page never switches OK on or
    // off; its entries are checked in ok() through saveAddressAndText.
    mAddressView->setMDelegate(this);
    mAddressView->setMDefaultMode(true);
    addPage(7, mAddressView, TUK_KEY("STR_PROPATY_SETTAB"));
    auto* dateTime = new DateTimePropertyView;
    addPage(6, dateTime, TUK_KEY("STR_PROPATY_SETTAB"));
    connect(dateTime, &DateTimePropertyView::okButtonDateTimeEnabled, this, &DefaultSettingDLG::okButtonDateTimeEnabled);
    addPage(6, fontAndPlacementFormat(), TUK_KEY("STR_PROPATY_FORMATTAB"));
    mFrameView = new DecoFramePropertyView;
    addPage(5, mFrameView, TUK_KEY("STR_PROPATY_SETTAB"));
    // The text tabs run format, numbering, postal barcode, as the text property dialog's do.
    if (QTabWidget* text = mTabViews.value(1)) {
        // The tabs start as postal barcode, format, numbering. The first move gives format, postal
        // barcode, numbering, and the second takes numbering from 2 to 1. The pages are looked up
        // by pointer because their indexes shift between the moves. mPages is untouched, so the
        // postal barcode page still loads and stores first.
        text->tabBar()->moveTab(text->indexOf(textFormat), 0);
        text->tabBar()->moveTab(text->indexOf(textSerial), 1);
    }

    for (const DefaultKindRow& kind : kDefaultKinds) {
        auto* radio = new QRadioButton(objectGroup);
        radio->setObjectName(QStringLiteral("objectRadio%1").arg(kind.kind));
        // The key stays on the button so that setControlString can translate it without going back
        // to the table.
        radio->setProperty("titleKey", QString::fromLatin1(kind.key));
        mObjectRadio->addButton(radio, kind.kind);
        radios->addWidget(radio);
    }
    radios->addStretch(1);
    row->addWidget(objectGroup);
    row->addWidget(mTabBaseView, 1);
    column->addLayout(row, 1);

    auto* buttons = new QHBoxLayout;
    defaultButton = new QPushButton(sWindow);
    defaultButton->setObjectName(QStringLiteral("defaultButton"));
    defaultButton->setAutoDefault(false);
    buttons->addWidget(defaultButton);
    column->addLayout(buttons);
    addDialogButtonRow(sWindow, buttons, &okButton, &cancelButton);
    connect(mObjectRadio, &QButtonGroup::idClicked, this, &DefaultSettingDLG::requestObjectRadio);
}

// The first page of a kind creates its tab widget and later ones join it, so the three calls for
// kind 1 give one widget with three tabs. The tab text stays empty until setControlString
// translates the key kept as tab data, which travels with the tab when it is moved.
void DefaultSettingDLG::addPage(int kind, PropertyPage* page, const char* tabKey)
{
    QTabWidget* tabs = mTabViews.value(kind);
    if (tabs == nullptr) {
        tabs = new QTabWidget(mTabBaseView);
        tabs->setObjectName(QStringLiteral("tabView%1").arg(kind));
        mTabBaseView->addWidget(tabs);
        mTabViews.insert(kind, tabs);
    }
    tabs->addTab(page, QString());
    tabs->tabBar()->setTabData(tabs->count() - 1, QString::fromLatin1(tabKey));
    mPages.append({kind, page});
}

// The tab is the position on screen, after the text tabs were reordered: page(1, 0) is the format
// page. An unknown kind or a tab out of range gives null.
PropertyPage* DefaultSettingDLG::page(int kind, int tab) const
{
    QTabWidget* tabs = mTabViews.value(kind);
    return tabs != nullptr ? qobject_cast<PropertyPage*>(tabs->widget(tab)) : nullptr;
}

void DefaultSettingDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_DEFAULT"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    defaultButton->setText(TukLocalizedString("STR_RESET"));
    // The group box has no member of its own and is found by the object name set in buildUi; the
    // two strings must stay equal.
    if (auto* group = sWindow->findChild<QGroupBox*>(QStringLiteral("objectGroup")))
        group->setTitle(TukLocalizedString("MENU_OBJECT_TITLE"));
    for (QAbstractButton* radio : mObjectRadio->buttons())
        radio->setText(mNSBundle->localizedString(radio->property("titleKey").toString()));
    for (QTabWidget* tabs : std::as_const(mTabViews))
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, mNSBundle->localizedString(tabs->tabBar()->tabData(i).toString()));
    for (const Page& p : std::as_const(mPages))
        p.page->setControlString();
}

void DefaultSettingDLG::initControls()
{
    for (const Page& p : std::as_const(mPages))
        p.page->initControls();
    // A moved tab stays the current one, so without this the text kind would open on the postal
    // barcode page, now last, instead of on format.
    for (QTabWidget* tabs : std::as_const(mTabViews))
        tabs->setCurrentIndex(0);
    if (QAbstractButton* text = mObjectRadio->button(1))
        text->setChecked(true);
    // Checking a button from code does not emit idClicked, so the matching tabs have to be brought
    // up here.
    showSubview(1);
}

void DefaultSettingDLG::setControlValues()
{
    // The kind goes along because one page class can serve several kinds, as FormatPropertyView
    // does for 1, 3 and 6.
    for (const Page& p : std::as_const(mPages))
        p.page->setDefaultValue(p.kind);
    // The picture page leaves its source kind alone when loading defaults (a picture keeps its source); here
    // the stored kind must show, or an untouched OK would put every new picture back to a file source.
    AppSettingManager* settings = PropertyPage::appSettings();
    // This has to follow the loop, which loads the picture page.
    if (const PictureProperty* picture = settings != nullptr ? settings->getPicturePropertyUserSetting() : nullptr) {
        mPictureView->requestSourceRadio(picture->getSourceType());
        mPictureView->selectSourceRadio();
    }
}

void DefaultSettingDLG::requestObjectRadio()
{
    showSubview(mObjectRadio->checkedId());
}

// A kind is not a stack index: the tab sets were added as 1, 2, 3, 4, 7, 6, 5 after the blank
// page, so kind 7 sits at index 5 and kind 5 at index 7. A kind without tabs, such as the -1 of
// checkedId when no radio is checked, falls back to the blank page at 0.
void DefaultSettingDLG::showSubview(int kind)
{
    QTabWidget* tabs = mTabViews.value(kind);
    mTabBaseView->setCurrentIndex(tabs != nullptr ? mTabBaseView->indexOf(tabs) : 0);
}

void DefaultSettingDLG::okButtonDateTimeEnabled(bool enabled)
{
    okButton->setEnabled(enabled);
}

void DefaultSettingDLG::ok()
{
    if (!okButton->isEnabled())
        return;
    // This stays ahead of the loop: a refusal leaves the dialog open with no other page stored
    // yet.
    if (!mAddressView->saveAddressAndText())
        return;
    for (const Page& p : std::as_const(mPages))
        p.page->setDefaultProperty(p.kind);
    // The frame page writes a frame only when one is chosen; the factory record names none, so after a reset
    // with no frame clicked since, the factory's (empty) choice is copied here.
    AppSettingManager* settings = PropertyPage::appSettings();
    if (mFactoryLoaded && !mFrameView->isFrameChosen() && settings != nullptr) {
        DecoProperty* user = settings->getFramePropertyUserSetting();
        const DecoProperty* factory = settings->getFramePropertyFactory();
        if (user != nullptr && factory != nullptr)
            user->setDecoFrameFile(factory->getDecoFrameFile());
    }
    SubDialogBase::ok();
}

void DefaultSettingDLG::defaultButtonPushed()
{
    // Only the answer 1 goes on; any other leaves the pages as they are.
    if (TukUIAlert::showInfoAlertFromKey(mNSBundle, "MESS_CHECK", "MESS_DEFAULT_RESET", 1) != 1)
        return;
    for (const Page& p : std::as_const(mPages))
        p.page->setFactoryValue(p.kind);
    // Set for the rest of the dialog's life. Choosing a frame afterwards does not clear it, which
    // is why ok() also asks isFrameChosen.
    mFactoryLoaded = true;
}
