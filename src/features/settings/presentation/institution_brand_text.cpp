/*
 * Shows one institution setting as wrapped text and keeps it current through the branding
 * notifier. A change runs follow, which picks the setting's text or the fallback and asks for a
 * new layout and a repaint. Size hints, height and painting go through linesFor, so the space
 * asked for matches the lines drawn at that width.
 */
#include "features/settings/presentation/institution_brand_text.h"

#include "app/brand/brand_notifiers.h"
#include "app/brand/brand_from_settings.h"
#include "core/widgets/elided_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

// At least one line is kept, since linesFor compares with m_maxLines - 1 and a limit of 0 would
// never match, leaving the text uncut. The notifier reports changes, so follow is also called once
// here to fetch the present value.
InstitutionBrandText::InstitutionBrandText(std::string key, QString fallback, int maxLines, QWidget *parent)
    : QWidget(parent), m_key(std::move(key)), m_fallback(std::move(fallback)), m_maxLines(qMax(1, maxLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&brandNotifiers().institutionBranding, &Notifier::changed, this, &InstitutionBrandText::follow);
    follow();
}

InstitutionBrandText *InstitutionBrandText::nameText(int maxLines, QWidget *parent)
{
    auto *text = new InstitutionBrandText("tradeName", QStringLiteral("Orbalend"), maxLines, parent);
    text->setObjectName(QStringLiteral("institutionNameText"));
    return text;
}

InstitutionBrandText *InstitutionBrandText::bioText(int maxLines, QWidget *parent)
{
    auto *text = new InstitutionBrandText("institutionBio", QStringLiteral("Microcrédito, grandes histórias"), maxLines,
                                          parent);
    text->setObjectName(QStringLiteral("institutionBioText"));
    return text;
}

QString InstitutionBrandText::shownText(const Json &settings, const std::string &key, const QString &fallback)
{
    const QString text = settingText(settings, key);
    return text.trimmed().isEmpty() ? fallback : text;
}

// Unchanged text returns early, so a branding change that leaves this key alone costs no layout or
// repaint. The tooltip holds the whole text, including what the ellipsis cuts off.
void InstitutionBrandText::follow()
{
    const QString text = shownText(brandNotifiers().institutionBranding.value(), m_key, m_fallback);
    if (text == m_text)
        return;
    m_text = text;
    setToolTip(text);
    updateGeometry();
    update();
}

// Breaks the text into lines until the limit is reached. With a limit of 2, the first pass finds
// no lines yet and adds the wrapped piece; the second finds 1, which equals 2 - 1, and takes
// everything from that line's start, fitted to the width.
QStringList InstitutionBrandText::linesFor(int width) const
{
    const QFontMetrics metrics(font());
    QStringList lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax(1, width));
        if (lines.size() == m_maxLines - 1) {
            // The last line takes the rest of the text, cut with an ellipsis.
            const QString rest = m_text.mid(line.textStart()).simplified();
            lines << elided_text::fit(rest, width, [&metrics](const QString &part) { return metrics.horizontalAdvance(part); });
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList InstitutionBrandText::lines() const
{
    return linesFor(width());
}

// Prefers the text's own width up to 24 average characters. With an average of 7 pixels the cap is
// 168, so a text 300 pixels wide under a limit of 2 asks for 168 pixels and two lines.
QSize InstitutionBrandText::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = qMin(metrics.horizontalAdvance(m_text), metrics.averageCharWidth() * 24);
    return {width, heightForWidth(width)};
}

// One line holding just the ellipsis, so a layout may squeeze the widget far below its preferred
// width.
QSize InstitutionBrandText::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(elided_text::ellipsis), metrics.lineSpacing()};
}

int InstitutionBrandText::heightForWidth(int width) const
{
    return int(linesFor(width).size()) * QFontMetrics(font()).lineSpacing();
}

void InstitutionBrandText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // drawText takes the baseline, not the top edge. With an ascent of 12 and a line spacing of 16
    // the baselines lie at 12 and 28.
    int y = metrics.ascent();
    for (const QString &line : lines()) {
        painter.drawText(QPoint(0, y), line);
        y += metrics.lineSpacing();
    }
}

void InstitutionBrandText::changeEvent(QEvent *event)
{
    // Another font changes both where lines break and how tall they are.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}
