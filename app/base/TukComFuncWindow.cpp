// Windows and the responder chain: placement on the screen, the screen scale, and actions sent by name to the
// focus widget, its parents and the main window controller.
#include "app/base/TukComFunc.h"

#include "app/base/TukAppServices.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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

double TukComFunc::getScreenScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

int TukComFunc::actionSlotIndex(const QMetaObject* meta, const char* action, const QMetaObject* senderType)
{
    if (meta == nullptr || action == nullptr)
        return -1;
    const QByteArray name(action);
    const int bare = meta->indexOfMethod(QMetaObject::normalizedSignature(name + "()"));
    if (bare >= 0)
        return meta->method(bare).methodType() == QMetaMethod::Signal ? -1 : bare;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() != QMetaMethod::Slot || m.name() != name || m.parameterCount() != 1)
            continue;
        // The sender goes only to a slot whose parameter type it is.
        const QMetaObject* wanted = m.parameterMetaType(0).metaObject();
        if (wanted != nullptr && (senderType == nullptr || senderType->inherits(wanted)))
            return i;
    }
    return -1;
}

bool TukComFunc::performAction(QObject* target, const char* action, QObject* sender)
{
    if (target == nullptr)
        return false;
    const QMetaObject* meta = target->metaObject();
    const int index = actionSlotIndex(meta, action, sender != nullptr ? sender->metaObject() : nullptr);
    if (index < 0)
        return false;
    const QMetaMethod m = meta->method(index);
    if (m.parameterCount() == 0)
        return m.invoke(target, Qt::DirectConnection);
    return m.invoke(target, Qt::DirectConnection, QGenericArgument(m.parameterTypes().at(0).constData(), &sender));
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
