#pragma once

#include "core/domain/json.h"
#include "doc/document.h"
#include "doc/frame/institution_document.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

// The portfolio and central-bank reports from loan records as the ledger
// answers them. Pure: the figures come in, files go out.
namespace server {

// Same definitions as the dashboard's, as of one day.
struct PortfolioSummary
{
    qint64 clients = 0;            // individuals not archived + active businesses not deleted
    qint64 pendingRequests = 0;    // requests in documentation, analysis, committee or approved
    qint64 outstandingCents = 0;   // Σ balance of open loans
    qint64 overdueCents = 0;       // Σ remainders of open loans' installments due before today

    Json toJson() const;
};

QStringList portfolioHeaders();
std::vector<QStringList> portfolioRows(const Json &openLoans);
QByteArray portfolioCsv(const Json &openLoans, const PortfolioSummary &summary);
doc::Document portfolioPdf(const doc::InstitutionDocument &frame, const Json &openLoans,
                           const PortfolioSummary &summary);

// The thirteen columns of the central bank's model.
QStringList centralBankHeaders();
std::vector<QStringList> centralBankRows(const Json &openLoans);
QByteArray centralBankCsv(const Json &openLoans);
doc::Document centralBankPdf(const doc::InstitutionDocument &frame, const Json &openLoans);

} // namespace server
