// TUKGroupObjectView: the view of a group object: its member views in group-local coordinates, their frames
// in the unrotated group (so turning the group never drifts), resize with minimum sizes, ungrouping, and the
// queries over a whole object tree.
#pragma once

#include "app/canvas/TUKObjectView.h"

#include <QList>

// The point moved right and down onto the next whole device pixel (single precision, as printed).
QPointF tukSnapToDevicePixel(const QPointF& point, double dotsPerPoint);

class TUKGroupObjectView : public TUKObjectView {
public:
    // An unbound group (the group command binds it with addGroupObject).
    explicit TUKGroupObjectView(const QRectF& frame);
    // Bound to a stored group; its rotation becomes the reference of the recorded member frames.
    explicit TUKGroupObjectView(LabelObject* group);
    ~TUKGroupObjectView() override;

    // Makes the core group of the views' objects in the current label and binds this view to it.
    void addGroupObject(const QList<TUKObjectViewPtr>& views, double scale);
    // Adopts the views as members; convert moves them from page coordinates into the group.
    void group(const QList<TUKObjectViewPtr>& views, bool convert);
    // Hands the members back placed on the page (the caller moves them into the root).
    QList<TUKObjectViewPtr> unGroup();
    // Lets go of the core group object.
    void removeGroupObject();

    // Member list.
    const QList<TUKObjectViewPtr>& objectViews() const { return mObjectViews; }
    TUKObjectViewPtr objectViewAtIndex(qsizetype index) const;
    qsizetype indexAtObjectView(const TUKObjectView* view) const;
    void adObjectView(const TUKObjectViewPtr& view) { mObjectViews.append(view); }
    void removeAllObjectView() { mObjectViews.clear(); }
    bool isRootGroup() const { return mIsRootGroup; }
    // The recorded unrotated frame (unzoomed) and rotation of each member.
    const QList<QRectF>& objectOriginFrames() const { return mObjectOriginFrame; }
    const QList<int>& objectOriginRotates() const { return mObjectOriginRotate; }
    int originRotate() const { return mOriginRotate; }

    // Queries; "recursive" ones see the members of nested groups in place of the groups.
    qsizetype countObjectViews() const { return mObjectViews.size(); }
    qsizetype countObjectViewsRecursive() const;
    QList<TUKObjectViewPtr> objectViewsRecursive() const;
    bool isConnectFieldID() const;
    bool isConnectFieldIDRecursive() const;
    std::int64_t countFieldID() const;
    std::int64_t countFieldIDRecursive() const;
    bool isFindBarcodeRecursive() const;
    bool isFindObjectTypeRecursive(int kind) const;
    bool isFindEnableSerialObjectRecursive() const;
    // The direct text member whose in-place editor is open; null when none.
    TUKObjectView* activedTextObject() const;
    TUKObjectViewPtr objectViewAtID(const tagTUKObjectID& id) const;
    // A nested group's own identifier never matches.
    TUKObjectViewPtr objectViewAtIDRecursive(const tagTUKObjectID& id) const;

    // Forwarded to every member.
    void setZoomScale(double scale) override;
    void setOrigin(const QPointF& origin, bool isAutoLayout) override;
    void setRootGroupView(TUKRootGroupObjectView* root) override;
    void setSelectDBRecord(std::int64_t record) override;
    int doUpdateToDisplay(bool display, double scale) override;
    int doUpdateToDisplay(bool display, double scale, bool isErrorThrough) override;
    void countUpSerialNumber(bool isUpdate) override;
    void countUpSerialNumberAtCount(std::int64_t count, bool isUpdate) override;
    void backupSerialNumber(TukSerialSnapshots& snapshot) override;
    void restoreSerialNumber(const TukSerialSnapshots& snapshot, bool isUpdate) override;

    // Geometry.
    void doChangeFrame(const QRectF& rect) override;
    void doRotate(int degrees) override;
    void replaceObjectFrame(qsizetype index, const QRectF& frame, int groupRotate);
    QRectF convertNoneRotateFrame(const QRectF& frame, int rotated) const;
    // Fits the frame around the views (page coordinates).
    void resizeFrame(const QList<TUKObjectViewPtr>& views);
    void minimumFrameWidth(double* minW, double* minH) const;
    void minimumFrameRateW(double* rateW, double* rateH) const;
    // The frame a mouse resize may end at: no member below the smallest object size, the fixed corner kept.
    QRectF adjustMinimumFrame(const QRectF& proposed) const;

    // Members paint in their order, each translated to its frame; off screen, pictures and decorative frames
    // start on a whole device pixel.
    void paint(QPainter& painter, TukDrawTarget target) override;
    // A group shows no outline of its own; its outline comes with the selection marks.
    void drawOutlineFrame(QPainter&) override {}
    QString description() const override;

protected:
    bool mIsRootGroup = false;
    QList<TUKObjectViewPtr> mObjectViews;

private:
    void adopt(const TUKObjectViewPtr& view);

    int mOriginRotate = 0;
    QList<QRectF> mObjectOriginFrame;
    QList<int> mObjectOriginRotate;
};
