#pragma once

#include "doc/document.h"

#include <QString>

// A plain frame for engine tests: a header line with a rule on every page
// (taller on the first page) and the footer "Página n de N".
namespace doc_test {

doc::Flow framedFlow(doc::PageSetup page = doc::PageSetup::a4Portrait());

// A table of `rows` data rows ("Linha 1" ...) with a header row and
// columns N.º (fixed), Descrição (natural) and Valor (proportional).
doc::Block numberedTable(int rows);

// Body of every page: the texts of its body region.
QString pageFooter(int number, int count);

} // namespace doc_test
