/*
 * Builds the search dialog and drives it from one state: scope, typed text, loading flag, error
 * and results. A change of text or scope goes through refresh(), which drops the old results,
 * raises the generation and, in a record scope with text, starts the debounce timer. The timer
 * starts search(), whose answer counts only if the generation still matches. refresh() and a
 * counted answer both end in sync(), which rebuilds the rows and picks the page to show. open()
 * stores the answer before closing, and done() outdates a request still running.
 */
#include "features/search/presentation/search_dialog.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "core/widgets/dialog_geometry.h"
#include "core/widgets/orbalend_progress_indicator.h"
#include "features/search/application/workspace_search.h"
#include "features/search/presentation/search_icons.h"
#include "features/search/presentation/widgets/search_scope_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Must equal the initial m_scope, or the dialog would open with no chip selected and treat its
// scope as a record scope.
const QString kAreasScope = QStringLiteral("areas");
const QString kSearchFailed = QStringLiteral("Não foi possível pesquisar. Tente novamente.");

// Routes that double as backend scopes; an area with another route gets no chip and is found only
// by its title.
bool searchable(const QString &path)
{
    return path == QLatin1String("clients") || path == QLatin1String("requests")
        || path == QLatin1String("contracts");
}

QLabel *glyphLabel(const IconGlyph &glyph, const QColor &color, int size)
{
    auto *label = new QLabel;
    label->setPixmap(iconForGlyph(glyph, color).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// Titles and subtitles can come from backend records, so markup in them is shown as plain
// characters instead of being rendered.
QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A row of the list: the whole row is the button.
class SearchRow : public QPushButton
{
public:
    explicit SearchRow(QWidget *parent = nullptr) : QPushButton(parent) { setObjectName(QStringLiteral("searchRow")); }
    // The button has no text or icon of its own, so its native hint would ignore the labels laid
    // out inside it; the layout's hint gives the row its real height.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

QSize WorkspaceSearchDialog::sizeFor(const QSize &window)
{
    // A 1280 by 720 window gives 680 by 620, since 672 is capped; a 500 by 400 one is compact and
    // gives 500 by 376. The height never drops under 360, even when the window is shorter.
    const bool compact = window.width() < compactBelow;
    const int width = compact ? window.width() : 680;
    const int height = std::clamp(window.height() - (compact ? 24 : 48), 360, 620);
    return QSize(width, height);
}

WorkspaceSearchDialog::WorkspaceSearchDialog(QList<SearchArea> areas, Repository &repository, QWidget *parent,
                                             std::chrono::milliseconds debounce)
    : PanelDialog(parent, 14), m_areas(std::move(areas)), m_repository(repository)
{
    setObjectName(QStringLiteral("workspaceSearchDialog"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounce);
    const ColorScheme &scheme = activeTheme().current().scheme;
    const bool compact = windowSizeFor(parent).width() < compactBelow;
    const int inner = compact ? 16 : 24;

    QVBoxLayout *layout = contentLayout();
    layout->setContentsMargins(shadowExtent + inner, shadowExtent + 16, shadowExtent + inner, shadowExtent + 12);
    layout->setSpacing(12);

    // Header.
    auto *title = plainLabel(QStringLiteral("Pesquisa"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(18);
    title->setFont(titleFont);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("searchCloseButton"));
    close->setToolTip(QStringLiteral("Fechar pesquisa"));
    close->setAccessibleName(QStringLiteral("Fechar pesquisa"));
    close->setAutoRaise(true);
    close->setIcon(iconForGlyph(search_icons::close(), scheme.onSurfaceVariant));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(glyphLabel(search_icons::search(), scheme.primary, 22));
    header->addWidget(title, 1);
    header->addWidget(close);
    layout->addLayout(header);

    // Scope chips: "Áreas", then the searchable areas the role may open.
    auto *chipsHolder = new QWidget;
    auto *chips = new QHBoxLayout(chipsHolder);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    // The chip whose path equals m_scope starts selected, and the "scope" property lets setScope()
    // find the chip to mark later.
    auto addChip = [this, chips](const IconGlyph &icon, const QString &label, const QString &path) {
        auto *chip = new SearchScopeButton(icon, label, path == m_scope);
        chip->setObjectName(QStringLiteral("searchScope_") + path);
        chip->setProperty("scope", path);
        connect(chip, &QPushButton::clicked, this, [this, path] { setScope(path); });
        chips->addWidget(chip);
        m_scopes << chip;
    };
    addChip(search_icons::areas(), QStringLiteral("Áreas"), kAreasScope);
    int searchableCount = 0;
    for (const SearchArea &area : std::as_const(m_areas)) {
        // At most three record chips follow "Áreas"; a further searchable area can still be found
        // in the area list.
        if (searchable(area.path) && searchableCount < 3) {
            addChip(area.icon, area.title, area.path);
            ++searchableCount;
        }
    }
    chips->addStretch();
    auto *chipScroll = transparentScrollArea(this);
    chipScroll->setWidget(chipsHolder);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setFixedHeight(chipsHolder->sizeHint().height() + 6);
    layout->addWidget(chipScroll);

    // The text box.
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("searchTextEdit"));
    m_text->addAction(iconForGlyph(search_icons::search(), scheme.onSurfaceVariant), QLineEdit::LeadingPosition);
    m_clear = new QToolButton(m_text);
    m_clear->setObjectName(QStringLiteral("searchClearButton"));
    m_clear->setToolTip(QStringLiteral("Limpar pesquisa"));
    m_clear->setAccessibleName(QStringLiteral("Limpar pesquisa"));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::ArrowCursor);
    m_clear->setIcon(iconForGlyph(search_icons::close(), scheme.onSurfaceVariant));
    auto *textRow = new QHBoxLayout;
    textRow->setSpacing(4);
    textRow->addWidget(m_text, 1);
    textRow->addWidget(m_clear);
    layout->addLayout(textRow);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_text->clear();
        refresh();
    });
    connect(m_text, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_text, &QLineEdit::returnPressed, this, &WorkspaceSearchDialog::onEnter);

    // Content.
    m_content = new QStackedWidget;
    m_loadingPage = new QWidget;
    m_loadingPage->setObjectName(QStringLiteral("searchLoading"));
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new OrbalendProgressIndicator(42), 0, Qt::AlignHCenter);
    loadingLayout->addWidget(plainLabel(QStringLiteral("A procurar resultados…")), 0, Qt::AlignHCenter);
    loadingLayout->addStretch();

    m_errorPage = messagePage(QStringLiteral("searchError"), &m_errorText);
    auto *retry = new QPushButton(QStringLiteral("Tentar novamente"));
    retry->setObjectName(QStringLiteral("searchRetryButton"));
    retry->setFlat(true);
    connect(retry, &QPushButton::clicked, this, &WorkspaceSearchDialog::refresh);
    // messagePage() lays out a stretch, the glyph, the text and a stretch at 0 to 3, so index 3
    // puts the button under the text and before the closing stretch. The cast holds because that
    // page's layout is a QVBoxLayout.
    static_cast<QVBoxLayout *>(m_errorPage->layout())->insertWidget(3, retry, 0, Qt::AlignHCenter);
    m_messagePage = messagePage(QStringLiteral("searchMessage"), &m_messageText);

    auto *rowsHolder = new QWidget;
    m_rows = new QVBoxLayout(rowsHolder);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    auto *scroll = transparentScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(rowsHolder);
    m_listPage = scroll;
    for (QWidget *page : {m_loadingPage, m_errorPage, m_messagePage, m_listPage})
        m_content->addWidget(page);
    layout->addWidget(m_content, 1);

    // Footer.
    auto *footer = new QHBoxLayout;
    footer->setSpacing(6);
    footer->addWidget(glyphLabel(search_icons::enterKey(), scheme.onSurfaceVariant, 14));
    auto *hint = plainLabel(QStringLiteral("Enter para abrir · Esc para fechar"));
    QPalette hintPalette = hint->palette();
    hintPalette.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
    hint->setPalette(hintPalette);
    footer->addWidget(hint);
    footer->addStretch();
    layout->addLayout(footer);

    // Both refresh() and done() stop the timer before raising the generation, so at the timeout
    // m_generation is still that of the change that started it. The task returned by search() is
    // dropped, and the coroutine keeps running on its own.
    connect(&m_debounce, &QTimer::timeout, this, [this] { search(m_pendingText, m_generation); });

    const QSize window = windowSizeFor(parent);
    const QSize size = sizeFor(window);
    // A wide window gives 680 + 2 * 16 = 712, a compact one of 500 gives 500 + 2 * 8 = 516; the
    // height is taken as it is.
    resize(size.width() + 2 * (compact ? 8 : 16), size.height());
    m_text->setFocus();
    // Comes last because sync() uses the text box, the rows and the pages, which must exist by
    // then.
    sync();
}

