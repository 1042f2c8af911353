/*
 * Loads a credit stage's cases together with their lookup data and answers questions from what it
 * keeps. A load fetches five answers into a StageAnswers value, and apply turns that value into
 * the members without waiting in between, so a screen never sees a half-filled state. After each
 * wait the load compares its generation with the current one before it touches a member. The case
 * questions then work on m_cases, the list filtered for the stage, while the lookups by id go
 * through the raw case and client objects.
 */
#include "features/credit/application/credit_stages_controller.h"

#include "core/api/live_read_flag.h"
#include "core/api/repository.h"
#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "features/credit/application/answer_shapes.h"
#include "features/credit/domain/credit_stage_rules.h"
#include "features/credit/domain/stage_lookups.h"

#include <QPointer>

// The five answers of one load, checked for shape before anything is applied.
struct StageAnswers
{
    std::vector<Json> cases;
    std::vector<Json> clients;
    std::vector<Json> users;
    // Kept as received, unlike the four lists: its shape is left to accountLabels.
    Json accounts;
    std::vector<Json> products;
};

namespace {

const Clock &systemClock()
{
    // The controller keeps a reference to its clock, so this one has to live as long as the
    // program; a local static does.
    static const SystemClock clock;
    return clock;
}

bool listsLoans(const QString &stage)
{
    return stage == QLatin1String("credit-status") || stage == QLatin1String("credit-restructuring");
}

// The five reads start together and are awaited together; the first failure
// fails the whole fetch (the others run on and are dropped). Touches nothing
// but the repository, so it may outlive the controller that started it.
QCoro::Task<StageAnswers> fetchAll(Repository *repository, QString stage)
{
    const QString casesPath = listsLoans(stage) ? QStringLiteral("/loans?limit=100&offset=0")
                                                : QStringLiteral("/requests?limit=100&offset=0");
    // All five calls are made before the first co_await, so the requests overlap instead of adding
    // up their waiting times.
    QCoro::Task<Json> cases = repository->get(casesPath);
    QCoro::Task<Json> clients = repository->get(QStringLiteral("/clients?limit=100&offset=0"));
    QCoro::Task<Json> users = repository->get(QStringLiteral("/users?limit=100&offset=0"));
    QCoro::Task<Json> accounts = repository->get(QStringLiteral("/payment-accounts"));
    QCoro::Task<Json> products = repository->get(QStringLiteral("/products?limit=100&offset=0"));

    // The answers are taken in a fixed order. If users fails, that is noticed only once cases and
    // clients have been dealt with, and if two reads fail, the one earlier in this order is
    // reported.
    StageAnswers answers;
    const Json casesAnswer = co_await std::move(cases);
    answers.cases = requireObjectList(casesAnswer);
    const Json clientsAnswer = co_await std::move(clients);
    answers.clients = requireObjectList(clientsAnswer);
    const Json usersAnswer = co_await std::move(users);
    answers.users = requireObjectList(usersAnswer);
    answers.accounts = co_await std::move(accounts);
    const Json productsAnswer = co_await std::move(products);
    answers.products = requireObjectList(productsAnswer);
    co_return answers;
}

// The failure as raised, in its own text form: the screen decides the words.
QString textOf(const std::exception_ptr &failure)
{
    // An exception_ptr cannot be inspected directly; rethrowing it is how the handlers get at the
    // type and text.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return errorText(error);
    } catch (...) {
        return QStringLiteral("Não foi possível concluir a operação. Reveja as informações e tente novamente.");
    }
}

// A coroutine with parameters taken by value, so the client lives in its frame while the read
// waits. creditProfile can therefore return at once, and the controller's maps are not needed
// later.
QCoro::Task<std::optional<ClientCreditProfile>> profileOf(Repository *repository, std::optional<Json> client,
                                                          const Clock *clock)
{
    if (!client)
        co_return std::nullopt;
    co_return co_await credit_case_reads::clientCreditProfile(*repository, std::move(*client), *clock);
}

} // namespace

