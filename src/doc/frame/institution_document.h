#pragma once

#include "core/domain/json.h"
#include "doc/blocks.h"
#include "doc/document.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QStringList>
#include <vector>

// The frame of every PDF the institution issues: page format and margins, a
// header with the logo (first page), legal name, NUIT and licence and the
// free header text, a footer with the free footer text and "Página n de N",
// the logo as a watermark behind every page, and the styled blocks that
// documents are assembled from. It reads only the settings map it is given
// (the saved settings, never an unsaved draft) and never changes it.
//
// Assembly: create a frame, take a flow from flow() for each run of pages,
// fill its blocks, then layOut() / renderPdf() the document. Page numbers
// count over all flows of the document.
namespace doc {

class InstitutionDocument
{
public:
    // `issueDate` is the date a signature block prints. Throws StateError when
    // the packaged logo cannot be read, ImageRefused when the stored logo is
    // no picture we accept.
    static InstitutionDocument create(Json settings, QDate issueDate = QDate::currentDate());

    // A page flow with this frame's margins, header, footer and watermark,
    // and no blocks yet.
    Flow flow(PageSetup page = PageSetup::a4Portrait()) const;

    Block header(const PageContext &page) const;
    Block footer(const PageContext &page) const;
    // The watermark over a whole page of `size`; none when switched off.
    Block watermark(QSizeF size) const;

    Block title(const QString &text, const QString &subtitle = {}) const;
    Block sectionTitle(const QString &text) const;
    // A data table; cells show their text. Compact tables use smaller type.
    Block table(const QStringList &headers, const std::vector<QStringList> &rows, bool compact = false) const;
    Block table(const QStringList &headers, const std::vector<std::vector<Block>> &rows, bool compact = false) const;
    // One cell of a data table, for callers that mix texts and blocks.
    static Block tableCell(const QString &text, bool compact = false);
    Block information(const QStringList &texts) const;
    // The place and date, signature and stamp, rule, signer's name and
    // position of `documentType` ("Recibo", "Contrato", "Relatório", …).
    Block signature(const QString &documentType) const;

    // The demonstration PDF of `documentType`'s template. Throws
    // ArgumentError when the settings have no template for it.
    QByteArray preview(const QString &documentType) const;

    // Document information: the title, the institution as author.
    DocumentInfo info(const QString &title) const;

    static QString value(const Json &value);
    QColor primaryColor() const;
    QByteArray logo() const;
    const Json &settings() const { return m_settings; }
    QDate issueDate() const { return m_issueDate; }

private:
    InstitutionDocument(Json settings, QByteArray logo, QDate issueDate);

    Json m_settings;
    QByteArray m_logo;            // the stored logo, else the packaged one
    CheckedImage m_logoImage;     // decoded once: it is drawn on every page
    QDate m_issueDate;
};

// The frame's fixed inks.
namespace frame_ink {
inline const QColor divider{0xBD, 0xBD, 0xBD};
inline const QColor heading{0x26, 0x32, 0x38};
inline const QColor signatureRule{0x61, 0x61, 0x61};
inline const QColor paleFill{0xF5, 0xF5, 0xF5};
inline const QColor boxBorder{0xE0, 0xE0, 0xE0};
} // namespace frame_ink

} // namespace doc