void WorkspaceSearchDialog::setScope(const QString &scope)
{
    // The scope changes before refresh(), which reads it to decide whether to ask the backend.
    // Clicking the selected chip again also starts over.
    m_scope = scope;
    for (SearchScopeButton *chip : std::as_const(m_scopes))
        chip->setSelected(chip->property("scope").toString() == scope);
    refresh();
}

QList<SearchArea> WorkspaceSearchDialog::matchingAreas() const
{
    QList<SearchArea> matches;
    for (const SearchArea &area : m_areas) {
        if (areaTitleMatches(area.title, m_text->text()))
            matches << area;
    }
    return matches;
}

void WorkspaceSearchDialog::refresh()
{
    // Stopping the timer withdraws a search not yet sent, and the new generation outdates one
    // already sent. With "ma" typed 100 ms after "m", only "ma" is asked when the interval is 300
    // ms.
    m_debounce.stop();
    ++m_generation;
    m_results.clear();
    m_error.reset();
    const QString trimmed = m_text->text().trimmed();
    // Loading starts with the wait, not with the request, so the loading page shows while the user
    // still types. A blank box or the areas scope asks nothing.
    m_loading = m_scope != kAreasScope && !trimmed.isEmpty();
    if (m_loading) {
        m_pendingText = trimmed;
        m_debounce.start();
    }
    sync();
}

