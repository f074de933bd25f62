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

    void run(int milliseconds = 2000);
    void centeringWindow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPixmap mImage;
    QEventLoop* mLoop = nullptr;
};
