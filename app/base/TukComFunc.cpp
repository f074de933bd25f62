// Helpers shared by every interface class; none shows an alert, failures come back as empty results.
#include "app/base/TukComFunc.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "core/files/FileManager.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QUndoStack>
#include <QWidget>

#include <algorithm>
#include <array>
#include <climits>
#include <string>

namespace {

QSettings& userDefaults()
{
    // One INI file under the XDG config folder; created on first use, after the application names are set.
    static QSettings* settings = new QSettings(QSettings::IniFormat, QSettings::UserScope,
        QStringLiteral("Varnetta"), QStringLiteral("Varnetta"));
    return *settings;
}

// The core's folders; no object when the home folder cannot be found.
QString appSettingDirectory()
{
    std::string path;
    return FileManager::getAppSettingDirectory(path) ? QString::fromStdString(path) : QString();
}

QString labelDirectory()
{
    std::string path;
    return FileManager::getLabelDirectory(path) ? QString::fromStdString(path) : QString();
}

QString joined(const QString& folder, const char* relative)
{
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(relative));
}

} // namespace

int TukComFunc::intValueOfString(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i].unicode() - u'0');
        if (v > static_cast<long long>(INT_MAX) + 1)
            v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(std::max(-v, static_cast<long long>(INT_MIN)));
    return static_cast<int>(std::min(v, static_cast<long long>(INT_MAX)));
}

namespace {

QString pathExtension(const QString& text)
{
    const qsizetype dot = text.lastIndexOf(u'.');
    return dot < 0 ? QString() : text.mid(dot + 1);
}

QString deletingPathExtension(const QString& text)
{
    const qsizetype dot = text.lastIndexOf(u'.');
    return dot < 0 ? text : text.left(dot);
}

const std::array<const char*, 22> kAddressFieldNames = {"称号", "名", "ミドルネーム", "姓", "職業", "所属先",
    "住所1", "住所2", "市町村", "都道府県", "郵便番号", "国", "自宅", "勤務先", "ファックス", "ボイスメール", "その他1",
    "その他2", "その他3", "その他4", "その他5", "その他6"};

QUndoStack* mainUndoStack()
{
    const TukAppServices* app = TukAppServices::instance();
    return app != nullptr ? app->undoStack() : nullptr;
}

} // namespace

QRect TukComFunc::windowCenteringRect(QRect f, const QRect& v, bool resizable, const QSize& minimum)
{
    if (resizable) {
        if (f.width() > v.width())
            f.setWidth(std::max(v.width(), minimum.width()));
        if (f.height() > v.height())
            f.setHeight(std::max(v.height(), minimum.height()));
    }
    // Keep the right edge, then the left edge, inside.
    if (v.x() + v.width() < f.x() + f.width())
        f.moveLeft(v.x() + v.width() - f.width());
    f.moveLeft(std::max(f.x(), v.x()));
    // y grows downward: the top edge wins, so a too-tall window keeps its title bar on screen.
    if (v.y() + v.height() < f.y() + f.height())
        f.moveTop(v.y() + v.height() - f.height());
    f.moveTop(std::max(f.y(), v.y()));
    if (v.width() > f.width())
        f.moveLeft(v.x() + (v.width() - f.width()) / 2);
    if (v.height() > f.height())
        f.moveTop(v.y() + (v.height() - f.height()) / 2);
    return f;
}

void TukComFunc::windowCentering(QWidget* window)
{
    if (window == nullptr)
        return;
    QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect frame = window->frameGeometry();
    const bool resizable = window->minimumSize() != window->maximumSize();
    const QRect placed = windowCenteringRect(frame, screen->availableGeometry(), resizable, window->minimumSize());
    // The frame may be larger than the client area by the decorations.
    const QSize decorations = frame.size() - window->size();
    if (placed.size() != frame.size())
        window->resize(placed.size() - decorations);
    window->move(placed.topLeft());
}

bool TukComFunc::getUserDefaultBOOL(const QString& key, bool defaultValue)
{
    const QVariant v = userDefaults().value(key);
    if (!v.isValid())
        return defaultValue;
    return v.toString() == QStringLiteral("YES");
}

void TukComFunc::setUserDefaultBOOL(bool value, const QString& key)
{
    userDefaults().setValue(key, value ? QStringLiteral("YES") : QStringLiteral("NO"));
    userDefaults().sync();
}

QVariant TukComFunc::getUserDefaultValue(const QString& key)
{
    return userDefaults().value(key);
}

void TukComFunc::setUserDefaultValue(const QVariant& value, const QString& key)
{
    userDefaults().setValue(key, value);
    userDefaults().sync();
}

QString TukComFunc::getAppSettingDirectoryPath()
{
    return appSettingDirectory();
}

