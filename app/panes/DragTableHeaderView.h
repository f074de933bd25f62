// Header of the database pane's field table: dragging a field column's header drags that field as a merge
// field (its one-character code as plain text); a click still sorts, and a press near an edge resizes.
#pragma once

#include <QHeaderView>

#include <functional>
#include <memory>

class QMimeData;
class QMouseEvent;

class DragTableHeaderView : public QHeaderView {
    Q_OBJECT

public:
    explicit DragTableHeaderView(QWidget* parent = nullptr);
    ~DragTableHeaderView() override;

    // The merge-field code of a column (fields 1 to 22 in order); 0 for any other column.
    static char16_t getFieldIDWithColunm(int column);
    // The drag picture of field n (1 to 22).
    static QPixmap fieldImage(int field);

    // Runs a field drag; by default a copy drag of the system. Tests take the data instead.
    using DragStarter = std::function<void(QWidget* source, std::unique_ptr<QMimeData> data, const QPixmap& image,
        const QPoint& hotSpot)>;
    static void setDragStarter(DragStarter starter);

    bool isMouseDown() const { return mIsMouseDown; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool mIsMouseDown = false;
    int mColumnNum = 0;
    std::unique_ptr<QMouseEvent> mHeldPress;
};
