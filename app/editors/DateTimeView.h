// The date-and-time page's sample: the object's text as it will print, in the interface font at 16 points,
// centred both ways on white.
#pragma once

#include <QString>
#include <QWidget>

class DateTimeView : public QWidget {
    Q_OBJECT

public:
    explicit DateTimeView(QWidget* parent = nullptr);

    // kind: 1 date, 2 time, 3 both; dateFormType: 1 year first, 2 month first, 3 day first.
    void setDateTimeString(int kind, int dateFormType, int year, int month, int day, int hour, int minute);
    void clearDateTimeString();
    const QString& mDrawString() const { return mDrawString_; }

    QSize sizeHint() const override { return {240, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString mDrawString_;
};
