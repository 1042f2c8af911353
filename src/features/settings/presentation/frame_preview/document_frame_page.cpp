/*
 * Paints the preview of a document on a white page, using the institution's settings.
 * setDocument() does all the reading: it decodes the pictures through a cache, resolves the texts
 * and their fallbacks, stores the results in members and asks for a repaint. paintEvent() then
 * works from those members alone, drawing shadow, page and watermark in widget units before it
 * moves and scales the painter for paintSheet(). The sheet is laid out in fixed units by two
 * cursors, one running down from the top margin and one running up from the bottom margin.
 */
#include "features/settings/presentation/frame_preview/document_frame_page.h"

#include "features/settings/presentation/frame_preview/document_frame_geometry.h"
#include "features/settings/domain/sample_message.h"

#include "core/domain/json_reading.h"
#include "doc/frame/institution_values.h"
#include "doc/untrusted_image.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

using namespace document_frame;

// 570 less two margins of 36 leaves 498 units for text and pictures.
constexpr double kContentWidth = sheetWidth - 2 * sheetMargin;

// Sizes are in pixels, not points, so text keeps its proportion to the sheet whatever the screen's
// resolution. The minimum of 1 is there because Qt rejects a pixel size of 0 or less.
QFont sheetFont(const QFont &base, double pixels, bool bold = false)
{
    QFont font = base;
    font.setPixelSize(qMax(1, qRound(pixels)));
    font.setBold(bold);
    return font;
}

// Lays `text` out in at most `maxLines` lines of `width`, the last one
// ending in an ellipsis when text remains; paints it at `top` unless
// `painter` is null. Returns the height taken.
double paintLines(QPainter *painter, const QString &text, const QFont &font, double top, double maxLines,
                  Qt::Alignment alignment, const QColor &color)
{
    // Blank text takes no height, so an optional line that is not filled in leaves no gap in the
    // part laid out from the top.
    if (text.trimmed().isEmpty())
        return 0;
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (int count = 0; count < maxLines; ++count) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides where the line breaks, so it has to be set before textLength() is
        // read.
        line.setLineWidth(kContentWidth);
        QString part = text.mid(line.textStart(), line.textLength());
        // A line feed left in the text would make drawText() start a second row inside a box meant
        // for one.
        part.replace(u'\n', u' ');
        // When the last permitted line does not reach the end of the text, it is rebuilt from
        // everything that remains and then elided. With two lines allowed, 200 characters and a
        // second line covering 60 to 115, the text from 60 onwards is shortened to the width.
        if (count == maxLines - 1 && line.textStart() + line.textLength() < text.size())
            part = metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, kContentWidth);
        lines << part.trimmed();
    }
    layout.endLayout();
    // Rows are spaced by the font's height in both modes, so a call without a painter measures
    // exactly what a painting call takes.
    const double lineHeight = metrics.height();
    if (painter) {
        painter->setFont(font);
        painter->setPen(color);
        for (int index = 0; index < lines.size(); ++index)
            painter->drawText(QRectF(sheetMargin, top + index * lineHeight, kContentWidth, lineHeight),
                              int(alignment | Qt::AlignVCenter), lines[index]);
    }
    return lines.size() * lineHeight;
}

void paintDivider(QPainter &painter, double y)
{
    painter.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 1));
    painter.drawLine(QPointF(sheetMargin, y), QPointF(sheetWidth - sheetMargin, y));
}

QImage fitted(const QImage &image, QSizeF box)
{
    if (image.isNull())
        return image;
    // The result fits twice the box's size, which bounds what is kept in memory: for a box of 600
    // by 600, a picture of 3000 by 1500 is stored as 1200 by 600. Smaller pictures are enlarged to
    // the same limit.
    return image.scaled(box.toSize() * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void drawFitted(QPainter &painter, const QImage &image, const QRectF &box)
{
    if (image.isNull())
        return;
    // Works in floating point so that the proportions are not rounded. A picture of 1200 by 600 in
    // the logo's box of 498 by 48 is drawn 96 by 48, in the middle.
    QSizeF size = image.size();
    size.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                        size.height());
    painter.drawImage(target, image);
}

} // namespace

