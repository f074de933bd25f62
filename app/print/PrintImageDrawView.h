// PrintImageDrawView: draws one page of a print job: the root group view's label turned for the printer's
// orientation, and twice (the upper copy turned 180 degrees) on a folded label.
#pragma once

#include <QRectF>

class QPainter;
class TUKRootGroupObjectView;

class PrintImageDrawView {
public:
    // The page in points, origin at the top left.
    explicit PrintImageDrawView(const QRectF& frame) : mFrame(frame) {}

    TUKRootGroupObjectView* rootGroup() const { return mRootGroup; }
    void setRootGroup(TUKRootGroupObjectView* rootGroup) { mRootGroup = rootGroup; }
    int fold() const { return mFold; }
    void setFold(int fold) { mFold = fold; }
    int rotate() const { return mRotate; }
    void setRotate(int rotate) { mRotate = rotate; }
    QRectF bounds() const { return mFrame; }

    // The painter is in points with y down.
    void drawRect(QPainter& painter) const;

private:
    QRectF mFrame;
    TUKRootGroupObjectView* mRootGroup = nullptr;
    int mFold = 1201;
    int mRotate = 1101;
};
