#include "features/auth/presentation/login_pill.h"

#include "app/theme/design_system_icons.h"
#include "app/theme/icon_painting.h"
#include "app/theme/text_style.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/widgets/measured_label.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QWidget *pillContent(char32_t icon, const QString &label)
{
    auto *content = new QWidget;
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    auto *glyph = new QLabel(content);
    glyph->setPixmap(iconForGlyph(designSystemIcon(icon), Qt::white).pixmap(LoginPill::iconSize, LoginPill::iconSize));
    auto *text = new MeasuredLabel(label, content);
    text->setObjectName(QStringLiteral("loginPillLabel"));
    applyTextStyle(text, TextStyle{activeTheme().current().fontFamily, 12.5, 500, 0, std::nullopt, Qt::white});
    layout->addWidget(glyph);
    layout->addWidget(text);
    return content;
}

} // namespace

LoginPill::LoginPill(char32_t icon, const QString &label, QWidget *parent)
    : GlassSurface(pillContent(icon, label), 999, QMargins(14, 8, 14, 8), parent)
{
    setObjectName(QStringLiteral("loginPill"));
}
