#pragma once

#include "core/domain/json.h"
#include "doc/page_list.h"
#include "features/credit/documents/client_contract_documents.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

// Records and readers shared by the credit document tests.
namespace contract_fixtures {

// The institution's saved settings over the defaults.
Json institutionSettings();
// A client with every particular filled.
Json fullClient();
// A disbursed monthly loan of 150.000,00 MT over 6 months.
Json monthlyLoan();
// `count` monthly instalments of 10.000,00 MT principal and 1.500,00 MT
// interest, numbered from 1, due from 2026-02-05.
std::vector<Json> instalments(int count);

inline const QDate kIssueDate{2026, 1, 20};

ClientContractDocuments parts(Json client = fullClient(), Json settings = institutionSettings());

// A block laid out alone on a framed page flow.
doc::PageList layOutBlocks(std::vector<doc::Block> blocks);

// Texts of every page's body, joined by spaces (a paragraph split over lines
// reads as one sentence again).
QString bodyText(const doc::PageList &pages);
QString bodyText(const doc::Page &page);

// The text pdftotext reads from the file's bytes, blanks collapsed; empty
// when the tool is missing (the caller skips).
QString pdfText(const QByteArray &pdf);
bool hasPdfText();

} // namespace contract_fixtures
