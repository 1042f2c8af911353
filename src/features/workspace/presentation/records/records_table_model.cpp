/*
 * Feeds a table view from a list of JSON records. Replacing the rows recomputes which keys become
 * columns, and cell text and headings are then worked out on request from the stored rows and
 * keys. One extra column past the keys has a heading but no data.
 */
#include "features/workspace/presentation/records/records_table_model.h"

#include "core/domain/json_reading.h"
#include "features/workspace/presentation/records/record_columns.h"
#include "features/workspace/presentation/records/record_display.h"

void RecordsTableModel::setRows(std::vector<Json> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Reads the member, since the parameter has been moved from by now.
    m_columns = recordColumns(m_rows);
    endResetModel();
}

int RecordsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size()) + 1;
}

QVariant RecordsTableModel::data(const QModelIndex &index, int role) const
{
    // With 3 key columns, column 3 is the actions column and gets no data, so m_columns is not
    // asked for a key it lacks.
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= actionsColumn())
        return {};
    const QString &key = m_columns.at(index.column());
    const Json &value = fieldOf(m_rows.at(size_t(index.row())), key.toStdString());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return display(key, value);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant RecordsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == actionsColumn())
        return QStringLiteral("ACÇÕES");
    if (section < 0 || section > actionsColumn())
        return {};
    return columnHeading(m_columns.at(section));
}
