#pragma once

#include "core/domain/json.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

// The rows of a generic list as a table: the chosen columns shown through
// the display rules, then one column "ACÇÕES" whose cells the view fills
// with the row menus. It keeps its own copy of the page, which the page
// replaces whole.
class RecordsTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<Json> rows);
    const std::vector<Json> &rows() const { return m_rows; }
    const QStringList &columns() const { return m_columns; }
    int actionsColumn() const { return int(m_columns.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Json> m_rows;
    QStringList m_columns;
};
