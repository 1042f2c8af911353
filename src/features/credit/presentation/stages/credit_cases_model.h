#pragma once

#include "features/credit/domain/credit_case.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

// The rows of a credit case table, in the controller's order. The generic
// stage list and the credit status list show different columns of the same
// cases; the last column of both holds the row's buttons (index widgets).
class CreditCasesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Kind { stages, creditStatus };
    // True for the rows drawn as selected.
    static constexpr int MarkedRole = Qt::UserRole + 1;

    explicit CreditCasesModel(Kind kind, QObject *parent = nullptr);

    // Replaces the rows only when what they show changed; answers whether it did.
    bool setCases(const QList<CreditCase> &cases);
    // Rows whose code equals `code` are drawn as selected (two cases of one
    // code both are); an empty code marks none.
    void setMarkedCode(const QString &code);
    void setTint(const QColor &tint) { m_tint = tint; }

    const QList<CreditCase> &cases() const { return m_cases; }
    int actionsColumn() const { return columnCount() - 1; }
    int statusColumn() const { return columnCount() - 2; }
    Kind kind() const { return m_kind; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString displayText(const CreditCase &creditCase, int column) const;

    Kind m_kind;
    QList<CreditCase> m_cases;
    QString m_markedCode;
    QColor m_tint;
};
