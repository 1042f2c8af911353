/*
 * Lets the user choose a colour, held as one HSV value that all parts of the dialog share. A click
 * on a suggestion, a pick in the square or a move of the hue bar goes through setCurrent(), which
 * stores the new value and calls sync() to show it everywhere. The parts never update each other
 * directly. The caller reads the current colour after the dialog is accepted; rejecting does not
 * restore the initial one.
 */
#include "app/theme/widgets/color_picker_dialog.h"

#include "app/theme/color_text.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/color_swatch_button.h"
#include "app/theme/widgets/hue_bar.h"
#include "app/theme/widgets/saturation_value_box.h"
#include "app/theme/widgets/theme_properties.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int suggestionsPerRow = 8;

// The 44 × 44 preview of the current colour.
class ColorPreview : public QWidget
{
public:
    explicit ColorPreview(QWidget *parent) : QWidget(parent) { setFixedSize(44, 44); }
    QColor color;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(activeTheme().current().scheme.outlineVariant, 1));
        painter.setBrush(color);
        // A pen 1 wide is centred on its path, so the half-pixel inset keeps the whole border
        // inside: the path runs from 0.5 to 43.5 and the line covers 0 to 44.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    applyTextStyle(label, activeTheme().current().text.titleSmall);
    return label;
}

} // namespace

ColorPickerDialog::ColorPickerDialog(const QString &title, const QColor &initial, QWidget *parent)
    : QDialog(parent), m_hsv(HsvColor::fromColor(initial))
{
    setObjectName(QStringLiteral("colorPickerDialog"));
    setWindowTitle(title);
    setFixedWidth(dialogWidth);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *heading = new QLabel(title, content);
    heading->setObjectName(QStringLiteral("colorPickerTitle"));
    heading->setTextFormat(Qt::PlainText);
    applyTextStyle(heading, activeTheme().current().text.titleMedium);
    column->addWidget(heading);
    column->addSpacing(12);

    column->addWidget(caption(QStringLiteral("Sugestões"), content));
    column->addSpacing(8);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const QList<BrandColorName> &names = brandColorNames();
    for (qsizetype index = 0; index < names.size(); ++index) {
        auto *swatch = new ColorSwatchButton(names.at(index).name, names.at(index).color, content);
        connect(swatch, &QAbstractButton::clicked, this,
                [this, swatch] { setCurrent(HsvColor::fromColor(swatch->color())); });
        // Fills the rows from the left: index 9 gives row 9 / 8 = 1 and column 9 % 8 = 1.
        grid->addWidget(swatch, int(index / suggestionsPerRow), int(index % suggestionsPerRow));
        m_suggestions.append(swatch);
    }
    // The empty column after the last swatch takes the spare width, so the swatches stay together
    // at the left.
    grid->setColumnStretch(suggestionsPerRow, 1);
    column->addLayout(grid);

    column->addSpacing(16);
    column->addWidget(caption(QStringLiteral("Escolher outra cor"), content));
    column->addSpacing(8);
    m_square = new SaturationValueBox(content);
    // Only saturation and value are taken from the square; the hue stays the one held here. A grey
    // has no hue of its own, so going through RGB would lose it.
    connect(m_square, &SaturationValueBox::colorPicked, this, [this](const HsvColor &picked) {
        setCurrent(m_hsv.withSaturationValue(picked.saturation, picked.value));
    });
    column->addWidget(m_square);
    column->addSpacing(12);
    m_hueBar = new HueBar(content);
    connect(m_hueBar, &HueBar::huePicked, this, [this](double hue) { setCurrent(m_hsv.withHue(hue)); });
    column->addWidget(m_hueBar);
    column->addSpacing(16);

    auto *previewRow = new QHBoxLayout;
    previewRow->setSpacing(12);
    auto *preview = new ColorPreview(content);
    preview->setObjectName(QStringLiteral("colorPreview"));
    m_preview = preview;
    previewRow->addWidget(preview);
    m_previewName = new QLabel(content);
    m_previewName->setObjectName(QStringLiteral("colorPreviewName"));
    m_previewName->setTextFormat(Qt::PlainText);
    applyTextStyle(m_previewName, activeTheme().current().text.bodyMedium);
    previewRow->addWidget(m_previewName, 1);
    column->addLayout(previewRow);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("colorPickerScroll"));
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() switches this on for its widget, so the line must come after that
    // call for the dialog's background to show through.
    content->setAutoFillBackground(false);

    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("colorPickerCancel"));
    // Push buttons in a dialog are auto-default, so Enter could press one. With this off on both
    // buttons, Enter neither rejects nor accepts by itself.
    cancel->setAutoDefault(false);
    setButtonVariant(cancel, ButtonVariant::text);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *use = new QPushButton(QStringLiteral("Usar esta cor"), this);
    use->setObjectName(QStringLiteral("colorPickerUse"));
    use->setAutoDefault(false);
    setButtonVariant(use, ButtonVariant::filled);
    connect(use, &QPushButton::clicked, this, &QDialog::accept);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(use);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 20);
    layout->setSpacing(8);
    layout->addWidget(scroll, 1);
    layout->addLayout(actions);
    // Comes last because sync() uses the swatches, the square, the hue bar and the preview, which
    // must exist by then.
    sync();
}

void ColorPickerDialog::setCurrent(const HsvColor &hsv)
{
    m_hsv = hsv;
    sync();
}

// Pushes m_hsv out to every part that shows it. A new part that depends on the colour has to be
// updated here as well.
void ColorPickerDialog::sync()
{
    const QColor color = m_hsv.toColor();
    // The colours are compared as 8-bit RGBA. QColor's own == also looks at the colour model and
    // finer channel values, so a colour that went through HSV could fail to match its swatch.
    for (ColorSwatchButton *swatch : std::as_const(m_suggestions))
        swatch->setCurrent(swatch->color().rgba() == color.rgba());
    m_square->setColor(m_hsv);
    m_hueBar->setHue(m_hsv.hue);
    // The cast holds because the constructor stores a ColorPreview in m_preview and nothing else
    // is assigned to it.
    static_cast<ColorPreview *>(m_preview)->color = color;
    m_preview->update();
    m_previewName->setText(colorName(color));
}
