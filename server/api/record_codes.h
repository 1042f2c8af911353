#pragma once

#include <QDate>
#include <QString>
#include <optional>

// Human codes of records: PREFIX-YEAR-NNNNNN, one counter per
// (organisation, prefix, year), moved on in the creating transaction so a
// rolled-back write leaves no gap. On PostgreSQL the counter's row is locked
// from nextRecordCode() to COMMIT: call it last in the transaction.
namespace server {

class Transaction;
struct AuditEntry;

QString formatRecordCode(const QString &prefix, int year, qint64 number);
QString nextRecordCode(Transaction &tx, const QString &organizationId, const QString &prefix, QDate today);
// Takes the next code and stores it as `table`.code of the organisation's
// record `id` (one statement on PostgreSQL); answers the code. `table` is an
// identifier of our own code, never input.
QString assignRecordCode(Transaction &tx, const QString &table, const QString &id, const QString &organizationId,
                         const QString &prefix, QDate today);
// The same, with the audit row that names the new code written in that one
// statement too (the counter's lock then waits for COMMIT alone).
QString assignRecordCodeAudited(Transaction &tx, const QString &table, const QString &id,
                                const QString &organizationId, const QString &prefix, QDate today, AuditEntry audit);
// The same, audited when `audit` is given, for a code that no other
// statement of the transaction reads: where the transaction allows late
// texts (Transaction::textAtCommit) the counter is taken with COMMIT, so its
// row is locked for the server's time only, and the answer is a token that
// stands for the code until then.
QString assignRecordCodeAtCommit(Transaction &tx, const QString &table, const QString &id,
                                 const QString &organizationId, const QString &prefix, QDate today,
                                 std::optional<AuditEntry> audit);
// Today in the institution's time zone (Africa/Maputo).
QDate institutionToday();

} // namespace server
