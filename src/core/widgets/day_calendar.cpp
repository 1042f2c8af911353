/*
 * Decides how each day of the month grid looks and paints it. paintCell() asks dayLook() for one
 * look per day and dayCircle() for the shape, then draws the circle, if there is one, before the
 * number. The two helpers work only from their arguments, so the rules can be checked without a
 * widget.
 */
#include "core/widgets/day_calendar.h"

#include "core/widgets/widget_palette.h"

#include <QPainter>

// The order of the tests is the precedence. If today is 5 March and the range starts on 10 March,
// today is Disabled and gets no ring; a selected today is filled, not ringed.
DayLook dayLook(QDate date, QDate selected, QDate today, int shownYear, int shownMonth, QDate first, QDate last)
{
    if (date < first || date > last)
        return DayLook::Disabled;
    if (date == selected)
        return DayLook::Selected;
    if (date.year() != shownYear || date.month() != shownMonth)
        return DayLook::OtherMonth;
    if (date == today)
        return DayLook::Today;
    return DayLook::Plain;
}

QRectF dayCircle(const QRectF &cell)
{
    // A cell of 50 by 36 gives a circle 32 across, one of 60 by 50 is capped at 40, and one under
    // 4 high gives 0 rather than a negative size.
    const qreal diameter = qBound<qreal>(0, qMin(cell.width(), cell.height()) - 4, 40);
    return QRectF(cell.center().x() - diameter / 2, cell.center().y() - diameter / 2, diameter, diameter);
}

DayCalendar::DayCalendar(QDate today, QWidget *parent) : QCalendarWidget(parent), m_today(today) {}

void DayCalendar::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    const QPalette &colors = palette();
    const QColor ink = widget_palette::onSurface(colors);
    const QColor primary = widget_palette::primary(colors);
    const DayLook look
        = dayLook(date, selectedDate(), m_today, yearShown(), monthShown(), minimumDate(), maximumDate());
    const QRectF circle = dayCircle(rect);
    // The painter belongs to the calendar and is used for other cells too, so pen, brush, font and
    // hints are put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor text = ink;
    switch (look) {
    case DayLook::Selected:
        painter->setPen(Qt::NoPen);
        painter->setBrush(primary);
        painter->drawEllipse(circle);
        text = widget_palette::onPrimary(colors);
        break;
    case DayLook::Today:
        painter->setPen(QPen(primary, 1));
        painter->setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the 1-wide outline within the circle that a selected day
        // would fill.
        painter->drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        // Brand-coloured text, lightened on the dark theme to stay legible.
        text = widget_palette::accentText(colors);
        break;
    case DayLook::Plain:
        break;
    case DayLook::OtherMonth:
        text = widget_palette::withOpacity(ink, 0.38);
        break;
    case DayLook::Disabled:
        text = widget_palette::withOpacity(ink, 0.2);
        break;
    }
    QFont dayFont = font();
    if (look == DayLook::Selected || look == DayLook::Today)
        dayFont.setWeight(QFont::DemiBold);
    painter->setFont(dayFont);
    painter->setPen(text);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}
