/*
 * Splits a number of fields into even rows and builds one horizontal layout per row inside a
 * vertical one.
 */
#include "core/widgets/field_grid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QList<int> balancedRows(int count, int columns)
{
    if (count <= 0)
        return {};
    const int perRow = qBound(1, columns, count);
    const int rowCount = (count + perRow - 1) / perRow;
    // Each row gets the whole quotient and the first rows take the remainder: 8 cells in 3 columns
    // make 3 rows of 2 with 2 left over, so 3, 3 and 2.
    QList<int> rows(rowCount, count / rowCount);
    for (int row = 0; row < count % rowCount; ++row)
        ++rows[row];
    return rows;
}

FieldGrid::FieldGrid(QList<QWidget *> children, int columns, int spacing, int runSpacing, QWidget *parent)
    : QWidget(parent), m_rows(balancedRows(int(children.size()), columns))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(runSpacing);
    int next = 0;
    for (const int cells : m_rows) {
        auto *row = new QHBoxLayout;
        row->setSpacing(spacing);
        for (int cell = 0; cell < cells; ++cell) {
            // The row counts add up to the number of children, so the index stays in range.
            QWidget *child = children[next++];
            child->setParent(this);
            row->addWidget(child, 1, Qt::AlignTop);
        }
        column->addLayout(row);
    }
}
