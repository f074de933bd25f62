// The default settings of new objects, one set per object kind: a radio group chooses the kind, its property
// pages show in tabs loaded from the user's defaults; OK stores every page, Reset loads the factory values.
#pragma once

#include "app/base/SubDialogBase.h"
#include "app/editors/AddressPropertyView.h"

#include <QList>
#include <QMap>

class DecoFramePropertyView;
class PicturePropertyView;
class PropertyPage;
class QButtonGroup;
class QStackedWidget;
class QTabWidget;

class DefaultSettingDLG : public SubDialogBase, public AddressPropertyDelegate {
    Q_OBJECT

public:
    DefaultSettingDLG();

    void setControlString() override;
    void initControls() override;
    void setControlValues() override;

    // The kinds whose pages this build has (1 text ... 7 return address).
    QList<int> kinds() const { return mTabViews.keys(); }
    QTabWidget* tabView(int kind) const { return mTabViews.value(kind); }
    QButtonGroup* objectRadioButton() const { return mObjectRadio; }
    QPushButton* ok_() const { return okButton; }
    QPushButton* cancel_() const { return cancelButton; }
    QPushButton* reset_() const { return defaultButton; }
    // The page of a kind in a tab (0-based), in the order the pages are stored.
    PropertyPage* page(int kind, int tab) const;

    void okButtonAddressEnabled(bool) override {}
    // A date-and-time page with a half-typed date keeps the whole dialog from being confirmed.
    void okButtonDateTimeEnabled(bool enabled);

public slots:
    void ok() override;
    void defaultButtonPushed() override;
    void requestObjectRadio();
    void showSubview(int kind);

protected:
    void buildUi() override;

private:
    struct Page {
        int kind;
        PropertyPage* page;
    };
    void addPage(int kind, PropertyPage* page, const char* tabKey);

    QButtonGroup* mObjectRadio = nullptr;
    QStackedWidget* mTabBaseView = nullptr;
    QMap<int, QTabWidget*> mTabViews;
    QList<Page> mPages; // in the order pages load and store
    AddressPropertyView* mAddressView = nullptr;
    PicturePropertyView* mPictureView = nullptr;
    DecoFramePropertyView* mFrameView = nullptr;
    bool mFactoryLoaded = false;
};
