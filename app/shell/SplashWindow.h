// The borderless start-up picture, shown modally for at most two seconds.
#pragma once

#include <QPixmap>
#include <QWidget>

class QEventLoop;

class SplashWindow : public QWidget {
    Q_OBJECT

public:
    // An empty pixmap leaves the window at 439 by 257 with nothing drawn.
    explicit SplashWindow(const QPixmap& image);

    // Renders the splash picture (SVG) at its own size; an empty pixmap when it cannot be read.
    static QPixmap loadImage(const QString& path);

    // Shows the picture modally until it is hidden or the time has passed (two seconds unless set).
    void run();
    void run(int milliseconds);
    // The test program shortens the picture's time: its runs wait on the window, not on the picture.
    static void setRunTime(int milliseconds);
    void centeringWindow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPixmap mImage;
    QEventLoop* mLoop = nullptr;
    static int sRunTime;
};