CreditStagesController::CreditStagesController(Repository &repository, QString stage, QObject *parent)
    : CreditStagesController(repository, std::move(stage), systemClock(), parent)
{
}

CreditStagesController::CreditStagesController(Repository &repository, QString stage, const Clock &clock,
                                               QObject *parent)
    : QObject(parent), m_repository(repository), m_clock(clock), m_stage(std::move(stage))
{
}

bool CreditStagesController::worksOnLoans() const
{
    return listsLoans(m_stage);
}

void CreditStagesController::notifyChanged()
{
    if (!m_disposed)
        emit changed();
}

void CreditStagesController::dispose()
{
    m_disposed = true;
    disconnect(this, &CreditStagesController::changed, nullptr, nullptr);
}

QCoro::Task<> CreditStagesController::load()
{
    // Everything needed after a wait is copied first. The pointer tells whether the controller
    // still exists, the generation whether a newer load has started, and the stage copy keeps this
    // load on its own page if changeStage runs meanwhile.
    const QPointer<CreditStagesController> self = this;
    const int generation = ++m_generation;
    const QString stage = m_stage;
    // Judged by the cases held, so reloading a stage that turned out to have none counts as a
    // first load again.
    const bool first = m_cases.isEmpty();
    // Taken before the reset below, so that apply can find the same case again by id.
    const std::optional<QString> selectedId = m_selected ? std::optional<QString>(m_selected->id) : std::nullopt;

    m_loading = first;
    m_refreshing = !first;
    m_error.reset();
    if (first)
        m_selected.reset();
    notifyChanged();

    if (first && liveReadSucceeded()) {
        bool shown = false;
        try {
            const StageAnswers cached = co_await fetchAll(&m_repository.cacheOnly(), stage);
            // The order of the tests matters: self has to come first, because the members cannot
            // be read once the controller is gone.
            if (!self || m_disposed || generation != m_generation)
                co_return;
            apply(cached, stage, selectedId);
            shown = true;
        } catch (...) {
            // No copy of this run yet (or one out of shape): the server's answer follows.
        }
        // Repeated for the path through the catch, where a failed cache read arrives without
        // having been checked.
        if (!self || m_disposed || generation != m_generation)
            co_return;
        // The copies are on show, so the state goes from loading to refreshing while the server is
        // asked.
        if (shown) {
            m_loading = false;
            m_refreshing = true;
            notifyChanged();
        }
    }

    try {
        const StageAnswers live = co_await fetchAll(&m_repository, stage);
        if (!self || m_disposed || generation != m_generation)
            co_return;
        apply(live, stage, selectedId);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || m_disposed || generation != m_generation)
            co_return;
        // Only the error text is set here, so cases shown earlier, including those from the cache,
        // stay on the screen.
        m_error = textOf(failure);
    }
    m_loading = false;
    m_refreshing = false;
    notifyChanged();
}

// Replaces all kept data from one set of answers. The stage comes as an argument because it must
// be the one the answers were fetched for.
void CreditStagesController::apply(const StageAnswers &answers, const QString &stage,
                                   const std::optional<QString> &selectedId)
{
    const bool loans = listsLoans(stage);
    m_rawCases.clear();
    m_cases.clear();
    for (const Json &object : answers.cases) {
        // Stored before the eligibility test, so the raw map also holds cases the list leaves out.
        // If two objects share an id, the later one stays.
        m_rawCases.insert(readText(object, "id"), object);
        CreditCase creditCase = CreditCase::fromJson(object, loans);
        if (isEligibleForStage(stage, creditCase.status))
            m_cases << std::move(creditCase);
    }
    if (selectedId) {
        const auto found = std::find_if(m_cases.cbegin(), m_cases.cend(),
                                        [&selectedId](const CreditCase &creditCase) { return creditCase.id == *selectedId; });
        // Takes the fresh copy of the selected case, or clears the selection when that case no
        // longer belongs to the stage.
        m_selected = found == m_cases.cend() ? std::nullopt : std::optional<CreditCase>(*found);
    }

    m_clients.clear();
    for (const Json &client : answers.clients)
        m_clients.insert(readText(client, "id"), client);
    m_clientNames = stage_lookups::clientNames(answers.clients);
    m_clientIdsByName = stage_lookups::clientIdsByName(answers.clients);
    m_clientOptions = stage_lookups::clientOptions(answers.clients);
    m_authorizers = stage_lookups::authorizers(answers.users);
    m_accounts = stage_lookups::accountLabels(answers.accounts);
    m_products = stage_lookups::activeProducts(answers.products);
}

