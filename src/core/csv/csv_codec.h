#pragma once

#include <QList>
#include <QStringList>

// Splits the text of a CSV file into rows of fields: comma-separated, fields
// optionally quoted with '"' (a doubled quote inside stands for one), rows
// ending at LF, CR or CRLF. A leading byte-order mark is dropped. Fields are
// kept exactly as written (never trimmed); rows whose fields are all blank
// are dropped, and rows may differ in length: the caller checks the columns.
//
// Malformed quoting is never skipped silently: a quote inside an unquoted
// field or text after a closing quote raises FormatError("Aspas inválidas no
// CSV."), a quoted field still open at the end raises FormatError("Campo CSV
// com aspas não encerradas.").
QList<QStringList> decodeCsv(const QString &text);
