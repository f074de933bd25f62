// Alerts are QMessageBoxes whose informative text is always plain text, never markup or a format.
#include "app/base/TukUIAlert.h"

#include "app/base/TukBundle.h"
#include "app/base/TukLog.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace {

// Builds alerts from message keys or ready texts and answers them with 1, 0 or -1. The show
// functions fill a TukAlertRequest and pass it to run, which logs it, repeats it on stderr while
// an EndsProgram lives, and then asks the responder or, without one, opens a modal box. The
// responder and the EndsProgram depth are statics shared by the whole process and have no lock, so
// set the responder before the alerts it should answer.
TukUIAlert::Responder& alertResponder()
{
    static TukUIAlert::Responder r;
    return r;
}

// A count rather than a flag, so that EndsProgram objects may nest: the inner one's end leaves the
// outer one in force.
int& programEndingDepth()
{
    static int depth = 0;
    return depth;
}

// What a terminal shows of an alert's text: the characters that only keep a window's line from breaking inside a
// command (word joiners, no-break spaces) as a user types them, so the command copied from it runs.
QString terminalText(QString text)
{
    return text.remove(QChar(0x2060)).replace(QChar(0x00A0), QLatin1Char(' '));
}

// Platforms that show no window to anyone.
bool nobodySeesWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// The position is the meaning: run takes the first text as the default button and the second as
// the alternate.
const char* const kOkCancel[] = {TUK_KEY("STR_OK"), TUK_KEY("STR_CANCEL")};
const char* const kYesNo[] = {TUK_KEY("YES_TITLE"), TUK_KEY("NO_TITLE")};

// A null key gives an empty text, and without a bundle the key itself is shown, so an alert can
// still be raised without one.
QString alertText(const TukBundle* bundle, const char* key)
{
    if (key == nullptr)
        return QString();
    const QString k = QString::fromUtf8(key);
    return bundle != nullptr ? bundle->localizedString(k) : k;
}

// A request with the title and message of two keys; the caller adds the buttons.
TukAlertRequest requestFromKeys(TukAlertRequest::Style style, const TukBundle* bundle, const char* strKey,
    const char* strSubKey)
{
    TukAlertRequest r;
    r.style = style;
    // The keys travel beside the localised texts, so a responder can tell alerts apart whatever
    // the language.
    r.titleKey = QString::fromUtf8(strKey != nullptr ? strKey : "");
    r.textKey = QString::fromUtf8(strSubKey != nullptr ? strSubKey : "");
    r.title = alertText(bundle, strKey);
    r.text = alertText(bundle, strSubKey);
    return r;
}

int fromKeys(TukAlertRequest::Style style, const TukBundle* bundle, const char* strKey, const char* strSubKey,
    const char* const buttons[2], int supportCancel)
{
    TukAlertRequest r = requestFromKeys(style, bundle, strKey, strSubKey);
    r.buttons << alertText(bundle, buttons[0]);
    // The second button appears for exactly 1; another value, even a non-zero one, leaves a single
    // button.
    if (supportCancel == 1)
        r.buttons << alertText(bundle, buttons[1]);
    return TukUIAlert::run(r);
}

} // namespace

TukUIAlert::EndsProgram::EndsProgram()
{
    ++programEndingDepth();
}

TukUIAlert::EndsProgram::~EndsProgram()
{
    --programEndingDepth();
}

void TukUIAlert::setResponder(Responder r)
{
    alertResponder() = std::move(r);
}

int TukUIAlert::run(const TukAlertRequest& request)
{
    static const char* const styles[] = {"critical", "warning", "information"};
    // The style indexes the table, so its words must keep the order of TukAlertRequest::Style.
    qCDebug(lcMessage).noquote() << styles[request.style] << "message:" << request.title << "|"
                                 << QString(request.text).replace(u'\n', QStringLiteral(" | "));
    if (programEndingDepth() > 0) {
        // This comes before the responder and the box, so the text reaches the terminal even if a
        // responder answers. The title is not printed.
        std::fprintf(stderr, "varnetta: %s\n", qPrintable(terminalText(request.text)));
        std::fflush(stderr);
        // A modal box would wait here for a click that cannot come, so the answer is that of the
        // default button.
        if (!alertResponder() && nobodySeesWindows())
            return 1;
    }
    if (alertResponder())
        return alertResponder()(request);

    QMessageBox box;
    box.setIcon(request.style == TukAlertRequest::Critical ? QMessageBox::Critical
            : request.style == TukAlertRequest::Warning    ? QMessageBox::Warning
                                                           : QMessageBox::Information);
    box.setTextFormat(Qt::PlainText);
    box.setText(request.title);
    box.setInformativeText(request.text);
    // Qt makes this label when a non-empty informative text is set, so it is looked up after that
    // call and may be null. The box's own text format is set above; the label gets its own here.
    if (auto* info = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        info->setTextFormat(Qt::PlainText);
    static const QMessageBox::ButtonRole roles[] = {QMessageBox::AcceptRole, QMessageBox::RejectRole,
        QMessageBox::DestructiveRole};
    QList<QPushButton*> buttons;
    // Texts past the third are dropped, since roles and answers have three entries each.
    for (qsizetype i = 0; i < request.buttons.size() && i < 3; ++i)
        buttons << box.addButton(request.buttons[i], roles[i]);
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons[0]);
    // Escape means the alternate button where there is one, else the sole button. With no buttons,
    // value(0) gives null.
    box.setEscapeButton(buttons.size() > 1 ? buttons[1] : buttons.value(0));
    box.exec();
    // The index is -1 when the clicked button is not one of ours, as when the request had no
    // buttons and Qt supplied its own; that counts as 1.
    const int index = static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    static const int answers[] = {1, 0, -1};
    return index >= 0 ? answers[index] : 1;
}

