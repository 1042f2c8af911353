/*
 * Lets the user pick one record from a collection that is loaded page by page through
 * RecordLookup. The search, sort, direction and paging controls change the query state and call
 * startLoad, which starts the coroutine load; its answer lands in m_rows or m_error. sync then
 * redraws the widgets from those members, and runs both before and after a load. A generation
 * counter ties an answer to the load that asked for it, so a late one cannot replace newer rows.
 * choose ends the dialog by storing the record and accepting.
 */
#include "core/widgets/picker.h"

#include "core/api/repository.h"
#include "core/application/failure_message.h"
#include "core/application/record_lookup.h"
#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "core/domain/record_code.h"
#include "core/widgets/app_dropdown.h"
#include "core/widgets/dialog_shape.h"
#include "core/widgets/equal_button_group.h"
#include "core/widgets/floating_label_field.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/style_properties.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pairs the shown text with the sort value sent to the lookup. The first entry has to match
// m_sort's initial "created_at": the combo box starts on its first item, and the constructor does
// not select another.
const QList<QPair<QString, QString>> &sortChoices()
{
    static const QList<QPair<QString, QString>> choices = {
        {QStringLiteral("Data"), QStringLiteral("created_at")},
        {QStringLiteral("Nome"), QStringLiteral("name")},
        {QStringLiteral("Estado"), QStringLiteral("status")},
        {QStringLiteral("Montante"), QStringLiteral("amount_cents")},
        {QStringLiteral("Saldo"), QStringLiteral("balance_cents")},
    };
    return choices;
}

// Draws a row as its title over a muted subtitle, both as plain text.
class RowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Works in two passes: the style draws the row's background and selection from an option
    // without text, then the two lines are drawn over it by hand. The paddings, fonts and gap used
    // here must agree with sizeHint, or the text will not fit its row.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // initStyleOption has just filled in the title; left there, the style would draw it a
        // second time beneath ours.
        background.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        // The 8 at the top and bottom make up the 16 that sizeHint starts from.
        const QRect area = option.rect.adjusted(12, 8, -12, -8);
        const QFont titleFont = sizedFont(option.font, 14, QFont::Medium);
        const QFont subtitleFont = sizedFont(option.font, 12);
        const QString title = index.data(Qt::DisplayRole).toString();
        const QString subtitle = index.data(Picker::SubtitleRole).toString();
        painter->save();
        painter->setFont(titleFont);
        painter->setPen(option.palette.color(QPalette::Text));
        const int titleHeight = QFontMetrics(titleFont).height();
        painter->drawText(QRect(area.left(), area.top(), area.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, area.width()));
        if (!subtitle.isEmpty()) {
            painter->setFont(subtitleFont);
            painter->setPen(widget_palette::onSurfaceVariant(option.palette));
            painter->drawText(QRect(area.left(), area.top() + titleHeight + 2, area.width(),
                                    QFontMetrics(subtitleFont).height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(subtitleFont).elidedText(subtitle, Qt::ElideRight, area.width()));
        }
        painter->restore();
    }

    // Adds up what paint uses. With font heights of 17 and 15, a row with a subtitle needs 16 + 17
    // + 2 + 15 = 50, while one without needs 33 and is raised to the minimum of 48. The width of 0
    // keeps a long title from widening the list; paint elides it instead.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        int height = 16 + QFontMetrics(sizedFont(option.font, 14, QFont::Medium)).height();
        if (!index.data(Picker::SubtitleRole).toString().isEmpty())
            height += 2 + QFontMetrics(sizedFont(option.font, 12)).height();
        return QSize(0, qMax(48, height));
    }
};

} // namespace

// A "name" that is present but null counts as missing, so the record falls through to its codes.
QString resourceLabel(const Json &record)
{
    if (record.is_object() && record.contains("name") && !record.at("name").is_null())
        return readValueText(record.at("name"));
    return recordCode(record, {QStringLiteral("code"), QStringLiteral("reference"), QStringLiteral("number")},
                      QString());
}

