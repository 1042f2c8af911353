#pragma once

#include "core/domain/json.h"
#include "doc/blocks.h"
#include "doc/frame/institution_document.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// What the credit contract and the debt acknowledgement share: the client's
// and the institution's particulars as printed texts, and the blocks that
// give both documents their look (summary table, party paragraph, numbered
// clause, amortisation plan, two-column signature block). Built over the
// institution's frame and the client's record; the loan is handed to each
// block that needs it and may be absent.
class ClientContractDocuments
{
public:
    using Pairs = std::vector<std::pair<QString, QString>>;

    ClientContractDocuments(doc::InstitutionDocument frame, Json client);

    const doc::InstitutionDocument &frame() const { return m_frame; }
    const Json &client() const { return m_client; }

    QString institution() const;
    QString clientName() const;
    QString phone() const;
    QString maritalStatus() const;
    QString nationality() const;
    QString birthplace() const;
    QString address() const;
    QString document() const;
    QString documentIssue() const;
    QString place() const;
    // The frame's issue date, day/month/year.
    QString today() const;
    QString representative() const;
    QString representativeRole() const;
    QString institutionAddress() const;
    QString institutionNuit() const;

    // Label and value cells, two pairs to a row.
    doc::Block summary(const Pairs &pairs) const;
    // "<label>: " in bold, then the text, justified.
    std::vector<doc::Block> party(const QString &label, const QString &text) const;
    // "Cláusula <n>.ª  -  <heading>" and its points; the heading never ends a page alone.
    std::vector<doc::Block> clause(int number, const QString &heading, const QStringList &points) const;
    // The amortisation plan: summary, table with totals, note; without
    // instalments a short summary and the note that the plan comes at disbursement.
    std::vector<doc::Block> schedule(const std::optional<Json> &loan, const std::vector<Json> &instalments) const;
    // The institution's signer of `documentType` on the left, the client on the right.
    doc::Block signatures(const QString &documentType, const QString &firstLabel = QStringLiteral("Pelo Primeiro Outorgante"),
                          const QString &secondLabel = QStringLiteral("O Segundo Outorgante")) const;

    // A justified paragraph in the body style.
    static doc::Block body(const QString &text);

private:
    QString clientValue(std::string_view key) const;
    // The first of `keys` present in the client's record (not missing, not null).
    QString firstPresent(std::initializer_list<std::string_view> keys) const;
    QString setting(std::string_view key) const;

    doc::InstitutionDocument m_frame;
    Json m_client;
};
