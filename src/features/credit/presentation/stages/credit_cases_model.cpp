/*
 * Supplies a Qt table with one row per credit case, in one of two seven-column layouts chosen at
 * construction. The header lists fix the column count, and the status and button columns are
 * counted back from the end of it. New rows are compared with the old ones first, so the view is
 * reset only when a compared field differs. A new marked code is announced as a data change and
 * leaves the rows in place.
 */
#include "features/credit/presentation/stages/credit_cases_model.h"

#include "core/domain/formatters.h"
#include "core/domain/money.h"
#include "features/credit/presentation/stages/stage_screen_rules.h"

#include <QFont>

namespace {

// The length of the chosen list is the column count: seven entries put the status at column 5 and
// the buttons at column 6. Adding or moving a header also means changing the column numbers in
// displayText and data.
const QStringList &headersOf(CreditCasesModel::Kind kind)
{
    static const QStringList stages{QStringLiteral("PROCESSO"), QStringLiteral("CLIENTE"),
                                    QStringLiteral("MONTANTE"), QStringLiteral("PRAZO"),
                                    QStringLiteral("RESPONSÁVEL"), QStringLiteral("ESTADO"),
                                    QStringLiteral("ACÇÕES")};
    static const QStringList status{QStringLiteral("CLIENTE"), QStringLiteral("CAPITAL"),
                                    QStringLiteral("PAGAS / PENDENTES"), QStringLiteral("LINHA"),
                                    QStringLiteral("DATA"), QStringLiteral("ESTADO"), QStringLiteral("ACÇÕES")};
    return kind == CreditCasesModel::Kind::stages ? stages : status;
}

// Everything a row shows, so that an answer that changed nothing on screen
// leaves the table (and its row buttons) alone.
bool sameShown(const CreditCase &left, const CreditCase &right)
{
    return left.id == right.id && left.code == right.code && left.status == right.status
           && left.version == right.version && left.clientName == right.clientName && left.officer == right.officer
           && left.statusLabel == right.statusLabel && left.amount == right.amount && left.months == right.months
           && left.paymentsCount == right.paymentsCount && left.settledInstallments == right.settledInstallments
           && left.totalInstallments == right.totalInstallments && left.updatedAt == right.updatedAt
           && left.attention == right.attention && left.product == right.product && left.step == right.step;
}

} // namespace

CreditCasesModel::CreditCasesModel(Kind kind, QObject *parent) : QAbstractTableModel(parent), m_kind(kind) {}

bool CreditCasesModel::setCases(const QList<CreditCase> &cases)
{
    // The sizes are compared first because this form of std::equal reads as many items from the
    // second list as the first one holds.
    if (cases.size() == m_cases.size() && std::equal(cases.begin(), cases.end(), m_cases.begin(), sameShown))
        return false;
    // A reset makes an attached view drop its index widgets, so a caller that gets true has to
    // build them again.
    beginResetModel();
    m_cases = cases;
    endResetModel();
    return true;
}

void CreditCasesModel::setMarkedCode(const QString &code)
{
    if (code == m_markedCode)
        return;
    m_markedCode = code;
    // With no rows the corner indexes would be invalid. The range covers the whole table because
    // both the old and the new marked rows need repainting; without a reset the row widgets
    // survive.
    if (!m_cases.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {MarkedRole, Qt::BackgroundRole});
}

int CreditCasesModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_cases.size());
}

int CreditCasesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(headersOf(m_kind).size());
}

QString CreditCasesModel::displayText(const CreditCase &creditCase, int column) const
{
    if (m_kind == Kind::stages) {
        switch (column) {
        case 0: return creditCase.code;
        case 1: return creditCase.clientName;
        case 2: return Money(caseAmountCents(creditCase)).toString();
        case 3: return QString::number(creditCase.months) + QStringLiteral(" meses");
        case 4: return creditCase.officer;
        case 5: return creditCase.statusLabel;
        default: return {};
        }
    }
    switch (column) {
    case 0: return creditCase.clientName;
    case 1: return Money(caseAmountCents(creditCase)).toString();
    // With 3 settled instalments out of 12 this reads "3 / 12".
    case 2: return QString::number(creditCase.settledInstallments) + QStringLiteral(" / ")
                   + QString::number(creditCase.totalInstallments);
    case 3: return creditCase.creditLine.isEmpty() ? QStringLiteral("—") : creditCase.creditLine;
    case 4: return readableDate(creditCase.updatedAt, true);
    case 5: return creditCase.statusLabel;
    default: return {};
    }
}

QVariant CreditCasesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cases.size())
        return {};
    const CreditCase &creditCase = m_cases.at(index.row());
    // Rows are marked in the stage layout only, and the empty check keeps a case without a code
    // from matching an unset mark.
    const bool marked = m_kind == Kind::stages && !m_markedCode.isEmpty() && creditCase.code == m_markedCode;
    switch (role) {
    case Qt::DisplayRole:
        // The status and the buttons are drawn by the row's own widgets.
        if (index.column() >= statusColumn())
            return {};
        return displayText(creditCase, index.column());
    // Unlike the display role, these roles still answer with the status label in column 5.
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return displayText(creditCase, index.column());
    case Qt::FontRole:
        if (index.column() == 0) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        // The amount is the right-aligned column: 2 in the stage layout, 1 in the status layout.
        if (index.column() == (m_kind == Kind::stages ? 2 : 1))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (marked && m_tint.isValid())
            return m_tint;
        return {};
    case MarkedRole:
        return marked;
    }
    return {};
}

QVariant CreditCasesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A section outside the list yields an empty string, since value() checks the range.
    return headersOf(m_kind).value(section);
}
