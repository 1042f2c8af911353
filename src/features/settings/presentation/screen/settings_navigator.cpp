/*
 * Lets the user filter and pick a settings category, as a column of painted tiles or as chips.
 * Both forms are built once for every category, and a click on either only emits categoryChosen();
 * the selection shown changes when the owner calls sync() with a new state. Typing in the search
 * box goes straight to syncMatches(), which sync() also ends with, so the visibility of the rows
 * is decided in one place from the query and the last state.
 */
#include "features/settings/presentation/screen/settings_navigator.h"

#include "app/theme/icon_painting.h"
#include "core/widgets/chip_button.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"
#include "features/settings/presentation/screen/settings_screen_rules.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr IconGlyph searchIcon = fluentRegular(0xF690);
constexpr IconGlyph clearIcon = fluentRegular(0xF36A);
constexpr int tileHeight = 40;
constexpr int tileIcon = 18;
constexpr int dotSize = 7;

} // namespace

// Copies the id and title, so the tile doesn't need the category after construction. The title
// goes into the button's text, which sizeHint() and paintEvent() read back.
SettingsCategoryTile::SettingsCategoryTile(const SettingsCategory &category, QWidget *parent)
    : QAbstractButton(parent), m_categoryId(category.id)
{
    setObjectName(QStringLiteral("settingsCategoryTile:") + category.id);
    setText(category.title);
    setAccessibleName(category.title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Returns early on an unchanged value, so the frequent calls from SettingsNavigator::sync()
// repaint only the tiles that differ.
void SettingsCategoryTile::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void SettingsCategoryTile::setHasChanges(bool changed)
{
    if (changed == m_changed)
        return;
    m_changed = changed;
    update();
}

// Measured with the bold font and with room for the dot, whether or not they are in use, so
// selecting or changing a category doesn't alter the hint. The fixed parts add up to 12 + 18 + 12
// + 8 + 7 + 12 = 69 pixels beside the title.
QSize SettingsCategoryTile::sizeHint() const
{
    const QFont bold = sizedFont(font(), 14, QFont::Bold);
    return {12 + tileIcon + 12 + QFontMetrics(bold).horizontalAdvance(text()) + 8 + dotSize + 12, tileHeight};
}

// Paints from back to front: tint, focus ring, icon, title, dot. The selected tint wins over the
// fainter hover tint.
void SettingsCategoryTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette colors = palette();
    const QColor primary = widget_palette::primary(colors);
    if (m_selected || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(widget_palette::withOpacity(primary, m_selected ? 0.12 : 0.05));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
    if (hasFocus()) {
        painter.setPen(QPen(primary, 1.5));
        // The brush may still hold the tint from above; without this the ring would be filled.
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
    }
    const QRectF iconBox(12, (height() - tileIcon) / 2.0, tileIcon, tileIcon);
    paintIconGlyph(painter, fluentRegular(categoryIconCodePoint(m_categoryId)), iconBox,
                   m_selected ? primary : widget_palette::onSurfaceVariant(colors));

    const QFont titleFont = sizedFont(font(), 14, m_selected ? QFont::Bold : QFont::Medium);
    painter.setFont(titleFont);
    painter.setPen(m_selected ? widget_palette::accentText(colors) : widget_palette::onSurface(colors));
    const int textLeft = int(iconBox.right()) + 12;
    // Space for the dot is set aside even when there is none, so a title isn't cut differently
    // once its category changes. In a tile 240 wide the text starts at 12 + 18 + 12 = 42 and gets
    // 240 - 42 - 12 - 15 = 171 pixels. A very narrow tile can make this negative, hence the clamps
    // to 0 below.
    const int room = width() - textLeft - 12 - (dotSize + 8);
    const QString shown = QFontMetrics(titleFont).elidedText(text(), Qt::ElideRight, std::max(0, room));
    const QRect textBox(textLeft, 0, std::max(0, room), height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
    if (m_changed) {
        // Follows the title as drawn, elided or not. In the 240 wide tile a title filling its 171
        // pixels puts the dot at 42 + 171 + 8 = 221, ending at 228, which leaves the right margin
        // of 12.
        const int dotLeft = textLeft + QFontMetrics(titleFont).horizontalAdvance(shown) + 8;
        painter.setPen(Qt::NoPen);
        painter.setBrush(primary);
        painter.drawEllipse(QRectF(dotLeft, (height() - dotSize) / 2.0, dotSize, dotSize));
    }
}

// Keeps pointers to the categories, not copies, and reads them on each sync and search, so they
// must outlive the navigator.
SettingsNavigator::SettingsNavigator(std::vector<const SettingsCategory *> categories, QWidget *parent)
    : QWidget(parent), m_categories(std::move(categories))
{
    setObjectName(QStringLiteral("settingsNavigator"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *caption = new QLabel(QStringLiteral("CONFIGURAÇÕES"), this);
    caption->setObjectName(QStringLiteral("settingsNavigatorCaption"));
    caption->setForegroundRole(QPalette::PlaceholderText);
    setDesignFont(caption, 11, QFont::DemiBold, 1.4);
    column->addWidget(caption);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("settingsSearch"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar configurações"));
    m_search->setAccessibleName(QStringLiteral("Pesquisar configurações"));
    m_searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_clear = m_search->addAction(QIcon(), QLineEdit::TrailingPosition);
    // Has to follow the creation of both actions, since it sets the icon of each.
    paintSearchIcons();
    m_clear->setObjectName(QStringLiteral("settingsSearchClear"));
    m_clear->setToolTip(QStringLiteral("Limpar pesquisa"));
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, m_search, &QLineEdit::clear);
    // textChanged also fires when the clear action empties the box, so clearing brings every row
    // back by the same path as typing.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        syncMatches();
        emit searchEdited();
    });
    column->addWidget(m_search);

    m_tiles = new QWidget(this);
    auto *tileColumn = new QVBoxLayout(m_tiles);
    tileColumn->setContentsMargins(0, 0, 0, 0);
    tileColumn->setSpacing(2);
    m_chips = new QWidget(this);
    auto *chipFlow = new FlowLayout(m_chips, 8, 8);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    // Each turn adds one tile and one chip, which keeps m_tileButtons, m_chipButtons and
    // m_categories the same length and order. The other methods rely on this, using one index for
    // all three.
    for (const SettingsCategory *category : m_categories) {
        auto *tile = new SettingsCategoryTile(*category, m_tiles);
        tileColumn->addWidget(tile);
        m_tileButtons.push_back(tile);
        auto *chip = new ChipButton(category->title, true, m_chips);
        chip->setObjectName(QStringLiteral("settingsCategoryChip:") + category->id);
        chipFlow->addWidget(chip);
        m_chipButtons.push_back(chip);
        // Captured by value in the handlers below, which run long after the loop variable is gone.
        const QString id = category->id;
        connect(tile, &QAbstractButton::clicked, this, [this, id] { emit categoryChosen(id); });
        connect(chip, &QAbstractButton::clicked, this, [this, id] { emit categoryChosen(id); });
    }
    column->addWidget(m_tiles);
    column->addWidget(m_chips);

    m_noMatch = new QLabel(QStringLiteral("Nenhuma configuração encontrada."), this);
    m_noMatch->setObjectName(QStringLiteral("settingsNoMatch"));
    m_noMatch->setForegroundRole(QPalette::PlaceholderText);
    m_noMatch->setWordWrap(true);
    column->addWidget(m_noMatch);

    m_note = new QWidget(this);
    m_note->setObjectName(QStringLiteral("settingsNavigatorNote"));
    auto *noteColumn = new QVBoxLayout(m_note);
    noteColumn->setContentsMargins(0, 4, 0, 0);
    noteColumn->setSpacing(10);
    auto *divider = new QFrame(m_note);
    divider->setFrameShape(QFrame::HLine);
    divider->setForegroundRole(QPalette::Mid);
    auto *note = new QLabel(QStringLiteral("Preferências de navegação guardadas automaticamente."), m_note);
    note->setForegroundRole(QPalette::PlaceholderText);
    note->setWordWrap(true);
    setDesignFont(note, 12);
    noteColumn->addWidget(divider);
    noteColumn->addWidget(note);
    column->addWidget(m_note);
    column->addStretch(1);
    // Applies the default state, a column with an empty query; it touches the chips, note and
    // no-match label, so it must come after all of them are built.
    syncMatches();
}

void SettingsNavigator::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintSearchIcons();
}

// The icons of the search box are pictures: they are drawn again in the
// colours of a new theme.
void SettingsNavigator::paintSearchIcons()
{
    const QColor ink = widget_palette::onSurfaceVariant(palette());
    m_searchIcon->setIcon(iconForGlyph(searchIcon, ink));
    m_clear->setIcon(iconForGlyph(clearIcon, ink));
}

QString SettingsNavigator::searchText() const
{
    return m_search->text();
}

// The state is stored first because syncMatches() reads the layout from it. A selected id that
// belongs to none of the categories leaves every tile and chip unselected.
void SettingsNavigator::sync(const SettingsNavigatorState &state)
{
    m_state = state;
    for (std::size_t i = 0; i < m_categories.size(); ++i) {
        const SettingsCategory &category = *m_categories[i];
        const bool selected = category.id == state.selected;
        m_tileButtons[i]->setSelected(selected);
        m_tileButtons[i]->setHasChanges(categoryHasChanges(category, state.changedKeys));
        // Puts the chip back in line with the screen's selection. setChecked() doesn't emit
        // clicked(), so this can't send a categoryChosen() back to the screen.
        if (m_chipButtons[i]->isChecked() != selected)
            m_chipButtons[i]->setChecked(selected);
    }
    syncMatches();
}

// Filters tiles and chips alike, even those in the hidden container, so a change between column
// and chips keeps the current search. The selection isn't touched: the selected category can be
// filtered out and stay selected.
void SettingsNavigator::syncMatches()
{
    const QString query = m_search->text();
    m_clear->setVisible(!query.isEmpty());
    // Stays false with no categories at all, in which case the no-match label shows too.
    bool any = false;
    for (std::size_t i = 0; i < m_categories.size(); ++i) {
        const bool matches = categoryMatches(*m_categories[i], query);
        any = any || matches;
        m_tileButtons[i]->setVisible(matches);
        m_chipButtons[i]->setVisible(matches);
    }
    m_tiles->setVisible(m_state.column);
    m_chips->setVisible(!m_state.column);
    m_note->setVisible(m_state.column);
    m_noMatch->setVisible(!any);
}

QStringList SettingsNavigator::shownCategoryIds() const
{
    QStringList ids;
    for (std::size_t i = 0; i < m_categories.size(); ++i) {
        // Asks the buttons of the layout in use; those of the other one sit in a hidden container
        // and would all count as not shown.
        const QWidget *button = m_state.column ? static_cast<QWidget *>(m_tileButtons[i])
                                               : static_cast<QWidget *>(m_chipButtons[i]);
        // Visibility is judged relative to the navigator, so the answer is right even while the
        // navigator itself, or the window around it, isn't on screen.
        if (button->isVisibleTo(this))
            ids << m_categories[i]->id;
    }
    return ids;
}
