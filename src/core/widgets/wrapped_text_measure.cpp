#include "core/widgets/wrapped_text_measure.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <cmath>
#include <limits>

namespace {

// A window dragged wider and narrower asks for many widths: the oldest
// answers go rather than piling up.
constexpr qsizetype kMaxRemembered = 64;

// Wider than any screen, and still within what a text line can hold.
constexpr int kUnboundedWidth = 1 << 22;

// Texts whose layout may depend on the box even when they fit: spaces that
// end a line count against its room, a soft hyphen shows only at a break, and
// a length-variant separator picks a variant by the box.
bool mayDependOnWidth(const QString &text)
{
    if (text.isEmpty() || text.back().isSpace())
        return true;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if ((text.at(i) == u'\n' || text.at(i) == QChar::LineSeparator) && text.at(i - 1).isSpace())
            return true;
    }
    return text.contains(QChar(0x00AD)) || text.contains(QChar(0x009C));
}

} // namespace

QSize WrappedTextMeasure::size(const QFont &font, const QString &text, int flags, int width)
{
    Inputs current{font, text, flags};
    if (m_inputs != current) {
        m_inputs = std::move(current);
        m_unbounded.reset();
        m_unboundedFrom.reset();
        m_narrowest.reset();
        m_words.reset();
        m_sizes.clear();
    }
    if (const std::optional<int> from = unboundedFrom(); from && width >= *from)
        return *m_unbounded;
    if (width <= 0 && m_narrowest)
        return *m_narrowest;
    if (const std::optional<QSize> broken = m_words ? brokenAt(width) : std::nullopt)
        return *broken;
    if (const auto found = m_sizes.constFind(width); found != m_sizes.constEnd())
        return found.value();
    const QSize answer = laidOut(width);
    if (m_sizes.size() >= kMaxRemembered)
        m_sizes.clear();
    m_sizes.insert(width, answer);
    return answer;
}

QSize WrappedTextMeasure::laidOut(int width)
{
    ++m_layouts;
    return QFontMetrics(m_inputs->font).boundingRect(0, 0, width, 2000, m_inputs->flags, m_inputs->text).size();
}

std::optional<int> WrappedTextMeasure::unboundedFrom()
{
    // Unwrapped lines are as long as their text whatever the box.
    constexpr int wrapping = Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextJustificationForced;
    if (!(m_inputs->flags & wrapping) && !m_inputs->text.contains(QChar(0x009C))) {
        if (!m_unbounded)
            m_unbounded = laidOutUnbounded();
        m_unboundedFrom = std::numeric_limits<int>::min();
        return m_unboundedFrom;
    }
    if (mayDependOnWidth(m_inputs->text))
        return std::nullopt;
    if (!m_unbounded) {
        m_unbounded = laidOutUnbounded();
        // A line breaks where its text, with the overhang of its last glyph,
        // passes the box: a font's height is more than any glyph overhangs.
        m_unboundedFrom = m_unbounded->width() + QFontMetrics(m_inputs->font).height();
    }
    return m_unboundedFrom;
}

namespace {

// Texts whose layout this measure does itself: what the font metrics would
// change first (tabs, carriage returns, length variants) is absent.
bool laysOutItself(const QString &text)
{
    return !text.isEmpty() && !text.contains(u'\t') && !text.contains(u'\r') && !text.contains(QChar(0x009C));
}

// Left to right, one line, no ambiguity of direction: where a word ends is
// where its last character's cursor stands.
bool breakableSpace(QChar c)
{
    return c.isSpace() && c.decompositionTag() != QChar::NoBreak;
}

bool isPlainLatin(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0590 || c == u'\n' || c == QChar::LineSeparator || c.category() == QChar::Mark_NonSpacing)
            return false;
    }
    return !breakableSpace(text.front());
}

// A box's height for `lines` lines of `lineHeight`, each placed on a whole
// pixel below the leading, as the font metrics place them.
qreal linesHeight(int lines, qreal lineHeight, qreal leading)
{
    qreal height = -leading;
    for (int line = 0; line < lines; ++line) {
        height += leading;
        height = std::ceil(height);
        height += lineHeight;
    }
    return height;
}

} // namespace

