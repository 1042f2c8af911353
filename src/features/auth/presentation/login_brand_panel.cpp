#include "features/auth/presentation/login_brand_panel.h"

#include "app/theme/color_rules.h"
#include "app/theme/design_system_icons.h"
#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/brand_logo.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/widgets/flow_layout.h"
#include "features/auth/presentation/auth_pictures.h"
#include "features/auth/presentation/glass_surface.h"
#include "features/auth/presentation/login_pill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor ink(0x1D, 0x1D, 0x1F);

QLabel *whiteText(const QString &text, double size, int weight, double whitePercent, QWidget *parent,
                  double letterSpacing = 0, std::optional<double> lineHeight = std::nullopt)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    applyTextStyle(label, TextStyle{activeTheme().current().fontFamily, size, weight, letterSpacing, lineHeight,
                                    atPercent(Qt::white, whitePercent)});
    return label;
}

} // namespace

LoginBrandPanel::LoginBrandPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginBrandPanel"));
    // The frosted pills and note blur what this panel paints.
    setProperty("glassBackdrop", true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(52, 48, 52, 44);
    layout->setSpacing(0);

    auto *logoRow = new QHBoxLayout;
    logoRow->setSpacing(11);
    logoRow->addWidget(new BrandLogo(36, this));
    logoRow->addWidget(whiteText(QStringLiteral("Orbalend"), 24, 700, 100, this));
    logoRow->addStretch(1);
    layout->addLayout(logoRow);
    layout->addSpacing(8);
    layout->addWidget(whiteText(QStringLiteral("Microcrédito · Moçambique"), 13, 500, 62, this));
    layout->addStretch(1);

    auto *headline = whiteText(QStringLiteral("Crédito que faz\ncrescer possibilidades."), 44, 700, 100, this, -1.6, 1.08);
    headline->setObjectName(QStringLiteral("loginHeadline"));
    layout->addWidget(headline);
    layout->addSpacing(18);
    layout->addWidget(whiteText(
        QStringLiteral("Uma operação mais clara para cada cliente, cada prestação e cada decisão."), 16, 400, 78, this,
        0, 1.5));
    layout->addSpacing(30);

    auto *pills = new QWidget(this);
    auto *pillLayout = new FlowLayout(pills, 10, 10);
    pillLayout->setContentsMargins(0, 0, 0, 0);
    pillLayout->addWidget(new LoginPill(0xE72E, QStringLiteral("Dados seguros"), pills));
    pillLayout->addWidget(new LoginPill(0xE945, QStringLiteral("Acesso resiliente"), pills));
    pillLayout->addWidget(new LoginPill(0xE8C7, QStringLiteral("MZN"), pills));
    layout->addWidget(pills);
    layout->addSpacing(24);

    auto *note = new QWidget;
    auto *noteLayout = new QHBoxLayout(note);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->setSpacing(11);
    auto *noteIcon = new QLabel(note);
    noteIcon->setPixmap(iconForGlyph(designSystemIcon(0xE793), atPercent(Qt::white, 90)).pixmap(17, 17));
    noteLayout->addWidget(noteIcon, 0, Qt::AlignTop);
    noteLayout->addWidget(whiteText(QStringLiteral("Uma visão mais clara para decisões melhores."), 13, 400, 90, note), 1);
    layout->addWidget(new GlassSurface(note, 16, QMargins(16, 14, 16, 14), this));
    layout->addStretch(1);

    auto *quote = whiteText(QStringLiteral("“Acreditamos no potencial de cada história.”"), 13, 400, 60, this);
    QFont italic = quote->font();
    italic.setItalic(true);
    quote->setFont(italic);
    layout->addWidget(quote);
}

void LoginBrandPanel::paintEvent(QPaintEvent *)
{
    const QRectF box = rect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(box, ink);
    const QPixmap picture = auth_pictures::signInBackground(size(), devicePixelRatioF(), auth_pictures::Anchor::Left);
    if (!picture.isNull())
        painter.drawPixmap(0, 0, picture);

    // A ring past the top-right corner and a disc past the left edge.
    painter.setPen(QPen(atPercent(Qt::white, 10), 38));
    painter.setBrush(Qt::NoBrush);
    const double ringRadius = 180 - 19;
    painter.drawEllipse(QPointF(box.right() + 90 - 180, box.top() - 120 + 180), ringRadius, ringRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(atPercent(QColor(0x00, 0x7A, 0xFF), 10));
    painter.drawEllipse(QRectF(box.left() - 100, box.bottom() - 80 - 250, 250, 250));

    QLinearGradient veil(box.topLeft(), box.bottomRight());
    veil.setColorAt(0, atPercent(ink, 78));
    veil.setColorAt(0.55, atPercent(ink, 35));
    veil.setColorAt(1, atPercent(Qt::black, 62));
    painter.fillRect(box, veil);
}
