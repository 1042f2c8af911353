#pragma once

#include "core/widgets/controller_binding.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/domain/credit_permissions.h"
#include "features/credit/presentation/stages/stage_meta.h"
#include "features/credit/presentation/stages/stage_screen_flows.h"
#include "features/credit/presentation/stages/stage_screen_rules.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>

class CreditDetailPanel;
class CreditStageActions;
class CreditStageList;
class CreditStagesController;
class CreditStatusList;
class DialogService;
class MetricTile;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Repository;
class ResponsiveHeader;

// The one screen of the seven credit process routes. It keeps one
// CreditStagesController for its whole life: a change of route switches the
// controller's stage and keeps the screen, its widgets and its controller.
// Its widgets are built once and brought up to date by sync().
//
// Object names: "stageIcon", "stageTitle", "stageDescription",
// "stageMainAction", "stageRetry", the tiles "kpiCount", "kpiAttention",
// "kpiAmount", "kpiCompletion"; the list cards "creditStageList" and
// "creditStatusList"; the detail panel "creditDetailPanel".
class CreditStagesView : public QWidget
{
    Q_OBJECT

public:
    // `repository` and `dialogs` are not owned and must outlive the screen
    // and every flow it starts. `role` is the normalised role code.
    CreditStagesView(Repository &repository, QString route, QString role, DialogService &dialogs,
                     QWidget *parent = nullptr);
    ~CreditStagesView() override;

    // A route change: clears the search and filter and reloads for the new
    // stage, keeping the cases on screen until its answers arrive. The same
    // route again changes nothing.
    void setRoute(const QString &route);
    void setFlows(StageScreenFlows flows);

    const QString &route() const { return m_route; }
    const QString &role() const { return m_role; }
    const StageMeta &meta() const { return stageMetaFor(m_route); }
    CreditStagesController &controller() const { return *m_controller; }
    CreditStageActions &actions() const { return *m_actions; }
    const StageScreenFlows &flows() const { return m_flows; }
    Repository &repository() const { return m_repository; }
    DialogService &dialogs() const { return m_dialogs; }
    CreditPermissions permissions() const { return CreditPermissions(m_role); }
    CreditCommands commands() const { return CreditCommands(m_repository); }

    // Asks the controller to reload; completes when it has (or the screen
    // went meanwhile).
    QCoro::Task<> reload();
    void clearFilters();
    void select(std::optional<CreditCase> creditCase);
    void setSearch(const QString &text);
    void setStatusFilter(const QString &label);

    // Entry points of the lists and the detail panel; each starts a flow
    // that reports its own outcome.
    void openEditor(std::optional<CreditCase> creditCase);
    void runAction(CreditCase creditCase, QString value);
    void saveCreditReport(CreditCase creditCase);
    void saveDebtConfession(CreditCase creditCase);
    void generateReport();

    DetailPlacement placement() const { return m_placement; }
    CreditStageList *stageList() const { return m_stageList; }
    CreditStatusList *statusList() const { return m_statusList; }
    CreditDetailPanel *detailPanel() const { return m_detail; }

    void sync();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeader(QVBoxLayout *layout);
    void syncHeader();
    void syncIndicators();
    void placeDetail();
    // Runs a flow to its end; a failure it did not report itself is shown.
    QCoro::Task<> runFlow(QCoro::Task<> flow);

    Repository &m_repository;
    DialogService &m_dialogs;
    QString m_route;
    QString m_role;
    StageScreenFlows m_flows;
    ControllerBinding m_binding;
    CreditStagesController *m_controller = nullptr;
    std::unique_ptr<CreditStageActions> m_actions;

    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QPushButton *m_mainAction = nullptr;
    QPushButton *m_retry = nullptr;
    QList<MetricTile *> m_tiles;
    QVBoxLayout *m_layout = nullptr;
    CreditDetailPanel *m_detail = nullptr;
    CreditStageList *m_stageList = nullptr;
    CreditStatusList *m_statusList = nullptr;
    DetailPlacement m_placement = DetailPlacement::hidden;
};
