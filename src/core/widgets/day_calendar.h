#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QRectF>

// How a day of the month grid is drawn.
enum class DayLook {
    Selected,    // a filled circle in the brand colour, text in its readable colour
    Today,       // a ring in the brand colour, brand-coloured text
    Plain,       // the ordinary ink
    OtherMonth,  // a day of the neighbouring month that fills the grid: faint
    Disabled,    // outside the offered dates: fainter
};

// The look of `date` in the grid of month `shownMonth` of `shownYear`. Being
// outside [first, last] wins, then selection, then another month, then today.
DayLook dayLook(QDate date, QDate selected, QDate today, int shownYear, int shownMonth, QDate first, QDate last);

// The circle of a day within its grid cell: centred, at most 40 across and
// 2 clear of the cell's shorter side on each end.
QRectF dayCircle(const QRectF &cell);

// The month calendar of the date picker: round day cells, the selected day
// filled and today ringed in the brand colour.
class DayCalendar : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit DayCalendar(QDate today, QWidget *parent = nullptr);

    QDate today() const { return m_today; }

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;

private:
    QDate m_today;
};
