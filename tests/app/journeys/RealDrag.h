// Drags through Qt's own drag loop in the real main window. Offscreen Qt ends every QDrag at once without a drop,
// so these journeys run in a child program on the minimal platform, whose drag loop reads the mouse from the
// event loop as a desktop does (DragLoop.RealDragsPassWhereQtRunsItsOwnDragLoop starts it).
#pragma once

#include "JourneyFixture.h"

#include <QDrag>
#include <QGuiApplication>
#include <QTimer>

namespace journey {

inline bool platformRunsDrags()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

// A left-button mouse event as the window receives it, at a point of one of its widgets.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    const QPointF local(widget->mapTo(top, at));
    QMouseEvent event(type, local, window->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        held, {});
    QApplication::sendEvent(window, &event);
}

// Press on one widget, move until a drag starts, then, while QDrag::exec runs, move over the target and release
// there. False when no drag started (the release then goes to the source as after a plain press).
inline bool realDrag(QWidget* source, QPoint from, QWidget* target, QPoint to)
{
    QWidget* top = source->window();
    const qsizetype before = top->findChildren<QDrag*>().size();
    bool started = false;
    QTimer during;
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (top->findChildren<QDrag*>().size() <= before)
            return;
        during.stop();
        started = true;
        sendMouse(target, QEvent::MouseMove, to + QPoint(0, 1), Qt::LeftButton);
        sendMouse(target, QEvent::MouseMove, to, Qt::LeftButton);
        sendMouse(target, QEvent::MouseButtonRelease, to, Qt::NoButton);
    });
    during.start();
    sendMouse(source, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Some views begin at the first move; item views arm at the first and begin past the start distance.
    sendMouse(source, QEvent::MouseMove, from + QPoint(1, 0), Qt::LeftButton);
    if (!started)
        sendMouse(source, QEvent::MouseMove, from + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton);
    during.stop();
    if (!started)
        sendMouse(source, QEvent::MouseButtonRelease, from, Qt::NoButton);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return started;
}

// A journey that needs Qt's drag loop: skipped where the platform has none.
class RealDragJourney : public JourneyTest {
protected:
    void SetUp() override
    {
        if (!platformRunsDrags())
            GTEST_SKIP() << "offscreen Qt runs no drags; DragLoop.RealDragsPassWhereQtRunsItsOwnDragLoop runs this";
        JourneyTest::SetUp();
    }
};

} // namespace journey
