// Cells are painted by the column itself (no widget per button), so hover and pressed states are one repaint.
// The action runs last in a mouse handler: it may rebuild the pane, which retires this column later.
#include "app/panes/ViewButtonPallete.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "core/settings/AppSettingManager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QToolTip>

#include <algorithm>

namespace {

// The room a picture has above the caption of a 45-point cell (it is drawn ten points above the middle).
constexpr QSize kCellPictureSize(100, 24);

// Bundle images are our SVG or PNG resources; none when missing. A name may carry its extension, as a recent
// format stores its thumbnail ("temp002.png"); a bare name takes the SVG, then the PNG. The name comes from a
// settings file: only a plain file name of the image folders is looked up.
QImage bundleImage(const QString& name, QSize size = {})
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return {};
    QString stem = name;
    QStringList kinds{QStringLiteral("svg"), QStringLiteral("png")};
    const qsizetype dot = name.lastIndexOf(u'.');
    if (const QString suffix = dot > 0 ? name.mid(dot + 1).toLower() : QString(); kinds.contains(suffix)) {
        stem = name.left(dot);
        kinds = {suffix};
    }
    const TukBundle& bundle = TukBundle::mainBundle();
    for (const char* folder : {"icons/navigation/", "icons/templates/", "icons/"}) {
        const QString base = bundle.resourcePath(QString::fromLatin1(folder) + stem);
        // Only a file that is there is opened: the renderer warns of every one that is not.
        if (kinds.contains(QLatin1String("svg")) && QFileInfo::exists(base + QStringLiteral(".svg"))) {
            QSvgRenderer svg(base + QStringLiteral(".svg"));
            if (svg.isValid()) {
                QImage image(size.isValid() ? size : svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter p(&image);
                svg.render(&p);
                return image;
            }
        }
        if (kinds.contains(QLatin1String("png"))) {
            const QImage picture(base + QStringLiteral(".png"));
            if (!picture.isNull())
                return size.isValid() ? picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : picture;
        }
    }
    return {};
}

int bookmarkedCount()
{
    AppSettingManager* settings = TukAppServices::settingManager();
    if (settings == nullptr)
        return 0;
    const std::vector<RecentLabel>& list = *settings->getRecentLabelRef();
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const RecentLabel& r) { return r.getBookmark() == 1; }));
}

} // namespace

