/*
 * Shows the stored icon colours as editable rows and reports each edit as a new text. A handler
 * parses m_text, changes that copy and gives it to hand(), which formats it for the callback.
 * m_text itself changes only through setText(), so a row appears or disappears only once the owner
 * passes the new text back. Handlers remember their row by index, and rebuilding the rows on each
 * text change keeps those indexes in step with the text.
 */
#include "features/settings/presentation/fields/icon_colors_editor.h"

#include "app/theme/icon_painting.h"
#include "app/theme/menu_icons.h"
#include "app/theme/widgets/color_picker_field.h"
#include "core/widgets/app_dropdown.h"
#include "core/widgets/floating_label_field.h"
#include "core/widgets/style_properties.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr IconGlyph addGlyph = fluentRegular(0xF109);
constexpr IconGlyph deleteGlyph = fluentRegular(0xF34C);

// One row: the menu and the colour side by side on a wide line, the menu
// above the colour and the remove button on a narrow one.
class IconColorRowView final : public QWidget
{
public:
    IconColorRowView(QWidget *menu, QWidget *color, QWidget *remove, QWidget *parent)
        : QWidget(parent), m_menu(menu), m_color(color), m_remove(remove)
    {
        // The three widgets are created without a parent; adding them to this grid makes the view
        // their parent, so they are deleted with the row.
        m_grid = new QGridLayout(this);
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setHorizontalSpacing(10);
        m_grid->setVerticalSpacing(8);
        // The final width is not known yet, so the wide form is only a start that resizeEvent()
        // corrects.
        arrange(true);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        arrange(IconColorsEditor::isOneLine(width()));
    }

private:
    void arrange(bool oneLine)
    {
        // Only crossing the limit rearranges the grid: going from 470 to 465 does nothing, going
        // from 460 to 459 does. m_arranged lets the constructor's call through, because m_oneLine
        // already starts as true.
        if (m_arranged && oneLine == m_oneLine)
            return;
        m_arranged = true;
        m_oneLine = oneLine;
        for (QWidget *widget : {m_menu, m_color, m_remove})
            m_grid->removeWidget(widget);
        // Stretch belongs to the column and survives removeWidget(). Without the reset, column 1
        // would keep its stretch from the wide form and the remove button's column would take half
        // of the spare width in the narrow one.
        for (int column = 0; column < 3; ++column)
            m_grid->setColumnStretch(column, 0);
        if (oneLine) {
            m_grid->addWidget(m_menu, 0, 0);
            m_grid->addWidget(m_color, 0, 1);
            m_grid->addWidget(m_remove, 0, 2, Qt::AlignVCenter);
            m_grid->setColumnStretch(0, 1);
            m_grid->setColumnStretch(1, 1);
        } else {
            // The menu spans both columns, so it is as wide as the colour and the remove button
            // together below it.
            m_grid->addWidget(m_menu, 0, 0, 1, 2);
            m_grid->addWidget(m_color, 1, 0);
            m_grid->addWidget(m_remove, 1, 1, Qt::AlignVCenter);
            m_grid->setColumnStretch(0, 1);
        }
    }

    QWidget *m_menu, *m_color, *m_remove;
    QGridLayout *m_grid;
    bool m_arranged = false;
    bool m_oneLine = true;
};

} // namespace

IconColorsEditor::IconColorsEditor(const QString &text, Callback changed, QWidget *parent)
    : QWidget(parent), m_text(text), m_changed(std::move(changed))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *heading = new QLabel(QStringLiteral("Cor de ícones específicos"), this);
    heading->setObjectName(QStringLiteral("iconColorsHeading"));
    heading->setTextFormat(Qt::PlainText);
    setDesignFont(heading, 14, QFont::Medium);
    layout->addWidget(heading);
    auto *explanation =
        new QLabel(QStringLiteral("Escolha um menu e a cor do seu ícone. Os outros usam a cor geral."), this);
    explanation->setTextFormat(Qt::PlainText);
    explanation->setWordWrap(true);
    setDesignFont(explanation, 12);
    explanation->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(explanation);

    // The rows get a layout of their own between the explanation and the button, so rebuilt rows
    // stay in that place. It must exist before buildRows() runs.
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_rowsLayout);

    auto *add = new QPushButton(iconForGlyph(addGlyph, widget_palette::primary(palette())),
                                QStringLiteral("Adicionar menu"), this);
    add->setObjectName(QStringLiteral("iconColorAdd"));
    // In a dialog, Enter could otherwise press this button and add a row.
    add->setAutoDefault(false);
    setButtonVariant(add, "text");
    layout->addWidget(add, 0, Qt::AlignLeft);
    connect(add, &QPushButton::clicked, this, [this] {
        QList<IconColorRow> next = rows();
        next.append(nextIconColorRow(next, menuLabels()));
        hand(next);
    });
    buildRows();
}

