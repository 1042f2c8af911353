#pragma once

#include <QList>
#include <QWidget>

// Cells per row when `count` cells are spread over at most `columns`
// columns with rows as even as possible: 5 in 3 columns give 3 and 2, 4
// give 2 and 2, 7 give 3, 2 and 2.
QList<int> balancedRows(int count, int columns);

// Form fields in balanced rows: every cell of a row takes an equal share of
// the width, cells aligned at their tops.
class FieldGrid : public QWidget
{
    Q_OBJECT

public:
    FieldGrid(QList<QWidget *> children, int columns, int spacing = 12, int runSpacing = 14,
              QWidget *parent = nullptr);

    // Cells per row, as laid out.
    QList<int> rows() const { return m_rows; }

private:
    QList<int> m_rows;
};
