// TUKRulerView: a ruler beside the canvas that shows millimetres, inches or points from the paper's top-left
// corner at the canvas zoom. It is as long as the canvas and shows the part the canvas scroll area shows.
#pragma once

#include <QWidget>

class TUKRulerView : public QWidget {
    Q_OBJECT

public:
    explicit TUKRulerView(QWidget* parent = nullptr);

    // 0 millimetres, 1 inches, any other value points.
    int rulerUnit() const { return mRulerUnit; }
    float resolution() const { return mResolution; }
    // The canvas zoom; -1 while none was set.
    float zoomRatio() const { return mZoomRatio; }
    void setZoomScale(double zoom);
    void setRulerUnit(int unit);
    void setRulerUnit(int unit, float resolution, float zoomRatio);
    // Where the ruler's zero lies along its length, in canvas coordinates; setting it does not redraw.
    double originOffset() const { return mOriginOffset; }
    void setOriginOffset(double offset) { mOriginOffset = offset; }
    // The ruler's whole length (the canvas's) and the canvas scroll position along it.
    double rulerLength() const { return mRulerLength; }
    void setRulerLength(double length);
    double scrollOffset() const { return mScrollOffset; }
    void setScrollOffset(double offset);
    // Wider than high is horizontal; a square ruler is vertical.
    bool isHorizontal() const { return width() > height(); }

    // Tick spacing: points on the ruler per unit, units between ticks, every mid-th tick of middle length (0:
    // none), every big-th tick long and labelled.
    struct Grid {
        float scale = 0;
        float delta = 0;
        int midCounter = 0;
        int bigCounter = 0;
    };
    Grid calcGridResolution() const;
    Grid calcMMGridResolution() const;
    Grid calcInchGridResolution() const;
    Grid calcPtGridResolution() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float pointsPerInch() const;
    void drawRuler(class QPainter& painter, bool horizontal);

    int mRulerUnit = 0;
    float mResolution = 72.0f;
    float mZoomRatio = -1.0f;
    double mOriginOffset = 0;
    double mRulerLength = 0;
    double mScrollOffset = 0;
};