ViewButtonCell ViewButtonCell::cellWithDictionary(const QVariantMap& dictionary)
{
    ViewButtonCell cell;
    cell.mDict = dictionary;
    cell.name = dictionary.value(QStringLiteral("title")).toString();
    if (dictionary.value(QStringLiteral("type")).toString() == QLatin1String("FORMAT")) {
        // Masked at its own size, then shrunk: a picture shrunk first blends its magenta ground into the edges,
        // where no pixel is pure magenta any more and a pink fringe stays.
        const QImage named = bundleImage(dictionary.value(QStringLiteral("thumnail")).toString());
        if (!named.isNull())
            cell.image = TukComFunc::getMaskingImagePink(named)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .scaled(48, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return cell;
    }
    QImage picture = dictionary.value(QStringLiteral("thumnailData")).value<QImage>();
    if (picture.isNull())
        return cell;
    // A cell keeps its lower part for the caption: a taller picture (a label type's is about 64 x 45) is shrunk to
    // the height of the template pictures, its proportions kept.
    if (picture.height() > kCellPictureSize.height() || picture.width() > kCellPictureSize.width())
        picture = picture.scaled(kCellPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage composed(picture.size(), QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::transparent);
    QPainter p(&composed);
    p.drawImage(0, 0, TukComFunc::getMaskingImagePink(picture));
    if (dictionary.value(QStringLiteral("bookmark")).toString() == QLatin1String("ON")) {
        // The mark sits over the picture's lower-left corner.
        const QImage mark = TukComFunc::getMaskingImagePink(bundleImage(QStringLiteral("favorite"), QSize(12, 12)));
        p.drawImage(0, composed.height() - mark.height(), mark);
    }
    p.end();
    cell.image = composed;
    return cell;
}

ViewButtonMatrix::ViewButtonMatrix(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("viewButtonMatrix"));
    setMouseTracking(true);
}

void ViewButtonMatrix::addCell(const ViewButtonCell& cell)
{
    mCells.append(cell);
    sizeToCells();
}

void ViewButtonMatrix::removeAll()
{
    mCells.clear();
    pushedCell = overedCell = -1;
    sizeToCells();
}

void ViewButtonMatrix::setCellSize(QSize size)
{
    mCellSize = size;
    sizeToCells();
}

void ViewButtonMatrix::sizeToCells()
{
    const int rows = count();
    resize(mCellSize.width(), rows > 0 ? rows * mCellSize.height() + (rows - 1) * kSpacing : 0);
    update();
}

QRect ViewButtonMatrix::cellFrame(int row) const
{
    return QRect(0, row * (mCellSize.height() + kSpacing), mCellSize.width(), mCellSize.height());
}

int ViewButtonMatrix::indexAtPoint(QPoint point) const
{
    for (int row = 0; row < count(); ++row)
        if (cellFrame(row).contains(point))
            return row;
    return -1;
}

void ViewButtonMatrix::setState(int row, unsigned state)
{
    if (row >= 0 && row < count())
        mCells[row].cellState = state;
}

QRect ViewButtonMatrix::pictureRect(int row) const
{
    if (row < 0 || row >= count() || mCells[row].image.isNull())
        return {};
    // Centred across, ten points above the middle, leaving the foot to the caption.
    const QRect frame = cellFrame(row);
    const QSize size = mCells[row].image.size();
    return QRect(QPoint(frame.x() + (frame.width() - size.width()) / 2,
                     frame.y() + (frame.height() - size.height()) / 2 - 10),
        size);
}

QRect ViewButtonMatrix::captionRect(int row) const
{
    const QRect frame = cellFrame(row);
    return QRect(frame.x(), frame.y() + 28, frame.width(), 16);
}

void ViewButtonMatrix::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont captionFont = QApplication::font();
    captionFont.setPointSizeF(std::max(7.0, captionFont.pointSizeF() - 1));
    p.setFont(captionFont);
    for (int row = 0; row < count(); ++row) {
        const ViewButtonCell& cell = mCells[row];
        const QRect frame = cellFrame(row);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(frame), 3, 3);
        if (cell.cellState == 1)
            p.fillPath(rounded, QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.5f));
        else if (cell.cellState == 2)
            p.fillPath(rounded, QColor::fromRgbF(0.6f, 0.6f, 0.6f, 0.5f));
        if (!cell.image.isNull())
            p.drawImage(pictureRect(row).topLeft(), cell.image);
        if (cell.cellState == 1)
            p.fillPath(rounded, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f));
        if (!cell.name.isEmpty()) {
            const int width = p.fontMetrics().horizontalAdvance(cell.name);
            const int x = std::max(0, (frame.width() - width) / 2);
            const QRect text = captionRect(row).adjusted(x, 0, 0, 0);
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                p.fontMetrics().elidedText(cell.name, Qt::ElideRight, text.width()));
        }
    }
}

void ViewButtonMatrix::mouseMoveEvent(QMouseEvent* event)
{
    const int row = indexAtPoint(event->position().toPoint());
    if (row != overedCell) {
        if (overedCell != pushedCell)
            setState(overedCell, 0);
        overedCell = row;
    }
    if (row != pushedCell)
        setState(row, 2);
    update();
}

void ViewButtonMatrix::leaveEvent(QEvent*)
{
    if (overedCell >= 0 && overedCell != pushedCell)
        setState(overedCell, 0);
    overedCell = -1;
    update();
}

