// TukFrameMatrix: the grid of decorative frames, three to a row, each cell showing its frame drawn by the core's
// frame builder; one cell at most is chosen.
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QGridLayout;
class QToolButton;

class TukFrameMatrix : public QWidget {
    Q_OBJECT

public:
    static constexpr int kColumns = 3;
    static constexpr int kCellWidth = 150;
    static constexpr int kCellHeight = 90;
    static constexpr int kThumbWidth = 210;
    static constexpr int kThumbHeight = 96;
    static constexpr int kImageWidth = 140;
    static constexpr int kImageHeight = 76;

    explicit TukFrameMatrix(QWidget* parent = nullptr);

    // Rebuilds the cells for the names of folder, in order; a row is only completed with disabled cells.
    void setFrames(const QString& folder, const QStringList& names);
    const QStringList& names() const { return mNames; }

    // The chosen cell's index in the names, -1 when none is chosen.
    int selectedIndex() const;
    // Chooses the cell of the index (nothing for one out of range).
    void selectIndex(int index);
    void clearSelection();

    int rows() const;
    QToolButton* cellAt(int row, int column) const;

    // The frame file drawn around a transparent 210 x 96 rectangle; empty (transparent) when it cannot be built.
    static QImage renderThumbnail(const QString& path);

signals:
    // The user clicked an item's cell.
    void cellChosen(int index);

private:
    QGridLayout* mGrid = nullptr;
    QButtonGroup* mGroup = nullptr;
    QList<QToolButton*> mCells;
    QStringList mNames;
};

// The frame folder: "Decoration" in the application-setting folder; empty when there is none.
QString tukDecorationFolder();
// The frame file names of the settings, in their order.
QStringList tukDecorationFileNames();