// The font metrics' own sums for the widest box, on a layout of our own: the
// one shaping of the text then also tells each word's width, which is the
// answer for a box narrower than any word (each word on its own line).
QSize WrappedTextMeasure::laidOutUnbounded()
{
    const Inputs &inputs = *m_inputs;
    if (!laysOutItself(inputs.text))
        return laidOut(kUnboundedWidth);
    ++m_layouts;
    QString text = inputs.text;
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, inputs.font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(inputs.flags & Qt::AlignJustify ? Qt::AlignJustify : Qt::AlignLeft);
    if (inputs.flags & Qt::TextWrapAnywhere)
        option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    constexpr int wrapping = Qt::TextWordWrap | Qt::TextWrapAnywhere;
    const bool wraps = inputs.flags & wrapping;
    const qreal lineWidth = wraps || (inputs.flags & Qt::TextJustificationForced) ? qreal(kUnboundedWidth) : 0x01000000;
    const qreal leading = QFontMetricsF(inputs.font).leading();
    qreal height = -leading;
    qreal width = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        height += leading;
        height = std::ceil(height);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    const QSize unbounded = boxSize(width, height, kUnboundedWidth);

    const bool wordWrapOnly = (inputs.flags & Qt::TextWordWrap) && !(inputs.flags & Qt::TextWrapAnywhere)
                              && !(inputs.flags & Qt::TextJustificationForced);
    if (wordWrapOnly && layout.lineCount() == 1 && isPlainLatin(text)) {
        const QTextLine line = layout.lineAt(0);
        Words words;
        words.lineHeight = line.ascent() + line.descent();
        words.leading = leading;
        words.emBound = QFontInfo(inputs.font).pixelSize() / 2.0;
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        for (qsizetype start = 0; start < text.size();) {
            // A line may break where the rules allow and after any run of
            // breakable spaces.
            qsizetype end = start;
            while (end < text.size() && !breakableSpace(text.at(end)))
                ++end;
            while (end < text.size() && breakableSpace(text.at(end)))
                ++end;
            breaks.setPosition(start);
            const qsizetype allowed = breaks.toNextBoundary();
            if (allowed > start && allowed < end)
                end = allowed;
            qsizetype ink = end;
            while (ink > start && breakableSpace(text.at(ink - 1)))
                --ink;
            words.list.push_back({line.cursorToX(int(start)), line.cursorToX(int(ink))});
            start = end;
        }
        m_words = std::move(words);
        m_narrowest = brokenAt(0);
    }
    return unbounded;
}

// The whole-pixel size the font metrics give a text block of `width` by
// `height` aligned by the flags in a box `boxWidth` wide and 2000 high.
QSize WrappedTextMeasure::boxSize(qreal width, qreal height, int boxWidth) const
{
    const int flags = m_inputs->flags;
    const qreal boxHeight = 2000;
    qreal x = 0;
    qreal y = 0;
    if (flags & Qt::AlignRight)
        x = boxWidth - width;
    else if (flags & Qt::AlignHCenter)
        x = (boxWidth - width) / 2;
    if (flags & Qt::AlignBottom)
        y = boxHeight - height;
    else if (flags & Qt::AlignVCenter)
        y = (boxHeight - height) / 2;
    return QRectF(x, y, width, height).toAlignedRect().size();
}

// The lines a box `width` wide takes, a word at a time: a word joins the line
// when it ends within the box with room for its last glyph's overhang, and
// starts the next one when it ends past the box. A word that ends closer to
// the edge than any overhang is left to a real layout.
std::optional<QSize> WrappedTextMeasure::brokenAt(int width) const
{
    const std::vector<Word> &list = m_words->list;
    int lines = 0;
    qreal widest = 0;
    for (std::size_t first = 0; first < list.size();) {
        const qreal start = list[first].start;
        qreal ink = list[first].ink - start;
        std::size_t next = first + 1;
        for (; next < list.size(); ++next) {
            const qreal reach = list[next].ink - start;
            if (reach > width)
                break;
            if (reach + m_words->emBound > width)
                return std::nullopt;
            ink = reach;
        }
        widest = std::max(widest, ink);
        ++lines;
        first = next;
    }
    return boxSize(widest, linesHeight(lines, m_words->lineHeight, m_words->leading), std::max(width, 0));
}