DocumentFramePage::DocumentFramePage(QWidget *parent)
    : QWidget(parent), m_defaultLogo(QStringLiteral(":/orbalend/images/logo.png"))
{
    setObjectName(QStringLiteral("documentFramePage"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Returns the decoded picture of a slot, keeping the last result together with the encoded text it
// came from. Comparing that text tells whether the picture changed, so typing in another setting
// does not decode the images again.
QImage DocumentFramePage::picture(const Json &settings, const char *slot)
{
    const Json &assets = fieldOf(settings, "assets");
    const Json &data = fieldOf(fieldOf(assets, slot), "data");
    const std::string text = data.is_string() ? data.get<std::string>() : std::string();
    auto &cached = m_pictures[slot];
    // A null picture from a failed decode is reused as well, so bad data is not decoded again
    // until it changes. With empty text the entry counts only if it holds no picture, which is
    // also true of the entry just created for a slot not seen before.
    if (cached.first == text && (!text.empty() || cached.second.isNull()))
        return cached.second;
    QImage image;
    // A missing asset and bytes that do not decode both leave the image null. The painting code
    // then uses the default logo, or leaves out the signature or stamp.
    if (const std::optional<QByteArray> bytes = doc::institutionAsset(settings, slot)) {
        const doc::ImageCheck check = doc::decodeUntrustedImage(*bytes);
        if (check.image)
            image = fitted(*check.image, QSizeF(600, 600));
    }
    cached = {text, image};
    return image;
}

void DocumentFramePage::setDocument(const Json &settings, const QString &documentKind, QDate today)
{
    m_logo = picture(settings, "logo");
    m_signature = picture(settings, "signature");
    m_stamp = picture(settings, "stamp");
    m_signatureScale = doc::institutionMarkScale(settings, "signatureScale");
    m_stampScale = doc::institutionMarkScale(settings, "stampScale");
    m_watermark = document_frame::watermarkShown(settings);
    m_watermarkOpacity = watermarkOpacity(settings);
    m_watermarkWidth = watermarkWidth(settings);
    m_tradeName = doc::settingText(settings, "tradeName");
    m_legalName = headerLegalName(settings);
    m_licenseLine = headerLicenseLine(settings);
    m_header = doc::settingText(settings, "documentHeader");
    const Json templateRow = documentRow(settings, "templates", documentKind);
    // The kind stands in only when the template has no title key. A title that is present but
    // empty stays empty, and paintLines() skips it.
    m_title = templateRow.contains("title") ? doc::settingText(templateRow, "title") : documentKind;
    m_body = renderSampleMessage(doc::settingText(templateRow, "body"), settings);
    m_legalText = doc::settingText(settings, "legalText");
    m_notes = doc::settingText(settings, "documentNotes");
    m_placeAndDate = placeAndDateLine(settings, today);
    const Json signer = documentRow(settings, "signers", documentKind);
    // The same rule as for the title: the dashes appear only when no signer row matches or the row
    // has no name.
    m_signerName = signer.contains("name") ? doc::settingText(signer, "name") : QStringLiteral("--");
    m_signerPosition = doc::settingText(signer, "position");
    m_footer = doc::settingText(settings, "documentFooter");
    update();
}

int DocumentFramePage::heightForWidth(int width) const
{
    // Rounded up so that the last part of a pixel is not cut off: a width of 400 needs 565.7 and
    // asks for 566.
    return qCeil(pageBox(width).height());
}

QSize DocumentFramePage::sizeHint() const
{
    const QSizeF box = pageBox(sheetWidth);
    return box.toSize();
}

void DocumentFramePage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QSizeF box = pageBox(width());
    // The page is centred when the widget is wider than the page can be: at 700 it starts 65 from
    // the left. A widget that is too low cuts the page short instead of shrinking it.
    const QRectF page((width() - box.width()) / 2, 0, box.width(), qMin<double>(box.height(), height()));

    // A soft shadow under a white page with a thin border.
    for (int ring = 1; ring <= 4; ++ring) {
        // Each ring is one pixel larger than the one before and all are shifted down by 2. They
        // overlap, so the faint black adds up near the page and fades outwards.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawRoundedRect(page.adjusted(-ring, -ring + 2, ring, ring + 2), 4 + ring, 4 + ring);
    }
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 1));
    painter.drawRect(page);
    // Set after the shadow, which lies outside the page, and before the contents, which must not
    // run over its edge.
    painter.setClipRect(page);

    if (m_watermark) {
        // Keeps the low opacity, font and pen from reaching the sheet painted afterwards. The
        // watermark comes first so that the text lies over it.
        painter.save();
        painter.setOpacity(m_watermarkOpacity);
        if (!m_logo.isNull()) {
            // The height follows the picture's proportions: a logo of 1200 by 600 at width 344 is
            // drawn 172 high.
            const double height = m_watermarkWidth * m_logo.height() / qMax(1, m_logo.width());
            painter.drawImage(QRectF(page.center().x() - m_watermarkWidth / 2, page.center().y() - height / 2,
                                     m_watermarkWidth, height),
                              m_logo);
        } else {
            painter.setFont(sheetFont(font(), 36));
            painter.setPen(Qt::black);
            painter.drawText(page, Qt::AlignCenter, m_tradeName);
        }
        painter.restore();
    }

    const QRectF sheet = sheetRect(box).translated(page.topLeft());
    // The move comes before the scaling, so the offset is in widget units; in the other order it
    // would shrink along with the sheet.
    painter.translate(sheet.topLeft());
    painter.scale(sheetScale(box), sheetScale(box));
    paintSheet(painter);
}

