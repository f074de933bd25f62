// The application's resources: where the installed resource tree is, and its localisation table.
// Table format (UTF-8, one entry a line): KEY=text; '#' starts a comment line; \n, \t and \\ are escapes.
#pragma once

#include <QHash>
#include <QString>

class TukBundle {
public:
    // The bundle of the program, loaded once on first use from <share>/strings/en.txt.
    static TukBundle& mainBundle();

    // The installed resources: $VARNETTA_SHARE_DIR when set, else <program folder>/../share/varnetta when present
    // (build tree and any install prefix), else the configured install folder, else the build tree's.
    static QString shareDirectory();

    TukBundle() = default;
    bool loadStrings(const QString& path);
    bool loadStringsFromText(const QString& text);

    // The text of the key; the key itself when the table has no text for it.
    QString localizedString(const QString& key) const;
    bool hasKey(const QString& key) const;
    QList<QString> keys() const;

    // A value of the program's information table (<share>/Info.txt, same format); empty when missing.
    QString objectForInfoDictionaryKey(const QString& key) const;

    // Path of a resource of the tree, e.g. resourcePath("icons/HUX_Splash.svg"). Qt's readers open it themselves,
    // so a name where a FIFO, device or socket stands gives an empty path: its open would wait for ever.
    QString resourcePath(const QString& relative) const;

private:
    static QHash<QString, QString> parse(const QString& text);

    QHash<QString, QString> mStrings;
    QHash<QString, QString> mInfo;
    QString mShare;
};

// Marks a key literal that reaches a localisation call indirectly (tables, button sets), so that the
// check of the tables finds it.
#define TUK_KEY(key) key

// Text of a localisation key from the main bundle.
QString TukLocalizedString(const char* key);
