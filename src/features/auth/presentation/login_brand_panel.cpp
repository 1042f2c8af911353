#include "features/auth/presentation/login_brand_panel.h"

#include "app/theme/color_rules.h"
#include "app/theme/design_system_icons.h"
#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/brand_logo.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/prerendered_text.h"
#include "features/auth/presentation/auth_pictures.h"
#include "features/auth/presentation/glass_surface.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/login_pill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QColor ink(0x1D, 0x1D, 0x1F);

struct Pill
{
    char32_t icon;
    const char *label;
};

constexpr Pill pills[] = {{0xE72E, "Dados seguros"}, {0xE945, "Acesso resiliente"}, {0xE8C7, "MZN"}};

constexpr char32_t noteIcon = 0xE793;
constexpr int noteIconSize = 17;

QColor noteIconColor()
{
    return atPercent(Qt::white, 90);
}

// The panel's texts are fixed and white: measured and drawn ahead, on worker
// threads, for the width the page expects the panel to have.
PrerenderedText *whiteText(const QString &text, double size, int weight, double whitePercent, QWidget *parent,
                           double letterSpacing = 0)
{
    return new PrerenderedText(text, LoginBrandPanel::textFont(size, weight, letterSpacing),
                               atPercent(Qt::white, whitePercent), true, parent);
}

// Margins of the panel's column.
constexpr QMargins columnMargins(52, 48, 52, 44);
// Padding of the frosted note, and its icon's gap to the text.
constexpr QMargins notePadding(16, 14, 16, 14);
constexpr int noteGap = 11;

// The panel's background, opaque: the sign-in picture (null when the
// resources lack it) under a ring past the top-right corner, a disc past the
// left edge and a dark veil. Paints into an image, so a worker thread may.
QImage paintedBackground(QSize size, double devicePixelRatio, const QImage &picture)
{
    // Without an alpha channel: handing an image with one to a pixmap scans
    // every pixel for transparency, on the thread that paints. Filled whole:
    // at a fractional ratio the box leaves part of the last row and column.
    QImage image(QSize(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio))),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(ink);
    const QRectF box(QPointF(0, 0), QSizeF(size));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!picture.isNull())
        painter.drawImage(QPointF(0, 0), picture);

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
    return image;
}

} // namespace

LoginBrandPanel::LoginBrandPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginBrandPanel"));
    // The frosted pills and note blur what this panel paints.
    setProperty("glassBackdrop", true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(columnMargins);
    layout->setSpacing(0);

    auto *logoRow = new QHBoxLayout;
    logoRow->setSpacing(11);
    logoRow->addWidget(new BrandLogo(LoginPage::brandLogoSize, this));
    m_name = whiteText(QStringLiteral("Orbalend"), 24, 700, 100, this);
    logoRow->addWidget(m_name);
    logoRow->addStretch(1);
    layout->addLayout(logoRow);
    layout->addSpacing(8);
    m_columnTexts.push_back(whiteText(QStringLiteral("Microcrédito · Moçambique"), 13, 500, 62, this));
    layout->addWidget(m_columnTexts.back());
    layout->addStretch(1);

    auto *headline = whiteText(QStringLiteral("Crédito que faz\ncrescer possibilidades."), 44, 700, 100, this, -1.6);
    headline->setObjectName(QStringLiteral("loginHeadline"));
    m_columnTexts.push_back(headline);
    layout->addWidget(headline);
    layout->addSpacing(18);
    m_columnTexts.push_back(whiteText(
        QStringLiteral("Uma operação mais clara para cada cliente, cada prestação e cada decisão."), 16, 400, 78, this));
    layout->addWidget(m_columnTexts.back());
    layout->addSpacing(30);

    auto *pillRow = new QWidget(this);
    auto *pillLayout = new FlowLayout(pillRow, 10, 10);
    pillLayout->setContentsMargins(0, 0, 0, 0);
    for (const Pill &pill : pills) {
        m_pills.push_back(new LoginPill(pill.icon, QString::fromUtf8(pill.label), pillRow));
        pillLayout->addWidget(m_pills.back());
    }
    layout->addWidget(pillRow);
    layout->addSpacing(24);

    auto *note = new QWidget;
    auto *noteLayout = new QHBoxLayout(note);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->setSpacing(noteGap);
    auto *noteGlyph = new QLabel(note);
    noteGlyph->setPixmap(iconForGlyph(designSystemIcon(noteIcon), noteIconColor()).pixmap(noteIconSize, noteIconSize));
    noteLayout->addWidget(noteGlyph, 0, Qt::AlignTop);
    m_note = whiteText(QStringLiteral("Uma visão mais clara para decisões melhores."), 13, 400, 90, note);
    noteLayout->addWidget(m_note, 1);
    layout->addWidget(new GlassSurface(note, 16, notePadding, this));
    layout->addStretch(1);

    QFont italic = textFont(13, 400);
    italic.setItalic(true);
    m_columnTexts.push_back(new PrerenderedText(QStringLiteral("“Acreditamos no potencial de cada história.”"), italic,
                                                atPercent(Qt::white, 60), true, this));
    layout->addWidget(m_columnTexts.back());

    // A theme of another family draws the texts in it.
    connect(&activeTheme(), &ActiveTheme::changed, this, [this] {
        const QString family = activeTheme().current().fontFamily;
        for (PrerenderedText *text : findChildren<PrerenderedText *>()) {
            QFont font = text->givenFont();
            if (font.family() == family)
                continue;
            font.setFamily(family);
            text->setTextFont(font);
        }
    });
}

