/*
 * Presents a loan's instalments as a read-only table, one JSON record per row. The column picks
 * the record key through keyOf, and data reads that field and turns it into text or an alignment.
 * The rows are taken over at construction and do not change afterwards.
 */
#include "features/workspace/presentation/records/installment_plan_model.h"

#include "core/domain/json_reading.h"
#include "features/workspace/presentation/records/record_display.h"

namespace {

// The record key each column shows.
const char *keyOf(int column)
{
    switch (column) {
    case InstallmentPlanModel::Number: return "number";
    case InstallmentPlanModel::DueDate: return "due_date";
    case InstallmentPlanModel::Principal: return "principal_cents";
    case InstallmentPlanModel::Interest: return "interest_cents";
    case InstallmentPlanModel::Paid: return "paid_cents";
    case InstallmentPlanModel::Remaining: return "remaining_cents";
    // Stands for the Status column, the only one without a case.
    default: return "status";
    }
}

bool isAmount(int column)
{
    // Relies on the amount columns lying side by side in the enum, from Principal to Remaining; a
    // column of another kind placed between them would be right-aligned too.
    return column >= InstallmentPlanModel::Principal && column <= InstallmentPlanModel::Remaining;
}

} // namespace

InstallmentPlanModel::InstallmentPlanModel(std::vector<Json> installments, QObject *parent)
    : QAbstractTableModel(parent), m_rows(std::move(installments))
{
}

int InstallmentPlanModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent, meaning a cell, has to report 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int InstallmentPlanModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant InstallmentPlanModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Json &row = m_rows[size_t(index.row())];
    const char *key = keyOf(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // The instalment number is shown as it is read, with a dash when it is missing; the other
        // columns go through display, which is given the key along with the value.
        if (index.column() == Number)
            return readValueText(fieldOf(row, key), QStringLiteral("—"));
        return display(QString::fromLatin1(key), fieldOf(row, key));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(isAmount(index.column()) || index.column() == Number
                                       ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                       : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    return {};
}

QVariant InstallmentPlanModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The headings are set here and not taken from fieldLabel: "remaining_cents" reads "Em dívida"
    // in this table but "Por pagar" there.
    switch (section) {
    case Number: return QStringLiteral("Nº");
    case DueDate: return QStringLiteral("Vencimento");
    case Principal: return QStringLiteral("Capital");
    case Interest: return QStringLiteral("Juros");
    case Paid: return QStringLiteral("Pago");
    case Remaining: return QStringLiteral("Em dívida");
    case Status: return QStringLiteral("Estado");
    }
    return {};
}
