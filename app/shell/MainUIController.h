// The controller of the program's single main window: set-up, first showing, title, close and tear-down.
#pragma once

#include <QMainWindow>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QUndoStack;
class MainWindow;

class MainUIController : public QObject {
    Q_OBJECT

public:
    // Builds the window, registers the observers and sets the first title.
    explicit MainUIController(QObject* parent = nullptr);
    ~MainUIController() override;

    QMainWindow* window() const;
    QUndoStack* undoStack() const { return mUndoStack; }

    void showMainUI();
    void terminateMainUI();
    // Opens a label file; true when it was opened.
    bool openLabelFromPath(const QString& path);
    void changeWindowTitle();
    // The close button's save check; true lets the window close.
    bool windowShouldClose();

    void postActionNotificationWithString(const QString& value, const QString& key, const QString& name);
    void postActionNotificationWithInteger(int value, const QString& key, const QString& name);
    void postActionNotificationWithUserInfo(const QVariantMap& userInfo, const QString& name);

private:
    void awakeFromNib();

    MainWindow* mWindow = nullptr;
    QUndoStack* mUndoStack = nullptr;
    bool mShown = false;
    bool mTerminated = false;
};
