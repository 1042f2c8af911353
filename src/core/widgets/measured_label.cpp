/*
 * Computes a label's size hints from a remembered text measure instead of a fresh layout each
 * time. Each public query first asks measuresPlainText() and hands over to QLabel when the label
 * shows anything else; otherwise sizeForWidth() does the sums. The measure is filled from const
 * methods, so a query can change it.
 */
#include "core/widgets/measured_label.h"

#include <QStyle>

MeasuredLabel::MeasuredLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // QLabel's default format guesses rich text from the content; with that format
    // measuresPlainText() would refuse every text.
    setTextFormat(Qt::PlainText);
}

bool MeasuredLabel::measuresPlainText() const
{
    constexpr Qt::TextInteractionFlags selectable =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
    // A buddy makes an ampersand a mnemonic, which the text then hides.
    const bool mnemonic = buddy() && text().contains(u'&');
    return textFormat() == Qt::PlainText && !(textInteractionFlags() & selectable) && !mnemonic && pixmap().isNull()
           && picture().isNull() && !movie();
}

// The same sums as QLabel's for a text label, with every layout of the text
// asked of the measure.
QSize MeasuredLabel::sizeForWidth(int width) const
{
    // A minimum width also replaces the -1 for "no width given", so such a label skips the search
    // for a good width below.
    if (minimumWidth() > 0)
        width = std::max(width, minimumWidth());
    const QMargins contents = contentsMargins();
    const QSize contentsMargin(contents.left() + contents.right(), contents.top() + contents.bottom());
    int hextra = 2 * margin();
    int vextra = hextra;
    const QFontMetrics metrics = fontMetrics();

    // QLabel keeps tabs expanded and the wrapping in its alignment flags.
    const int labelFlags = int(alignment()) | Qt::TextExpandTabs | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int align = int(QStyle::visualAlignment(direction, Qt::Alignment(QFlag(labelFlags))));
    int indentation = indent();
    // A negative indent means "not set"; only a framed label then gets one, derived from the width
    // of an x.
    if (indentation < 0 && frameWidth())
        indentation = metrics.horizontalAdvance(u'x') - margin() * 2;
    if (indentation > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            hextra += indentation;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vextra += indentation;
    }
    // Centring only moves the text; it would round the width on the way.
    const int flags = align & ~(Qt::AlignVCenter | Qt::AlignHCenter);

    const bool tryWidth = width < 0 && (align & Qt::TextWordWrap);
    if (tryWidth)
        width = std::min(metrics.averageCharWidth() * 80, maximumSize().width());
    else if (width < 0)
        width = 2000;
    // The text gets only what margins and indent leave; the same amounts are added back to the
    // measured box at the end.
    width -= hextra + contentsMargin.width();
    QSize box = m_measure.size(font(), this->text(), flags, width);
    if (tryWidth && box.height() < 4 * metrics.lineSpacing() && box.width() > width / 2)
        box = m_measure.size(font(), this->text(), flags, width / 2);
    if (tryWidth && box.height() < 2 * metrics.lineSpacing() && box.width() > width / 4)
        box = m_measure.size(font(), this->text(), flags, width / 4);

    const QSize contentsSize(box.width() + hextra, box.height() + vextra);
    return (contentsSize + contentsMargin).expandedTo(minimumSize());
}

QSize MeasuredLabel::sizeHint() const
{
    if (!measuresPlainText())
        return QLabel::sizeHint();
    // Polishing applies the style sheet's font, which must be in place before the text is
    // measured.
    ensurePolished();
    return sizeForWidth(-1);
}

QSize MeasuredLabel::minimumSizeHint() const
{
    if (!measuresPlainText())
        return QLabel::minimumSizeHint();
    ensurePolished();
    const QSize preferred = sizeForWidth(-1);
    // One line's height, and the widest word's width.
    QSize minimum(sizeForWidth(0).width(), sizeForWidth(QWIDGETSIZE_MAX).height());
    // Keeps the minimum height from exceeding the preferred one.
    if (preferred.height() < minimum.height())
        minimum.setHeight(preferred.height());
    return minimum;
}

int MeasuredLabel::heightForWidth(int width) const
{
    if (!measuresPlainText())
        return QLabel::heightForWidth(width);
    return sizeForWidth(width).height();
}
