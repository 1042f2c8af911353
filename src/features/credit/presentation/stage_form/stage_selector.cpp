/*
 * Lets a form field take its value from a searchable list. The field shows a read-only input, and
 * a tap on it or on its search mark opens a dialog over the field's present entries and key. Each
 * edit of the search text runs sync(), which refills the list; picking a row stores its entry in
 * m_chosen and accepts the dialog. The field waits for that result in a coroutine, then takes over
 * the entry's key and label and emits chosen().
 */
#include "features/credit/presentation/stage_form/stage_selector.h"

#include "core/widgets/dialog_geometry.h"
#include "core/widgets/dialog_shape.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/field_message.h"
#include "core/widgets/floating_label_field.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/style_properties.h"
#include "core/widgets/tap_line_edit.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The kind decides first, then words in the label. The match is case-sensitive: "Processo /
// contrato" gets the document mark through either word, while a label holding only "Contrato"
// falls through to the text mark.
Glyph fieldGlyph(SelectorKind kind, const QString &label)
{
    if (kind == SelectorKind::Client || label.contains(QStringLiteral("Responsável")))
        return Glyph::Person;
    if (label.contains(QStringLiteral("Processo")) || label.contains(QStringLiteral("contrato")))
        return Glyph::IdentityDocument;
    return Glyph::TextField;
}

// Unlike the field's own mark, rows have no neutral fallback: whatever is not a person is drawn as
// a document.
Glyph rowGlyph(SelectorKind kind, const QString &label)
{
    if (kind == SelectorKind::Client || label.contains(QStringLiteral("Responsável")))
        return Glyph::Person;
    return Glyph::IdentityDocument;
}

} // namespace

