/*
 * Shows a colour value as a labelled box and lets the user change or clear it. The text in m_value
 * is the source: sync() derives the swatch, the name and the trailing button from it, and runs
 * again when the value or the theme changes. A user's choice does not alter m_value; it is only
 * announced through changed(), with an empty string for clearing, and the field shows it once the
 * owner calls setValue(). The picker runs as a coroutine, with m_picking keeping a second one from
 * opening meanwhile.
 */
#include "app/theme/widgets/color_picker_field.h"

#include "app/theme/color_rules.h"
#include "app/theme/color_text.h"
#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/show_color_picker.h"
#include "app/theme/widgets/theme_properties.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const IconGlyph sparkleIcon = fluentRegular(0xEB34);
const IconGlyph paletteIcon = fluentRegular(0xF2F6);
const IconGlyph clearIcon = fluentRegular(0xF36E);

// The 22 × 22 swatch: the colour, or a transparent square with a sparkle for
// the automatic colour.
class FieldSwatch : public QWidget
{
public:
    explicit FieldSwatch(QWidget *parent) : QWidget(parent) { setFixedSize(22, 22); }
    std::optional<QColor> color;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = activeTheme().current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme.scheme.outlineVariant, 1));
        painter.setBrush(color ? QBrush(*color) : QBrush(Qt::transparent));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // The sparkle is centred: 4 + 14 + 4 makes the 22 of the swatch.
        if (!color)
            paintIconGlyph(painter, sparkleIcon, QRectF(4, 4, 14, 14), theme.tokens.muted);
    }
};

} // namespace

