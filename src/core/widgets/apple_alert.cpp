/*
 * Builds a modal alert from a title, an optional message and icon, and a list of actions. The
 * constructor puts a scroll area inside a rounded panel, fills one column from the icon down to
 * the buttons, then measures that column and fixes the dialog's size. Clicking a button stores its
 * action's value in m_chosen and accepts the dialog. Button colours are written into style sheet
 * text from the palette as it is at construction. The closing steps depend on their order, since
 * the height can be measured only once the fonts and the width are settled.
 */
#include "core/widgets/apple_alert.h"

#include "core/widgets/dialog_geometry.h"
#include "core/widgets/elided_button.h"
#include "core/widgets/rounded_panel.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Room on each side of the panel for its shadow. It is both the panel's layout margin and, twice
// over, part of the dialog's size, so the two must stay equal.
constexpr int ShadowExtent = 10;


// A tinted tile holding the alert's glyph.
class AlertBadge : public QWidget
{
public:
    AlertBadge(Glyph glyph, QColor tint, double tileOpacity, QWidget *parent)
        : QWidget(parent), m_glyph(glyph), m_tint(tint), m_tileOpacity(tileOpacity)
    {
        setFixedSize(52, 52);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Only the tile is faded; the glyph on it is drawn in the tint as given.
        painter.setBrush(widget_palette::withOpacity(m_tint, m_tileOpacity));
        painter.drawRoundedRect(QRectF(0, 0, 52, 52), 14, 14);
        // Centred in the tile: 13 + 26 + 13 = 52.
        paintGlyph(painter, m_glyph, QRectF(13, 13, 26, 26), m_tint);
    }

private:
    Glyph m_glyph;
    QColor m_tint;
    double m_tileOpacity;
};

// A default action gets a solid fill with white text, any other a see-through grey. Being
// destructive turns the fill red in the first case and the text red in the second.
QString buttonStyle(const AppleAlertAction &action, const QPalette &colors)
{
    const bool dark = widget_palette::isDark(colors);
    const QString shape = QStringLiteral("border: none; border-radius: 10px; padding: 0 12px;");
    if (action.isDefault) {
        const QColor fill = action.destructive ? widget_palette::destructiveRed() : widget_palette::primary(colors);
        return QStringLiteral("QPushButton { background-color: %1; color: white; %2 }"
                              "QPushButton:hover { background-color: %3; }"
                              "QPushButton:pressed { background-color: %4; }")
            .arg(fill.name(), shape, fill.lighter(108).name(), fill.darker(110).name());
    }
    const QColor grey(0x78, 0x78, 0x80, dark ? 46 : 20);
    const QColor text = action.destructive ? widget_palette::destructiveRed() : widget_palette::onSurface(colors);
    // The greys are written with their alpha, which name() leaves out by default; without it the
    // button would be opaque.
    return QStringLiteral("QPushButton { background-color: %1; color: %2; %3 }"
                          "QPushButton:hover { background-color: %4; }")
        .arg(grey.name(QColor::HexArgb), text.name(), shape,
             QColor(0x78, 0x78, 0x80, dark ? 70 : 36).name(QColor::HexArgb));
}

} // namespace

