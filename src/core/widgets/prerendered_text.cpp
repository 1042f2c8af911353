/*
 * Measures a text and draws it into an image with free functions that touch no widget, then lets a
 * widget reuse the results. prepare() runs both on a worker with copies of the style and text, and
 * collect() moves the answer into the caches when a size or a paint first needs it. What the
 * caches lack is computed on the calling thread and counted in m_madeHere. Font changes go through
 * restyle(), which drops the caches and a pending answer, so results of the old and the new font
 * do not mix.
 */
#include "core/widgets/prerendered_text.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace prerendered_text {

namespace {

// Every measure goes through here with the style's own flags, so hints and heights agree with each
// other. When wrapping, a word wider than `width` makes the returned box wider than asked.
QSize boxFor(const QFontMetrics &metrics, const Style &style, const QString &text, int width)
{
    return metrics.boundingRect(0, 0, width, 2000, style.flags(), text).size();
}

} // namespace

int Style::flags() const
{
    return int(Qt::AlignLeft) | Qt::TextExpandTabs | (wrap ? int(Qt::TextWordWrap) : 0);
}

// The sums a label without margins, indent or frame makes: a wrapping label
// prefers 80 average characters, narrowed while that leaves few lines.
Measures measure(const Style &style, const QString &text, int width)
{
    const QFontMetrics metrics(style.font);
    Measures measures;
    if (style.wrap) {
        const int tried = std::min(metrics.averageCharWidth() * 80, QWIDGETSIZE_MAX);
        QSize box = boxFor(metrics, style, text, tried);
        // With an average character of 7, the first try is 560 wide. If that gives fewer than four
        // lines and is wider than 280, it is laid out again at 280; if that is still under two
        // lines and wider than 140, again at 140.
        if (box.height() < 4 * metrics.lineSpacing() && box.width() > tried / 2)
            box = boxFor(metrics, style, text, tried / 2);
        if (box.height() < 2 * metrics.lineSpacing() && box.width() > tried / 4)
            box = boxFor(metrics, style, text, tried / 4);
        measures.sizeHint = box;
    } else {
        measures.sizeHint = boxFor(metrics, style, text, 2000);
    }
    // At width 0 a wrapping text breaks wherever it can, which leaves the width of its longest
    // unbreakable piece. The height is that of the text with practically unlimited width, capped
    // by the preferred height.
    measures.minimumSizeHint = QSize(boxFor(metrics, style, text, 0).width(),
                                     std::min(boxFor(metrics, style, text, QWIDGETSIZE_MAX).height(),
                                              measures.sizeHint.height()));
    measures.width = width > 0 ? width : measures.sizeHint.width();
    measures.heightForWidth = boxFor(metrics, style, text, measures.width).height();
    measures.minimumHeightForWidth = boxFor(metrics, style, text, measures.minimumSizeHint.width()).height();
    // The text is laid out once more only when the measured width is not the preferred one.
    measures.preferredHeightForWidth = measures.width == measures.sizeHint.width()
                                           ? measures.heightForWidth
                                           : boxFor(metrics, style, text, measures.sizeHint.width()).height();
    return measures;
}

int heightFor(const Style &style, const QString &text, int width)
{
    return boxFor(QFontMetrics(style.font), style, text, width).height();
}

