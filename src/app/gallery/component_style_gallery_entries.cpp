/*
 * Builds sample pages that show shared widgets in fixed states, and registers each under a name, a
 * size and, where needed, a settling time. Registering only stores the functions; each call of one
 * returns a new page without a parent, which the caller owns. The drop-down page and the focused
 * fields finish their state in zero-delay timers, so the event loop must run between building and
 * photographing them. The scaled page is registered apart, so that it can go into a registry of
 * its own.
 */
#include "app/gallery/gallery_areas.h"
#include "app/gallery/gallery_registry.h"

#include "core/widgets/app_dropdown.h"
#include "core/widgets/chip_button.h"
#include "core/widgets/detail_fields.h"
#include "core/widgets/expansion_tile.h"
#include "core/widgets/floating_label_field.h"
#include "core/widgets/metric_tile.h"
#include "core/widgets/page_title_row.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/segmented_button.h"
#include "core/widgets/style_properties.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// The plain format keeps Qt from guessing rich text, so markup would be shown letter for letter.
// With a null parent, the caller has to give the label an owner.
QLabel *plain(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget *chipsAndSegments()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(16);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(new ChipButton(QStringLiteral("Todos"), true, page));
    auto *selected = new ChipButton(QStringLiteral("Em atraso"), true, page);
    selected->setChecked(true);
    chips->addWidget(selected);
    auto *withIcon = new ChipButton(QStringLiteral("Maputo"), false, page);
    withIcon->setLeadingIcon(glyphIcon(Glyph::LocationPin, widget_palette::accentText(page->palette()), 16));
    // The icon takes its colour from the page's palette while the page is built, so the theme must
    // be in force before this runs; GalleryRenderer applies it ahead of the first entry.
    chips->addWidget(withIcon);
    auto *disabled = new ChipButton(QStringLiteral("Arquivados"), true, page);
    disabled->setEnabled(false);
    chips->addWidget(disabled);
    chips->addStretch(1);
    column->addLayout(chips);
    auto *segments = new SegmentedButton({{QStringLiteral("day"), QStringLiteral("Dia")},
                                          {QStringLiteral("week"), QStringLiteral("Semana")},
                                          {QStringLiteral("month"), QStringLiteral("Mês")}},
                                         page);
    // Selects by the first text of a pair, the key, and not by the label "Semana".
    segments->setSelected(QStringLiteral("week"));
    column->addWidget(segments, 0, Qt::AlignLeft);
    column->addStretch(1);
    return page;
}

QWidget *expansionTiles()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(4);
    auto *details = new DetailFields({{QStringLiteral("Montante"), QStringLiteral("25.000,00 MT")},
                                      {QStringLiteral("Prazo"), QStringLiteral("12 meses")}});
    column->addWidget(new ExpansionTile(QStringLiteral("Condições do crédito"), details, true, page));
    column->addWidget(new ExpansionTile(QStringLiteral("Garantias"), plain(QStringLiteral("Sem garantias."), nullptr),
                                        false, page));
    column->addStretch(1);
    return page;
}

// Sets a drawer and a tool bar side by side. Margins and spacing are zero so that nothing
// separates them, and the content column alone has a stretch factor, so it takes the width that
// the drawer leaves.
QWidget *appBarAndDrawer()
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *drawer = new QFrame(page);
    setStyleProperty(drawer, "drawer", true);
    auto *entries = new QVBoxLayout(drawer);
    entries->setContentsMargins(16, 20, 16, 20);
    // The entries are narrow literals with accented letters, as in "Créditos", so they are decoded
    // as UTF-8; read as Latin-1 they would come out garbled.
    for (const char *entry : {"Painel", "Clientes", "Créditos", "Relatórios"})
        entries->addWidget(plain(QString::fromUtf8(entry), drawer));
    entries->addStretch(1);
    row->addWidget(drawer);

    auto *content = new QVBoxLayout;
    auto *bar = new QToolBar(page);
    const QPalette colors = page->palette();
    auto *menu = new QToolButton(bar);
    menu->setIcon(glyphIcon(Glyph::ChevronLeft, widget_palette::primary(colors), 20));
    menu->setIconSize(QSize(20, 20));
    bar->addWidget(menu);
    auto *title = plain(QStringLiteral("Clientes"), bar);
    setAppBarTitleFont(title);
    bar->addWidget(title);
    // A tool bar has no stretch item of its own, so an empty widget with an expanding width pushes
    // the two actions to the far end.
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bar->addAction(glyphIcon(Glyph::Search, widget_palette::ink2(colors), 19), QStringLiteral("Pesquisar"));
    bar->addAction(glyphIcon(Glyph::Person, widget_palette::ink2(colors), 19), QStringLiteral("Perfil"));
    content->addWidget(bar);
    content->addStretch(1);
    row->addLayout(content, 1);
    return page;
}

