// The clip-art picker and its grid. OK needs a selected cell that holds an item, so an empty folder or an inert
// cell never returns a name.
#include "app/editors/ClipArtDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/FileFailureText.h"
#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFileRead.h"
#include "app/base/TukUIAlert.h"
#include "core/files/FileManager.h"
#include "core/settings/AppSettingManager.h"

#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cerrno>
#include <string>

// ---- the grid ----

TukClipArtMatrix::TukClipArtMatrix(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("clipartMatrix"));
}

// Resizes the grid, keeping cells at their row and column. They are copied one by one because the
// flat index depends on the width: row 1, column 0 is index 2 in a two-column grid but 5 in a
// five-column one. Cells outside the new size are dropped, negative counts become 0, and pointers
// from cellAtRow are no longer valid afterwards.
void TukClipArtMatrix::renewRows(int rows, int columns)
{
    std::vector<TukClipArtCell> cells(static_cast<std::size_t>(std::max(0, rows) * std::max(0, columns)));
    for (int r = 0; r < std::min(rows, mRows); ++r)
        for (int c = 0; c < std::min(columns, mColumns); ++c)
            cells[static_cast<std::size_t>(r * columns + c)] = mCells[static_cast<std::size_t>(r * mColumns + c)];
    // The counts change after the copy, since the loop above reads the old cells by the old width.
    mCells = std::move(cells);
    mRows = std::max(0, rows);
    mColumns = std::max(0, columns);
    // Row and column are reset together, so -1 in one means -1 in both.
    if (mSelectedRow >= mRows || mSelectedColumn >= mColumns)
        mSelectedRow = mSelectedColumn = -1;
    sizeToCells();
}

void TukClipArtMatrix::setCellSize(QSize size)
{
    mCellSize = size;
    sizeToCells();
}

// Answers null outside the grid. The pointer leads into the vector and holds until the next
// renewRows.
TukClipArtCell* TukClipArtMatrix::cellAtRow(int row, int column)
{
    if (row < 0 || column < 0 || row >= mRows || column >= mColumns)
        return nullptr;
    return &mCells[static_cast<std::size_t>(row * mColumns + column)];
}

const TukClipArtCell* TukClipArtMatrix::cellAtRow(int row, int column) const
{
    // The cast only shares the bounds check; the cell goes back as const.
    return const_cast<TukClipArtMatrix*>(this)->cellAtRow(row, column);
}

// A position outside the grid clears the selection. The cells' highlighted flags are separate and
// not changed here, so callers set those themselves.
void TukClipArtMatrix::selectCellAtRow(int row, int column)
{
    if (cellAtRow(row, column) == nullptr) {
        mSelectedRow = mSelectedColumn = -1;
    } else {
        mSelectedRow = row;
        mSelectedColumn = column;
    }
    update();
}

bool TukClipArtMatrix::cellForPoint(QPoint point, int* row, int* column) const
{
    // Negative points are refused before dividing, because integer division rounds toward zero: -3
    // / 80 is 0 and would hit the first cell. An empty cell size would divide by zero. On false,
    // row and column are left as they were.
    if (point.x() < 0 || point.y() < 0 || mCellSize.isEmpty())
        return false;
    const int c = point.x() / mCellSize.width();
    const int r = point.y() / mCellSize.height();
    if (r >= mRows || c >= mColumns)
        return false;
    *row = r;
    *column = c;
    return true;
}

void TukClipArtMatrix::sizeToCells()
{
    setFixedSize(mColumns * mCellSize.width(), mRows * mCellSize.height());
    update();
}

void TukClipArtMatrix::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& p = palette();
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c) {
            const TukClipArtCell& cell = mCells[static_cast<std::size_t>(r * mColumns + c)];
            const QRect frame(QPoint(c * mCellSize.width(), r * mCellSize.height()), mCellSize);
            // Either mark paints the cell as selected, so clickAt moves both to the same cell; a
            // leftover flag would show two selections.
            const bool on = cell.highlighted || (r == mSelectedRow && c == mSelectedColumn);
            painter.fillRect(frame, on ? p.color(isActiveWindow() ? QPalette::Active : QPalette::Inactive,
                                             QPalette::Highlight)
                                       : p.color(QPalette::Base));
            if (!cell.isEnabled() || cell.mImage.isNull())
                continue;
            // 5 points in from the sides, 2 from the top, 7 from the foot: room for the selection to show.
            const QRect image = frame.adjusted(5, 2, -5, -12);
            painter.setRenderHint(QPainter::Antialiasing, false);
            // Darken keeps the darker value of picture and background in each channel, so white
            // areas of a picture take on the highlight colour instead of covering it.
            painter.setCompositionMode(QPainter::CompositionMode_Darken);
            painter.drawImage(image, cell.mImage);
            // Put back before the next cell, whose background fill would otherwise be blended with
            // what lies beneath it.
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
}