// With cases on show the load skips the memory copies and only refreshes. An older load still
// waiting is overtaken by the new generation.
void CreditStagesController::changeStage(QString stage)
{
    m_stage = std::move(stage);
    // Started, not awaited: the load reports through the controller's state.
    load();
}

void CreditStagesController::clearFilters()
{
    m_search.clear();
    m_statusFilter = QStringLiteral("Todos");
}

QList<CreditCase> CreditStagesController::visible() const
{
    // Trimmed and lowered once, then matched anywhere in the name or code: " Ana " becomes "ana"
    // and finds "Mariana Costa". An empty query lets every case through.
    const QString query = m_search.trimmed().toLower();
    const bool allStatuses = m_statusFilter == QLatin1String("Todos");
    QList<CreditCase> shown;
    for (const CreditCase &creditCase : m_cases) {
        if (!allStatuses && creditCase.statusLabel != m_statusFilter)
            continue;
        if (!query.isEmpty() && !creditCase.clientName.toLower().contains(query)
            && !creditCase.code.toLower().contains(query))
            continue;
        shown << creditCase;
    }
    return shown;
}

QList<CreditCase> CreditStagesController::disbursementEligibleCases() const
{
    QList<CreditCase> approved;
    for (const CreditCase &creditCase : m_cases) {
        // Compares the raw status, whereas the filter in visible compares the displayed label.
        if (creditCase.status == QLatin1String("approved"))
            approved << creditCase;
    }
    return approved;
}

QStringList CreditStagesController::stageProcesses() const
{
    // The disbursement stage offers approved cases alone; the other stages offer all they list.
    const QList<CreditCase> offered =
        m_stage == QLatin1String("credit-disbursement") ? disbursementEligibleCases() : m_cases;
    QStringList labels;
    for (const CreditCase &creditCase : offered)
        labels << creditCase.processLabel();
    return labels;
}

std::optional<Json> CreditStagesController::clientOf(const CreditCase &creditCase) const
{
    // Goes from the case to its raw object, then by "client_id" to the client. A gap at either
    // step gives nothing.
    const auto raw = m_rawCases.constFind(creditCase.id);
    if (raw == m_rawCases.cend())
        return std::nullopt;
    const auto client = m_clients.constFind(readText(*raw, "client_id"));
    if (client == m_clients.cend())
        return std::nullopt;
    return *client;
}

// Not a coroutine itself: both lookups and copies are finished before the task is returned.
QCoro::Task<DebtConfession> CreditStagesController::debtConfession(const CreditCase &creditCase) const
{
    const auto raw = m_rawCases.constFind(creditCase.id);
    // Small objects stand in for what is not held: a case with just its id, a client with just the
    // name shown in the list.
    Json caseObject = raw != m_rawCases.cend() ? *raw : Json{{"id", creditCase.id.toStdString()}};
    const auto found = m_clients.constFind(readText(caseObject, "client_id"));
    Json client = found != m_clients.cend() ? *found : Json{{"name", creditCase.clientName.toStdString()}};
    return credit_case_reads::debtConfession(m_repository, std::move(client), std::move(caseObject), creditCase.id);
}

QCoro::Task<std::optional<ClientCreditProfile>> CreditStagesController::creditProfile(const CreditCase &creditCase) const
{
    return profileOf(&m_repository, clientOf(creditCase), &m_clock);
}
