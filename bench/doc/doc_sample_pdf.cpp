// Writes the sample statement (360 instalments) to the PDF named on the
// command line, on the offscreen platform unless another is asked for.
#include "sample_statement.h"

#include "doc/pdf_writer.h"
#include "bench/support/gui_bench_main.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    bench_support::preferOffscreenPlatform();
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: doc_sample_pdf FILE.pdf\n");
        return 2;
    }
    try {
        const doc::PageList pages = doc::layOut(doc_sample::statement(360));
        doc::writePdfFile(pages, QString::fromLocal8Bit(argv[1]));
        std::printf("%zu pages\n", pages.pages.size());
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
