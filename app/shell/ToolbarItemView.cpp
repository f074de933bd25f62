// A double click's second press sends nothing; a press released outside the view still sends the action,
// because leaving is not tracked while the button is held.
#include "app/shell/ToolbarItemView.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSvgRenderer>

// Draws a toolbar icon with a bezel that follows the mouse, and turns a left click into an action
// or a popup menu. The mouse handlers move mStatus, each change asks for a repaint, and
// paintEvent() picks the bezel from mStatus and the picture from mEnable. A release that ends a
// press calls sendActionAPP().
ToolbarItemView::ToolbarItemView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setFixedSize(frame.size());
    setAttribute(Qt::WA_Hover);
}

void ToolbarItemView::setInImage(const QImage& image)
{
    // When masking gives no image, the picture is used as it came. The grey form is derived here
    // from the result, so setEnable() merely switches between two ready images.
    const QImage masked = TukComFunc::getMaskingImagePink(image);
    mInImage = masked.isNull() ? image : masked;
    mGrayImage = TukComFunc::convertRGBtoGray(mInImage);
    update();
}

void ToolbarItemView::setEnable(bool enable)
{
    mEnable = enable;
    update();
}

void ToolbarItemView::setStatus(int status)
{
    mStatus = status;
    update();
}

void ToolbarItemView::sendActionAPP()
{
    // An action takes precedence over a menu; with neither set, a click does nothing. The menu
    // opens at the view's lower left corner, in the global coordinates popup() expects.
    if (mAction != nullptr) {
        TukComFunc::sendAction(mAction, this);
    } else if (mPopup != nullptr) {
        mPopup->popup(mapToGlobal(QPoint(0, height())));
    }
}

void ToolbarItemView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    mSecondClick = false;
    if (mEnable)
        setStatus(2);
}

// Qt delivers this in place of the second press, so mStatus does not become 2, and the mark makes
// the release that follows return early.
void ToolbarItemView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mSecondClick = true;
}

void ToolbarItemView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !mEnable || mSecondClick) {
        mSecondClick = false;
        return;
    }
    // The pressed state is read before it is reset, and reset before the action runs, so the bezel
    // is already cleared if the action opens a window or takes long.
    const bool send = mStatus == 2;
    setStatus(0);
    if (send)
        sendActionAPP();
}

void ToolbarItemView::enterEvent(QEnterEvent* /*event*/)
{
    if (mEnable && mStatus != 2)
        setStatus(1);
}

void ToolbarItemView::leaveEvent(QEvent* /*event*/)
{
    if (mEnable && mStatus != 2)
        setStatus(0);
}

void ToolbarItemView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    if (mStatus == 1 || mStatus == 2) {
        QStyleOptionButton bezel;
        bezel.initFrom(this);
        bezel.rect = rect();
        bezel.state |= QStyle::State_Raised | QStyle::State_MouseOver;
        if (mStatus == 2)
            bezel.state = (bezel.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &bezel, &p, this);
    }
    const QImage& image = mEnable ? mInImage : mGrayImage;
    if (!image.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The margin of 2 on each side leaves 28 by 28 in a 32 by 32 view, the size
        // toolbarImageNamed() renders for.
        p.drawImage(QRectF(2, 2, width() - 4, height() - 4), image);
    }
}

// A toolbar picture by its name, drawn from the icon set at the screen's scale; null when missing.
QImage toolbarImageNamed(const QString& name)
{
    QSvgRenderer svg(TukBundle::mainBundle().resourcePath(QStringLiteral("icons/toolbar/%1.svg").arg(name)));
    if (!svg.isValid())
        return {};
    const qreal scale = std::max<qreal>(1.0, TukComFunc::getScreenScale());
    // At a scale of 1.5 this is 42 by 42 pixels; the device pixel ratio set below makes them count
    // as 28 by 28.
    QImage image(QSize(28, 28) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
    p.end();
    image.setDevicePixelRatio(scale);
    return image;
}