// A click outside the cells or on a disabled one changes nothing and sends no signal. Otherwise
// flags and selection are updated before the signal, because the slot reads the selection. Qt
// delivers the first press of a double click as an ordinary press, so action comes before
// doubleAction.
void TukClipArtMatrix::clickAt(QPoint point, bool twice)
{
    int row = -1;
    int column = -1;
    if (!cellForPoint(point, &row, &column) || !cellAtRow(row, column)->isEnabled())
        return;
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c)
            cellAtRow(r, c)->highlighted = r == row && c == column;
    selectCellAtRow(row, column);
    if (twice)
        emit doubleAction();
    else
        emit action();
}

void TukClipArtMatrix::mousePressEvent(QMouseEvent* event)
{
    clickAt(event->position().toPoint(), false);
}

void TukClipArtMatrix::mouseDoubleClickEvent(QMouseEvent* event)
{
    clickAt(event->position().toPoint(), true);
}

// ---- the picker ----

ClipArtDLG::ClipArtDLG()
{
    buildUi();
    awakeFromNib();
}

void ClipArtDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("ClipArtDLG"));
    auto* column = new QVBoxLayout(sWindow);
    clipArtTitle = new QLabel(sWindow);
    clipArtTitle->setObjectName(QStringLiteral("clipArtTitle"));
    column->addWidget(clipArtTitle);
    mScroll = new QScrollArea(sWindow);
    mScroll->setObjectName(QStringLiteral("clipartScroll"));
    mScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    mClipartMatrix = new TukClipArtMatrix;
    mClipartMatrix->setCellSize(QSize(kCellSize, kCellSize));
    mScroll->setWidget(mClipartMatrix);
    // The horizontal scroll bar is off, so the width must hold a full row of cells, the frame on
    // both sides and some room beside them.
    mScroll->setFixedWidth(kColumns * kCellSize + 2 * mScroll->frameWidth() + 20);
    mScroll->setMinimumHeight(2 * kCellSize + 2 * mScroll->frameWidth());
    column->addWidget(mScroll);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
    connect(mClipartMatrix, &TukClipArtMatrix::action, this, &ClipArtDLG::selectedCell);
    // A double click goes to the same slot as a single one: it selects and does not accept the
    // dialog.
    connect(mClipartMatrix, &TukClipArtMatrix::doubleAction, this, &ClipArtDLG::selectedCell);
}

void ClipArtDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_CLIPART"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    clipArtTitle->setText(TukLocalizedString("STR_CLIPART_TITLE"));
}

// The order matters: makeImages fills the name list, initControls lays it out and selects the
// first cell, and enableDisable judges that selection. The name is cleared first, so one from an
// earlier run can't be taken for this run's answer.
bool ClipArtDLG::show()
{
    mSelOK = false;
    mClipartName = QString();
    makeImages();
    initControls();
    enableDisable();
    setupWindow();
    runWindow();
    return mSelOK;
}

void ClipArtDLG::initControls()
{
    makeClipartMatrix();
}

void ClipArtDLG::makeImages()
{
    std::string folder;
    if (FileManager::getAppSettingDirectory(folder))
        FileManager::stringByAppendingPathComponent(folder, "Clipart", true);
    mClipartDirPath = QString::fromStdString(folder);
    mImageArray.clear();
    AppSettingManager* settings = TukAppServices::settingManager();
    if (settings == nullptr)
        return;
    // Null names are skipped, so a cell's index counts positions in mImageArray and not in the
    // settings list.
    if (const std::vector<char*>* names = settings->getClipartFileList())
        for (const char* name : *names)
            if (name != nullptr)
                mImageArray << QString::fromUtf8(name);
}