QImage draw(const Style &style, const QString &text, QSize box, double devicePixelRatio)
{
    // Rounded up so that a fractional ratio cuts nothing off: a box of 101 by 20 at 1.5 gives 152
    // by 30 pixels.
    QImage image(QSize(int(std::ceil(box.width() * devicePixelRatio)), int(std::ceil(box.height() * devicePixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter is opened; from then on the painter works in logical pixels
    // and `box` needs no scaling.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(style.font);
    painter.setPen(style.color);
    // As a label draws its plain text: centred in its height.
    painter.drawText(QRect(QPoint(0, 0), box), style.flags() | Qt::AlignVCenter | Qt::TextForceLeftToRight, text);
    return image;
}

} // namespace prerendered_text

PrerenderedText::PrerenderedText(const QString &text, const QFont &font, const QColor &color, bool wrap,
                                 QWidget *parent)
    : QWidget(parent), m_text(text), m_givenFont(font)
{
    m_style.color = color;
    m_style.wrap = wrap;
    restyle();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Has to agree with hasHeightForWidth(): only a wrapping text changes its height with its
    // width.
    policy.setHeightForWidth(wrap);
    setSizePolicy(policy);
    // Read as a label's text is.
    setAccessibleName(text);
}

PrerenderedText::~PrerenderedText()
{
    // The worker holds copies only; its end is awaited so that no thread
    // outlives what started it.
    if (m_pending.valid())
        m_pending.wait();
}

void PrerenderedText::setTextFont(const QFont &font)
{
    // Equal fonts can still differ in which attributes were set explicitly, and so resolve
    // differently against the application's font; the mask is therefore compared too.
    if (font == m_givenFont && font.resolveMask() == m_givenFont.resolveMask())
        return;
    m_givenFont = font;
    restyle();
}

void PrerenderedText::restyle()
{
    m_style.font = m_givenFont.resolve(QApplication::font());
    // A worker still running holds the old style. Its answer is awaited and thrown away, or a
    // later collect() would fill the caches with it.
    if (m_pending.valid())
        m_pending.wait();
    m_pending = {};
    m_general.reset();
    m_heights.clear();
    m_picture.reset();
    updateGeometry();
    update();
}

void PrerenderedText::prepare(int width, double devicePixelRatio, int minimumHeight)
{
    if (width < 0)
        return;
    // Only one worker runs at a time; the answer of an earlier prepare() that nobody collected is
    // lost.
    if (m_pending.valid())
        m_pending.wait();
    // Style and text are captured by value, so the worker never reads the widget's members.
    m_pending = std::async(std::launch::async, [style = m_style, text = m_text, width, devicePixelRatio, minimumHeight] {
        Prepared prepared;
        prepared.measures = prerendered_text::measure(style, text, width);
        // A wrapped text 30 high with a minimum of 40 is drawn in a box 40 high, and that picture
        // serves only if the widget gets exactly this size.
        prepared.box = QSize(prepared.measures.width, std::max(minimumHeight, style.wrap ? prepared.measures.heightForWidth
                                                                  : prepared.measures.sizeHint.height()));
        prepared.image = prerendered_text::draw(style, text, prepared.box, devicePixelRatio);
        return prepared;
    });
}

void PrerenderedText::collect() const
{
    if (!m_pending.valid())
        return;
    // get() waits if the worker is still busy and leaves m_pending invalid, so further calls
    // return at once until prepare() starts another.
    Prepared prepared = m_pending.get();
    m_general = prepared.measures;
    // Seeds the three widths already measured, so a layout asking for them causes no new
    // measuring.
    m_heights.insert(prepared.measures.width, prepared.measures.heightForWidth);
    m_heights.insert(prepared.measures.sizeHint.width(), prepared.measures.preferredHeightForWidth);
    m_heights.insert(prepared.measures.minimumSizeHint.width(), prepared.measures.minimumHeightForWidth);
    // Braced initialisers are evaluated in order, so the ratio is read before the image is moved
    // away.
    m_picture = Picture{prepared.box, prepared.image.devicePixelRatio(), std::move(prepared.image)};
}

const prerendered_text::Measures &PrerenderedText::measuresFor(int width) const
{
    collect();
    // The two size hints do not depend on the width, so one set serves whatever width is asked
    // later; only the heights are kept per width.
    if (!m_general) {
        ++m_madeHere;
        m_general = prerendered_text::measure(m_style, m_text, width);
        m_heights.insert(width, m_general->heightForWidth);
        m_heights.insert(m_general->sizeHint.width(), m_general->preferredHeightForWidth);
        m_heights.insert(m_general->minimumSizeHint.width(), m_general->minimumHeightForWidth);
    }
    return *m_general;
}

QSize PrerenderedText::sizeHint() const
{
    return measuresFor(width()).sizeHint;
}

QSize PrerenderedText::minimumSizeHint() const
{
    return measuresFor(width()).minimumSizeHint;
}

bool PrerenderedText::hasHeightForWidth() const
{
    return m_style.wrap;
}

int PrerenderedText::heightForWidth(int width) const
{
    // Called for its effect: it collects the worker's answer or measures at this width, and either
    // may put the height into m_heights before the lookup.
    measuresFor(width);
    if (const auto found = m_heights.constFind(width); found != m_heights.constEnd())
        return found.value();
    ++m_madeHere;
    // A window dragged wider and narrower asks for many widths.
    if (m_heights.size() >= 64)
        m_heights.clear();
    const int height = prerendered_text::heightFor(m_style, m_text, width);
    m_heights.insert(width, height);
    return height;
}

const QImage &PrerenderedText::pictureFor(QSize box, double ratio)
{
    collect();
    // The box must match exactly, height included: the text is centred vertically, so a picture
    // made for another height would show it in the wrong place.
    if (!m_picture || m_picture->box != box || m_picture->ratio != ratio) {
        ++m_madeHere;
        m_picture = Picture{box, ratio, prerendered_text::draw(m_style, m_text, box, ratio)};
    }
    return m_picture->image;
}

bool PrerenderedText::event(QEvent *event)
{
    // The resolved font depends on the application's, so it has to be resolved again even though
    // the given font is unchanged.
    if (event->type() == QEvent::ApplicationFontChange)
        restyle();
    return QWidget::event(event);
}

void PrerenderedText::paintEvent(QPaintEvent *)
{
    const QImage &image = pictureFor(size(), devicePixelRatioF());
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image);
}
