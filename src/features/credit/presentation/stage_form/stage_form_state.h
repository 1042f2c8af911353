#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/client_credit_profile.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/stage_terms.h"
#include "features/credit/presentation/stage_form/selector_items.h"
#include "features/credit/presentation/stage_form/stage_field.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class CreditStagesController;

// What a stage form starts from: the page's route and look-up lists, and the
// case it was opened for.
struct StageFormInputs
{
    QString route;
    std::optional<CreditCase> givenCase;
    // The processes the picker offers (on disbursement the approved ones).
    QList<CreditCase> processCases;
    // The case selected on the page.
    std::optional<CreditCase> screenSelected;
    // (client id, "Name · code").
    QList<QPair<QString, QString>> clients;
    QStringList authorizers;
    // (account id, "Name · currency").
    QList<QPair<QString, QString>> accounts;
    std::vector<Json> products;

    static StageFormInputs from(const CreditStagesController &controller, std::optional<CreditCase> givenCase);
};

// The state of one stage form, apart from its widgets: the fields, the
// values typed and chosen, the pickers' selections, the rules of what is
// shown, labelled, required and valid, and the client's figures and the
// process's terms as they arrive. The dialog draws it and feeds it edits.
class StageFormState
{
public:
    explicit StageFormState(StageFormInputs inputs);

    const QString &route() const { return m_inputs.route; }
    const QList<StageField> &fields() const { return m_fields; }
    const StageField *field(const QString &key) const;
    bool isRestructuring() const { return route() == u"credit-restructuring"; }
    bool isFinancialAnalysis() const { return route() == u"financial-analysis"; }
    // The routes whose form shows the process's terms under its picker.
    bool showsTerms() const;

    // Pickers: entries, and the key of the entry shown (empty for none).
    const QList<SelectorItem> &processItems() const { return m_processItems; }
    const QList<SelectorItem> &clientItems() const { return m_clientItems; }
    const QList<SelectorItem> &authorizerItems() const { return m_authorizerItems; }
    // The text a picker shows: its entry's label, or for a form opened on a
    // process the page does not offer, that process's code.
    QString processText() const;
    QString clientText() const;
    QString authorizerText() const;
    void chooseProcess(const QString &key);
    void chooseClient(const QString &key);
    void chooseAuthorizer(const QString &key);
    const QString &processKey() const { return m_processKey; }
    const QString &clientKey() const { return m_clientKey; }
    const QString &authorizerKey() const { return m_authorizerKey; }
    // The picker's own label ("Processo / contrato").
    QString processPickerLabel() const;

    // The process the form is about: the one its picker shows, else the case
    // it was opened for, else the page's selection.
    std::optional<CreditCase> selectedCase() const;

    const QMap<QString, QString> &texts() const { return m_texts; }
    const QMap<QString, QString> &choices() const { return m_choices; }
    QString text(const QString &key) const { return m_texts.value(key); }
    QString choice(const QString &key) const { return m_choices.value(key); }
    void setText(const QString &key, const QString &value);
    // Stores a drop-down's choice. On restructuring a new type empties the
    // texts of the fields it does not show.
    void setChoice(const QString &key, const QString &value);

    QString restructuringType() const;
    bool visible(const StageField &field) const;
    QString labelOf(const StageField &field) const;
    bool optionalOf(const StageField &field) const;
    bool readOnly(const StageField &field) const;
    // The message under the field when it fails, for the values held now.
    std::optional<QString> validate(const StageField &field) const;
    // Messages of every field shown that fails, by key.
    QMap<QString, QString> problems() const;

    // The disbursement's amount follows the chosen approved process.
    void syncDisbursementCase();

    // The client's figures. beginProfile() starts a new generation and, on
    // the financial analysis, empties the figures while they are read.
    int generation() const { return m_generation; }
    int beginProfile();
    void applyProfile(int generation, const std::optional<ClientCreditProfile> &profile);
    void profileFailed(int generation, const QString &failure);
    const std::optional<QString> &profileMessage() const { return m_profileMessage; }
    bool missingIncome() const { return m_missingIncome; }

    // The process's terms, read for the generation begun last.
    void beginTerms();
    void applyTerms(int generation, StageTerms terms);
    void termsFailed(int generation, const QString &failure);
    const std::optional<StageTerms> &terms() const { return m_terms; }
    const std::optional<QString> &termsMessage() const { return m_termsMessage; }

    // The values handed to the credit commands: trimmed texts and the
    // choices; on the financial analysis the guarantee editor's summary
    // lines ("guarantees") and JSON list ("guaranteeItems").
    struct Submission
    {
        QMap<QString, QString> choices;
        QMap<QString, QString> texts;
    };
    Submission collect(const QString &guaranteesText, const QString &guaranteeItemsText) const;

private:
    StageFormInputs m_inputs;
    QList<StageField> m_fields;
    QList<SelectorItem> m_processItems;
    QList<SelectorItem> m_clientItems;
    QList<SelectorItem> m_authorizerItems;
    QString m_processKey;
    // The label shown when the case the form was opened for is not offered.
    QString m_processFallback;
    QString m_clientKey;
    QString m_authorizerKey;
    QMap<QString, QString> m_texts;
    QMap<QString, QString> m_choices;
    int m_generation = 0;
    std::optional<QString> m_profileMessage;
    bool m_missingIncome = false;
    std::optional<StageTerms> m_terms;
    std::optional<QString> m_termsMessage;
};
