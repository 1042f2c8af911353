#include "core/widgets/wrapping_label.h"

namespace {

// A window dragged wider and narrower asks for many widths: the oldest
// answers go rather than piling up.
constexpr qsizetype kMaxRemembered = 64;

} // namespace

WrappingLabel::WrappingLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

WrappingLabel::Inputs WrappingLabel::inputs() const
{
    Inputs current;
    current.text = text();
    current.font = font();
    current.contents = contentsMargins();
    current.margin = margin();
    current.indent = indent();
    current.frameWidth = frameWidth();
    current.alignment = alignment();
    current.format = textFormat();
    current.wordWrap = wordWrap();
    return current;
}

int WrappingLabel::heightForWidth(int width) const
{
    Inputs current = inputs();
    if (m_measured != current) {
        m_measured = std::move(current);
        m_heights.clear();
    } else if (const auto found = m_heights.constFind(width); found != m_heights.constEnd()) {
        return found.value();
    }
    const int height = QLabel::heightForWidth(width);
    if (m_heights.size() >= kMaxRemembered)
        m_heights.clear();
    m_heights.insert(width, height);
    return height;
}
