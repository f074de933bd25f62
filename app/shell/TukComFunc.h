// Class-wide helpers of the interface: window placement, boolean user defaults, strings to and from the core,
// default paths, database field identifiers and their display names, versions, the main window's undo history.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstddef>

class QWidget;

class TukComFunc {
public:
    // Keeps a window inside the visible area of its screen and centres it there.
    static void windowCentering(QWidget* window);
    // The placement rule on frames in screen coordinates (y downward).
    static QRect windowCenteringRect(QRect frame, const QRect& visible, bool resizable, const QSize& minimum);

    // Stored as the strings "YES" and "NO" in the user defaults (QSettings, INI in the XDG config folder).
    static bool getUserDefaultBOOL(const QString& key, bool defaultValue);
    static void setUserDefaultBOOL(bool value, const QString& key);

    static QString getDefaultGeneralDBPath();
    static QString getDefaultAddressDBPath();
    static QString getLabelDirectoryPath();

    // Interface string from a NUL-terminated UTF-8 core string; a null string for no pointer.
    static QString getNSStringFromLPTSTR(const char* text);
    // UTF-8 bytes for the core; keep the QByteArray alive while the core reads its data().
    static QByteArray getLPTSTRFromNSString(const QString& text);

    // Merge-field characters: fields 1-13 are 61600-61612, 14-22 are 61614-61622; 0 otherwise.
    static int getFieldIDByIndex(int index);
    static int getIndexByFieldID(int fieldID);
    static QString getFieldStringKeyDefaultGeneral(const QString& name);
    static QString getFieldStringKeyDefaultAddress(const QString& name);
    static QString getLocalizedFieldString(const QString& name, const QString& databaseName, int index);

    // "10.6.8" gives 10, 6, 8; "1.2" gives 1, 0, 2.
    static void getVersionFromString(const QString& text, int* majorVer, int* middleVer, int* minorVer);
    static double getScreenScale();

    static bool canUndo();
    static bool canRedo();
    static void allRemoveUndo();
};

// Number of 16-bit units before the first zero unit; 0 for no pointer.
std::size_t unistrlen(const unsigned short* text);
