#pragma once

#include "server/ledger/late_charges.h"
#include "server/ledger/ledger_installment.h"
#include "server/ledger/loan_figures.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The stored side of a loan: its row read for a write (locked on
// PostgreSQL, so two writes on one loan take turns), its current
// installments, and the stored figures refreshed in the write's transaction.
namespace server {

class Transaction;

struct StoredLoan
{
    QString id;
    QString organizationId;
    QString code;
    QString clientId;
    QString clientName;
    QString accountId;
    LoanState state = LoanState::Open;
    LateTerms lateTerms;
    qint64 principalCents = 0;
    qint64 balanceCents = 0;
    qint64 months = 0;
    QString paymentFrequency;
    QString productId;
    QString termUnit;
    std::optional<QString> rescheduledAt;
    qint64 version = 0;
};

// A stored "YYYY-MM-DD" column; none for NULL or anything else.
std::optional<QDate> storedDate(const std::optional<QString> &text);

// The organisation's loan `id`, locked for this transaction; none when absent.
std::optional<StoredLoan> lockLoan(Transaction &tx, const QString &organizationId, const QString &id);

// The loan's installments in number order; archived ones only when asked.
std::vector<LedgerInstallment> loadInstallments(Transaction &tx, const QString &loanId, bool archived = false);

// Writes the paid, waived and settlement columns of `installment`.
void saveInstallmentProgress(Transaction &tx, const LedgerInstallment &installment, const QString &now);

// Inserts new installments of the loan (ids are made here when empty).
void insertInstallments(Transaction &tx, const QString &organizationId, const QString &loanId,
                        std::vector<LedgerInstallment> &installments, const QString &now);

// Marks settlement: the day and instant the contractual remainder first
// reached 0, cleared when it opens again.
void markSettlement(LedgerInstallment &installment, QDate today);

// Recomputes the loan's stored figures and state from its current
// installments; `extraAssignments` ("restructured = TRUE, …") and their
// `extraParams` go in the same UPDATE. version + 1. Answers the figures.
LoanFigures refreshLoan(Transaction &tx, const StoredLoan &loan, QDate today, LoanState state,
                        const QString &extraAssignments = {}, const std::vector<QVariant> &extraParams = {});

} // namespace server