void ClipArtDLG::makeClipartMatrix()
{
    TukClipArtMatrix* m = mClipartMatrix;
    QStringList unread;
    // renewRows carries over cells that still fit, so the grid is emptied first; otherwise
    // pictures and highlights of the previous list would remain.
    m->renewRows(0, 0);
    m->setCellSize(QSize(kCellSize, kCellSize));
    for (int k = 0; k < mImageArray.size(); ++k) {
        const int row = k / kColumns;
        const int col = k % kColumns;
        // The grid grows with the items, columns first. Item 0 makes it 1x1 and item 4 makes it
        // 1x5; for item 5 the rows needed are (5 + 5) / 5 = 2, so a row is added, and items 6 to 9
        // fit without growth.
        if (m->numberOfColumns() < kColumns)
            m->renewRows(std::max(1, m->numberOfRows()), m->numberOfColumns() + 1);
        else if (m->numberOfRows() < (k + kColumns) / kColumns)
            m->addRow();
        // Fetched after the growth and used in this pass only, since the next growth replaces the
        // vector.
        TukClipArtCell* cell = m->cellAtRow(row, col);
        const QString path = mClipartDirPath + QLatin1Char('/') + mImageArray.at(k);
        // A listed file that isn't there is passed over without a message, but its name keeps its
        // place in mImageArray, so later cells and names still line up.
        if (QFileInfo::exists(path)) {
            cell->mFilePath = path;
            TukFileRead::PictureRefusal refusal = TukFileRead::PictureRefusal::None;
            QSize size;
            int error = 0;
            // A file that vanishes between the check above and this read comes back as Missing
            // with ENOENT and is treated like an absent one. Other failures are collected in
            // unread and shown in one alert after the grid is built.
            const QImage image = TukFileRead::readPicture(path, &refusal, &size, &error);
            if (!image.isNull())
                cell->mImage = TukComFunc::resizeImage(image, kCellSize, kCellSize, true, false,
                    Qt::FastTransformation, true);
            else if (!(refusal == TukFileRead::PictureRefusal::Missing && error == ENOENT))
                unread << FileFailureText::forUnreadFileAt(path,
                    refusal == TukFileRead::PictureRefusal::Missing ? FileFailureText::forReadAt(path, error)
                                                                    : FileFailureText::forPicture(refusal, size, error));
        }
        cell->mValue = 0;
    }
    // The grid is always whole rows of five: the cells past the last item stay inert.
    if (m->numberOfColumns() > 0 && m->numberOfColumns() < kColumns)
        m->renewRows(m->numberOfRows(), kColumns);
    // The first cell gets both marks, as after a click, so OK is available without one. An empty
    // list has no cell to select.
    if (!mImageArray.isEmpty()) {
        m->cellAtRow(0, 0)->highlighted = true;
        m->selectCellAtRow(0, 0);
    }
    m->sizeToCells();
    // A picture that gives nothing (a pipe or a folder in its place, a damaged file) is an empty cell: named, so
    // that it does not go unseen.
    if (!unread.isEmpty()) {
        // The general reason goes in last, after the line for each picture.
        unread << TukLocalizedString(TUK_KEY("MESS_WHY_PICTURESUNREAD"));
        TukUIAlert::showCriticalAlertFromKeyForFolder(mNSBundle, "MESS_CHECK", "MESS_ERR_CLIPARTUNREAD",
            mClipartDirPath, unread);
    }
}

void ClipArtDLG::selectedCell()
{
    mClipartMatrix->sizeToCells();
    enableDisable();
}

// Cells that fill up the last row are selectable positions without an item, so the index is
// checked too: with 7 items and five columns, row 1 column 1 gives 6 and enables OK, while column
// 2 gives 7 and doesn't. The -1 tests are needed because no selection gives a negative index,
// which would pass the size test.
void ClipArtDLG::enableDisable()
{
    const int row = mClipartMatrix->selectedRow();
    const int col = mClipartMatrix->selectedColumn();
    const int index = row * kColumns + col;
    okButton->setEnabled(row != -1 && col != -1 && index < mImageArray.size());
}

void ClipArtDLG::ok()
{
    // Repeats the test of enableDisable, so a call that doesn't come from the enabled button can't
    // read past the list; it returns with the dialog still open.
    const int index = mClipartMatrix->selectedRow() * kColumns + mClipartMatrix->selectedColumn();
    if (mClipartMatrix->selectedRow() < 0 || index < 0 || index >= mImageArray.size())
        return;
    mClipartName = mImageArray.at(index);
    SubDialogBase::ok();
}

void ClipArtDLG::cancel()
{
    // Whoever reads the name after a cancel gets a null string, not a leftover choice.
    mClipartName = QString();
    SubDialogBase::cancel();
}
