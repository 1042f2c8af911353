#include "core/widgets/wrapped_text_measure.h"

#include <QFontMetrics>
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
        m_sizes.clear();
    }
    if (const std::optional<int> from = unboundedFrom(); from && width >= *from)
        return *m_unbounded;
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
            m_unbounded = laidOut(kUnboundedWidth);
        m_unboundedFrom = std::numeric_limits<int>::min();
        return m_unboundedFrom;
    }
    if (mayDependOnWidth(m_inputs->text))
        return std::nullopt;
    if (!m_unbounded) {
        m_unbounded = laidOut(kUnboundedWidth);
        // A line breaks where its text, with the overhang of its last glyph,
        // passes the box: a font's height is more than any glyph overhangs.
        m_unboundedFrom = m_unbounded->width() + QFontMetrics(m_inputs->font).height();
    }
    return m_unboundedFrom;
}
