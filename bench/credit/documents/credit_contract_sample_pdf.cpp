/*
 * Lays out the sample contract for the requested number of instalments, writes it to the named PDF
 * and prints the page count.
 */
#include "sample_contract.h"

#include "doc/pdf_writer.h"
#include "features/credit/documents/credit_contract_pdf.h"
#include "bench/support/gui_bench_main.h"

#include <QGuiApplication>
#include <cstdio>

// credit_contract_sample_pdf OUT.pdf [INSTALMENTS]: a sample credit contract.
int main(int argc, char **argv)
{
    // Has to come before the application object, since Qt picks its platform plugin while
    // constructing it.
    bench_support::preferOffscreenPlatform();
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: credit_contract_sample_pdf OUT.pdf [INSTALMENTS]\n");
        return 2;
    }
    // Text that is no whole number becomes 0, for which plan() returns no rows.
    const int count = arguments.size() > 2 ? arguments[2].toInt() : 12;
    const doc::PageList pages = doc::layOut(credit_contract_pdf::creditContractDocument(
        contract_sample::parts(), contract_sample::plan(count), contract_sample::loan(count)));
    doc::writePdfFile(pages, arguments[1]);
    std::printf("%s: %d pages\n", qPrintable(arguments[1]), int(pages.pages.size()));
    return 0;
}
