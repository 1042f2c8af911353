/*
 * Registers pictures of the theme itself: colours, text styles, icon tables, side bar skins and
 * the standard Qt controls as the theme styles them. Each function builds a new widget without a
 * parent, and the function at the end ties it to a name, a size and sometimes a delay. Some
 * builders read the active theme while they run, so they have to be called after the theme to be
 * shown has been applied. The two icon pictures share GlyphGrid, and the skins use one
 * SidebarSkinPreview each.
 */
#include "app/gallery/gallery_areas.h"
#include "app/gallery/gallery_registry.h"
#include "app/gallery/glyph_grid.h"
#include "app/gallery/sidebar_skin_preview.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/design_system_icons.h"
#include "app/theme/menu_icons.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/brand_logo.h"
#include "app/theme/widgets/brand_watermark_overlay.h"
#include "app/theme/widgets/centered_loading_state.h"
#include "app/theme/widgets/color_picker_dialog.h"
#include "app/theme/widgets/color_picker_field.h"
#include "app/theme/widgets/fluent_action_button.h"
#include "app/theme/widgets/fluent_surface.h"
#include "app/theme/widgets/orbalend_mark.h"
#include "app/theme/widgets/premium_processing_screen.h"
#include "app/theme/widgets/theme_properties.h"
#include "app/theme/widgets/toggle_switch.h"
#include "core/widgets/orbalend_progress_indicator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Fixes the format, because a QLabel otherwise guesses from the content whether its text is rich
// text.
QLabel *plain(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The indicator in five sizes with its default stroke and colour, then once with both given.
QWidget *spinners()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    for (const double size : {18.0, 24.0, 26.0, 32.0, 42.0})
        layout->addWidget(new OrbalendProgressIndicator(size, std::nullopt, std::nullopt, row));
    // White on the brand colour, as on a busy filled button.
    auto *onPrimary = new QFrame(row);
    // The fixed size leaves a coloured margin around the 24 px indicator, which would be invisible
    // in white on a light page.
    onPrimary->setFixedSize(56, 56);
    onPrimary->setStyleSheet(QStringLiteral("background: #007AFF; border-radius: 12px;"));
    auto *inner = new QVBoxLayout(onPrimary);
    inner->addWidget(new OrbalendProgressIndicator(24, 2.5, QColor(Qt::white), onPrimary), 0, Qt::AlignCenter);
    layout->addWidget(onPrimary);
    layout->addStretch(1);
    return row;
}

// Logo and mark share the sizes 64 and 120, so they can be compared directly; the logo is also
// drawn at 24.
QWidget *logos()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->addWidget(new BrandLogo(24, row));
    layout->addWidget(new BrandLogo(64, row));
    layout->addWidget(new BrandLogo(120, row));
    layout->addWidget(new OrbalendMark(64, row));
    layout->addWidget(new OrbalendMark(120, row));
    layout->addStretch(1);
    return row;
}

QWidget *watermarkPage()
{
    auto *page = new QWidget;
    // The overlay is a child of the page but not part of its layout, so it takes no space from the
    // label and the button.
    auto *overlay = new BrandWatermarkOverlay(page);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(plain(QStringLiteral("Carteira de crédito"), page));
    auto *button = new QPushButton(QStringLiteral("Actualizar"), page);
    layout->addWidget(button, 0, Qt::AlignLeft);
    layout->addStretch(1);
    // Moves the overlay to the bottom of the stacking order, so the label and the button are
    // painted over it.
    overlay->lower();
    return page;
}

QWidget *surface()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = plain(QStringLiteral("Resumo da carteira"), content);
    // The style is taken from the theme active at this moment; the label is not tied to the theme
    // afterwards by anything done here.
    applyTextStyle(title, activeTheme().current().text.titleMedium);
    auto *body = plain(QStringLiteral("142 créditos activos · 3 vencidos"), content);
    applyTextStyle(body, activeTheme().current().text.bodySmall);
    layout->addWidget(title);
    layout->addWidget(body);
    // The content has no margins of its own, so the space around the text in the picture comes
    // from the surface alone.
    return new FluentSurface(content);
}

// One button for each of three kinds. The first two take their glyph from the fluent set and the
// last from the design system set, so both sources appear inside a button.
QWidget *actionButtons()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->addWidget(new FluentActionButton(QStringLiteral("Simular"), fluentRegular(0xE233),
                                             FluentActionKind::filled, row));
    layout->addWidget(new FluentActionButton(QStringLiteral("Exportar"), fluentRegular(0xF151),
                                             FluentActionKind::outlined, row));
    layout->addWidget(new FluentActionButton(QStringLiteral("Limpar"), designSystemIcon(0xE72C),
                                             FluentActionKind::subtle, row));
    layout->addStretch(1);
    return row;
}

