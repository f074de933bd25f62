// The clip-art picker: every clip art of the user's "Clipart" folder as an 80-point thumbnail in a grid of five
// columns; OK returns the chosen file name. TukClipArtMatrix is its grid: cells of thumbnails, one selected, and
// cells beyond the last item inert.
#pragma once

#include "app/base/SubDialogBase.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QScrollArea;

// One cell: its thumbnail, the file it shows, and whether it is disabled (1 until the grid gives it an item).
struct TukClipArtCell {
    QImage mImage;
    QString mFilePath;
    int mValue = 1;
    bool highlighted = false;

    bool isEnabled() const { return mValue == 0; }
};

class TukClipArtMatrix : public QWidget {
    Q_OBJECT

public:
    explicit TukClipArtMatrix(QWidget* parent = nullptr);

    // Shape: rows x columns cells of cellSize points; new cells are disabled.
    void renewRows(int rows, int columns);
    void addRow() { renewRows(mRows + 1, mColumns); }
    void addColumn() { renewRows(mRows, mColumns + 1); }
    int numberOfRows() const { return mRows; }
    int numberOfColumns() const { return mColumns; }
    void setCellSize(QSize size);
    QSize cellSize() const { return mCellSize; }
    TukClipArtCell* cellAtRow(int row, int column);
    const TukClipArtCell* cellAtRow(int row, int column) const;
    // Radio selection; -1 when none.
    int selectedRow() const { return mSelectedRow; }
    int selectedColumn() const { return mSelectedColumn; }
    void selectCellAtRow(int row, int column);
    // The cell under a point of the widget; false when there is none.
    bool cellForPoint(QPoint point, int* row, int* column) const;
    void sizeToCells();

signals:
    void action();
    void doubleAction();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void clickAt(QPoint point, bool twice);

    int mRows = 0;
    int mColumns = 0;
    QSize mCellSize{80, 80};
    std::vector<TukClipArtCell> mCells; // row by row
    int mSelectedRow = -1;
    int mSelectedColumn = -1;
};

class ClipArtDLG : public SubDialogBase {
    Q_OBJECT

public:
    static constexpr int kColumns = 5;
    static constexpr int kCellSize = 80;

    ClipArtDLG();

    bool show() override;
    void setControlString() override;
    void initControls() override;
    // The chosen file name (no folder) after OK; null otherwise.
    QString getImageName() const { return mClipartName; }
    TukClipArtMatrix* clipartMatrix() const { return mClipartMatrix; }
    const QStringList& imageNames() const { return mImageArray; }

public slots:
    void ok() override;
    void cancel() override;

protected:
    void buildUi() override;

private:
    void makeImages();
    void makeClipartMatrix();
    void selectedCell();
    void enableDisable();

    TukClipArtMatrix* mClipartMatrix = nullptr;
    QLabel* clipArtTitle = nullptr;
    QScrollArea* mScroll = nullptr;
    QString mClipartDirPath;
    QString mClipartName;
    QStringList mImageArray;
};
