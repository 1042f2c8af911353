/*
 * A table widget that sizes itself to its rows and refreshes its cells in place. setRows must make
 * a row before the cell setters fill it; they create an item, and for badges and buttons a widget,
 * on first use and update it afterwards. The item carries the row's fill and the widget lies over
 * it in a transparent holder. Button clicks leave through rowActivated with the row number.
 */
#include "features/settings/presentation/panels/settings_data_table.h"

#include "app/theme/icon_painting.h"
#include "core/widgets/status_pill.h"
#include "core/widgets/widget_palette.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace {

const IconGlyph kEditIcon = fluentRegular(0xF3DD);

// Badges and buttons sit in a transparent holder, so that the row's fill
// shows behind them.
QWidget *holder(QWidget *content)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 4, 8, 4);
    // The stretch after the content keeps it at the left at its own width instead of filling the
    // column.
    layout->addWidget(content);
    layout->addStretch();
    return box;
}

// Finds the badge or button inside a holder by its type, and gives null for a cell that has no
// widget. The search relies on a holder having one such child.
template<typename T>
T *heldIn(QWidget *cell)
{
    return cell ? cell->findChild<T *>() : nullptr;
}

} // namespace

SettingsDataTable::SettingsDataTable(const QStringList &headers, QWidget *parent) : QTableWidget(0, int(headers.size()), parent)
{
    setHorizontalHeaderLabels(headers);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
    setTextElideMode(Qt::ElideRight);
    setShowGrid(false);
    // No vertical bar is needed, because fitHeight makes the table as tall as its rows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column, textWidth);

    const QPalette palette = QApplication::palette();
    const QColor tint = widget_palette::primary(palette);
    // The fourth rgba value runs from 0 to 255, so 20 gives a tint of about 8 percent.
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgba(%1, %2, %3, 20); font-weight: 600; "
                       "border: none; padding: 8px; }")
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue()));
    fitHeight();
}

// Returns the cell's item, making it if needed; the table owns it. Enabled is its only flag, so it
// can be neither selected nor edited.
QTableWidgetItem *SettingsDataTable::itemFor(int row, int column)
{
    QTableWidgetItem *cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled);
        setItem(row, column, cell);
    }
    return cell;
}

// Adds or drops rows at the end, so the remaining ones keep their items and widgets. Only new rows
// get a height and a fill: with a line spacing of 16 a row is 2 * 16 + 18 = 50 pixels tall. The
// table's height is fitted again in either case.
void SettingsDataTable::setRows(int count)
{
    const int before = rowCount();
    setRowCount(count);
    const int lineHeight = fontMetrics().lineSpacing();
    for (int row = before; row < count; ++row) {
        setRowHeight(row, 2 * lineHeight + 18);
        paintRow(row);
    }
    fitHeight();
}

void SettingsDataTable::setTextCell(int row, int column, const QString &text, bool wide)
{
    QTableWidgetItem *cell = itemFor(row, column);
    cell->setText(text);
    cell->setToolTip(text);
    // The column is widened from 160 to 280 but never narrowed, so a user's wider setting survives
    // a refresh.
    if (wide && columnWidth(column) < wideTextWidth)
        setColumnWidth(column, wideTextWidth);
}

void SettingsDataTable::setBadgeCell(int row, int column, const QString &text)
{
    // The item is needed even under a badge, since it holds the fill that shows through the
    // holder.
    itemFor(row, column);
    if (StatusPill *pill = badgeAt(row, column)) {
        pill->setLabel(text);
        return;
    }
    auto *pill = new StatusPill(text, widget_palette::primary(QApplication::palette()));
    setCellWidget(row, column, holder(pill));
}

void SettingsDataTable::setIconButtonCell(int row, int column, const QString &tooltip)
{
    itemFor(row, column);
    // An existing button keeps its click connection; connecting it again would report one click
    // twice.
    if (QAbstractButton *button = buttonAt(row, column)) {
        button->setToolTip(tooltip);
        button->setAccessibleName(tooltip);
        return;
    }
    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(iconForGlyph(kEditIcon, widget_palette::primary(QApplication::palette())));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setEnabled(m_buttonsEnabled);
    // The row number is fixed when the button is made. It stays right because setRows changes the
    // table at its end; sorting, moving or inserting rows elsewhere would make buttons report the
    // wrong row.
    connect(button, &QToolButton::clicked, this, [this, row] { emit rowActivated(row); });
    setCellWidget(row, column, holder(button));
}

void SettingsDataTable::setTextButtonCell(int row, int column, const QString &text)
{
    itemFor(row, column);
    if (QAbstractButton *button = buttonAt(row, column)) {
        button->setText(text);
        return;
    }
    auto *button = new QPushButton(text);
    button->setProperty("variant", QStringLiteral("text"));
    button->setEnabled(m_buttonsEnabled);
    connect(button, &QPushButton::clicked, this, [this, row] { emit rowActivated(row); });
    setCellWidget(row, column, holder(button));
}

void SettingsDataTable::setStriped(bool striped)
{
    if (m_striped == striped)
        return;
    m_striped = striped;
    for (int row = 0; row < rowCount(); ++row)
        paintRow(row);
}

// The flag is stored as well as applied, so buttons made later start in the same state.
void SettingsDataTable::setButtonsEnabled(bool enabled)
{
    m_buttonsEnabled = enabled;
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            if (QAbstractButton *button = buttonAt(row, column))
                button->setEnabled(enabled);
}

void SettingsDataTable::paintRow(int row)
{
    const QPalette palette = QApplication::palette();
    QColor fill = widget_palette::surfaceContainerLow(palette);
    if (!fill.isValid())
        fill = widget_palette::surface(palette);
    // Rows count from 0, so the remainder 1 picks the second, fourth and later even rows. An empty
    // brush removes an earlier fill, and isRowFilled tells the two apart by the brush style.
    const bool filled = m_striped && row % 2 == 1;
    for (int column = 0; column < columnCount(); ++column)
        itemFor(row, column)->setBackground(filled ? QBrush(fill) : QBrush());
}

bool SettingsDataTable::isRowFilled(int row) const
{
    const QTableWidgetItem *cell = item(row, 0);
    return cell && cell->background().style() != Qt::NoBrush;
}

// Looks at the widgets first, because the item under a badge or button holds the fill and not the
// text shown. An icon button made here gives an empty text, as its wording is in the tooltip.
QString SettingsDataTable::cellText(int row, int column) const
{
    if (const StatusPill *pill = badgeAt(row, column))
        return pill->label();
    if (const QAbstractButton *button = buttonAt(row, column))
        return button->text();
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

QAbstractButton *SettingsDataTable::buttonAt(int row, int column) const
{
    return heldIn<QAbstractButton>(cellWidget(row, column));
}

StatusPill *SettingsDataTable::badgeAt(int row, int column) const
{
    return heldIn<StatusPill>(cellWidget(row, column));
}

// Adds up header, frame, rows and the horizontal scroll bar. A header of 32, a frame of 1 on both
// sides, three rows of 50 and a bar of 14 give 32 + 2 + 150 + 14 = 198. The bar's height is
// counted even while it is hidden, so it covers no row when it appears.
void SettingsDataTable::fitHeight()
{
    int height = horizontalHeader()->sizeHint().height() + 2 * frameWidth();
    for (int row = 0; row < rowCount(); ++row)
        height += rowHeight(row);
    height += horizontalScrollBar()->sizeHint().height();
    setFixedHeight(height);
}