ColorPickerField::ColorPickerField(const QString &label, const QString &value, bool resetAllowed,
                                   const QString &helperText, QWidget *parent)
    : QFrame(parent), m_value(value), m_resetAllowed(resetAllowed)
{
    setObjectName(QStringLiteral("colorPickerField"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);

    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("colorPickerLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_helper = new QLabel(helperText, this);
    m_helper->setObjectName(QStringLiteral("colorPickerHelper"));
    m_helper->setTextFormat(Qt::PlainText);
    m_helper->setWordWrap(true);
    if (helperText.isEmpty())
        m_helper->hide();
    m_swatch = new FieldSwatch(this);
    m_swatch->setObjectName(QStringLiteral("colorPickerSwatch"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("colorPickerName"));
    m_name->setTextFormat(Qt::PlainText);
    // Ignoring the width hint keeps a long colour name from widening the field; elideName() fits
    // the text to the width the layout gives.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_trailing = new QToolButton(this);
    m_trailing->setObjectName(QStringLiteral("colorPickerClear"));
    m_trailing->setIconSize(QSize(18, 18));
    // Keyboard focus stays on the field itself, which makes it a single tab stop.
    m_trailing->setFocusPolicy(Qt::NoFocus);
    // One button does two jobs, and the choice is made at the click, by the same test that picks
    // its icon in sync().
    connect(m_trailing, &QToolButton::clicked, this, [this] {
        if (isClearVisible())
            emit changed(QString());
        else
            openPicker();
    });

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(m_swatch);
    row->addWidget(m_name, 1);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_label);
    texts->addLayout(row);
    m_box = new QHBoxLayout;
    m_box->setContentsMargins(14, 8, 8, 8);
    m_box->setSpacing(8);
    m_box->addLayout(texts, 1);
    m_box->addWidget(m_trailing, 0, Qt::AlignVCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(m_box);
    // The help sits under the box, aligned with the label.
    auto *helperRow = new QHBoxLayout;
    helperRow->setContentsMargins(14, 0, 14, 0);
    helperRow->addWidget(m_helper);
    layout->addLayout(helperRow);

    connect(&activeTheme(), &ActiveTheme::changed, this, &ColorPickerField::sync);
    sync();
}

QString ColorPickerField::label() const
{
    return m_label->text();
}

// Does not emit changed(), so an owner can answer that signal by calling this without starting a
// loop.
void ColorPickerField::setValue(const QString &value)
{
    if (m_value == value)
        return;
    m_value = value;
    sync();
}

QString ColorPickerField::shownName() const
{
    return m_fullName;
}

// Always shortens from m_fullName, not from the label's text, so a name cut in a narrow field
// comes back whole when the field widens. A width of 0 falls back to the size hint, and the room
// is never under 24 pixels: a label 10 wide is measured as 24.
void ColorPickerField::elideName()
{
    const int room = m_name->width() > 0 ? m_name->width() : m_name->sizeHint().width();
    m_name->setText(m_name->fontMetrics().elidedText(m_fullName, Qt::ElideRight, std::max(room, 24)));
    m_name->setToolTip(m_fullName);
}

void ColorPickerField::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    elideName();
}

// Both conditions are needed: with resetting allowed but a value that does not read as a colour,
// there is nothing to clear and the button opens the picker instead.
bool ColorPickerField::isClearVisible() const
{
    return m_resetAllowed && colorFromHex(m_value).has_value();
}

void ColorPickerField::sync()
{
    const AppTheme &theme = activeTheme().current();
    const std::optional<QColor> color = colorFromHex(m_value);
    static_cast<FieldSwatch *>(m_swatch)->color = color;
    m_swatch->update();

    // The text styles come first because elideName() and the height limit below measure with the
    // labels' fonts. A help line spacing of 16, for example, gives a limit of 16 × 2 + 2 = 34.
    applyTextStyle(m_label, TextStyle{theme.fontFamily, 12, 500, 0, std::nullopt, theme.tokens.muted});
    applyTextStyle(m_helper, theme.text.bodySmall);
    applyTextStyle(m_name, theme.text.bodyMedium);
    m_fullName = colorName(color);
    elideName();
    // At most two lines of help.
    m_helper->setMaximumHeight(m_helper->fontMetrics().lineSpacing() * 2 + 2);

    if (isClearVisible()) {
        // The object name follows the button's current job, so a lookup or style rule by either
        // name matches only in that state.
        m_trailing->setObjectName(QStringLiteral("colorPickerClear"));
        m_trailing->setIcon(iconForGlyph(clearIcon, theme.tokens.muted));
        m_trailing->setToolTip(QStringLiteral("Voltar à cor automática"));
    } else {
        m_trailing->setObjectName(QStringLiteral("colorPickerPalette"));
        m_trailing->setIcon(iconForGlyph(paletteIcon, theme.tokens.muted));
        m_trailing->setToolTip(QString());
    }
    update();
}

void ColorPickerField::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = activeTheme().current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The frame follows the inner row's geometry, not the whole widget, which leaves the help text
    // outside the border.
    const QRectF box = QRectF(m_box->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(hasFocus() ? QPen(atPercent(theme.tokens.primary, 75), 2) : QPen(theme.tokens.fieldEdge, 1));
    painter.setBrush(theme.tokens.field);
    painter.drawRoundedRect(box, 10, 10);
    // A second, translucent layer over the same shape tints the fill and border already drawn, so
    // it must come after them.
    if (m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(atPercent(theme.tokens.ink, 4));
        painter.drawRoundedRect(box, 10, 10);
    }
}

// Opens on release and only inside the field, so dragging out before letting go cancels. The plain
// labels and the swatch pass their mouse events up to here, while the trailing button handles its
// own.
void ColorPickerField::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        openPicker();
}

void ColorPickerField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openPicker();
        // Returning without the base call leaves the event accepted, so Enter does not travel on
        // to the parent, such as a dialog with a default button.
        return;
    }
    QFrame::keyPressEvent(event);
}

void ColorPickerField::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QFrame::enterEvent(event);
}

void ColorPickerField::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QFrame::leaveEvent(event);
}

void ColorPickerField::openPicker()
{
    if (m_picking)
        return;
    // The task is not awaited: this returns while the picker is still open, and pick() finishes
    // later.
    pick(m_value);
}

// Takes the text by value because the coroutine outlives the call that started it, and m_value may
// change in the meantime.
QCoro::Task<> ColorPickerField::pick(QString current)
{
    const QPointer<ColorPickerField> self = this;
    m_picking = true;
    const std::optional<QColor> chosen = co_await showColorPicker(this, colorFromHex(current), m_label->text());
    // The field may have been destroyed while the picker was open, so no member may be touched
    // before this check.
    if (!self)
        co_return;
    // Cleared before the signal, so a slot of changed() finds the field ready to open again.
    // Without a chosen colour nothing is emitted and the value stays.
    m_picking = false;
    if (chosen)
        emit changed(colorToHex(*chosen));
}
