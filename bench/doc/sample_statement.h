#pragma once

#include "doc/document.h"

// A statement of a loan with `instalments` rows, framed like the
// institution's documents (logo and name on the first page, a rule, the
// footer "Página n de N"): the engine's test piece for benches and for a
// look at its pages.
namespace doc_sample {

doc::Document statement(int instalments);

} // namespace doc_sample