// Off, on, and on but disabled. The disabled switch is checked so that its muted colour can be
// told from the plain off state.
QWidget *switches()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    auto *off = new ToggleSwitch(row);
    auto *on = new ToggleSwitch(row);
    on->setChecked(true);
    auto *disabled = new ToggleSwitch(row);
    disabled->setChecked(true);
    disabled->setEnabled(false);
    layout->addWidget(off);
    layout->addWidget(on);
    layout->addWidget(disabled);
    layout->addStretch(1);
    return row;
}

// Three fields that vary the inputs: a colour with a help text, no colour at all, and a colour
// without help. The boolean is false only for the first.
QWidget *colorFields()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->addWidget(new ColorPickerField(QStringLiteral("Cor principal"), QStringLiteral("#007AFF"), false,
                                           QStringLiteral("Usada em botões, ligações e destaques."), column));
    layout->addWidget(new ColorPickerField(QStringLiteral("Cor dos ícones"), QString(), true, QString(), column));
    layout->addWidget(new ColorPickerField(QStringLiteral("Cor"), QStringLiteral("#123456"), true, QString(), column));
    layout->addStretch(1);
    return column;
}

QWidget *sidebarSkins()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    // Builds one preview from its own BrandVisuals, so no setting carries over to the next. The
    // lambda captures the local layout and row by reference and is therefore only usable inside
    // this function.
    const auto add = [&](const QString &caption, const QString &style, const QString &preset, double intensity) {
        BrandVisuals visuals;
        visuals.sidebarStyle = style;
        visuals.sidebarGradient = preset;
        visuals.sidebarIntensity = intensity;
        // Set for every preview, whatever its style, so that the styles differ only in the values
        // passed to the lambda.
        visuals.sidebarColor = QColor(0x0E, 0x74, 0x90);
        layout->addWidget(new SidebarSkinPreview(caption, visuals, row));
    };
    // The first text is only the caption, while the second and third are setting values handed on
    // to the skin. Changing a caption is harmless; changing a value selects another skin.
    add(QStringLiteral("Sistema"), QStringLiteral("Sistema"), QStringLiteral("Oceano"), 1.0);
    add(QStringLiteral("Cor sólida"), QStringLiteral("Cor sólida"), QStringLiteral("Oceano"), 1.0);
    add(QStringLiteral("Oceano"), QStringLiteral("Gradiente"), QStringLiteral("Oceano"), 1.0);
    // The same gradient as the line before at 0.4 instead of 1.0, so the effect of the intensity
    // can be seen side by side.
    add(QStringLiteral("Oceano 0.4"), QStringLiteral("Gradiente"), QStringLiteral("Oceano"), 0.4);
    add(QStringLiteral("Dourado"), QStringLiteral("Gradiente"), QStringLiteral("Dourado"), 1.0);
    add(QStringLiteral("Moçambique"), QStringLiteral("Gradiente"), QStringLiteral("Moçambique"), 1.0);
    return row;
}

QWidget *menuIcons()
{
    QList<GlyphGrid::Cell> cells;
    // The cells come from the table itself, so a new menu icon appears here without a change. Each
    // cell shows the regular and the filled glyph side by side, 50 px wide together.
    for (const MenuIconEntry &entry : menuIconTable())
        cells.append({entry.label, {entry.icons.regular, entry.icons.filled}});
    // The picture's size is fixed at registration, so more entries mean lower rows: at a height of
    // 300, 50 entries get 60 px a row and 60 entries only 50.
    return new GlyphGrid(cells, 10);
}

QWidget *designSystemIcons()
{
    QList<GlyphGrid::Cell> cells;
    // The list is kept by hand, so a code point has to be added here to be seen. Its 33 entries
    // fill three rows of eleven exactly; a 34th would open a fourth row and lower all the others.
    for (const char32_t codePoint : {0xE70D, 0xE70F, 0xE710, 0xE715, 0xE716, 0xE717, 0xE721, 0xE72C, 0xE72E,
                                     0xE73E, 0xE74D, 0xE77B, 0xE787, 0xE793, 0xE7BA, 0xE81D, 0xE890, 0xE895,
                                     0xE896, 0xE898, 0xE8BB, 0xE8C7, 0xE8C8, 0xE8FA, 0xE945, 0xE946, 0xEA18,
                                     0xED1A, 0xEEBD, 0xF286, 0xF4B2, 0xF7BD, 0xF8A4}) {
        // The caption is the code point in hexadecimal, which QString::number writes in lower
        // case: 0xE70D becomes "e70d" and then "E70D".
        cells.append({QString::number(codePoint, 16).toUpper(), {designSystemIcon(codePoint)}});
    }
    return new GlyphGrid(cells, 11);
}

