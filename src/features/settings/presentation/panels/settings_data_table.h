#pragma once

#include <QStringList>
#include <QTableWidget>

class QAbstractButton;
class StatusPill;

// The table of the settings panels: a tinted header row, rows striped on
// demand, cells of plain text (two lines at most, cut with an ellipsis, the
// whole text as tooltip), badges and one button per row. It scrolls sideways
// when its columns need more room than it is given, never up and down: it is
// as tall as its rows.
//
// Cells are kept: setting a row count keeps the rows that stay, and setting a
// cell changes its widget in place, so panels refresh without rebuilding.
class SettingsDataTable final : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int textWidth = 160;
    static constexpr int wideTextWidth = 280;

    explicit SettingsDataTable(const QStringList &headers, QWidget *parent = nullptr);

    void setRows(int count);
    void setTextCell(int row, int column, const QString &text, bool wide = false);
    void setBadgeCell(int row, int column, const QString &text);
    // An icon button with a tooltip; a click reports the row.
    void setIconButtonCell(int row, int column, const QString &tooltip);
    // A text button; a click reports the row.
    void setTextButtonCell(int row, int column, const QString &text);
    // Fills every second row (the second, fourth, ...) when `striped`.
    void setStriped(bool striped);
    // Buttons of the rows can be used.
    void setButtonsEnabled(bool enabled);

    QString cellText(int row, int column) const;
    QAbstractButton *buttonAt(int row, int column) const;
    StatusPill *badgeAt(int row, int column) const;
    bool isRowFilled(int row) const;

signals:
    void rowActivated(int row);

private:
    QTableWidgetItem *itemFor(int row, int column);
    void fitHeight();
    void paintRow(int row);

    bool m_striped = true;
    bool m_buttonsEnabled = true;
};
