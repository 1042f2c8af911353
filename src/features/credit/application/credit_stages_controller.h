#pragma once

#include "core/domain/clock.h"
#include "core/domain/json.h"
#include "features/credit/application/credit_case_reads.h"
#include "features/credit/domain/client_credit_profile.h"
#include "features/credit/domain/credit_case.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QStringList>

#include <optional>
#include <vector>

class Repository;
struct StageAnswers;

// Behind the one screen of the seven credit-stage pages: reads the page's
// cases and everything its forms and pickers need (clients, users who may
// authorise, payment accounts, active products) in one go, keeps them, holds
// the list's search, status filter and selection, and answers the screen's
// questions about a case.
//
// Every load takes a new generation; a load that was overtaken, or that ends
// after dispose(), applies nothing and tells nobody. When the screen holds no
// case yet and the server has answered a read in this run, the load first
// fills it from this run's memory copies.
class CreditStagesController : public QObject
{
    Q_OBJECT

public:
    // (identifier, label) pairs in the server's order.
    using LabelledIds = QList<QPair<QString, QString>>;

    // Neither is owned; both must outlive the controller and the reads it
    // starts. Without a clock the computer's own is used.
    CreditStagesController(Repository &repository, QString stage, QObject *parent = nullptr);
    CreditStagesController(Repository &repository, QString stage, const Clock &clock, QObject *parent = nullptr);

    const QString &stage() const { return m_stage; }
    int generation() const { return m_generation; }
    bool disposed() const { return m_disposed; }

    const QList<CreditCase> &cases() const { return m_cases; }
    // Names of the clients that have an identifier, for the client picker.
    const QStringList &clientNames() const { return m_clientNames; }
    // (identifier, "Name · code") per client with both, so that namesakes
    // stay apart in a picker.
    const LabelledIds &clientOptions() const { return m_clientOptions; }
    // "Name · role" per user, for the authoriser choice.
    const QStringList &authorizers() const { return m_authorizers; }
    const LabelledIds &accounts() const { return m_accounts; }
    // Trimmed client name → client identifier; a later namesake wins.
    const QMap<QString, QString> &clientIdsByName() const { return m_clientIdsByName; }
    // The product objects whose "active" is not false, in the server's order.
    const std::vector<Json> &products() const { return m_products; }
    // The case and client objects by the text of their "id".
    const QHash<QString, Json> &rawCases() const { return m_rawCases; }
    const QHash<QString, Json> &clients() const { return m_clients; }

    // Set by the screen, which redraws itself: nobody is told.
    const QString &statusFilter() const { return m_statusFilter; }
    void setStatusFilter(QString label) { m_statusFilter = std::move(label); }
    const QString &search() const { return m_search; }
    void setSearch(QString text) { m_search = std::move(text); }
    const std::optional<CreditCase> &selected() const { return m_selected; }
    void setSelected(std::optional<CreditCase> creditCase) { m_selected = std::move(creditCase); }

    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    // The text form of the last load's failure.
    const std::optional<QString> &error() const { return m_error; }

    // Reloads everything; completes when the load has ended or was overtaken.
    // Never throws.
    QCoro::Task<> load();
    // Serves a route change on the same screen: the cases stay shown until
    // the new page's answers arrive.
    void changeStage(QString stage);
    void clearFilters();

    // The cases that pass the status filter and the search, in list order.
    QList<CreditCase> visible() const;
    // The process labels offered to the stage forms' process picker.
    QStringList stageProcesses() const;
    QList<CreditCase> disbursementEligibleCases() const;

    std::optional<Json> clientOf(const CreditCase &creditCase) const;

    // Read from copies taken now: the controller may go meanwhile.
    QCoro::Task<DebtConfession> debtConfession(const CreditCase &creditCase) const;
    // Nothing, without a request, when the controller does not hold the
    // case's client.
    QCoro::Task<std::optional<ClientCreditProfile>> creditProfile(const CreditCase &creditCase) const;

    // After this nothing is applied and no listener is told anything.
    void dispose();

signals:
    void changed();

private:
    bool worksOnLoans() const;
    void notifyChanged();
    void apply(const StageAnswers &answers, const QString &stage, const std::optional<QString> &selectedId);

    Repository &m_repository;
    const Clock &m_clock;
    QString m_stage;
    int m_generation = 0;
    bool m_disposed = false;
    QList<CreditCase> m_cases;
    QStringList m_clientNames;
    LabelledIds m_clientOptions;
    QStringList m_authorizers;
    LabelledIds m_accounts;
    QMap<QString, QString> m_clientIdsByName;
    std::vector<Json> m_products;
    QHash<QString, Json> m_rawCases;
    QHash<QString, Json> m_clients;
    QString m_statusFilter = QStringLiteral("Todos");
    QString m_search;
    std::optional<CreditCase> m_selected;
    bool m_loading = true;
    bool m_refreshing = false;
    std::optional<QString> m_error;
};