void DocumentFramePage::paintSheet(QPainter &painter) const
{
    const QColor ink(0x26, 0x32, 0x38);
    const QColor muted(0x75, 0x75, 0x75);
    const QFont base = font();
    double y = sheetMargin;

    const QImage &logo = m_logo.isNull() ? m_defaultLogo : m_logo;
    drawFitted(painter, logo, QRectF(sheetMargin, y, kContentWidth, 48));
    // The logo's box is 48 high and the cursor moves 54 whatever the picture's shape, so the lines
    // below do not shift with another logo.
    y += 54;
    y += paintLines(&painter, m_legalName, sheetFont(base, 16, true), y, 1, Qt::AlignHCenter, ink);
    y += paintLines(&painter, m_licenseLine, sheetFont(base, 12), y, 1, Qt::AlignHCenter, muted);
    y += paintLines(&painter, m_header, sheetFont(base, 12), y, 2, Qt::AlignHCenter, ink);
    y += 8;
    paintDivider(painter, y);
    y += 12;
    y += paintLines(&painter, m_title, sheetFont(base, 22, true), y, 2, Qt::AlignLeft, ink);
    y += paintLines(&painter, QStringLiteral("PRÉ-VISUALIZAÇÃO · SEM VALIDADE CONTRATUAL"), sheetFont(base, 10), y,
                    1, Qt::AlignLeft, muted);
    y += 8;
    // The line limits here and below bound how far long settings can push the rest of the sheet
    // down.
    y += paintLines(&painter, m_body, sheetFont(base, 12), y, 5, Qt::AlignLeft, ink);
    y += 8;
    for (const auto &[label, value] : sampleDataLines())
        y += paintLines(&painter, label + QStringLiteral("   ") + value, sheetFont(base, 12), y, 1, Qt::AlignLeft,
                        ink);
    y += 8;
    y += paintLines(&painter, m_legalText, sheetFont(base, 12), y, 5, Qt::AlignLeft, ink);
    y += 4;
    // The height is not needed, since the notes are the last item placed from the top; what
    // follows has its own cursor.
    paintLines(&painter, m_notes, sheetFont(base, 12), y, 3, Qt::AlignLeft, muted);

    // From the bottom up: the page number, the footer, a divider, the signer,
    // the signature block and the place and date.
    const QFont small = sheetFont(base, 10);
    const double smallLine = QFontMetricsF(small).height();
    const double bodyLine = QFontMetricsF(sheetFont(base, 12)).height();
    double bottom = sheetHeight - sheetMargin;
    // paintLines() takes the top of a line, so the upward cursor moves by the height first and the
    // text is painted after.
    bottom -= smallLine;
    paintLines(&painter, QStringLiteral("Página 1 de 1"), small, bottom, 1, Qt::AlignHCenter, muted);
    // The footer may take no, one or two lines, and its top cannot be known until it is measured.
    // Text, font and line limit must match the painting call below, or the footer would be
    // misplaced.
    const double footerHeight = paintLines(nullptr, m_footer, small, 0, 2, Qt::AlignHCenter, muted);
    bottom -= footerHeight + 4;
    paintLines(&painter, m_footer, small, bottom, 2, Qt::AlignHCenter, muted);
    bottom -= 6;
    paintDivider(painter, bottom);
    // Unlike the footer, position and name each reserve a full line even when blank, so the
    // signature rule does not move with them.
    bottom -= 10 + bodyLine;
    paintLines(&painter, m_signerPosition, sheetFont(base, 12), bottom, 1, Qt::AlignHCenter, ink);
    bottom -= bodyLine;
    paintLines(&painter, m_signerName, sheetFont(base, 12, true), bottom, 1, Qt::AlignHCenter, ink);
    bottom -= 4;
    painter.setPen(QPen(QColor(0x61, 0x61, 0x61), 1));
    painter.drawLine(QPointF(sheetWidth / 2 - 90, bottom), QPointF(sheetWidth / 2 + 90, bottom));
    const SignatureBox marks = signatureBox(m_signatureScale, m_stampScale);
    // The block's height grows with the larger of the two scales, which lifts the place and date
    // line by the same amount.
    bottom -= marks.box.height();
    const QRectF markBox(sheetWidth / 2 - marks.box.width() / 2, bottom, marks.box.width(), marks.box.height());
    // The pictures may overflow the box, as a real stamp overlaps the text.
    if (!m_stamp.isNull())
        drawFitted(painter, m_stamp,
                   QRectF(markBox.center().x() - marks.stamp.width() / 2, markBox.top(), marks.stamp.width(),
                          marks.stamp.height()));
    // Painted after the stamp, so it lies on top where the two meet. At scale 1 the stamp covers 0
    // to 54 of the box's 68 units and the signature's area runs from 24 to 64.
    if (!m_signature.isNull())
        drawFitted(painter, m_signature,
                   QRectF(markBox.center().x() - marks.signature.width() / 2,
                          markBox.bottom() - marks.signature.height() - 4, marks.signature.width(),
                          marks.signature.height()));
    bottom -= 8 + bodyLine;
    paintLines(&painter, m_placeAndDate, sheetFont(base, 12), bottom, 1, Qt::AlignLeft, ink);
}