// m_paged is computed from m_resource, not from the parameter, which has been moved from by then;
// this relies on m_resource being declared before it. For the unpaged collection the search, sort
// and paging widgets are not created and their pointers stay null, which is why startLoad and sync
// test them.
Picker::Picker(Repository &repository, QString resource, QString label, QWidget *parent)
    : PanelDialog(parent, themedDialogRadius), m_repository(repository), m_resource(std::move(resource)),
      m_paged(m_resource != u"payment-accounts")
{
    setObjectName(QStringLiteral("recordPicker"));
    setWindowTitle(label);
    const QPalette colors = palette();

    auto *title = new QLabel(label, this);
    title->setObjectName(QStringLiteral("pickerTitle"));
    title->setTextFormat(Qt::PlainText);
    setDialogTitleFont(title);
    contentLayout()->addWidget(title);
    contentLayout()->addSpacing(14);

    auto *body = new QWidget(this);
    // A fixed size keeps the dialog from jumping as the progress bar, error, list and empty text
    // come and go.
    body->setFixedSize(500, 400);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    if (m_paged) {
        auto *searchRow = new QHBoxLayout;
        searchRow->setSpacing(8);
        m_search = new QLineEdit;
        m_search->setObjectName(QStringLiteral("pickerSearch"));
        m_search->setAccessibleName(QStringLiteral("Pesquisar"));
        auto *searchField = new FloatingLabelField(QStringLiteral("Pesquisar"), m_search, false, body);
        auto *searchButton = new QToolButton(body);
        searchButton->setObjectName(QStringLiteral("pickerSearchButton"));
        searchButton->setToolTip(QStringLiteral("Pesquisar"));
        searchButton->setIcon(glyphIcon(Glyph::Search, widget_palette::onSurface(colors), 18));
        // The button stands beside the box, below the room of the floated label.
        searchButton->setFixedSize(48, 48);
        searchRow->addWidget(searchField, 1);
        searchRow->addWidget(searchButton, 0, Qt::AlignBottom);
        column->addLayout(searchRow);
        connect(m_search, &QLineEdit::returnPressed, this, &Picker::search);
        connect(searchButton, &QToolButton::clicked, this, &Picker::search);

        auto *sortRow = new QHBoxLayout;
        sortRow->setSpacing(8);
        auto *sortLabel = new QLabel(QStringLiteral("Ordenar por"), body);
        sortLabel->setTextFormat(Qt::PlainText);
        m_sortBox = new QComboBox(body);
        m_sortBox->setObjectName(QStringLiteral("pickerSort"));
        m_sortBox->setAccessibleName(QStringLiteral("Ordenar por"));
        for (const auto &[text, value] : sortChoices())
            m_sortBox->addItem(text, value);
        app_dropdown::apply(m_sortBox);
        m_directionButton = new QToolButton(body);
        m_directionButton->setObjectName(QStringLiteral("pickerDirection"));
        sortRow->addWidget(sortLabel);
        sortRow->addWidget(m_sortBox, 1);
        sortRow->addWidget(m_directionButton);
        column->addLayout(sortRow);
        // activated fires on the user's choice and not when code fills or changes the box, so
        // adding the items above starts no load. The offset goes back to 0 because a position in
        // the old order means nothing in the new one.
        connect(m_sortBox, &QComboBox::activated, this, [this](int index) {
            m_sort = m_sortBox->itemData(index).toString();
            m_offset = 0;
            startLoad();
        });
        connect(m_directionButton, &QToolButton::clicked, this, &Picker::toggleDirection);
    }

    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("pickerProgress"));
    // An empty range turns the bar into a busy indicator, as the load reports no progress.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    column->addWidget(m_progress);

    m_errorLabel = new QLabel(body);
    m_errorLabel->setObjectName(QStringLiteral("pickerError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    QPalette errorColors = m_errorLabel->palette();
    errorColors.setColor(QPalette::WindowText, widget_palette::error(colors));
    m_errorLabel->setPalette(errorColors);
    column->addWidget(m_errorLabel);

    m_list = new QListWidget(body);
    m_list->setObjectName(QStringLiteral("pickerList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setItemDelegate(new RowDelegate(m_list));
    // Rows with and without a subtitle differ in height, so the view must not reuse one row's size
    // for the rest.
    m_list->setUniformItemSizes(false);
    column->addWidget(m_list, 1);
    // A single click picks a row; the activation signal below adds picking from the keyboard.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });

    // Has the same stretch as the list and takes its place in the column: sync shows one of the
    // two at a time.
    m_empty = new QLabel(QStringLiteral("Nenhum registo encontrado."), body);
    m_empty->setObjectName(QStringLiteral("pickerEmpty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    column->addWidget(m_empty, 1);

    if (m_paged) {
        auto *paging = new EqualButtonGroup(ButtonRowAlignment::SpaceBetween, body);
        m_previous = new QPushButton(QStringLiteral("Anterior"));
        m_previous->setObjectName(QStringLiteral("pickerPrevious"));
        m_next = new QPushButton(QStringLiteral("Seguinte"));
        m_next->setObjectName(QStringLiteral("pickerNext"));
        paging->addButton(m_previous);
        paging->addButton(m_next);
        column->addWidget(paging);
        connect(m_previous, &QPushButton::clicked, this, [this] {
            // Clamped so that stepping back can't ask for a negative offset.
            m_offset = qMax(0, m_offset - pageSize);
            startLoad();
        });
        connect(m_next, &QPushButton::clicked, this, [this] {
            m_offset += pageSize;
            startLoad();
        });
    }
    contentLayout()->addWidget(body);
    contentLayout()->addSpacing(14);

    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("pickerClose"));
    setButtonVariant(close, "text");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    contentLayout()->addWidget(close, 0, Qt::AlignRight);

    // Must stay last: startLoad calls sync at once, and that uses the widgets created above.
    startLoad();
}

// The text is not read here but in startLoad; a new search just has to begin at the first page.
void Picker::search()
{
    m_offset = 0;
    startLoad();
}

void Picker::toggleDirection()
{
    m_direction = m_direction == u"desc" ? QStringLiteral("asc") : QStringLiteral("desc");
    m_offset = 0;
    startLoad();
}

// Updates the widgets before the request goes out. m_rows is kept, so the previous rows stay on
// screen, disabled, until the answer comes.
void Picker::startLoad()
{
    m_loading = true;
    m_error.reset();
    sync();
    // Every load sends the search text as it stands, submitted or not. Only
    // the latest load's answer is shown.
    const QString query = m_search ? m_search->text() : QString();
    // The counter is raised for each load and its value handed over: if load 1 answers after load
    // 2 has started, 1 no longer equals m_generation and the answer is dropped. The task is not
    // awaited; it runs on by itself.
    load(++m_generation, m_direction, m_offset, query, m_sort);
}

// The parameters are taken by value because the coroutine outlives the call: references could
// dangle or show a later query after the wait. Nothing awaits the result, so failures are caught
// here and turned into a message.
QCoro::Task<> Picker::load(int generation, QString direction, int offset, QString query, QString sort)
{
    // Becomes null if the dialog is destroyed while the request is under way.
    const QPointer<Picker> self = this;
    std::optional<std::vector<Json>> rows;
    std::optional<QString> failure;
    try {
        RecordLookup lookup(m_repository);
        rows = co_await lookup.find(m_resource, direction, offset, query, sort);
    } catch (const std::exception &error) {
        failure = feedbackMessage(error);
    } catch (...) {
        failure = feedbackMessage(std::current_exception());
    }
    // Has to come before any member is used after the wait, and self has to be tested first, since
    // m_generation is itself a member. An outdated load leaves m_loading alone because the newer
    // one still needs it.
    if (!self || generation != m_generation)
        co_return;
    // After a failure rows is empty, so the earlier records stay listed along with the error.
    if (rows)
        m_rows = std::move(*rows);
    m_error = failure;
    m_loading = false;
    sync();
}

// Rebuilds what is shown from the members alone, so a change of state needs no widget updates of
// its own, just a call to this.
void Picker::sync()
{
    if (m_directionButton) {
        const bool descending = m_direction == u"desc";
        m_directionButton->setToolTip(descending ? QStringLiteral("Mais recentes primeiro")
                                                 : QStringLiteral("Mais antigos primeiro"));
        m_directionButton->setAccessibleName(m_directionButton->toolTip());
        m_directionButton->setIcon(glyphIcon(descending ? Glyph::SortDescending : Glyph::SortAscending,
                                             widget_palette::onSurface(palette()), 18));
    }
    m_progress->setVisible(m_loading);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));

    m_list->clear();
    for (const Json &row : m_rows) {
        // Constructing the item with the list appends it, so list row i is m_rows[i]; choose
        // depends on that match.
        auto *item = new QListWidgetItem(resourceLabel(row), m_list);
        item->setData(SubtitleRole, recordCode(row, {QStringLiteral("document"), QStringLiteral("code"),
                                                     QStringLiteral("number"), QStringLiteral("currency")},
                                               QString()));
    }
    m_list->setEnabled(!m_loading);
    // While loading, the list stays visible even without rows, so the empty text doesn't appear
    // before there is an answer.
    const bool empty = !m_loading && m_rows.empty();
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
    if (m_previous)
        m_previous->setEnabled(m_offset > 0 && !m_loading);
    // A full page is taken as the sign that more may follow. With 100 records, the page at offset
    // 50 still has 50 rows, so the button stays on and leads to an empty page at offset 100, from
    // which the user can go back.
    if (m_next)
        m_next->setEnabled(int(m_rows.size()) == pageSize && !m_loading);
}

// Ignores picks during a load, when the rows shown belong to the previous query. The record is
// copied before accept, so that chosen() is already set when the dialog reports its result.
void Picker::choose(int row)
{
    if (m_loading || row < 0 || row >= int(m_rows.size()))
        return;
    m_chosen = m_rows[row];
    accept();
}
