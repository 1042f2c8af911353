#pragma once

#include <QDate>
#include <QString>

// Human codes of records: PREFIX-YEAR-NNNNNN, one counter per
// (organisation, prefix, year), moved on in the creating transaction so a
// rolled-back write leaves no gap. On PostgreSQL the counter's row is locked
// from nextRecordCode() to COMMIT: call it last in the transaction.
namespace server {

class Transaction;

QString formatRecordCode(const QString &prefix, int year, qint64 number);
QString nextRecordCode(Transaction &tx, const QString &organizationId, const QString &prefix, QDate today);
// Today in the institution's time zone (Africa/Maputo).
QDate institutionToday();

} // namespace server