// Three fields with floating labels: resting, holding a value, showing a hint;
// `focusFirst` gives the first one the focus once shown.
QWidget *floatingFields(bool focusFirst)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(14);
    auto *empty = new QLineEdit;
    empty->addAction(glyphIcon(Glyph::Person, widget_palette::onSurfaceVariant(page->palette()), 17),
                     QLineEdit::LeadingPosition);
    column->addWidget(new FloatingLabelField(QStringLiteral("Nome completo *"), empty, false, page));
    auto *filled = new QLineEdit(QStringLiteral("+258 84 123 4567"));
    filled->addAction(glyphIcon(Glyph::Phone, widget_palette::onSurfaceVariant(page->palette()), 17),
                      QLineEdit::LeadingPosition);
    column->addWidget(new FloatingLabelField(QStringLiteral("Telefone *"), filled, false, page));
    auto *hinted = new QLineEdit;
    hinted->setPlaceholderText(QStringLiteral("nome@exemplo.co.mz"));
    column->addWidget(new FloatingLabelField(QStringLiteral("Email"), hinted, true, page));
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("Solteiro"), QStringLiteral("Casado")});
    // Adding items to an empty combo box selects the first one; index -1 undoes that, so the field
    // is shown without a choice.
    combo->setCurrentIndex(-1);
    column->addWidget(new FloatingLabelField(QStringLiteral("Estado civil *"), combo, false, page));
    column->addStretch(1);
    if (focusFirst) {
        // While the page is being built it is not yet in a shown window, so the focus waits for
        // the event loop. Passing `empty` as the context drops the call if the field is deleted
        // first.
        QTimer::singleShot(0, empty, [empty] {
            // Offscreen windows are never activated by a window system.
            QApplication::setActiveWindow(empty->window());
            empty->setFocus(Qt::OtherFocusReason);
        });
    }
    return page;
}

// A drop-down with its menu open beside it. The menu is a window of its own,
// so its picture is taken and shown next to the field.
QWidget *dropdownMenu()
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setSpacing(24);
    auto *combo = new QComboBox(page);
    combo->addItems({QStringLiteral("Data"), QStringLiteral("Nome"), QStringLiteral("Estado"),
                     QStringLiteral("Montante"), QStringLiteral("Saldo")});
    app_dropdown::apply(combo);
    combo->setCurrentIndex(1);
    combo->setFixedWidth(200);
    row->addWidget(combo, 0, Qt::AlignTop);
    auto *menuPicture = new QLabel(page);
    row->addWidget(menuPicture, 0, Qt::AlignTop);
    row->addStretch(1);
    // Delayed until the event loop runs, when the renderer has shown the page and the combo box
    // has its place in it.
    QTimer::singleShot(0, combo, [combo, menuPicture] {
        combo->showPopup();
        // view() is only the list; its parent is the popup's container, so the picture takes in
        // the frame around the list too.
        QWidget *menu = combo->view()->parentWidget();
        // Must happen while the popup is open. The pixmap is a copy, so it stays in the label
        // after the popup closes.
        menuPicture->setPixmap(menu->grab());
        combo->hidePopup();
    });
    return page;
}

// The shared widgets as they are drawn when the institution chose a larger
// text (rendered under a theme whose font scale is above 1).
QWidget *scaledText()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(14);
    auto *action = new QPushButton(QStringLiteral("Novo"));
    setButtonVariant(action, "filled");
    column->addWidget(new PageTitleRow(glyphIcon(Glyph::People, Qt::black, 32), QStringLiteral("Clientes"),
                                       QStringLiteral("Pessoas e empresas"), action, {}, page));
    auto *tiles = new QHBoxLayout;
    tiles->addWidget(new MetricTile(QStringLiteral("Carteira"), QStringLiteral("1.234 MT"),
                                    glyphIcon(Glyph::PaymentCard, Qt::black, 20), {}, 260, page));
    auto *edit = new QLineEdit(QStringLiteral("Ana Mussa"));
    // The stretch factor of 1 gives the field the row's spare width; the tile beside it has none.
    tiles->addWidget(new FloatingLabelField(QStringLiteral("Nome *"), edit, false, page), 1);
    column->addLayout(tiles);
    column->addWidget(new DetailFields({{QStringLiteral("Prazo"), QStringLiteral("12 meses")},
                                        {QStringLiteral("Taxa"), QStringLiteral("3,5 %")}},
                                       page));
    column->addStretch(1);
    return page;
}

} // namespace

void addComponentStyleGalleryEntries(GalleryRegistry &registry)
{
    registry.add(QStringLiteral("chips-and-segments"), {520, 110}, &chipsAndSegments);
    registry.add(QStringLiteral("expansion-tiles"), {520, 330}, &expansionTiles);
    registry.add(QStringLiteral("app-bar-and-drawer"), {720, 220}, &appBarAndDrawer);
    // The wait leaves time for the timer that opens and photographs the menu, and for the page to
    // be drawn again with that picture.
    registry.add(QStringLiteral("dropdown-menu"), {460, 240}, &dropdownMenu, 150ms);
    registry.add(QStringLiteral("floating-labels"), {420, 340}, [] { return floatingFields(false); });
    // The longer wait lets the delayed focus, and the repainting that follows it, finish before
    // the picture is taken.
    registry.add(QStringLiteral("floating-labels-focused"), {420, 340}, [] { return floatingFields(true); }, 300ms);
}

void addScaledTextGalleryEntries(GalleryRegistry &registry)
{
    registry.add(QStringLiteral("scaled-text"), {720, 400}, &scaledText);
}
