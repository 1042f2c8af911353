#pragma once

#include "core/domain/json.h"

#include <QAbstractTableModel>
#include <vector>

// A loan's instalments as the server sends them ("/loans/<id>/installments"),
// one row each in the server's order: number, due date, principal, interest,
// paid, still owed and state. It formats; every figure is the server's.
class InstallmentPlanModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number, DueDate, Principal, Interest, Paid, Remaining, Status, ColumnCount };

    explicit InstallmentPlanModel(std::vector<Json> installments, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Json> m_rows;
};