QString TukComFunc::getPanelStartFolder(bool fromDesktop)
{
    QStringList candidates;
    std::string desktop;
    if (fromDesktop && FileManager::getDesktopDirectory(desktop))
        candidates << QString::fromStdString(desktop);
    candidates << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

QString TukComFunc::getDefaultGeneralDBPath()
{
    return joined(appSettingDirectory(), "Database/HUXDefaultGeneral.vqdb");
}

QString TukComFunc::getDefaultAddressDBPath()
{
    return joined(appSettingDirectory(), "Database/HUXDefaultAddress.vqdb");
}

QString TukComFunc::getLabelDirectoryPath()
{
    return labelDirectory();
}

QString TukComFunc::getNSStringFromLPTSTR(const char* text)
{
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

QByteArray TukComFunc::getLPTSTRFromNSString(const QString& text)
{
    return text.isNull() ? QByteArray() : text.toUtf8();
}

int TukComFunc::getFieldIDByIndex(int index)
{
    if (index >= 1 && index <= 13)
        return 61600 + index - 1;
    if (index >= 14 && index <= 22)
        return 61614 + index - 14;
    return 0;
}

int TukComFunc::getIndexByFieldID(int fieldID)
{
    if (fieldID >= 61600 && fieldID <= 61612)
        return fieldID - 61600 + 1;
    if (fieldID >= 61614 && fieldID <= 61622)
        return fieldID - 61614 + 14;
    return 0;
}

QString TukComFunc::getFieldStringKeyDefaultGeneral(const QString& name)
{
    for (int n = 1; n <= 22; ++n)
        if (name == QString::fromUtf8("項目") + QString::asprintf("%02d", n))
            return QString::asprintf("DEFAULT_FIELD%02d", n);
    return QString();
}

QString TukComFunc::getFieldStringKeyDefaultAddress(const QString& name)
{
    for (std::size_t n = 0; n < kAddressFieldNames.size(); ++n)
        if (name == QString::fromUtf8(kAddressFieldNames[n]))
            return QString::asprintf("ADDRESS_FIELD%02d", static_cast<int>(n + 1));
    return QString();
}

QString TukComFunc::getLocalizedFieldString(const QString& name, const QString& databaseName, int /*index*/)
{
    QString key;
    if (databaseName.isNull()) {
        key = getFieldStringKeyDefaultGeneral(name);
        if (key.isEmpty())
            key = getFieldStringKeyDefaultAddress(name);
    } else if (databaseName == QStringLiteral("DefaultGeneral")) {
        key = getFieldStringKeyDefaultGeneral(name);
    } else if (databaseName == QStringLiteral("DefaultAddress")) {
        key = getFieldStringKeyDefaultAddress(name);
    } else {
        return name;
    }
    // A name of the user's is data: one that happens to look like a text key is shown as it is.
    return key.isEmpty() ? name : TukBundle::mainBundle().localizedString(key);
}

void TukComFunc::getVersionFromString(const QString& text, int* majorVer, int* middleVer, int* minorVer)
{
    const QString rest = deletingPathExtension(text);
    if (minorVer != nullptr)
        *minorVer = intValueOfString(pathExtension(text));
    if (middleVer != nullptr)
        *middleVer = intValueOfString(pathExtension(rest));
    if (majorVer != nullptr)
        *majorVer = intValueOfString(deletingPathExtension(rest));
}

double TukComFunc::getScreenScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

bool TukComFunc::canUndo()
{
    const QUndoStack* stack = mainUndoStack();
    return stack != nullptr && stack->canUndo();
}

bool TukComFunc::canRedo()
{
    const QUndoStack* stack = mainUndoStack();
    return stack != nullptr && stack->canRedo();
}

void TukComFunc::allRemoveUndo()
{
    if (QUndoStack* stack = mainUndoStack())
        stack->clear();
}

bool TukComFunc::pasteboardHasContent()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && !data->formats().isEmpty();
}

bool TukComFunc::pasteboardHas(const char* type)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || type == nullptr)
        return false;
    if (qstrcmp(type, kTukPboardTypeString) == 0)
        return data->hasText();
    return data->hasFormat(QString::fromLatin1(type));
}

bool TukComFunc::performAction(QObject* target, const char* action, QObject* sender)
{
    if (target == nullptr || action == nullptr)
        return false;
    const QMetaObject* meta = target->metaObject();
    const QByteArray name(action);
    int index = meta->indexOfMethod(QMetaObject::normalizedSignature(name + "()"));
    if (index >= 0)
        return meta->method(index).invoke(target, Qt::DirectConnection);
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() != QMetaMethod::Slot || m.name() != name || m.parameterCount() != 1)
            continue;
        // The sender goes only to a slot whose parameter type it is.
        const QMetaObject* wanted = m.parameterMetaType(0).metaObject();
        if (wanted == nullptr || (sender != nullptr && !sender->metaObject()->inherits(wanted)))
            continue;
        return m.invoke(target, Qt::DirectConnection, QGenericArgument(m.parameterTypes().at(0).constData(), &sender));
    }
    return false;
}

bool TukComFunc::sendAction(const char* action, QObject* sender)
{
    if (action == nullptr)
        return false;
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget())
        if (performAction(w, action, sender))
            return true;
    TukAppServices* app = TukAppServices::instance();
    return app != nullptr && app->performMainAction(action, sender);
}

std::size_t unistrlen(const unsigned short* text)
{
    if (text == nullptr)
        return 0;
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}
