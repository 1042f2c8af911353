#pragma once

#include "doc/page_list.h"

#include <QByteArray>
#include <QString>

// Paints a laid-out document with QPdfWriter: pages in their own format
// (A4 upright or landscape), the bundled font family embedded, the title,
// author and creator in the file's information.
//
// Runs in any process with a QGuiApplication, with or without a screen: a
// headless program (the server, the tests) creates its QGuiApplication on
// the "offscreen" platform (QT_QPA_PLATFORM=offscreen or "-platform
// offscreen"). Layout and painting may run on a worker thread; one PageList
// is painted by one thread at a time.
namespace doc {

// The PDF file's bytes. Throws StateError when the writer fails.
QByteArray writePdf(const PageList &pages);

// Writes the PDF to `path` through a temporary file renamed into place, so
// a failure leaves any earlier file whole. Throws StateError on failure.
void writePdfFile(const PageList &pages, const QString &path);

// layOut() and writePdf() in one step.
QByteArray renderPdf(const Document &document);

} // namespace doc
