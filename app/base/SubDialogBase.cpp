// The window is kept transparent until it is placed inside the modal loop, so it never shows elsewhere first.
#include "app/base/SubDialogBase.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/controls/TukFilterTextField.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>

namespace {

// Routes Esc and the close button to the owner's cancel.
class SubDialogWindow : public QDialog {
public:
    explicit SubDialogWindow(SubDialogBase* owner)
        : mOwner(owner)
    {
    }

    void reject() override { mOwner->cancel(); }

private:
    SubDialogBase* mOwner;
};

} // namespace

SubDialogBase::SubDialogBase()
    : sWindow(new SubDialogWindow(this))
{
}

SubDialogBase::~SubDialogBase()
{
    delete sWindow;
}

void SubDialogBase::awakeFromNib()
{
    mNSBundle = &TukBundle::mainBundle();
    if (const TukAppServices* app = TukAppServices::instance()) {
        mDBManage = app->mDBManage();
        mLabelManage = app->mLabelManage();
        mSettingManage = app->mSettingManage();
        mUILabelManage = app->mUILabelManage();
    }
    if (okButton != nullptr) {
        // First, so that every OK reads what the fields show, also a value typed without Return or Tab.
        connect(okButton, &QPushButton::clicked, this, [this] {
            for (TukFilterTextField* field : sWindow->findChildren<TukFilterTextField*>())
                field->commitEditing();
        });
        connect(okButton, &QPushButton::clicked, this, &SubDialogBase::ok);
    }
    if (cancelButton != nullptr)
        connect(cancelButton, &QPushButton::clicked, this, &SubDialogBase::cancel);
    if (defaultButton != nullptr)
        connect(defaultButton, &QPushButton::clicked, this, &SubDialogBase::defaultButtonPushed);
    setControlString();
}

bool SubDialogBase::show()
{
    mSelOK = false;
    setControlString();
    initControls();
    setControlValues();
    setupWindow();
    runWindow();
    return mSelOK;
}

void SubDialogBase::setupWindow()
{
    sWindow->setWindowOpacity(0.0);
    QTimer::singleShot(0, this, &SubDialogBase::centeringWindow);
}

void SubDialogBase::centeringWindow()
{
    TukComFunc::windowCentering(sWindow);
    sWindow->setWindowOpacity(1.0);
}

void SubDialogBase::runWindow()
{
    sWindow->setWindowModality(Qt::ApplicationModal);
    sWindow->exec();
    sWindow->close();
}

void SubDialogBase::ok()
{
    mSelOK = true;
    sWindow->done(QDialog::Accepted);
}

void SubDialogBase::cancel()
{
    mSelOK = false;
    sWindow->done(QDialog::Rejected);
}
