// The window is kept transparent until it has been placed, so it never flashes at the wrong spot.
#include "app/shell/SplashWindow.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>

// Shows a frameless picture for a set time and holds its caller until then. run() shows the window
// at zero opacity and enters a local event loop, from which a zero timer calls centeringWindow()
// to place the window and make it opaque. The loop ends when its timer fires or when hideEvent()
// quits it through mLoop.
SplashWindow::SplashWindow(const QPixmap& image)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    , mImage(image)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(mImage.isNull() ? QSize(439, 257) : mImage.size());
}

QPixmap SplashWindow::loadImage(const QString& path)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QPixmap();
    QPixmap pixmap(renderer.defaultSize());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

int SplashWindow::sRunTime = 2000;

void SplashWindow::setRunTime(int milliseconds)
{
    sRunTime = milliseconds;
}

void SplashWindow::run()
{
    run(sRunTime);
}

void SplashWindow::run(int milliseconds)
{
    setWindowOpacity(0.0);
    QTimer::singleShot(0, this, &SplashWindow::centeringWindow);
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    QEventLoop loop;
    mLoop = &loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // A window hidden again during show() skips the loop: a quit() that comes before exec() has no
    // effect, so the wait would last the full time.
    if (isVisible())
        loop.exec();
    mLoop = nullptr;
    hide();
}

void SplashWindow::centeringWindow()
{
    const QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (s != nullptr) {
        // On a screen 1920 wide whose origin is x = 1920, a picture 439 wide lands at 1920 + 1481
        // / 2 = 2660.
        const QRect frame = s->geometry();
        // The screen's origin is added so that the picture lands on its own screen.
        move(frame.x() + (frame.width() - width()) / 2, frame.y() + (frame.height() - height()) / 2);
    }
    setWindowOpacity(1.0);
}

void SplashWindow::paintEvent(QPaintEvent* /*event*/)
{
    if (mImage.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, mImage);
}

void SplashWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (mLoop != nullptr)
        mLoop->quit();
}
