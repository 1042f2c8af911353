#include "doc/pdf_writer.h"

#include "core/domain/errors.h"
#include "doc/block_node.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace doc {

namespace {

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// QPdfWriter keeps no author of its own: the document's information goes in
// its XMP metadata, where readers look for it.
QByteArray xmpMetadata(const DocumentInfo &info)
{
    const QString xmp = QStringLiteral(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
        " xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>\n"
        "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n"
        "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
        "<xmp:CreatorTool>%3</xmp:CreatorTool>\n"
        "</rdf:Description>\n"
        "</rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end='w'?>\n");
    return xmp.arg(xmlEscaped(info.title), xmlEscaped(info.author), xmlEscaped(info.creator)).toUtf8();
}

QPageLayout layoutOf(const PageSetup &setup)
{
    return QPageLayout(QPageSize(QPageSize::A4), setup.orientation, QMarginsF(0, 0, 0, 0));
}

void paintInto(QIODevice &device, const PageList &list)
{
    if (list.pages.empty())
        throw StateError(QStringLiteral("O documento não tem páginas."));
    QPdfWriter writer(&device);
    writer.setResolution(writerResolution);
    writer.setTitle(list.info.title);
    writer.setCreator(list.info.creator);
    writer.setDocumentXmpMetadata(xmpMetadata(list.info));
    writer.setPageLayout(layoutOf(list.pages.front().setup));
    QPainter painter;
    if (!painter.begin(&writer))
        throw StateError(QStringLiteral("Não foi possível criar o documento PDF."));
    Canvas canvas(painter);
    bool first = true;
    for (const Page &page : list.pages) {
        if (!first) {
            writer.setPageLayout(layoutOf(page.setup));
            if (!writer.newPage())
                throw StateError(QStringLiteral("Não foi possível criar o documento PDF."));
        }
        first = false;
        painter.save();
        painter.scale(writerResolution / 72.0, writerResolution / 72.0);
        for (const PlacedItem &item : page.items)
            item.fragment->paint(canvas, item.box.topLeft());
        painter.restore();
    }
    if (!painter.end())
        throw StateError(QStringLiteral("Não foi possível criar o documento PDF."));
}

} // namespace

QByteArray writePdf(const PageList &pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    paintInto(buffer, pages);
    buffer.close();
    return bytes;
}

void writePdfFile(const PageList &pages, const QString &path)
{
    const QByteArray bytes = writePdf(pages);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw StateError(QStringLiteral("Não foi possível gravar o documento PDF."));
}

QByteArray renderPdf(const Document &document)
{
    return writePdf(layOut(document));
}

} // namespace doc
