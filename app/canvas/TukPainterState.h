// The painter state a drawing may change, kept to be put back by hand instead of a save and restore: a PDF page
// writes a restored state whole at once, whether or not anything is drawn in it, and a changed one only before
// it draws again.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QTransform>

class TukPainterState {
public:
    explicit TukPainterState(const QPainter& painter);

    // Sets back what differs from the kept state; a clip the drawing left is dropped, so keep a painter that
    // has none.
    void putBack(QPainter& painter) const;

private:
    QTransform mTransform;
    QPen mPen;
    QBrush mBrush;
    QFont mFont;
    QPainter::RenderHints mHints;
    double mOpacity = 1.0;
    QPainter::CompositionMode mComposition = QPainter::CompositionMode_SourceOver;
    QBrush mBackground;
    Qt::BGMode mBackgroundMode = Qt::TransparentMode;
    QPoint mBrushOrigin;
    Qt::LayoutDirection mDirection = Qt::LeftToRight;
};
