/*
 * Binds the stage screen's flows to the editors and documents that carry them out. Each flow is a
 * lambda that holds a guarded pointer to the screen and checks it at the moment of the call, since
 * a flow may be kept longer than the screen; without a screen it returns a task that ends at once.
 * The four document flows share one LoanDocuments, while the editor flow picks its form by the
 * view's route.
 */
#include "features/credit/presentation/stages/stage_screen_wiring.h"

#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/documents/loan_document_kinds.h"
#include "features/credit/presentation/documents/loan_documents.h"
#include "features/credit/presentation/request_editor/financing_request_editor.h"
#include "features/credit/presentation/stage_form/stage_form_flow.h"
#include "features/credit/presentation/stages/credit_stages_view.h"
#include "features/credit/presentation/stages/stage_icons.h"

#include <QPointer>
#include <memory>

namespace {

// A task that has already finished when it is returned, so a caller can await a flow that has
// nothing to do.
QCoro::Task<> nothing()
{
    co_return;
}

// A plain function, not a coroutine: it describes the screen to the editor or form, moves that
// description into the flow it starts and passes the flow's task on.
QCoro::Task<> openEditorOf(CreditStagesView &view, std::optional<CreditCase> creditCase)
{
    const StageMeta &meta = view.meta();
    if (view.route() == u"financing") {
        FinancingEditorScreen screen{&view.controller(), view.repository(), view.dialogs(), &view, meta.title,
                                     meta.actionLabel};
        return openFinancingRequestEditor(std::move(screen), std::move(creditCase));
    }
    const QColor colour = QColor::fromRgba(meta.color);
    StageFormHost host;
    host.context = &view;
    host.controller = &view.controller();
    host.dialogs = &view.dialogs();
    host.repository = &view.repository();
    host.look = StageFormLook{meta.title, meta.actionLabel, colour, stage_icons::icon(meta.icon, colour)};
    return openStageForm(std::move(host), std::move(creditCase));
}

} // namespace

StageScreenFlows stageScreenFlows(CreditStagesView &view, FileService &files, std::function<Json()> savedSettings)
{
    const QPointer<CreditStagesView> screen = &view;
    // Shared by the flows, so a document still being made keeps it.
    const auto documents =
        std::make_shared<LoanDocuments>(view.repository(), files, view.dialogs(), std::move(savedSettings));

    StageScreenFlows flows;
    flows.openEditor = [screen](std::optional<CreditCase> creditCase) {
        return screen ? openEditorOf(*screen, std::move(creditCase)) : nothing();
    };
    flows.loanDocument = [screen, documents](CreditCase creditCase, QString kind) {
        const std::optional<LoanDocumentKind> document = loan_document_kinds::byKind(kind);
        // A `kind` that byKind does not know ends the flow without a document, just as a destroyed
        // screen does.
        if (!screen || !document)
            return nothing();
        return documents->saveLoanDocument(screen.data(), screen->controller(), creditCase, *document);
    };
    flows.saveCreditReport = [screen, documents](CreditCase creditCase) {
        return screen ? documents->saveCreditReport(screen.data(), screen->controller(), creditCase) : nothing();
    };
    flows.saveDebtConfession = [screen, documents](CreditCase creditCase) {
        return screen ? documents->saveDebtConfession(screen.data(), screen->controller(), creditCase) : nothing();
    };
    flows.generateCreditReport = [screen, documents](QList<CreditCase> cases) {
        if (!screen)
            return nothing();
        // The selection is read when the report is asked for, not when the flows are bound.
        return documents->generateCreditReport(screen.data(), screen->controller(), std::move(cases),
                                               screen->controller().selected());
    };
    return flows;
}
