/*
 * Builds a glass pill from a white icon and a text that can be drawn ahead of time, keeping a
 * pointer to that text so that prepare() can reach it.
 */
#include "features/auth/presentation/login_pill.h"

#include "app/theme/design_system_icons.h"
#include "app/theme/icon_painting.h"
#include "core/widgets/prerendered_text.h"
#include "features/auth/presentation/login_brand_panel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QWidget *pillContent(char32_t icon, const QString &label)
{
    // Made without a parent, since it is built while the base class's arguments are evaluated,
    // before the pill itself exists.
    auto *content = new QWidget;
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    auto *glyph = new QLabel(content);
    glyph->setPixmap(iconForGlyph(designSystemIcon(icon), Qt::white).pixmap(LoginPill::iconSize, LoginPill::iconSize));
    auto *text = new PrerenderedText(label, LoginBrandPanel::textFont(12.5, 500), Qt::white, false, content);
    text->setObjectName(QStringLiteral("loginPillLabel"));
    layout->addWidget(glyph);
    layout->addWidget(text);
    return content;
}

} // namespace

LoginPill::LoginPill(char32_t icon, const QString &label, QWidget *parent)
    : GlassSurface(pillContent(icon, label), 999, QMargins(14, 8, 14, 8), parent)
{
    // pillContent() returns just the outer widget, so the text is found again by its type. A
    // second PrerenderedText in the content would make this lookup ambiguous.
    m_label = findChild<PrerenderedText *>();
    setObjectName(QStringLiteral("loginPill"));
}

void LoginPill::prepare(double devicePixelRatio)
{
    m_label->prepare(0, devicePixelRatio, iconSize);
}