std::vector<glyph_pictures::Request> LoginBrandPanel::iconPictures(double devicePixelRatio)
{
    std::vector<glyph_pictures::Request> requests;
    for (const Pill &pill : pills)
        requests.push_back({designSystemIcon(pill.icon), QSize(LoginPill::iconSize, LoginPill::iconSize), Qt::white,
                            devicePixelRatio});
    requests.push_back({designSystemIcon(noteIcon), QSize(noteIconSize, noteIconSize), noteIconColor(), devicePixelRatio});
    return requests;
}

QString LoginBrandPanel::backgroundKey(QSize size, double devicePixelRatio)
{
    return QStringLiteral("%1x%2@%3").arg(size.width()).arg(size.height()).arg(devicePixelRatio);
}

QFont LoginBrandPanel::textFont(double size, int weight, double letterSpacing)
{
    // As the style sheet of a styled label has it: whole pixels.
    return designFont(activeTheme().current().fontFamily, qMax(1, qRound(size)), weight, letterSpacing);
}

void LoginBrandPanel::prepareTexts(int width)
{
    const double ratio = devicePixelRatioF();
    const int column = width - columnMargins.left() - columnMargins.right();
    // Each text's own width where it sits beside others; the row's height
    // where something taller sits beside it.
    m_name->prepare(0, ratio, LoginPage::brandLogoSize);
    for (PrerenderedText *text : m_columnTexts)
        text->prepare(column, ratio);
    for (LoginPill *pill : m_pills)
        pill->prepare(ratio);
    m_note->prepare(column - notePadding.left() - notePadding.right() - noteIconSize - noteGap, ratio, noteIconSize);
}

void LoginBrandPanel::prepareBackground(QSize size)
{
    prepareTexts(size.width());
    const double ratio = devicePixelRatioF();
    const QString key = backgroundKey(size, ratio);
    if (size.isEmpty() || key == m_backgroundKey || key == m_pendingKey)
        return;
    if (m_pending.valid())
        m_pending.wait();
    m_pendingKey = key;
    m_pending = std::async(std::launch::async, [size, ratio] {
        return paintedBackground(size, ratio,
                                 auth_pictures::renderSignInBackground(size, ratio, auth_pictures::Anchor::Left));
    });
}

const QPixmap &LoginBrandPanel::background()
{
    const double ratio = devicePixelRatioF();
    const QString key = backgroundKey(size(), ratio);
    if (key == m_backgroundKey)
        return m_background;
    QImage image;
    if (m_pending.valid() && m_pendingKey == key) {
        image = m_pending.get();
        m_pendingKey.clear();
    } else {
        const QPixmap picture = auth_pictures::signInBackground(size(), ratio, auth_pictures::Anchor::Left);
        image = paintedBackground(size(), ratio, picture.toImage());
    }
    m_background = QPixmap::fromImage(std::move(image));
    m_backgroundKey = key;
    return m_background;
}

// The panel is as tall as the page beside it, whatever its width: the page
// need not ask what its texts would need at widths they never get (each
// answer a layout of the text on this thread).
bool LoginBrandPanel::hasHeightForWidth() const
{
    return false;
}

QSize LoginBrandPanel::sizeHint() const
{
    // Its column's preferred size, without the heights the texts would take
    // at that width: the page gives the panel its own height anyway.
    return layout()->sizeHint();
}

void LoginBrandPanel::paintBackdrop(QPainter &painter)
{
    painter.drawPixmap(0, 0, background());
}

void LoginBrandPanel::paintEvent(QPaintEvent *)
{
    // The frosted surfaces paint after the panel: their blurs start now, on
    // worker threads, beside this paint and each other.
    for (GlassSurface *surface : findChildren<GlassSurface *>()) {
        if (surface->isVisible())
            surface->blur().prepare(surface);
    }
    QPainter painter(this);
    paintBackdrop(painter);
}
