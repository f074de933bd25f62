// Base of every modal dialog: owns its QDialog, hands it the bundle and the managers, places it and runs it.
// A dialog builds its widgets in buildUi(), then calls awakeFromNib(); show() runs it and answers mSelOK.
#pragma once

#include <QObject>

class AppSettingManager;
class DatabaseManager;
class LabelManager;
class QDialog;
class QPushButton;
class TukBundle;
class TukLabelDocument;

class SubDialogBase : public QObject {
    Q_OBJECT

public:
    SubDialogBase();
    ~SubDialogBase() override;

    QDialog* window() const { return sWindow; }

    // Texts, lists, values, placement and the modal run; true when the dialog ended with OK.
    virtual bool show();

    virtual void setControlString() {}
    virtual void initControls() {}
    virtual void setControlValues() {}

    void setupWindow();
    void centeringWindow();
    void runWindow();

public slots:
    // OK applies the values in a subclass and then calls this base, which ends the run.
    virtual void ok();
    // Cancel, Esc and the window's close button.
    virtual void cancel();
    virtual void defaultButtonPushed() {}

protected:
    virtual void buildUi() {}
    void awakeFromNib();

    QDialog* sWindow = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* defaultButton = nullptr;
    const TukBundle* mNSBundle = nullptr;
    DatabaseManager* mDBManage = nullptr;
    LabelManager* mLabelManage = nullptr;
    AppSettingManager* mSettingManage = nullptr;
    TukLabelDocument* mUILabelManage = nullptr;
    bool mSelOK = false;
};