// The dialog holds its own copies of the entries and the current key, so a setItems() on the field
// does not reach a list that is already open.
StageSelectorDialog::StageSelectorDialog(SelectorKind kind, const QString &label, QList<SelectorItem> items,
                                         QString currentKey, QWidget *parent, const SelectorNames &names)
    : PanelDialog(parent, themedDialogRadius), m_kind(kind), m_label(label), m_items(std::move(items)),
      m_currentKey(std::move(currentKey))
{
    setObjectName(names.dialog);
    const bool client = kind == SelectorKind::Client;
    const QString title = client ? QStringLiteral("Selecionar cliente") : QStringLiteral("Selecionar ") + label;
    setWindowTitle(title);

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(names.parts + QStringLiteral("Title"));
    titleLabel->setTextFormat(Qt::PlainText);
    setDialogTitleFont(titleLabel);
    contentLayout()->addWidget(titleLabel);
    contentLayout()->addSpacing(14);

    auto *body = new QWidget(this);
    // The fixed size keeps the dialog still while the filter shortens the list or swaps it for the
    // empty message.
    body->setFixedSize(460, 380);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QString searchLabel = client ? QStringLiteral("Pesquisar cliente") : QStringLiteral("Pesquisar ") + label;
    m_search = new QLineEdit(body);
    m_search->setObjectName(names.parts + QStringLiteral("Search"));
    m_search->setAccessibleName(searchLabel);
    m_search->addAction(glyphIcon(Glyph::Search, widget_palette::onSurfaceVariant(palette()), 17),
                        QLineEdit::LeadingPosition);
    keepLineEditIconsCompact(m_search);
    column->addWidget(new FloatingLabelField(searchLabel, m_search, false, body));

    m_list = new QListWidget(body);
    m_list->setObjectName(names.parts + QStringLiteral("List"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(18, 18));
    column->addWidget(m_list, 1);
    m_empty = new QLabel(client ? QStringLiteral("Nenhum cliente encontrado.")
                                : QStringLiteral("Nenhum registo encontrado."),
                         body);
    m_empty->setObjectName(names.parts + QStringLiteral("Empty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    // Same stretch as the list: sync() shows one of the two at a time, and either fills the space
    // under the search box.
    column->addWidget(m_empty, 1);
    contentLayout()->addWidget(body);
    contentLayout()->addSpacing(14);

    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(names.parts + QStringLiteral("Close"));
    // Otherwise Enter in the search box could press this button as the dialog's default and reject
    // the choice.
    close->setAutoDefault(false);
    setButtonVariant(close, "text");
    contentLayout()->addWidget(close, 0, Qt::AlignRight);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textChanged, this, &StageSelectorDialog::sync);
    // sync() adds rows in the order of m_shown, so a row number is also the entry's index; sorting
    // the widget by itself would break that match. row() gives -1 for an item the list does not
    // hold.
    const auto choose = [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        if (row < 0 || row >= m_shown.size())
            return;
        // Stored before accept(), because the waiting field reads chosen() once the dialog has
        // finished.
        m_chosen = m_shown[row];
        accept();
    };
    connect(m_list, &QListWidget::itemClicked, this, choose);
    connect(m_list, &QListWidget::itemActivated, this, choose);
    // Typing can start at once.
    QTimer::singleShot(0, m_search, qOverload<>(&QWidget::setFocus));
    // Fills the list for the first time, as no edit has happened yet to trigger it. It must come
    // after m_search, m_list and m_empty are created, since it uses all three.
    sync();
}

void StageSelectorDialog::sync()
{
    m_shown = matchingItems(m_items, m_search->text());
    const QIcon icon = glyphIcon(rowGlyph(m_kind, m_label), widget_palette::onSurfaceVariant(palette()), 18);
    m_list->clear();
    for (const SelectorItem &item : m_shown) {
        // Naming the list as parent both appends the row and hands over its ownership, so the
        // clear() above deletes the rows of the previous filter.
        auto *row = new QListWidgetItem(icon, item.label, m_list);
        row->setData(Qt::UserRole, item.key);
        // Marked by key, as the filter moves rows. When the filter hides the current entry no row
        // is marked, but the key stays and the mark returns with the entry.
        if (item.key == m_currentKey) {
            QFont font = row->font();
            font.setBold(true);
            row->setFont(font);
            row->setSelected(true);
        }
    }
    m_list->setVisible(!m_shown.isEmpty());
    m_empty->setVisible(m_shown.isEmpty());
}

StageSelectorField::StageSelectorField(DialogService &dialogs, SelectorKind kind, const QString &label,
                                       const QString &name, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs), m_kind(kind), m_label(label)
{
    setObjectName(name);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_input = new TapLineEdit(this);
    m_input->setObjectName(name + QStringLiteral("Input"));
    // Typing here would leave a text that no longer belongs to m_key, so the text changes through
    // setValue() alone.
    m_input->setReadOnly(true);
    m_input->setAccessibleName(label);
    const QColor iconColour = widget_palette::onSurfaceVariant(palette());
    m_input->addAction(glyphIcon(fieldGlyph(kind, label), iconColour, 17), QLineEdit::LeadingPosition);
    QAction *search = m_input->addAction(glyphIcon(Glyph::Search, iconColour, 17), QLineEdit::TrailingPosition);
    keepLineEditIconsCompact(m_input);
    column->addWidget(new FloatingLabelField(label, m_input, false, this));
    m_message = fieldMessageLabel(name + QStringLiteral("Error"), this);
    column->addWidget(m_message);

    // The lambdas drop the returned task. A QCoro task starts at once and runs on without being
    // awaited, so the list still opens.
    connect(m_input, &TapLineEdit::tapped, this, [this] { openList(); });
    connect(search, &QAction::triggered, this, [this] { openList(); });
}

// Emits nothing, so a form can push its state in without hearing it back as a choice. The key is
// stored even when the text is equal, since two entries may share a label.
void StageSelectorField::setValue(const QString &key, const QString &text)
{
    m_key = key;
    if (m_input->text() != text)
        m_input->setText(text);
}

void StageSelectorField::setMessage(const std::optional<QString> &message)
{
    showFieldMessage(m_message, m_input, message);
}

QString StageSelectorField::text() const
{
    return m_input->text();
}

QString StageSelectorField::message() const
{
    // isHidden() looks at the label's own state, so a message is also reported while the
    // surrounding form is not on screen.
    return m_message->isHidden() ? QString() : m_message->text();
}

QCoro::Task<> StageSelectorField::openList()
{
    // The field can be destroyed while the coroutine is suspended, so after the wait this pointer
    // is tested before any member is touched.
    const QPointer<StageSelectorField> self = this;
    OwnedDialog<StageSelectorDialog> dialog(new StageSelectorDialog(m_kind, m_label, m_items, m_key, window()));
    const int code = co_await m_dialogs.run(dialog.get());
    // The form may have closed while the list was up.
    if (!self || !dialog || code != QDialog::Accepted || !dialog->chosen())
        co_return;
    const SelectorItem item = *dialog->chosen();
    setValue(item.key, item.label);
    // Emitted last, so a listener already finds the new text in the field.
    emit chosen(item.key);
}
