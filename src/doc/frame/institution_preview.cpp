/*
 * Builds a sample PDF for one document type from the template stored in the settings. The
 * template's title and body are looked up by document type, the body's placeholders are filled
 * with sample values, and the result is set in a single flow of the institution's frame with a
 * sample table, the legal text, the notes and the signature block. renderPdf() then turns the
 * document into bytes.
 */
#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "doc/frame/institution_document.h"
#include "doc/frame/institution_values.h"
#include "doc/pdf_writer.h"

// The demonstration document of a document type: its template filled with a
// fictitious client, over the institution's frame.
namespace doc {

namespace {

// Used both for {cliente} in the body and in the sample table, so the two name the same client.
const QString kSampleClient = QStringLiteral("Amélia Cossa (exemplo)");

} // namespace

// Throws when the templates are not an array or none matches. A malformed signers list makes it
// throw as well, through signature().
QByteArray InstitutionDocument::preview(const QString &documentType) const
{
    const Json &templates = fieldOf(m_settings, "templates");
    if (!templates.is_array())
        throw ArgumentError(QStringLiteral("A lista de modelos das definições não é válida."));
    // Points into m_settings, which this const method leaves unchanged, so it stays valid to the
    // end. When two templates share a document type, the first is used.
    const Json *found = nullptr;
    for (const Json &entry : templates) {
        if (settingText(entry, "document") == documentType) {
            found = &entry;
            break;
        }
    }
    if (!found)
        throw ArgumentError(QStringLiteral("Não existe modelo para o documento \"%1\".").arg(documentType));

    QString body = settingText(*found, "body");
    // Each call replaces every occurrence and works on the result of the call before it. Other
    // names in braces stay in the text as written.
    body.replace(QStringLiteral("{instituicao}"), institutionDocumentName(m_settings))
        .replace(QStringLiteral("{cliente}"), kSampleClient)
        .replace(QStringLiteral("{referencia}"), QStringLiteral("CRE-2026-MPT-000304"));

    Document document;
    document.info = info(settingText(*found, "title"));
    Flow page = flow();
    // Naming the vector type of the rows selects the table overload that takes texts.
    page.blocks = {title(settingText(*found, "title")),
                   sectionTitle(QStringLiteral("PRÉ-VISUALIZAÇÃO - DOCUMENTO DE DEMONSTRAÇÃO")),
                   spacer(18),
                   paragraph(body),
                   spacer(20),
                   table({QStringLiteral("Campo obrigatório"), QStringLiteral("Valor")},
                         std::vector<QStringList>{
                             {QStringLiteral("Cliente / NUIT"), kSampleClient + QStringLiteral(" / 123456789")},
                             {QStringLiteral("Capital / moeda"), QStringLiteral("25.000,00 MZN")},
                             {QStringLiteral("Taxa / prazo"), QStringLiteral("3% por mês / 6 meses")},
                             {QStringLiteral("Plano de prestações"), QStringLiteral("Conforme condições particulares")}}),
                   spacer(20),
                   paragraph(settingText(m_settings, "legalText")),
                   spacer(12),
                   paragraph(settingText(m_settings, "documentNotes")),
                   signature(documentType)};
    document.flows.push_back(std::move(page));
    return renderPdf(document);
}

} // namespace doc
