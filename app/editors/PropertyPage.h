// The protocol every property page follows: it keeps the values being edited in its own fields, shows the
// selected objects' values (a differing value shown mixed, its field holding the "leave unchanged" sentinel)
// and never writes an object itself; its host reads the fields on OK.
#pragma once

#include <QByteArray>
#include <QList>
#include <QWidget>

class AppSettingManager;
class QComboBox;
class TukBundle;
class TukFilterTextField;

class PropertyPage : public QWidget {
    Q_OBJECT

public:
    explicit PropertyPage(QWidget* parent = nullptr);

    // The localised captions.
    virtual void setControlString() {}
    // Menus, lists and units; what the kind lacks is hidden.
    virtual void initControls() {}
    // The objects' current values; identifiers that name no object are skipped.
    virtual void setControlValues(const QList<QByteArray>& uuids) = 0;
    // The page's fields into its controls.
    virtual void setControlValue() {}
    // The user's default settings, or the factory ones, of the object kind.
    virtual void setDefaultValue(int /*kind*/) {}
    virtual void setFactoryValue(int /*kind*/) {}
    // The page's fields into the user's default settings of the kind.
    virtual void setDefaultProperty(int /*kind*/) {}

    // The application's settings, where the user's and the factory defaults live; none without the application.
    static AppSettingManager* appSettings();

protected:
    // A typed number brought into min..max: a value outside is written back into the field and selected.
    // False, value untouched, for an empty field.
    static bool clampTypedNumber(TukFilterTextField* field, long long min, long long max, long long* value);
    // The pop-up's item whose data is the code; none when no item has it.
    static void selectByData(QComboBox* popup, int code);

    const TukBundle* mNSBundle = nullptr;
};
