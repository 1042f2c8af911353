#include "doc/block_node.h"

#include <QTextLayout>
#include <limits>

namespace doc {

namespace {

// The text as QTextLayout wants it: "\n" becomes a line separator, which
// breaks the line inside the paragraph.
QString layoutText(const RichText &text)
{
    QString plain = text.toPlainText();
    plain.replace(u'\n', QChar::LineSeparator);
    return plain;
}

QList<QTextLayout::FormatRange> runFormats(const RichText &text)
{
    QList<QTextLayout::FormatRange> formats;
    int start = 0;
    for (const TextRun &run : text.runs()) {
        const int length = int(run.text.size());
        if (run.bold || run.italic || run.color) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = length;
            if (run.bold)
                range.format.setFontWeight(QFont::Bold);
            if (run.italic)
                range.format.setFontItalic(true);
            if (run.color)
                range.format.setForeground(*run.color);
            formats.append(range);
        }
        start += length;
    }
    return formats;
}

struct Shaped
{
    QTextLayout layout;
    QColor ink;
};

class ParagraphNode : public BlockNode
{
public:
    ParagraphNode(RichText text, TextStyle style)
        : m_text(std::move(text)), m_style(std::move(style)), m_plain(layoutText(m_text)), m_formats(runFormats(m_text))
    {
    }

    qreal naturalWidth(const Measure &measure) const override
    {
        // Unwrapped, every line runs to its own line break.
        return widestLine(measure, 1e7, QTextOption::NoWrap);
    }

    qreal minimumWidth(const Measure &measure) const override
    {
        // Too narrow for any word: each line holds one word, overflowing.
        return widestLine(measure, toPoints(1), QTextOption::WordWrap);
    }

    std::vector<Slice> slices(const Measure &measure, qreal width) const override
    {
        const std::shared_ptr<Shaped> shaped = shape(measure, width);
        std::vector<Slice> pieces;
        const int count = shaped->layout.lineCount();
        for (int index = 0; index < count; ++index) {
            const QTextLine line = shaped->layout.lineAt(index);
            auto piece = std::make_shared<Fragment>();
            const qreal gap = index + 1 < count ? m_style.lineSpacing : 0;
            piece->size = QSizeF(width, toPoints(line.height()) + gap);
            piece->texts = QStringList{m_plain.mid(line.textStart(), line.textLength()).trimmed()};
            piece->paint = [shaped, index](Canvas &canvas, QPointF at) { drawLines(canvas, *shaped, at, index, index); };
            pieces.push_back(Slice{std::move(piece)});
        }
        if (pieces.empty())
            pieces.push_back(Slice{emptyFragment(QSizeF(width, 0))});
        return pieces;
    }

    FragmentPtr fragment(const Measure &measure, qreal width) const override
    {
        const std::shared_ptr<Shaped> shaped = shape(measure, width);
        auto whole = std::make_shared<Fragment>();
        const int count = shaped->layout.lineCount();
        qreal height = 0;
        for (int index = 0; index < count; ++index)
            height += toPoints(shaped->layout.lineAt(index).height()) + (index + 1 < count ? m_style.lineSpacing : 0);
        whole->size = QSizeF(width, height);
        whole->texts = QStringList{m_text.toPlainText()};
        whole->paint = [shaped, count](Canvas &canvas, QPointF at) { drawLines(canvas, *shaped, at, 0, count - 1); };
        return whole;
    }

private:
    qreal widestLine(const Measure &measure, qreal lineWidth, QTextOption::WrapMode wrap) const
    {
        QTextLayout layout(m_plain, measure.font(m_style), measure.device());
        QTextOption option;
        option.setWrapMode(wrap);
        layout.setTextOption(option);
        layout.setFormats(m_formats);
        layout.beginLayout();
        qreal widest = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(toDevice(lineWidth));
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        // A hair of room, so the width measured here never wraps when laid out.
        return widest > 0 ? toPoints(widest) + 0.01 : 0;
    }

    std::shared_ptr<Shaped> shape(const Measure &measure, qreal width) const
    {
        auto shaped = std::make_shared<Shaped>();
        shaped->ink = m_style.color;
        QTextLayout &layout = shaped->layout;
        layout.setText(m_plain);
        layout.setFont(measure.font(m_style));
        QTextOption option(m_style.alignment & (Qt::AlignHorizontal_Mask));
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setFormats(m_formats);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        qreal y = 0;
        const qreal lineWidth = toDevice(std::max<qreal>(width, 0));
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, y));
            y += line.height() + toDevice(m_style.lineSpacing);
        }
        layout.endLayout();
        return shaped;
    }

    static void drawLines(Canvas &canvas, const Shaped &shaped, QPointF at, int first, int last)
    {
        if (first > last)
            return;
        QPainter &painter = canvas.painter();
        painter.save();
        painter.translate(at);
        // The layout was measured in device units: paint it in them.
        painter.scale(72.0 / writerResolution, 72.0 / writerResolution);
        painter.setPen(shaped.ink);
        const qreal top = shaped.layout.lineAt(first).y();
        for (int index = first; index <= last; ++index)
            shaped.layout.lineAt(index).draw(&painter, QPointF(0, -top));
        painter.restore();
    }

    RichText m_text;
    TextStyle m_style;
    QString m_plain;
    QList<QTextLayout::FormatRange> m_formats;
};

} // namespace

Block paragraph(const QString &text, const TextStyle &style)
{
    return std::make_shared<ParagraphNode>(RichText::plain(text), style);
}

Block paragraph(const RichText &text, const TextStyle &style)
{
    return std::make_shared<ParagraphNode>(text, style);
}

std::vector<Block> textCells(const QStringList &texts, const TextStyle &style)
{
    std::vector<Block> cells;
    cells.reserve(size_t(texts.size()));
    for (const QString &text : texts)
        cells.push_back(paragraph(text, style));
    return cells;
}

} // namespace doc