// The standard Qt controls in one grid of two columns, with the states that can be seen without
// input: disabled, in error, checked and filled in part. Groups of several controls sit in a row
// layout that spans both columns.
QWidget *controls()
{
    auto *panel = new QWidget;
    auto *grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(14);

    auto *filled = new QPushButton(QStringLiteral("Guardar"), panel);
    setButtonVariant(filled, ButtonVariant::filled);
    // No variant is set here, so this button shows how the theme draws a plain QPushButton.
    auto *outlined = new QPushButton(QStringLiteral("Cancelar"), panel);
    auto *text = new QPushButton(QStringLiteral("Ver detalhes"), panel);
    setButtonVariant(text, ButtonVariant::text);
    auto *disabled = new QPushButton(QStringLiteral("Indisponível"), panel);
    setButtonVariant(disabled, ButtonVariant::filled);
    disabled->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {filled, outlined, text, disabled})
        buttons->addWidget(button);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 0, 1, 2);

    auto *name = new QLineEdit(panel);
    name->setPlaceholderText(QStringLiteral("Nome completo"));
    auto *nuit = new QLineEdit(QStringLiteral("12345"), panel);
    // Marks the field by hand; the text is not checked by anything here.
    setFieldError(nuit, true);
    grid->addWidget(name, 1, 0);
    grid->addWidget(nuit, 1, 1);

    auto *combo = new QComboBox(panel);
    combo->addItems({QStringLiteral("Mensal"), QStringLiteral("Quinzenal"), QStringLiteral("Semanal")});
    auto *term = new QSpinBox(panel);
    term->setRange(1, 60);
    term->setValue(12);
    term->setSuffix(QStringLiteral(" meses"));
    grid->addWidget(combo, 2, 0);
    grid->addWidget(term, 2, 1);

    auto *checks = new QHBoxLayout;
    auto *checked = new QCheckBox(QStringLiteral("Com fiador"), panel);
    checked->setChecked(true);
    checks->addWidget(checked);
    checks->addWidget(new QCheckBox(QStringLiteral("Seguro"), panel));
    // Radio buttons with the same parent exclude each other. Both have the panel as parent, so
    // checking this one leaves the other off, while the check boxes stay independent.
    auto *radio = new QRadioButton(QStringLiteral("Individual"), panel);
    radio->setChecked(true);
    checks->addWidget(radio);
    checks->addWidget(new QRadioButton(QStringLiteral("Empresa"), panel));
    checks->addStretch(1);
    grid->addLayout(checks, 3, 0, 1, 2);

    auto *slider = new QSlider(Qt::Horizontal, panel);
    // A QSlider runs from 0 to 99 by default and a QProgressBar from 0 to 100, so the handle
    // stands a little past 60 % and the bar at 45 %.
    slider->setValue(60);
    auto *progress = new QProgressBar(panel);
    progress->setValue(45);
    grid->addWidget(slider, 4, 0);
    grid->addWidget(progress, 4, 1);

    auto *tabs = new QTabBar(panel);
    tabs->addTab(QStringLiteral("Resumo"));
    tabs->addTab(QStringLiteral("Prestações"));
    tabs->addTab(QStringLiteral("Documentos"));
    // Leaves out the base line that a tab bar otherwise draws beneath its tabs.
    tabs->setDrawBase(false);
    grid->addWidget(tabs, 5, 0, 1, 2, Qt::AlignLeft);
    // Row 6 is empty and takes all the spare height, so the controls above are not pulled apart.
    grid->setRowStretch(6, 1);
    return panel;
}

// A table on a card beside a plain list, each with one row selected, so the selection colours of
// both can be compared.
QWidget *surfaces()
{
    auto *panel = new QWidget;
    auto *layout = new QHBoxLayout(panel);
    auto *card = new QFrame(panel);
    setCard(card);
    auto *cardLayout = new QVBoxLayout(card);
    // The card owns the model, because a view does not take ownership of the model it is given.
    auto *model = new QStandardItemModel(4, 3, card);
    model->setHorizontalHeaderLabels({QStringLiteral("Cliente"), QStringLiteral("Vencimento"),
                                      QStringLiteral("Valor")});
    const QStringList rows[] = {
        {QStringLiteral("Ana Mabunda"), QStringLiteral("05 mar 2026"), QStringLiteral("1.250,00 MT")},
        {QStringLiteral("Carlos Sitoe"), QStringLiteral("12 mar 2026"), QStringLiteral("3.400,50 MT")},
        {QStringLiteral("Loja Xai-Xai, Lda"), QStringLiteral("20 mar 2026"), QStringLiteral("12.000,00 MT")},
        {QStringLiteral("Rita Cossa"), QStringLiteral("02 abr 2026"), QStringLiteral("860,00 MT")},
    };
    // The bounds repeat the model's 4 rows and 3 columns and must agree with the table above: a
    // row with fewer than three texts would be read past its end. The model takes over the items.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            model->setItem(row, column, new QStandardItem(rows[row].at(column)));
    auto *table = new QTableView(card);
    table->setModel(model);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    // Measures the cells as they are now, so it has to follow setModel and the filling of the
    // model. The last column is stretched to the remaining width all the same.
    table->resizeColumnsToContents();
    table->selectRow(1);
    cardLayout->addWidget(table);
    // With a stretch of 3 against 1 for the list, the card gets about three quarters of the width.
    layout->addWidget(card, 3);

    auto *list = new QListWidget(panel);
    list->addItems({QStringLiteral("Individuais"), QStringLiteral("Empresas"), QStringLiteral("Fiadores")});
    list->setCurrentRow(0);
    layout->addWidget(list, 1);
    return panel;
}

