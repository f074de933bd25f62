// The text comes from the same formatter the canvas uses, so the sample and the label agree.
#include "app/editors/DateTimeView.h"

#include "app/base/TukComFunc.h"

#include <QApplication>
#include <QPainter>

// Formats the sample text when its values are set and keeps the result, so painting only draws the
// stored string. Both setters end in update(), which queues a repaint instead of painting at once.
DateTimeView::DateTimeView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dateTimeSampleView"));
    setMinimumSize(160, 40);
}

void DateTimeView::setDateTimeString(int kind, int dateFormType, int year, int month, int day, int hour, int minute)
{
    mDrawString_ = TukComFunc::getDateTimeString(kind, dateFormType, year, month, day, hour, minute);
    update();
}

void DateTimeView::clearDateTimeString()
{
    mDrawString_.clear();
    update();
}

void DateTimeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The white fill has already run, so a cleared sample shows as a blank white box.
    if (mDrawString_.isEmpty())
        return;
    QFont font = QApplication::font();
    font.setPointSizeF(16);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, mDrawString_);
}
