/*
 * Paints a fixed-size box that looks like a text input but takes no text, and turns a left click
 * or Return, Enter or Space into activated(). The paint routine works inwards from both ends: the
 * key hint is measured before the placeholder, because the placeholder gets only the width left
 * between icon and hint. Colours are read from the active theme at each paint, so a theme change
 * needs nothing more than a repaint.
 */
#include "features/search/presentation/search_field.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "core/widgets/elided_text.h"
#include "features/search/presentation/search_icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

WorkspaceSearchField::WorkspaceSearchField(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("workspaceSearchField"));
    setToolTip(QStringLiteral("Pesquisar"));
    setAccessibleName(QStringLiteral("Pesquisar"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
    // QWidget::update has several overloads; qOverload<> picks the one without arguments.
    connect(&activeTheme(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
}

QString WorkspaceSearchField::placeholder()
{
    return QStringLiteral("Pesquisar cliente, empréstimo, pagamento…");
}

void WorkspaceSearchField::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = activeTheme().current();
    const ColorScheme &scheme = theme.scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    // fromRgba reads alpha from the top byte: the dark fill has 0x2E, 46 of 255, so what lies
    // behind shines through, while the light fill is opaque.
    painter.fillPath(shape, theme.dark ? QColor::fromRgba(0x2E787880) : QColor::fromRgba(0xFFE9E9EE));

    // Dividing by 2.0 keeps the half pixel: at height 36 the top is (36 - 15) / 2.0 = 10.5.
    paintIconGlyph(painter, search_icons::search(), QRectF(12, (height() - 15) / 2.0, 15, 15), scheme.onSurfaceVariant);

    // The key hint at the right end.
    QFont hintFont = font();
    hintFont.setPixelSize(11);
    hintFont.setWeight(QFont::Medium);
    const QString hint = QStringLiteral("⌘K");
    // The extra 12 leaves 6 pixels on each side of the centred hint.
    const int hintWidth = QFontMetrics(hintFont).horizontalAdvance(hint) + 12;
    const QRectF chip(width() - 10 - hintWidth, (height() - 20) / 2.0, hintWidth, 20);
    QColor chipFill = scheme.surface;
    chipFill.setAlphaF(theme.dark ? 0.12 : 0.90);
    QPainterPath chipShape;
    chipShape.addRoundedRect(chip, 6, 6);
    painter.fillPath(chipShape, chipFill);
    painter.setFont(hintFont);
    painter.setPen(scheme.onSurfaceVariant);
    painter.drawText(chip, Qt::AlignCenter, hint);

    QFont textFont = font();
    // Gives 10.125 points, which is 13.5 pixels at 96 dpi; setPixelSize takes whole pixels only.
    textFont.setPointSizeF(13.5 * 0.75);
    textFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
    painter.setFont(textFont);
    const QFontMetrics metrics(textFont);
    // Ends 8 pixels before the hint. If the hint measures 20, the chip is 32 wide and starts at
    // 380 - 10 - 32 = 338, which leaves the text 338 - 8 - 36 = 294.
    const QRectF textBox(36, 0, chip.left() - 8 - 36, height());
    // Measured with the font the painter draws with; another font would put the cut in the wrong
    // place.
    const QString shown = elided_text::fit(placeholder(), int(textBox.width()),
                                           [&metrics](const QString &text) { return metrics.horizontalAdvance(text); });
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

void WorkspaceSearchField::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // The pressed widget also gets a release that happens outside it, so the position test lets
    // the user cancel by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit activated();
}

void WorkspaceSearchField::keyPressEvent(QKeyEvent *event)
{
    // Qt::Key_Enter is the keypad's key. Returning without the base class keeps these keys from
    // passing on to the parent widget.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit activated();
        return;
    }
    QWidget::keyPressEvent(event);
}