// Text and generation are taken by value because the members they come from can change while the
// coroutine is suspended.
QCoro::Task<> WorkspaceSearchDialog::search(QString text, int generation)
{
    const QPointer<WorkspaceSearchDialog> self = this;
    std::vector<Json> results;
    bool failed = false;
    try {
        WorkspaceSearch finder(m_repository);
        const QString scope = m_scope;   // the scope current when the wait ends
        results = co_await finder.find(text, scope);
    } catch (...) {
        // Only a local flag is set here: the dialog may be gone, so no member is written before
        // the check below.
        failed = true;
    }
    // The guard is tested first: with the dialog gone, reading m_generation would touch freed
    // memory.
    if (!self || generation != m_generation)
        co_return;   // closed or superseded: the answer changes nothing
    if (failed)
        m_error = kSearchFailed;
    else
        m_results = std::move(results);
    m_loading = false;
    sync();
}

void WorkspaceSearchDialog::open(const QString &path, const QString &query)
{
    // Stored before accept(), so that code resumed by the closing finds the answer in place.
    // Closing through reject() leaves it empty.
    m_answer = SearchAnswer{path, query};
    accept();
}

void WorkspaceSearchDialog::done(int result)
{
    // A running wait ends with the dialog; a later answer finds a new generation.
    m_debounce.stop();
    ++m_generation;
    PanelDialog::done(result);
}

void WorkspaceSearchDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the text box: the dialog would also press its default
    // button (a scope chip), as the help centre's chips were.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The line edit has already emitted returnPressed and lets the key travel on to the
        // dialog; accepting it here ends its way.
        event->accept();
        return;
    }
    PanelDialog::keyPressEvent(event);
}

void WorkspaceSearchDialog::showEvent(QShowEvent *event)
{
    // The box, not the first chip, has the focus when the dialog opens.
    PanelDialog::showEvent(event);
    m_text->setFocus();
}

// Enter does not wait for results: in a record scope it opens that scope's own route with the
// typed text, so " Silva " under "clients" answers ("clients", "Silva"). Blank text does nothing
// there.
void WorkspaceSearchDialog::onEnter()
{
    const QString trimmed = m_text->text().trimmed();
    if (m_scope == kAreasScope) {
        const QList<SearchArea> matches = matchingAreas();
        // With an empty box each area matches, so Enter opens the first one; without a match the
        // dialog stays open.
        if (!matches.isEmpty())
            open(matches.first().path);
        return;
    }
    if (!trimmed.isEmpty())
        open(m_scope, trimmed);
}

IconGlyph WorkspaceSearchDialog::scopeIcon() const
{
    for (const SearchArea &area : m_areas) {
        if (area.path == m_scope)
            return area.icon;
    }
    // Reached when the current scope is the route of none of the given areas.
    return search_icons::search();
}

// Builds a centred glyph and text and hands the label back through `text`, empty until sync()
// fills it. The constructor inserts the retry button by index, so the order of the items here
// matters.
QWidget *WorkspaceSearchDialog::messagePage(const QString &objectName, QLabel **text)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(glyphLabel(objectName == QLatin1String("searchError") ? search_icons::error() : search_icons::info(),
                                 activeTheme().current().scheme.onSurfaceVariant, 32),
                      0, Qt::AlignHCenter);
    *text = plainLabel(QString());
    (*text)->setObjectName(objectName + QStringLiteral("Text"));
    (*text)->setAlignment(Qt::AlignCenter);
    (*text)->setWordWrap(true);
    layout->addWidget(*text);
    layout->addStretch();
    return page;
}