// One line for each of the twelve text roles, from the largest to the smallest within each group,
// so that sizes and weights can be compared.
QWidget *textStyles()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    // A reference into the active theme, and the pointers below lead into the same object. They
    // are used only before this function returns, so the theme must not be replaced while it runs.
    const TextTheme &text = activeTheme().current().text;
    const std::pair<const char *, const TextStyle *> roles[] = {
        {"Display small", &text.displaySmall}, {"Headline medium", &text.headlineMedium},
        {"Headline small", &text.headlineSmall}, {"Title large", &text.titleLarge},
        {"Title medium", &text.titleMedium}, {"Title small", &text.titleSmall},
        {"Body large", &text.bodyLarge}, {"Body medium", &text.bodyMedium},
        {"Body small", &text.bodySmall}, {"Label large", &text.labelLarge},
        {"Label medium", &text.labelMedium}, {"Label small", &text.labelSmall},
    };
    for (const auto &[name, style] : roles) {
        // The role names are plain ASCII; the sample text adds accented letters, so that their
        // height shows in each style.
        auto *label = plain(QString::fromLatin1(name) + QStringLiteral(" — Crédito aprovado"), column);
        applyTextStyle(label, *style);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    return column;
}

} // namespace

// The names become part of the file names, so a name used twice would make one picture replace the
// other. Entries that show movement or change after being built are given a delay, from 250 ms for
// an indicator to 700 ms for the processing screen.
void addThemeGalleryEntries(GalleryRegistry &registry)
{
    registry.add(QStringLiteral("progress-indicators"), {420, 64}, &spinners, 250ms);
    registry.add(QStringLiteral("brand-logos"), {520, 130}, &logos);
    registry.add(QStringLiteral("brand-watermark-overlay"), {720, 620}, &watermarkPage);
    // The cast gives the lambda the return type QWidget *, the same as that of the named builder
    // functions.
    registry.add(QStringLiteral("centered-loading-state"), {480, 360},
                 [] { return static_cast<QWidget *>(new CenteredLoadingState(QStringLiteral("A carregar clientes…"))); },
                 250ms);
    registry.add(QStringLiteral("premium-processing-screen"), {900, 620},
                 [] {
                     return static_cast<QWidget *>(new PremiumProcessingScreen(
                         QStringLiteral("A ligar ao servidor seguro…"),
                         QStringLiteral("A validar a sua sessão e a organização.")));
                 },
                 700ms);
    registry.add(QStringLiteral("fluent-surface"), {360, 140}, &surface);
    registry.add(QStringLiteral("fluent-action-buttons"), {460, 60}, &actionButtons);
    registry.add(QStringLiteral("toggle-switches"), {220, 44}, &switches, 250ms);
    registry.add(QStringLiteral("color-picker-fields"), {360, 260}, &colorFields);
    registry.add(QStringLiteral("color-picker-dialog"), {340, 560}, [] {
        auto *dialog = new ColorPickerDialog(QStringLiteral("Cor principal"), QColor(0x34, 0xC7, 0x59));
        // Removes the window type that a QDialog starts with, so that inside a parent it is laid
        // out as an ordinary child and does not open as a window of its own.
        dialog->setWindowFlags(Qt::Widget);
        return static_cast<QWidget *>(dialog);
    });
    registry.add(QStringLiteral("sidebar-skins"), {960, 260}, &sidebarSkins);
    registry.add(QStringLiteral("menu-icons"), {1000, 300}, &menuIcons);
    registry.add(QStringLiteral("design-system-icons"), {880, 150}, &designSystemIcons);
    registry.add(QStringLiteral("controls"), {620, 330}, &controls);
    registry.add(QStringLiteral("surfaces"), {720, 240}, &surfaces);
    registry.add(QStringLiteral("text-styles"), {560, 520}, &textStyles);
}
