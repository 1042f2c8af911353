/*
 * Paints a rounded, tinted box behind a label's text when a client's risk calls for a warning, and
 * hides the label otherwise. setRisk() stores the risk and sets text and visibility, while
 * paintEvent() derives the tone again from the stored risk, so both follow the same rule in
 * toneOf().
 */
#include "features/credit/presentation/request_editor/client_risk_banner.h"

#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"
#include "features/credit/presentation/request_editor/financing_request_rules.h"

#include <QPainter>

namespace {

const QColor kWarningOrange(0xFF, 0x95, 0x00);

// Gives no tone both when there is no risk and when riskTone() finds none for it; callers treat
// the two alike.
std::optional<financing_request::RiskTone> toneOf(const std::optional<Json> &risk)
{
    return risk ? financing_request::riskTone(*risk) : std::nullopt;
}

} // namespace

ClientRiskBanner::ClientRiskBanner(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("financingRiskBanner"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMargin(12);
    setDesignFont(this, 13, QFont::Medium);
    // Hidden explicitly, so that showing the parent does not bring up an empty box before
    // setRisk() has found a tone.
    hide();
}

void ClientRiskBanner::setRisk(const std::optional<Json> &risk)
{
    m_risk = risk;
    const std::optional<financing_request::RiskTone> tone = toneOf(m_risk);
    if (!tone) {
        clear();
        hide();
        return;
    }
    // The text is drawn in a palette role rather than a colour of its own,
    // so that a change of theme repaints it without being told.
    setForegroundRole(*tone == financing_request::RiskTone::Error ? QPalette::BrightText : QPalette::WindowText);
    setText(financing_request::riskBannerText(*m_risk));
    show();
}

void ClientRiskBanner::paintEvent(QPaintEvent *event)
{
    // The fill goes first so that the text lands on top of it. The painter's scope ends before the
    // base class paints, because two painters may not be active on one widget at once. Reading
    // palette() here makes the error tint follow the current theme.
    if (const std::optional<financing_request::RiskTone> tone = toneOf(m_risk)) {
        const QColor fill = *tone == financing_request::RiskTone::Error
                                ? widget_palette::withOpacity(widget_palette::error(palette()), 0.14)
                                : widget_palette::withOpacity(kWarningOrange, 0.2);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
    QLabel::paintEvent(event);
}
