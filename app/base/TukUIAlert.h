// Modal alerts from a title key and a message key with fixed button sets.
// Answers: 1 default button, 0 alternate button, -1 other button.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TukBundle;

struct TukAlertRequest {
    enum Style { Critical, Warning, Informational };
    Style style = Warning;
    QString title;
    QString text;
    QString titleKey; // empty when the texts came already localised
    QString textKey;
    QStringList buttons; // default, alternate, other; as many as shown
};

class TukUIAlert {
public:
    static int showAlert(const TukBundle* bundle, const QString& title, const QString& text, int supportCancel);
    static int showAlertFromKey(const TukBundle* bundle, const char* strKey, const char* strSubKey, int supportCancel);
    static int showAlertFromKey2(const TukBundle* bundle, const char* strKey, const char* strSubKey, int supportCancel);
    static int showCriticalAlertFromKey(const TukBundle* bundle, const char* strKey, const char* strSubKey,
        int supportCancel);
    static int showCriticalAlertFromKey2(const TukBundle* bundle, const char* strKey, const char* strSubKey,
        int supportCancel);
    static int showInfoAlertFromKey(const TukBundle* bundle, const char* strKey, const char* strSubKey,
        int supportCancel);
    static int showInfoAlertFromKey2(const TukBundle* bundle, const char* strKey, const char* strSubKey,
        int supportCancel);
    static int showInfoAlertFromKey3(const TukBundle* bundle, const char* strKey, const char* strSubKey);
    // A critical alert about one file or folder: the message of strSubKey, then the path on a line of its own,
    // so the user knows where to act. An empty path shows the message alone. A reason (why it failed and what to
    // do, already localised) follows on lines of its own.
    static int showCriticalAlertFromKeyForPath(const TukBundle* bundle, const char* strKey, const char* strSubKey,
        const QString& path, const QString& reason = QString());
    // A critical alert about files in one folder: the message of strSubKey names the folder (%1), the lines
    // (a file and why, already localised) follow.
    static int showCriticalAlertFromKeyForFolder(const TukBundle* bundle, const char* strKey, const char* strSubKey,
        const QString& folder, const QStringList& lines);
    // An alert with an OK button whose message of strSubKey takes one argument (%1): a queue, an entry name.
    static int showAlertFromKeyWithArgument(TukAlertRequest::Style style, const TukBundle* bundle, const char* strKey,
        const char* strSubKey, const QString& argument);

    // While one lives, every alert ends the program: each is also said on stderr (in the characters a user types),
    // and where no one can answer a window (the offscreen and minimal platforms) only there, taken as its default
    // button at once.
    class EndsProgram {
    public:
        EndsProgram();
        ~EndsProgram();
        EndsProgram(const EndsProgram&) = delete;
        EndsProgram& operator=(const EndsProgram&) = delete;
    };

    // Answers alerts without showing them (scripted runs and tests); an empty handler restores the dialogs.
    using Responder = std::function<int(const TukAlertRequest&)>;
    static void setResponder(Responder responder);

    static int run(const TukAlertRequest& request);
};
