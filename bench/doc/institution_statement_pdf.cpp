#include "doc/frame/institution_document.h"
#include "doc/pdf_writer.h"
#include "institution_samples.h"
#include "server/documents/loan_documents.h"
#include "bench/support/gui_bench_main.h"

#include <QDate>
#include <QGuiApplication>
#include <cstdio>

// Writes a framed credit statement (36 instalments) to the PDF file named on
// the command line, for a look at the institution's pages.
int main(int argc, char **argv)
{
    bench_support::preferOffscreenPlatform();
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: institution_statement_pdf OUT.pdf\n");
        return 2;
    }
    using namespace institution_samples;
    const auto frame = doc::InstitutionDocument::create(institution(), QDate(2026, 3, 5));
    doc::writePdfFile(doc::layOut(server::creditStatement(frame, loanRecord(1), schedule(36), payments(4))),
                      QString::fromLocal8Bit(argv[1]));
    return 0;
}