int TukUIAlert::showAlert(const TukBundle* bundle, const QString& title, const QString& message, int supportCancel)
{
    TukAlertRequest r;
    r.style = TukAlertRequest::Critical;
    r.title = title;
    r.text = message;
    r.buttons << alertText(bundle, kOkCancel[0]);
    if (supportCancel == 1)
        r.buttons << alertText(bundle, kOkCancel[1]);
    return run(r);
}

int TukUIAlert::showAlertFromKey(const TukBundle* bundle, const char* strKey, const char* strSubKey,
    int supportCancel)
{
    return fromKeys(TukAlertRequest::Warning, bundle, strKey, strSubKey, kOkCancel, supportCancel);
}

int TukUIAlert::showAlertFromKey2(const TukBundle* bundle, const char* strKey, const char* strSubKey,
    int supportCancel)
{
    return fromKeys(TukAlertRequest::Warning, bundle, strKey, strSubKey, kYesNo, supportCancel);
}

int TukUIAlert::showCriticalAlertFromKey(const TukBundle* bundle, const char* strKey, const char* strSubKey,
    int supportCancel)
{
    return fromKeys(TukAlertRequest::Critical, bundle, strKey, strSubKey, kOkCancel, supportCancel);
}

int TukUIAlert::showCriticalAlertFromKey2(const TukBundle* bundle, const char* strKey, const char* strSubKey,
    int supportCancel)
{
    return fromKeys(TukAlertRequest::Critical, bundle, strKey, strSubKey, kYesNo, supportCancel);
}

int TukUIAlert::showInfoAlertFromKey(const TukBundle* bundle, const char* strKey, const char* strSubKey,
    int supportCancel)
{
    return fromKeys(TukAlertRequest::Informational, bundle, strKey, strSubKey, kOkCancel, supportCancel);
}

int TukUIAlert::showInfoAlertFromKey2(const TukBundle* bundle, const char* strKey, const char* strSubKey,
    int supportCancel)
{
    return fromKeys(TukAlertRequest::Informational, bundle, strKey, strSubKey, kYesNo, supportCancel);
}

int TukUIAlert::showInfoAlertFromKey3(const TukBundle* bundle, const char* strKey, const char* strSubKey)
{
    TukAlertRequest r = requestFromKeys(TukAlertRequest::Informational, bundle, strKey, strSubKey);
    // Cancel takes the alternate place, so Escape cancels. The answers are 1 for yes, 0 for cancel
    // and -1 for no.
    r.buttons << alertText(bundle, kYesNo[0]) << alertText(bundle, kOkCancel[1]) << alertText(bundle, kYesNo[1]);
    return run(r);
}

int TukUIAlert::showCriticalAlertFromKeyForPath(const TukBundle* bundle, const char* strKey, const char* strSubKey,
    const QString& path, const QString& reason)
{
    TukAlertRequest r = requestFromKeys(TukAlertRequest::Critical, bundle, strKey, strSubKey);
    // The path is appended, not passed through arg, so a percent sign in it stays as it is.
    if (!path.isEmpty())
        r.text += QLatin1Char('\n') + QDir::toNativeSeparators(path);
    if (!reason.isEmpty())
        r.text += QLatin1Char('\n') + reason;
    r.buttons << alertText(bundle, kOkCancel[0]);
    return run(r);
}

int TukUIAlert::showCriticalAlertFromKeyForFolder(const TukBundle* bundle, const char* strKey, const char* strSubKey,
    const QString& folder, const QStringList& lines)
{
    TukAlertRequest r = requestFromKeys(TukAlertRequest::Critical, bundle, strKey, strSubKey);
    // The folder is filled in before the lines are joined on, so a %1 within a file name is not
    // taken for the placeholder.
    r.text = r.text.arg(QDir::toNativeSeparators(folder)) + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    r.buttons << alertText(bundle, kOkCancel[0]);
    return run(r);
}

int TukUIAlert::showAlertFromKeyWithArgument(TukAlertRequest::Style style, const TukBundle* bundle, const char* strKey,
    const char* strSubKey, const QString& argument)
{
    TukAlertRequest r = requestFromKeys(style, bundle, strKey, strSubKey);
    // The text of strSubKey must hold %1; without it arg leaves the message unchanged and the
    // argument is not shown.
    r.text = r.text.arg(argument);
    r.buttons << alertText(bundle, kOkCancel[0]);
    return run(r);
}
