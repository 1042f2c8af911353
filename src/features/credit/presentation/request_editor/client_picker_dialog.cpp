/*
 * Lets the user pick one client from a list narrowed by a search box. The constructor builds the
 * widgets, connects them and runs sync() once; from then on each change of the search text runs
 * sync() again, which replaces m_shown and refills the list widget in the same order. Row n of the
 * widget is therefore entry n of m_shown, and choose() relies on that to turn a row into an
 * identifier. The result is held in m_chosen, which stays empty unless choose() accepts a row.
 */
#include "features/credit/presentation/request_editor/client_picker_dialog.h"

#include "core/widgets/dialog_geometry.h"
#include "core/widgets/dialog_shape.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/style_properties.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using financing_request::ClientEntry;

ClientPickerDialog::ClientPickerDialog(QList<ClientEntry> entries, QString selectedId, QWidget *parent)
    : PanelDialog(parent, themedDialogRadius), m_entries(std::move(entries)), m_selectedId(std::move(selectedId))
{
    setObjectName(QStringLiteral("clientPicker"));
    setWindowTitle(QStringLiteral("Selecionar cliente"));
    const QPalette colors = palette();

    auto *title = new QLabel(QStringLiteral("Selecionar cliente"), this);
    title->setObjectName(QStringLiteral("clientPickerTitle"));
    title->setTextFormat(Qt::PlainText);
    setDialogTitleFont(title);
    contentLayout()->addWidget(title);
    contentLayout()->addSpacing(12);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("clientPickerSearch"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar cliente"));
    m_search->setAccessibleName(QStringLiteral("Pesquisar cliente"));
    m_search->setClearButtonEnabled(true);
    keepLineEditIconsCompact(m_search);
    m_search->addAction(glyphIcon(Glyph::Search, widget_palette::onSurfaceVariant(colors), 17),
                        QLineEdit::LeadingPosition);
    contentLayout()->addWidget(m_search);
    contentLayout()->addSpacing(10);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("clientPickerList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A divider between lines; the colour is the theme's, never data.
    m_list->setStyleSheet(QStringLiteral("QListWidget::item { padding: 8px 4px; border-bottom: 1px solid %1; }")
                              .arg(widget_palette::outlineVariant(colors).name()));
    // The list and the empty message below it have the same stretch, so whichever one sync()
    // leaves visible takes the spare height.
    contentLayout()->addWidget(m_list, 1);

    m_empty = new QLabel(QStringLiteral("Nenhum cliente encontrado."), this);
    m_empty->setObjectName(QStringLiteral("clientPickerEmpty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    contentLayout()->addWidget(m_empty, 1);
    contentLayout()->addSpacing(12);

    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("clientPickerClose"));
    // Push buttons in a dialog are auto-default, so without this Enter in the search box could
    // press "Fechar" and reject the dialog.
    close->setAutoDefault(false);
    setButtonVariant(close, "text");
    contentLayout()->addWidget(close, 0, Qt::AlignRight);

    connect(m_search, &QLineEdit::textChanged, this, &ClientPickerDialog::sync);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    // Activation brings in the keyboard, such as Enter on the current line; both signals end in
    // choose() with the item's row.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // The first fill has to be explicit, because textChanged fires only on a change. It comes
    // after the widgets exist, since sync() uses the search box, the list and the empty message.
    sync();
    // The size follows the window less 48 pixels, held between 320 and 480 in width and 320 and
    // 560 in height. A window of 400 by 700 gives 352 by 560.
    const QSize window = windowSizeFor(parent);
    resize(qMin(480, qMax(320, window.width() - 48)), qMin(560, qMax(320, window.height() - 48)));
    // The search takes the focus as soon as the picker is up.
    QTimer::singleShot(0, m_search, [search = m_search] { search->setFocus(); });
}

void ClientPickerDialog::choose(int row)
{
    // A row outside m_shown is ignored and leaves the dialog open; this also covers the -1 that
    // row() returns for an item not in the list.
    if (row < 0 || row >= m_shown.size())
        return;
    // Stored before accept(), so that code reacting to the dialog's end already finds the
    // identifier.
    m_chosen = m_shown[row].id;
    accept();
}

void ClientPickerDialog::sync()
{
    m_shown = financing_request::matchingClients(m_entries, m_search->text());
    const QIcon person = glyphIcon(Glyph::Person, widget_palette::onSurfaceVariant(palette()), 18);
    // The list is short-lived and small; refilling it per keystroke leaves
    // the search box, where the user types, untouched.
    m_list->clear();
    for (const ClientEntry &entry : m_shown) {
        // Passing m_list as the parent appends the item at once, which setSelected() below depends
        // on: an item outside a list has no selection to change.
        auto *item = new QListWidgetItem(person, entry.label, m_list);
        item->setData(Qt::UserRole, entry.id);
        // The client chosen before the picker opened is marked in bold as well as selected, so it
        // stays recognisable when the selection moves. If the search filters it out, no line is
        // marked.
        if (entry.id == m_selectedId) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setSelected(true);
        }
    }
    m_list->setVisible(!m_shown.isEmpty());
    m_empty->setVisible(m_shown.isEmpty());
}
