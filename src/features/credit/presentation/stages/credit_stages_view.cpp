/*
 * Builds the credit stage screen once and afterwards only updates it. The controller holds cases,
 * filters and selection; changes to them end in sync(), which refreshes header, tiles, the one
 * list card that fits the route, and the detail panel. Buttons and rows start coroutine flows, and
 * runFlow() catches what these throw and shows it. The controller and the actions object have to
 * exist before the first sync(), as the list cards reach both through the view.
 */
#include "features/credit/presentation/stages/credit_stages_view.h"

#include "app/theme/widgets/active_theme.h"
#include "core/application/failure_message.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/metric_tile.h"
#include "core/widgets/operation_feedback.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/responsive_header.h"
#include "core/widgets/style_properties.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/stages/credit_detail_panel.h"
#include "features/credit/presentation/stages/credit_stage_actions.h"
#include "features/credit/presentation/stages/credit_stage_list.h"
#include "features/credit/presentation/stages/credit_status_list.h"
#include "features/credit/presentation/stages/stage_icons.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

CreditStagesView::CreditStagesView(Repository &repository, QString route, QString role, DialogService &dialogs,
                                   QWidget *parent)
    : QWidget(parent),
      m_repository(repository),
      m_dialogs(dialogs),
      m_route(std::move(route)),
      m_role(std::move(role)),
      m_binding(this, [this] { sync(); })
{
    setObjectName(QStringLiteral("creditStagesView"));
    m_controller = m_binding.bindController(std::make_unique<CreditStagesController>(m_repository, m_route));
    m_actions = std::make_unique<CreditStageActions>(*this);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(16);
    buildHeader(m_layout);

    m_retry = new QPushButton(QStringLiteral("Tentar novamente"), this);
    m_retry->setObjectName(QStringLiteral("stageRetry"));
    setButtonVariant(m_retry, "outlined");
    m_retry->setIcon(stage_icons::icon(stage_icons::retry, palette().color(QPalette::ButtonText)));
    m_layout->addWidget(m_retry, 0, Qt::AlignLeft);
    connect(m_retry, &QPushButton::clicked, this, [this] { reload(); });

    auto *tiles = new QWidget(this);
    auto *flow = new FlowLayout(tiles, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    const ColorScheme &scheme = activeTheme().current().scheme;
    // The order of these four figures is a contract with syncIndicators(), which fills the tiles
    // by index from indicatorTexts(): the first text goes to "kpiCount", the last to
    // "kpiCompletion".
    const struct
    {
        const char *name;
        QString label;
        char32_t icon;
        QColor color;
    } figures[] = {
        {"kpiCount", QStringLiteral("Processos activos"), stage_icons::document, scheme.primary},
        {"kpiAttention", QStringLiteral("Requer atenção"), stage_icons::warning, QColor(0xFF9500)},
        {"kpiAmount", QStringLiteral("Montante em fluxo"), stage_icons::money, scheme.secondary},
        {"kpiCompletion", QStringLiteral("Conclusão"), stage_icons::checkCircle, QColor(0x34C759)},
    };
    for (const auto &figure : figures) {
        auto *tile = new MetricTile(figure.label, QString(), stage_icons::icon(figure.icon, figure.color), figure.color, 220,
                                    tiles);
        tile->setObjectName(QString::fromLatin1(figure.name));
        flow->addWidget(tile);
        m_tiles.append(tile);
    }
    m_layout->addWidget(tiles);

    m_detail = new CreditDetailPanel(*this, this);
    m_stageList = new CreditStageList(*this, this);
    m_statusList = new CreditStatusList(*this, this);
    m_layout->addWidget(m_stageList, 1);
    m_layout->addWidget(m_statusList, 1);
    // The panel is a child of the screen but not yet in the layout; placeDetail() inserts it once
    // a case is selected.
    m_detail->hide();

    // The first sync() fills the widgets from the controller's initial state, so the screen is
    // complete before the load answers. The task returned by reload() is dropped on purpose: a
    // QCoro task starts at once and runs on without its handle.
    sync();
    reload();
}

CreditStagesView::~CreditStagesView()
{
    // The controller goes first, while the widgets that its last notice
    // would reach still stand.
    m_binding.dispose();
}

void CreditStagesView::buildHeader(QVBoxLayout *layout)
{
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("stageIcon"));
    m_icon->setFixedSize(48, 48);
    m_icon->setAlignment(Qt::AlignCenter);

    auto *titles = new QWidget(this);
    auto *titleLayout = new QVBoxLayout(titles);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(2);
    m_title = new QLabel(titles);
    m_title->setObjectName(QStringLiteral("stageTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    m_title->setFont(titleFont);
    m_description = new QLabel(titles);
    m_description->setObjectName(QStringLiteral("stageDescription"));
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    titleLayout->addWidget(m_title);
    titleLayout->addWidget(m_description);

    m_mainAction = new QPushButton(this);
    m_mainAction->setObjectName(QStringLiteral("stageMainAction"));
    setButtonVariant(m_mainAction, "filled");
    m_mainAction->setIcon(stage_icons::icon(stage_icons::add, palette().color(QPalette::ButtonText)));
    // No case is passed, which is how the editor flow tells a new process from the editing of a
    // listed one.
    connect(m_mainAction, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });

    auto *header = new ResponsiveHeader(m_icon, titles, {m_mainAction}, stageHeaderBreakpoint, Qt::AlignVCenter, this);
    header->setObjectName(QStringLiteral("stageHeader"));
    layout->addWidget(header);
}

void CreditStagesView::setRoute(const QString &route)
{
    if (route == m_route)
        return;
    // The route is stored before anything else because meta() and sync() read it; a sync()
    // triggered by the controller during the next two calls would otherwise still draw the old
    // stage.
    m_route = route;
    clearFilters();
    m_controller->changeStage(route);
    sync();
}

void CreditStagesView::setFlows(StageScreenFlows flows)
{
    m_flows = std::move(flows);
    // The flows decide which buttons the tables offer, while the cases stay the same. Both tables
    // are therefore forced, including the hidden one, and the sync() after them updates the
    // header's main button.
    m_stageList->sync(true);
    m_statusList->sync(true);
    sync();
}

QCoro::Task<> CreditStagesView::reload()
{
    // The screen or its controller may be destroyed while the load is awaited. Both are watched by
    // QPointer, and anything added after the co_await has to stay behind this check.
    const QPointer<CreditStagesView> self = this;
    CreditStagesController *controller = m_controller;
    const QPointer<CreditStagesController> guard = controller;
    co_await controller->load();
    if (!self || !guard)
        co_return;
}

void CreditStagesView::clearFilters()
{
    m_controller->clearFilters();
}

void CreditStagesView::select(std::optional<CreditCase> creditCase)
{
    m_controller->setSelected(std::move(creditCase));
    sync();
}

void CreditStagesView::setSearch(const QString &text)
{
    m_controller->setSearch(text);
    sync();
}

void CreditStagesView::setStatusFilter(const QString &label)
{
    m_controller->setStatusFilter(label);
    sync();
}

void CreditStagesView::openEditor(std::optional<CreditCase> creditCase)
{
    // An unset flow makes the call a no-op; syncHeader() disables the main button on the same
    // condition.
    if (m_flows.openEditor)
        runFlow(m_flows.openEditor(std::move(creditCase)));
}

void CreditStagesView::runAction(CreditCase creditCase, QString value)
{
    runFlow(m_actions->applyAction(std::move(creditCase), std::move(value)));
}

void CreditStagesView::saveCreditReport(CreditCase creditCase)
{
    if (m_flows.saveCreditReport)
        runFlow(m_flows.saveCreditReport(std::move(creditCase)));
}

void CreditStagesView::saveDebtConfession(CreditCase creditCase)
{
    if (m_flows.saveDebtConfession)
        runFlow(m_flows.saveDebtConfession(std::move(creditCase)));
}

void CreditStagesView::generateReport()
{
    // The report covers the cases left by the search and the filter, not the whole loaded list.
    if (m_flows.generateCreditReport)
        runFlow(m_flows.generateCreditReport(m_controller->visible()));
}

QCoro::Task<> CreditStagesView::runFlow(QCoro::Task<> flow)
{
    // Both are copied into the coroutine frame before the wait, since `this` may be gone when the
    // flow ends. The dialog service outlives the screen by contract, so its reference stays valid.
    const QPointer<QWidget> screen = this;
    DialogService &dialogs = m_dialogs;
    std::exception_ptr failure;
    try {
        co_await std::move(flow);
    } catch (...) {
        // C++ forbids co_await inside a catch block, so the exception is kept here and the dialog
        // is awaited after the handler has ended. When the screen is gone by then, the failure is
        // dropped silently.
        failure = std::current_exception();
    }
    if (failure && screen) {
        const QString message = feedbackMessage(failure);
        co_await showFeedbackDialog(dialogs, screen, message, FeedbackKind::Error, false,
                                    QStringLiteral("Operação não confirmada"));
    }
}

void CreditStagesView::sync()
{
    syncHeader();
    m_retry->setVisible(m_controller->error().has_value());
    syncIndicators();
    // Exactly one list card is visible and only that one is synced. The hidden card keeps its old
    // rows until a route change shows it, when this same pass refreshes it.
    const bool creditStatus = m_route == u"credit-status";
    m_stageList->setVisible(!creditStatus);
    m_statusList->setVisible(creditStatus);
    if (creditStatus)
        m_statusList->sync();
    else
        m_stageList->sync();
    placeDetail();
}

void CreditStagesView::syncHeader()
{
    const StageMeta &stage = meta();
    // Title and action label together identify the stage already drawn, so the usual sync() avoids
    // resetting the style sheet and the pixmap. A stage that differed from the previous one only
    // in colour, icon or description would not be redrawn. The button's state is still updated,
    // because setFlows() can change it without a change of stage.
    if (m_title->text() == stage.title && m_mainAction->text() == stage.actionLabel) {
        m_mainAction->setEnabled(bool(m_flows.openEditor));
        return;
    }
    const QColor color = QColor::fromRgba(stage.color);
    m_title->setText(stage.title);
    m_description->setText(stage.description);
    m_mainAction->setText(stage.actionLabel);
    m_mainAction->setEnabled(bool(m_flows.openEditor));
    QColor tint = color;
    // An alpha of 36 out of 255 gives about 14% opacity: a pale background in the colour of the
    // icon drawn over it.
    tint.setAlpha(36);
    m_icon->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 14px;").arg(tint.name(QColor::HexArgb)));
    m_icon->setPixmap(stage_icons::icon(stage.icon, color).pixmap(26, 26));
}

void CreditStagesView::syncIndicators()
{
    // The figures come from cases(), not visible(), so searching or filtering does not alter the
    // tiles. There must be at least as many texts as tiles, since at() does not accept an index
    // past the end.
    const QStringList texts = indicatorTexts(stageIndicators(m_controller->cases()));
    for (int index = 0; index < m_tiles.size(); ++index) {
        if (m_tiles.at(index)->value() != texts.at(index))
            m_tiles.at(index)->setValue(texts.at(index));
    }
}

void CreditStagesView::placeDetail()
{
    const DetailPlacement placement = detailPlacement(width(), m_controller->selected().has_value());
    if (placement == DetailPlacement::hidden) {
        m_detail->hide();
        m_placement = placement;
        return;
    }
    // The panel moves only when its placement changes. It is taken out first so that the list's
    // index is counted without it: header 0, retry button 1, tiles 2, stage list 3, status list 4.
    // Above the list then means inserting at 3, below means 5. Counting before the removal would
    // give 4 for the stage list whenever the panel stood above it.
    if (placement != m_placement) {
        m_layout->removeWidget(m_detail);
        const int listIndex = m_layout->indexOf(m_stageList);
        // The two list cards stand next to each other: above means before the
        // first, below after the second.
        m_layout->insertWidget(placement == DetailPlacement::aboveList ? listIndex : listIndex + 2, m_detail);
    }
    m_placement = placement;
    m_detail->sync();
    m_detail->show();
}

void CreditStagesView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizing yields many events, so the panel is touched only when the new width crosses into
    // another placement. The comparison uses the same rule and inputs as placeDetail(), so the two
    // cannot disagree.
    if (detailPlacement(width(), m_controller->selected().has_value()) != m_placement)
        placeDetail();
}