void ViewButtonMatrix::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int row = indexAtPoint(event->position().toPoint());
    if (row != pushedCell && pushedCell != overedCell)
        setState(pushedCell, 0);
    pushedCell = row;
    setState(row, 1);
    mSecondClick = false;
    mReleased = false;
    update();
}

void ViewButtonMatrix::mouseDoubleClickEvent(QMouseEvent* event)
{
    // When the first click of the pair has been released it has acted: the second only presses.
    const bool firstActed = mReleased;
    mousePressEvent(event);
    mSecondClick = firstActed;
}

void ViewButtonMatrix::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int row = indexAtPoint(event->position().toPoint());
    const int pushed = pushedCell;
    mReleased = true;
    if (pushed >= 0)
        setState(pushed, pushed == overedCell || pushed == row ? 2 : 0);
    pushedCell = -1;
    update();
    if (mSecondClick || pushed < 0 || pushed != row || !mAction)
        return;
    // Last: the action may rebuild the list that holds this column.
    const std::function<void(int)> action = mAction;
    action(row);
}

QMenu* ViewButtonMatrix::menuForPoint(QPoint point)
{
    mRightClickPoint = point;
    const int row = indexAtPoint(point);
    if (row < 0 || mCells[row].mDict.value(QStringLiteral("type")).toString() != QLatin1String("LABEL"))
        return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("popupMenu"));
    if (mCells[row].mDict.value(QStringLiteral("bookmark")).toString() == QLatin1String("ON")) {
        menu->addAction(TukLocalizedString("RIGHT_CLICK_MENU_DELRECENT"), this, [this] { postRecent("MODE_DEL"); });
    } else {
        QAction* add
            = menu->addAction(TukLocalizedString("RIGHT_CLICK_MENU_ADDRECENT"), this, [this] { postRecent("MODE_ADD"); });
        // At most five bookmarks.
        add->setEnabled(bookmarkedCount() <= 4);
    }
    return menu;
}

void ViewButtonMatrix::postRecent(const char* mode)
{
    const QVariantMap change{{QStringLiteral("index"), indexAtPoint(mRightClickPoint)},
        {QStringLiteral("mode"), QString::fromLatin1(mode)}};
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kHuxChangeRecentNotification), change);
}

void ViewButtonMatrix::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuForPoint(event->pos());
    if (menu == nullptr)
        return;
    menu->exec(event->globalPos());
    menu->deleteLater();
}

bool ViewButtonMatrix::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = indexAtPoint(help->pos());
        const QString tip = row >= 0 ? mCells[row].mDict.value(QStringLiteral("toolTip")).toString() : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this, cellFrame(row));
        return true;
    }
    return QWidget::event(event);
}

ViewButtonPallete::ViewButtonPallete()
    : mMatrix(new ViewButtonMatrix)
{
}

ViewButtonPallete::~ViewButtonPallete()
{
    // A column never placed in a view is still ours.
    if (mMatrix != nullptr && mMatrix->parent() == nullptr)
        delete mMatrix;
}

void ViewButtonPallete::removeAll()
{
    if (mMatrix != nullptr)
        mMatrix->removeAll();
}

void ViewButtonPallete::addButtonWithDictionary(const QVariantMap& dictionary)
{
    if (mMatrix != nullptr)
        mMatrix->addCell(ViewButtonCell::cellWithDictionary(dictionary));
}

void ViewButtonPallete::addToView(QScrollArea* scroll)
{
    if (mMatrix == nullptr || scroll == nullptr)
        return;
    if (QWidget* old = scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    scroll->setWidget(mMatrix);
}

void ViewButtonPallete::setOrigin(QPoint origin)
{
    if (mMatrix != nullptr)
        mMatrix->move(origin);
}

void ViewButtonPallete::setCellSize(QSize size)
{
    if (mMatrix != nullptr)
        mMatrix->setCellSize(size);
}

void ViewButtonPallete::setAction(std::function<void(int)> action)
{
    if (mMatrix != nullptr)
        mMatrix->setAction(std::move(action));
}