void IconColorsEditor::setText(const QString &text)
{
    // An unchanged text keeps the existing widgets, and with them the keyboard focus and an open
    // drop-down.
    if (text == m_text)
        return;
    m_text = text;
    buildRows();
}

// Only reports the rows. The owner may call setText() from inside the callback, which replaces the
// row whose signal is still running. An empty callback is allowed and makes edits go nowhere.
void IconColorsEditor::hand(const QList<IconColorRow> &rows)
{
    if (m_changed)
        m_changed(formatIconColorRows(rows));
}

void IconColorsEditor::buildRows()
{
    // The old rows may be inside the signal that asked for new ones: they go
    // once the event is done.
    if (m_rowsHost) {
        // Hidden at once, so the old rows take no space beside the new ones until they are
        // deleted.
        m_rowsHost->hide();
        m_rowsHost->deleteLater();
    }
    // One host holds all rows, so a rebuild discards them with a single deletion.
    m_rowsHost = new QWidget(this);
    auto *column = new QVBoxLayout(m_rowsHost);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QStringList labels = menuLabels();
    const QList<IconColorRow> current = rows();
    for (int index = 0; index < current.size(); ++index) {
        const IconColorRow &row = current[index];
        auto *menu = new QComboBox;
        menu->setObjectName(QStringLiteral("iconColorMenu%1").arg(index));
        menu->addItems(labels);
        // The size hint follows eight characters instead of the longest label, so a long menu name
        // cannot force the row wide.
        menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        menu->setMinimumContentsLength(8);
        menu->view()->setTextElideMode(Qt::ElideRight);
        app_dropdown::apply(menu);
        // A stored label that is not among the menus gives -1, which clears the selection instead
        // of showing the first menu; the text keeps that label until the user picks another.
        menu->setCurrentIndex(int(labels.indexOf(row.label)));
        auto *menuField = new FloatingLabelField(QStringLiteral("Menu"), menu, false);
        // activated is emitted for choices by the user only, so filling the box from code never
        // reports an edit.
        connect(menu, &QComboBox::activated, this, [this, index, menu](int chosen) {
            if (chosen < 0)
                return;
            QList<IconColorRow> next = rows();
            // A replaced row can outlive the text it was built from: after the last of three rows
            // is removed, index 2 no longer fits the two that remain.
            if (index < next.size()) {
                next[index].label = menu->itemText(chosen);
                hand(next);
            }
        });

        auto *color = new ColorPickerField(QStringLiteral("Cor"), row.color);
        color->setObjectName(QStringLiteral("iconColorColor%1").arg(index));
        connect(color, &ColorPickerField::changed, this, [this, index](const QString &picked) {
            QList<IconColorRow> next = rows();
            // An empty colour is ignored and the stored one stays.
            if (index < next.size() && !picked.isEmpty()) {
                next[index].color = picked;
                hand(next);
            }
        });

        auto *remove = new QToolButton;
        remove->setObjectName(QStringLiteral("iconColorRemove%1").arg(index));
        remove->setToolTip(QStringLiteral("Remover"));
        remove->setAccessibleName(QStringLiteral("Remover"));
        remove->setIcon(iconForGlyph(deleteGlyph, widget_palette::onSurfaceVariant(palette())));
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, this, [this, index] {
            QList<IconColorRow> next = rows();
            if (index < next.size()) {
                // Removal goes by position, so of two rows with the same menu only the clicked one
                // goes.
                next.removeAt(index);
                hand(next);
            }
        });
        column->addWidget(new IconColorRowView(menuField, color, remove, m_rowsHost));
    }
    m_rowsLayout->addWidget(m_rowsHost);
}