QWidget *WorkspaceSearchDialog::row(const IconGlyph &icon, const QString &title, const QString &subtitle, int radius)
{
    const ColorScheme &scheme = activeTheme().current().scheme;
    auto *button = new SearchRow;
    button->setCursor(Qt::PointingHandCursor);
    QColor hover = scheme.primary;
    // HexArgb below keeps this faint alpha; the default form of name() would drop it and paint the
    // hovered row solid.
    hover.setAlphaF(0.07);
    button->setStyleSheet(QStringLiteral("#searchRow { border: none; border-radius: %1px; background: transparent; "
                                         "text-align: left; } #searchRow:hover { background: %2; }")
                              .arg(radius)
                              .arg(hover.name(QColor::HexArgb)));
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);
    layout->addWidget(glyphLabel(icon, scheme.primary, 20));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = plainLabel(title);
    titleLabel->setObjectName(QStringLiteral("searchRowTitle"));
    auto *subtitleLabel = plainLabel(subtitle);
    subtitleLabel->setObjectName(QStringLiteral("searchRowSubtitle"));
    // An ignored width lets a long subtitle be clipped instead of widening the list.
    subtitleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette muted = subtitleLabel->palette();
    muted.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
    subtitleLabel->setPalette(muted);
    for (QLabel *label : {titleLabel, subtitleLabel})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    layout->addLayout(texts, 1);
    QLabel *chevron = glyphLabel(search_icons::chevron(), scheme.onSurfaceVariant, 16);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(chevron);
    return button;
}

void WorkspaceSearchDialog::rebuildRows()
{
    // takeAt() hands over the item but does not delete its widget, so each is disposed of
    // separately. The widget's deletion waits for the event loop; hiding it keeps old rows from
    // showing among the new ones meanwhile. The closing stretch is an item without a widget.
    while (QLayoutItem *entry = m_rows->takeAt(0)) {
        if (QWidget *widget = entry->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete entry;
    }
    const QString trimmed = m_text->text().trimmed();
    if (m_scope == kAreasScope) {
        const QList<SearchArea> matches = matchingAreas();
        // sync() shows the message page in this case, so the list may stay empty.
        if (matches.isEmpty())
            return;
        auto *heading = plainLabel(trimmed.isEmpty() ? QStringLiteral("ACESSO RÁPIDO") : QStringLiteral("ÁREAS ENCONTRADAS"));
        heading->setObjectName(QStringLiteral("searchHeading"));
        QFont small = heading->font();
        small.setPixelSize(11);
        small.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        heading->setFont(small);
        m_rows->addWidget(heading);
        for (const SearchArea &area : matches) {
            QWidget *entry = row(area.icon, area.title, QStringLiteral("Abrir área de trabalho"), 10);
            entry->setProperty("path", area.path);
            const QString path = area.path;
            connect(static_cast<QPushButton *>(entry), &QPushButton::clicked, this, [this, path] { open(path); });
            m_rows->addWidget(entry);
        }
    } else {
        const IconGlyph icon = scopeIcon();
        for (const Json &result : m_results) {
            const SearchResultView view = searchResultView(result, m_scope, trimmed);
            QWidget *entry = row(icon, view.title, view.subtitle, 12);
            entry->setProperty("path", view.path);
            entry->setProperty("query", view.query);
            // The view is captured by value, because m_results can be replaced while the row still
            // exists.
            connect(static_cast<QPushButton *>(entry), &QPushButton::clicked, this,
                    [this, view] { open(view.path, view.query); });
            m_rows->addWidget(entry);
        }
    }
    // Takes the spare height, so that a few rows stay together at the top.
    m_rows->addStretch();
}

void WorkspaceSearchDialog::sync()
{
    const QString trimmed = m_text->text().trimmed();
    m_text->setPlaceholderText(m_scope == kAreasScope ? QStringLiteral("Que área procura?")
                                                      : QStringLiteral("Pesquise por nome ou referência…"));
    m_clear->setVisible(!trimmed.isEmpty());
    rebuildRows();
    // The order of the tests matters. Loading comes first because the results are already cleared
    // and would read as "nothing found"; a blank box is tested before empty results because both
    // have no rows but need different messages.
    if (m_loading) {
        m_content->setCurrentWidget(m_loadingPage);
    } else if (m_error) {
        m_errorText->setText(*m_error);
        m_content->setCurrentWidget(m_errorPage);
    } else if (m_scope == kAreasScope) {
        if (matchingAreas().isEmpty()) {
            m_messageText->setText(QStringLiteral("Nenhuma área encontrada. Experimente outro termo."));
            m_content->setCurrentWidget(m_messagePage);
        } else {
            m_content->setCurrentWidget(m_listPage);
        }
    } else if (trimmed.isEmpty()) {
        m_messageText->setText(QStringLiteral("Introduza um nome ou referência para começar."));
        m_content->setCurrentWidget(m_messagePage);
    } else if (m_results.empty()) {
        m_messageText->setText(QStringLiteral("Nenhum resultado encontrado. Experimente outro termo."));
        m_content->setCurrentWidget(m_messagePage);
    } else {
        m_content->setCurrentWidget(m_listPage);
    }
}