AppleAlert::AppleAlert(const QString &title, const QString &message, std::optional<Glyph> icon,
                       std::optional<QColor> tint, QList<AppleAlertAction> actions, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("appleAlert"));
    setWindowTitle(title);
    setModal(true);
    makePanelWindow(this);

    const QPalette colors = palette();
    const bool dark = widget_palette::isDark(colors);
    const QSize window = windowSizeFor(parent);
    // A window 800 wide gives 300, one 400 wide gives 280, and one 300 wide gives 260, leaving 20
    // free on each side. The inner qMax keeps the width from going negative in a window narrower
    // than 40.
    const int panelWidth = qMin(window.width() >= 430 ? 300 : 280, qMax(0, window.width() - 40));
    // Used for the icon alone; the buttons take their colours from buttonStyle().
    const QColor accent = tint.value_or(widget_palette::primary(colors));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new RoundedPanel(this);
    panel->setObjectName(QStringLiteral("alertPanel"));
    panel->setRadius(18);
    panel->setShadowExtent(ShadowExtent);
    panel->setFill(widget_palette::panelFill(colors));
    panel->setBorder(widget_palette::panelBorder(colors), 0.8);
    outer->addWidget(panel);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(ShadowExtent, ShadowExtent, ShadowExtent, ShadowExtent);

    auto *scroll = transparentScrollArea(panel);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the content fills its background, so the panel's own fill shows
    // through.
    scroll->viewport()->setAutoFillBackground(false);
    panelLayout->addWidget(scroll);

    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 22, 20, 16);
    column->setSpacing(0);

    if (icon) {
        auto *badge = new AlertBadge(*icon, accent, dark ? 0.22 : 0.12, content);
        badge->setObjectName(QStringLiteral("alertIcon"));
        column->addWidget(badge, 0, Qt::AlignHCenter);
        column->addSpacing(14);
    }

    auto *titleLabel = new QLabel(title, content);
    titleLabel->setObjectName(QStringLiteral("alertTitleLabel"));
    // Plain text, so that markup characters in a title appear as written.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    titleLabel->setAlignment(Qt::AlignHCenter);
    titleLabel->setFont(sizedFont(font(), 15, QFont::Bold, -0.25));
    column->addWidget(titleLabel);

    if (!message.isEmpty()) {
        column->addSpacing(6);
        auto *messageLabel = new QLabel(message, content);
        messageLabel->setObjectName(QStringLiteral("alertMessageLabel"));
        messageLabel->setTextFormat(Qt::PlainText);
        messageLabel->setWordWrap(true);
        messageLabel->setAlignment(Qt::AlignHCenter);
        messageLabel->setFont(sizedFont(font(), 13));
        QPalette messageColors = messageLabel->palette();
        messageColors.setColor(QPalette::WindowText, widget_palette::onSurfaceVariant(colors));
        messageLabel->setPalette(messageColors);
        column->addWidget(messageLabel);
    }
    column->addSpacing(18);

    QList<QPushButton *> buttons;
    for (const AppleAlertAction &action : actions) {
        // One line, cut with an ellipsis: a long label never widens the alert.
        auto *button = new ElidedButton(action.label, content);
        if (!action.objectName.isEmpty())
            button->setObjectName(action.objectName);
        button->setFixedHeight(34);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(sizedFont(font(), 13.5, action.isDefault ? QFont::DemiBold : QFont::Medium, -0.1));
        button->setStyleSheet(buttonStyle(action, colors));
        button->setDefault(action.isDefault);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press whichever has the focus. Turned off here for actions that are not the default.
        button->setAutoDefault(action.isDefault);
        // Copied for the click handler, because `action` refers into a list that is gone once the
        // constructor returns.
        const QVariant value = action.value;
        connect(button, &QPushButton::clicked, this, [this, value] {
            // Set before accept(), so the choice is in place when the dialog reports that it
            // finished.
            m_chosen = value;
            accept();
        });
        buttons.append(button);
    }

    // Two actions stand side by side in the order given; any other number is stacked.
    if (buttons.size() == 2) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        for (QPushButton *button : buttons) {
            // Equal halves whatever the labels' lengths.
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            row->addWidget(button, 1);
        }
        column->addLayout(row);
        m_buttons = buttons;
    } else {
        // Stacked from the last action to the first: A, B, C appear as C, B, A. m_buttons follows
        // the order on screen, not that of `actions`.
        for (auto it = buttons.crbegin(); it != buttons.crend(); ++it) {
            if (it != buttons.crbegin())
                column->addSpacing(8);
            column->addWidget(*it);
            m_buttons.append(*it);
        }
    }
    // Room beyond the content gathers below it, not between the texts.
    column->addStretch(1);
    scroll->setWidget(content);

    // Measured as it will be shown: the application's style sheet sets the
    // fonts and paddings when the widgets are polished.
    ensurePolished();
    // Fixed before measuring, since wrapped texts grow taller as the column gets narrower.
    content->setFixedWidth(panelWidth);
    const int contentHeight = contentHeightFor(content, panelWidth);
    const int maxHeight = qMax(0, window.height() - 48);
    // A bar only when the content is taller than the room: a bar shown by the
    // first, provisional layout would otherwise stay and narrow the text.
    scroll->setVerticalScrollBarPolicy(contentHeight > maxHeight ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // In a window 600 high the limit is 552: content 200 high gives a dialog of 220, while content
    // 700 high gives 572 and scrolls.
    setFixedSize(panelWidth + 2 * ShadowExtent, qMin(contentHeight, maxHeight) + 2 * ShadowExtent);
}
