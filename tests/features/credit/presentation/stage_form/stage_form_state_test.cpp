/*
 * Drives StageFormState without widgets: a test builds the inputs, makes edits through setChoice,
 * setText or chooseProcess, and reads back values, problems, messages or the collected submission.
 * Submissions go on through the stage_bodies functions, which fixes the JSON of each write. Client
 * figures and process terms arrive later under the number returned by beginProfile, and answers
 * with an outdated number must change nothing. Maps are flattened in key order, so those expected
 * lists are alphabetical, while lists of visible fields follow the form.
 */
#include "features/credit/domain/stage_bodies.h"
#include "features/credit/presentation/stage_form/stage_form_state.h"

#include <QtTest>

namespace {

// Every case gets version 4, which is the number to look for in the bodies that carry a version.
CreditCase caseOf(const QString &id, const QString &code, const QString &client, double amount,
                  const QString &status = u"analysis"_qs)
{
    CreditCase creditCase;
    creditCase.id = id;
    creditCase.code = code;
    creditCase.clientName = client;
    creditCase.amount = amount;
    creditCase.status = status;
    creditCase.version = 4;
    return creditCase;
}

// The ids differ within their first eight characters, which is the part the form appends to tell
// namesakes apart.
const QString kFirstId = u"11111111-1111-4111-8111-111111111111"_qs;
const QString kSecondId = u"22222222-2222-4222-8222-222222222222"_qs;
const QString kAccountId = u"33333333-3333-4333-8333-333333333333"_qs;

// Builds a page with something in every list, so that a test only removes or replaces what it is
// about. The given case is separate from the listed ones and may be one of them, a copy or a case
// the page does not have.
StageFormInputs inputsFor(const QString &route, std::optional<CreditCase> given = std::nullopt)
{
    StageFormInputs inputs;
    inputs.route = route;
    inputs.givenCase = std::move(given);
    // The first process is the one selected when no case is given. Its 15000.5 shows up as
    // "15.000,50" in the disbursement amount.
    inputs.processCases = {caseOf(kFirstId, u"PED-1"_qs, u"Ana Machava"_qs, 15000.5),
                           caseOf(kSecondId, u"PED-2"_qs, u"Rui Sitoe"_qs, 2000)};
    inputs.clients = {{u"c1"_qs, u"Ana Machava · CL-1"_qs}, {u"c2"_qs, u"Rui Sitoe"_qs}};
    inputs.authorizers = {u"Marta Nhantumbo · manager"_qs};
    inputs.accounts = {{kAccountId, u"Caixa principal · MZN"_qs}};
    // The product has no "active" entry and its term is still offered, so a missing flag counts as
    // active.
    inputs.products = {Json::parse(R"({"name": "Mensal", "max_months": 6, "annual_rate_bps": 6000})")};
    return inputs;
}

// QMap iterates in ascending key order, so the expected lists must be sorted by key whatever the
// order on the form.
QStringList pairs(const QMap<QString, QString> &map)
{
    QStringList out;
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
        out << entry.key() + u'=' + entry.value();
    return out;
}

QStringList problemsOf(const StageFormState &state)
{
    QStringList out;
    // Kept in a local because both ends of the loop must belong to the same map; two calls to
    // problems() would give iterators of two different ones.
    const QMap<QString, QString> found = state.problems();
    for (auto entry = found.cbegin(); entry != found.cend(); ++entry)
        out << entry.key() + u": "_qs + entry.value();
    return out;
}

// "key=value" edits: keys of drop-downs are choices, the others texts.
void apply(StageFormState &state, const QStringList &edits)
{
    for (const QString &edit : edits) {
        // Splits at the first "=" only, so a value may hold further ones. Spaces are kept, which
        // the blank text rows depend on.
        const QString key = edit.section(u'=', 0, 0);
        const QString value = edit.section(u'=', 1);
        const StageField *field = state.field(key);
        // An unknown key fails the test and leaves this helper before the pointer is used. The
        // caller still runs on, so a comparison failure may follow the first message.
        QVERIFY2(field, qPrintable(key));
        // Pickers are not set through here; tests that change the process call chooseProcess with
        // the key of an item.
        if (field->kind() == StageField::Kind::DropDown)
            state.setChoice(key, value);
        else
            state.setText(key, value);
    }
}

// Pairs each route with its body builder. Only the first three take a version, and anything that
// is not named ends at the top-up builder, so a row for a new route needs its own branch.
Json bodyFor(const QString &route, const StageFormState::Submission &values, qint64 version)
{
    if (route == u"financial-analysis")
        return stage_bodies::financialAnalysis(values.choices, values.texts, version);
    if (route == u"credit-approval")
        return stage_bodies::committeeDecision(values.choices, values.texts, version);
    if (route == u"credit-authorization")
        return stage_bodies::authorization(values.choices, values.texts, version);
    // Only the choices are passed, so the amount on the form has no way into the body.
    if (route == u"credit-disbursement")
        return stage_bodies::disbursement(values.choices);
    return stage_bodies::topUp(values.choices, values.texts);
}

// Only the income varies, so a test can ask for a client without any. The other figures are in
// cents: 1500000 is 15.000,00 and 250050 is 2.500,50.
ClientCreditProfile profile(qint64 income)
{
    ClientCreditProfile figures;
    figures.monthlyIncomeCents = income;
    figures.monthlyExpensesCents = 1500000;
    figures.obligationsCents = 250050;
    figures.history = u"2 créditos na instituição · 1 liquidado · sem prestações em atraso"_qs;
    return figures;
}

} // namespace

class StageFormStateTest : public QObject
{
    Q_OBJECT

private slots:
    // Pickers appear among the choices with an empty value even though a process is already
    // selected. The selection is read through processText, clientText and selectedCase instead.
    void startingValues_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("financial analysis: opinion still to choose") << u"financial-analysis"_qs
            << QStringList{u"opinion="_qs, u"process="_qs}
            << QStringList{u"debt="_qs, u"expenses="_qs, u"guarantees="_qs, u"history="_qs, u"income="_qs,
                           u"notes="_qs};
        QTest::newRow("committee") << u"credit-approval"_qs << QStringList{u"decision=approved"_qs, u"process="_qs}
                                   << QStringList{u"conditions="_qs};
        QTest::newRow("authorisation") << u"credit-authorization"_qs
            << QStringList{u"approval=confirmed"_qs, u"authorizer="_qs, u"process="_qs}
            << QStringList{u"notes="_qs};
        // The amount is taken from the first process before anybody chooses one: 15000.5 is
        // written "15.000,50".
        QTest::newRow("disbursement: the first approved process's amount") << u"credit-disbursement"_qs
            << QStringList{u"account="_qs + kAccountId, u"contract="_qs} << QStringList{u"amount=15.000,50"_qs};
        // Drop-downs start on their first option. The capital stays empty because no case was
        // given; unlike the disbursement amount, it is not taken from the first process.
        QTest::newRow("restructuring") << u"credit-restructuring"_qs
            << QStringList{u"account="_qs + kAccountId, u"client="_qs, u"contract="_qs, u"frequency=monthly"_qs,
                           u"reason=hardship"_qs, u"term=180:5.00:months:6"_qs}
            << QStringList{u"capital="_qs, u"extraCapital="_qs, u"graceDays="_qs, u"justification="_qs};
    }
    void startingValues()
    {
        QFETCH(QString, route);
        QFETCH(QStringList, choices);
        QFETCH(QStringList, texts);
        // The state is const and nothing is called on it first, so these are the values the
        // constructor itself sets.
        const StageFormState state(inputsFor(route));
        QCOMPARE(pairs(state.choices()), choices);
        QCOMPARE(pairs(state.texts()), texts);
    }

    void pickersStartOnTheFirstEntryOrTheGivenCase_data()
    {
        QTest::addColumn<bool>("given");
        QTest::addColumn<QString>("process");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("authorizer");
        // Without a case, each picker takes the first entry of its own list.
        QTest::newRow("from the header") << false << u"PED-1 · Ana Machava"_qs << u"Ana Machava · CL-1"_qs
                                         << u"Marta Nhantumbo · manager"_qs;
        // The client is found by the name on the case, so the picker moves to the second client
        // along with the process. A case says nothing about an authoriser, so that one stays on
        // the first entry.
        QTest::newRow("from a row") << true << u"PED-2 · Rui Sitoe"_qs << u"Rui Sitoe"_qs
                                    << u"Marta Nhantumbo · manager"_qs;
    }
    void pickersStartOnTheFirstEntryOrTheGivenCase()
    {
        QFETCH(bool, given);
        QFETCH(QString, process);
        QFETCH(QString, client);
        QFETCH(QString, authorizer);
        const std::optional<CreditCase> creditCase =
            given ? std::optional(caseOf(kSecondId, u"PED-2"_qs, u"Rui Sitoe"_qs, 2000)) : std::nullopt;
        // The contract view has no authoriser field, yet the text is available: the state keeps
        // the picker texts whatever fields the route has.
        const StageFormState state(inputsFor(u"credit-status"_qs, creditCase));
        QCOMPARE(state.processText(), process);
        QCOMPARE(state.clientText(), client);
        QCOMPARE(state.authorizerText(), authorizer);
    }

    // Expected problems are sorted by key and given as "key: message". An empty list means that
    // the form could be saved.
    void checksOnSaving_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("emptyPage");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("problems");
        // Process and notes are missing from the problems because the first process is already
        // selected and the notes are optional.
        QTest::newRow("analysis before the figures arrive") << u"financial-analysis"_qs << false << QStringList()
            << QStringList{u"debt: Dados do cliente ainda não carregados."_qs,
                           u"expenses: Dados do cliente ainda não carregados."_qs,
                           u"history: Preencha este campo."_qs,
                           u"income: Dados do cliente ainda não carregados."_qs,
                           u"opinion: Seleccione uma opção."_qs};
        // Zero is a valid amount for expenses and debt, as "0,00" counts as filled. Income is
        // stricter, which clientWithoutIncomeIsStopped covers.
        QTest::newRow("analysis complete, notes optional") << u"financial-analysis"_qs << false
            << QStringList{u"income=1.000,00"_qs, u"expenses=0,00"_qs, u"debt=0,00"_qs, u"history=Novo"_qs,
                           u"opinion=favourable"_qs}
            << QStringList();
        // The text is trimmed before the check, so three spaces count as empty.
        QTest::newRow("blank history is not filled") << u"financial-analysis"_qs << false
            << QStringList{u"income=1.000,00"_qs, u"expenses=0,00"_qs, u"debt=0,00"_qs, u"history=   "_qs,
                           u"opinion=favourable"_qs}
            << QStringList{u"history: Preencha este campo."_qs};
        // Conditions are optional as a field and become required through the decision. The check
        // therefore looks at the chosen value as well as the field's flag, and spaces do not
        // satisfy it.
        QTest::newRow("a rejection needs its reason") << u"credit-approval"_qs << false
            << QStringList{u"decision=rejected"_qs, u"conditions=  "_qs}
            << QStringList{u"conditions: Indique o motivo da recusa."_qs};
        QTest::newRow("an approval needs no conditions") << u"credit-approval"_qs << false
            << QStringList{u"decision=conditional"_qs} << QStringList();
        // The decision needs no edit because it starts on "approved", so only the process is
        // missing.
        QTest::newRow("page without processes") << u"credit-approval"_qs << true << QStringList()
            << QStringList{u"process: Seleccione uma opção."_qs};
        QTest::newRow("authorisation without authorisers") << u"credit-authorization"_qs << true << QStringList()
            << QStringList{u"authorizer: Seleccione uma opção."_qs, u"process: Seleccione uma opção."_qs};
        // With no process there is nothing to take an amount from, so the prefilled field reports
        // data that has not loaded. The account drop-down has no option to start on.
        QTest::newRow("disbursement without an account") << u"credit-disbursement"_qs << true << QStringList()
            << QStringList{u"account: Seleccione uma opção."_qs, u"amount: Dados do cliente ainda não carregados."_qs,
                           u"contract: Seleccione uma opção."_qs};
        // The client picker has a message of its own, while the contract picker uses the general
        // one.
        QTest::newRow("contract view without clients") << u"credit-status"_qs << true << QStringList()
            << QStringList{u"client: Seleccione o cliente."_qs, u"contract: Seleccione uma opção."_qs};
        // The same field is required here and optional for hardship in the next row, so the type
        // decides and not the field alone.
        QTest::newRow("grace needs its days") << u"credit-restructuring"_qs << false
            << QStringList{u"reason=grace"_qs}
            << QStringList{u"graceDays: Preencha este campo."_qs};
        QTest::newRow("hardship days are optional") << u"credit-restructuring"_qs << false
            << QStringList{u"reason=hardship"_qs} << QStringList();
        // Only the new capital is missing. The grace days and the justification are visible for
        // this type too, and may stay empty.
        QTest::newRow("top-up needs its capital") << u"credit-restructuring"_qs << false
            << QStringList{u"reason=topup"_qs}
            << QStringList{u"extraCapital: Preencha este campo."_qs};
        QTest::newRow("waiver needs its reason") << u"credit-restructuring"_qs << false
            << QStringList{u"reason=waiver"_qs}
            << QStringList{u"justification: Preencha este campo."_qs};
    }
    void checksOnSaving()
    {
        QFETCH(QString, route);
        QFETCH(bool, emptyPage);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, problems);
        StageFormInputs inputs = inputsFor(route);
        // The lists are emptied before the state is built, since its starting choices come from
        // them. Products are kept, so the term drop-down would still have an option.
        if (emptyPage) {
            inputs.processCases.clear();
            inputs.clients.clear();
            inputs.authorizers.clear();
            inputs.accounts.clear();
        }
        StageFormState state(inputs);
        apply(state, edits);
        QCOMPARE(problemsOf(state), problems);
    }

    void clientWithoutIncomeIsStopped()
    {
        StageFormState state(inputsFor(u"financial-analysis"_qs));
        // The returned number identifies this read and has to be handed back with the answer. The
        // loading message is set by the same call.
        const int generation = state.beginProfile();
        QCOMPARE(state.profileMessage(), std::optional(u"A carregar os dados do cliente…"_qs));
        state.applyProfile(generation, profile(0));
        // Fills the one other required field, as the profile brings the history. The income is
        // then the only problem left.
        state.setChoice(u"opinion"_qs, u"favourable"_qs);
        // A loaded zero is written as "0,00" and not left empty, so the error asks for the
        // client's record to be completed instead of saying that nothing has loaded.
        QCOMPARE(state.text(u"income"_qs), u"0,00"_qs);
        QCOMPARE(state.profileMessage(),
                 std::optional(u"Ana Machava não tem rendimento mensal no cadastro. Actualize o cliente antes da "
                               "análise."_qs));
        QCOMPARE(problemsOf(state),
                 QStringList{u"income: Registe o rendimento mensal no cadastro do cliente."_qs});
    }

    void figuresPrefillTheAnalysis()
    {
        StageFormState state(inputsFor(u"financial-analysis"_qs));
        const int generation = state.beginProfile();
        // Cents are turned into display text with a dot for thousands and a comma for decimals:
        // 4500000 becomes "45.000,00" and 250050 becomes "2.500,50".
        state.applyProfile(generation, profile(4500000));
        QCOMPARE(state.text(u"income"_qs), u"45.000,00"_qs);
        QCOMPARE(state.text(u"expenses"_qs), u"15.000,00"_qs);
        QCOMPARE(state.text(u"debt"_qs), u"2.500,50"_qs);
        QCOMPARE(state.text(u"history"_qs), u"2 créditos na instituição · 1 liquidado · sem prestações em atraso"_qs);
        QCOMPARE(state.profileMessage(),
                 std::optional(u"Valores do cadastro de Ana Machava e dos seus créditos. Para corrigir, edite o "
                               "cliente."_qs));
        QVERIFY(!state.missingIncome());
    }

    // Plays a change of process while the answers for the first are still on their way. One number
    // covers both reads: beginTerms follows beginProfile, and the terms are answered with the
    // number that beginProfile returned.
    void onlyTheLatestReadCounts()
    {
        StageFormState state(inputsFor(u"financial-analysis"_qs));
        const int first = state.beginProfile();
        state.beginTerms();
        // Processes are chosen by the key of their item and not by label, since two labels may be
        // built from the same code and client.
        state.chooseProcess(state.processItems().at(1).key);
        const int second = state.beginProfile();
        state.beginTerms();
        // The first process's answers arrive late and are dropped.
        state.applyProfile(first, profile(0));
        state.applyTerms(first, StageTerms(Json::parse(R"({"clientName": "Ana Machava"})")));
        // The late profile had an income of zero and would have set this flag if it had been
        // accepted.
        QVERIFY(!state.missingIncome());
        QVERIFY(!state.terms());
        // Still loading, so the late terms have not ended the wait for the second read either.
        QCOMPARE(state.termsMessage(), std::optional(u"A carregar as condições do processo…"_qs));
        // Carries the current number, so the failure is accepted and its reason is placed in the
        // message.
        state.termsFailed(second, u"Sem ligação ao servidor."_qs);
        QCOMPARE(state.termsMessage(), std::optional(u"Não foi possível carregar as condições: Sem ligação ao servidor."_qs));
        state.profileFailed(second, u"Sem ligação ao servidor."_qs);
        QCOMPARE(state.profileMessage(),
                 std::optional(u"Não foi possível carregar os dados do cliente: Sem ligação ao servidor."_qs));
        // A current answer without a profile replaces the failure text with the request to choose
        // a process; it is not treated as another failure.
        state.applyProfile(second, std::nullopt);
        QCOMPARE(state.profileMessage(), std::optional(u"Seleccione um pedido para carregar os dados do cliente."_qs));
    }

    // Starting the reads without a process must not leave the form on a loading message, as no
    // answer would come to replace it. selectedCase is empty then, so callers have to test it
    // before use.
    void termsAskForAProcessWhenThereIsNone()
    {
        StageFormInputs inputs = inputsFor(u"credit-approval"_qs);
        inputs.processCases.clear();
        StageFormState state(inputs);
        state.beginProfile();
        state.beginTerms();
        QCOMPARE(state.termsMessage(), std::optional(u"Seleccione um processo para ver as condições."_qs));
        QVERIFY(!state.selectedCase());
    }

    // Bodies are compared as compact text, so the order of the keys counts, and so does leaving a
    // key out where a field is blank.
    void bodies_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("body");
        // "45.000,00" becomes 4500000 cents and "2.500,50" becomes 250050. The history loses its
        // outer spaces, and notes made of two spaces are left out of the body altogether.
        QTest::newRow("analysis with guarantees") << u"financial-analysis"_qs
            << QStringList{u"income=45.000,00"_qs, u"expenses=15.000,00"_qs, u"debt=2.500,50"_qs,
                           u"history= Sem atrasos "_qs, u"opinion=favourable"_qs, u"notes=  "_qs}
            << uR"({"incomeCents":4500000,"expensesCents":1500000,"obligationsCents":250050,"opinion":"favourable",)"
               R"("creditHistory":"Sem atrasos","guarantees":"Viatura: Toyota","guaranteeItems":[{"type":"Viatura",)"
               R"("description":"Toyota","valueCents":100}],"version":4})"_qs;
        // There is no separate stage for a conditional approval: "conditional" is sent as
        // "approved", and the conditions travel as the reason.
        QTest::newRow("conditional approval is an approval with its conditions") << u"credit-approval"_qs
            << QStringList{u"decision=conditional"_qs, u"conditions=Seguro da viatura"_qs}
            << uR"({"stage":"approved","reason":"Seguro da viatura","version":4})"_qs;
        QTest::newRow("rejection") << u"credit-approval"_qs
            << QStringList{u"decision=rejected"_qs, u"conditions=Rendimento insuficiente"_qs}
            << uR"({"stage":"rejected","reason":"Rendimento insuficiente","version":4})"_qs;
        // The value in the form and the one in the body differ here: "confirmed" is sent as
        // "authorized".
        QTest::newRow("authorisation, the authoriser is not sent") << u"credit-authorization"_qs
            << QStringList{u"approval=confirmed"_qs, u"notes=Conforme"_qs}
            << uR"({"decision":"authorized","notes":"Conforme","version":4})"_qs;
        // "returned" is sent unchanged, and without notes the body has no notes key.
        QTest::newRow("returned for correction") << u"credit-authorization"_qs
            << QStringList{u"approval=returned"_qs}
            << uR"({"decision":"returned","version":4})"_qs;
        QTest::newRow("disbursement sends the account only") << u"credit-disbursement"_qs << QStringList()
            << uR"({"accountId":"33333333-3333-4333-8333-333333333333"})"_qs;
        // 5.000,00 becomes 500000 cents. The term choice "180:5.00:months:6" supplies the term 6
        // and the 180 days, while its rate is not sent. No justification was typed, so the reason
        // is a standard text.
        QTest::newRow("top-up") << u"credit-restructuring"_qs
            << QStringList{u"reason=topup"_qs, u"extraCapital=5.000,00"_qs, u"graceDays=15"_qs}
            << uR"({"extraCapitalCents":500000,"term":6,"termDays":180,"accountId":"33333333-3333-4333-8333-333333333333",)"
               R"("graceDays":15,"reason":"Reforço de capital"})"_qs;
    }
    void bodies()
    {
        QFETCH(QString, route);
        QFETCH(QStringList, edits);
        QFETCH(QString, body);
        StageFormState state(inputsFor(route));
        apply(state, edits);
        // The guarantees are handed in at this point, once as plain text and once as JSON, because
        // they do not come from the edits. Only the analysis body shows them, so the other rows
        // pass them without effect.
        const StageFormState::Submission values =
            state.collect(u"Viatura: Toyota"_qs, uR"([{"type":"Viatura","description":"Toyota","valueCents":100}])"_qs);
        // The dereference relies on the page listing processes: with no case given, the first one
        // is selected.
        QCOMPARE(QString::fromStdString(bodyFor(route, values, state.selectedCase()->version).dump()), body);
    }

    // Visible fields are listed in form order. The labels column holds only those whose label
    // differs from the field's own, so an empty list means that the type renames nothing.
    void restructuringTypeDecidesWhatShows_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("hardship") << u"hardship"_qs
            << QStringList{u"client"_qs, u"contract"_qs, u"reason"_qs, u"capital"_qs, u"term"_qs, u"graceDays"_qs,
                           u"frequency"_qs, u"justification"_qs}
            << QStringList{u"graceDays=Dias sem pagar (opcional)"_qs};
        QTest::newRow("term") << u"term"_qs
            << QStringList{u"client"_qs, u"contract"_qs, u"reason"_qs, u"capital"_qs, u"term"_qs, u"frequency"_qs,
                           u"justification"_qs}
            << QStringList();
        // The one type that shows the extra capital and its account, and the one that hides the
        // payment frequency.
        QTest::newRow("top-up") << u"topup"_qs
            << QStringList{u"client"_qs, u"contract"_qs, u"reason"_qs, u"capital"_qs, u"extraCapital"_qs,
                           u"account"_qs, u"term"_qs, u"graceDays"_qs, u"justification"_qs}
            << QStringList{u"term=Prazo do novo capital"_qs, u"graceDays=Dias até à primeira prestação (opcional)"_qs};
        // Shows the same fields as hardship. The labels differ, because here the days are the
        // point of the change and not an extra.
        QTest::newRow("grace") << u"grace"_qs
            << QStringList{u"client"_qs, u"contract"_qs, u"reason"_qs, u"capital"_qs, u"term"_qs, u"graceDays"_qs,
                           u"frequency"_qs, u"justification"_qs}
            << QStringList{u"term=Prazo para pagar depois da carência"_qs, u"graceDays=Dias sem pagar (carência)"_qs};
        // Shows the same fields as the plain change of term, but the justification now asks for
        // the reason and for who authorised the waiver.
        QTest::newRow("waiver") << u"waiver"_qs
            << QStringList{u"client"_qs, u"contract"_qs, u"reason"_qs, u"capital"_qs, u"term"_qs, u"frequency"_qs,
                           u"justification"_qs}
            << QStringList{u"term=Prazo para pagar o capital"_qs,
                           u"justification=Motivo do perdão e quem o autorizou"_qs};
        QTest::newRow("renewal") << u"renewal"_qs
            << QStringList{u"client"_qs, u"contract"_qs, u"reason"_qs, u"capital"_qs, u"term"_qs, u"frequency"_qs,
                           u"justification"_qs}
            << QStringList{u"term=Prazo do novo período"_qs};
    }
    void restructuringTypeDecidesWhatShows()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, labels);
        StageFormState state(inputsFor(u"credit-restructuring"_qs));
        state.setChoice(u"reason"_qs, type);
        QStringList visible;
        QStringList changed;
        // fields() returns the full list whatever the type, so code that lays out the form has to
        // ask visible() about each field.
        for (const StageField &field : state.fields()) {
            if (!state.visible(field))
                continue;
            visible << field.key;
            if (state.labelOf(field) != field.label)
                changed << field.key + u'=' + state.labelOf(field);
        }
        QCOMPARE(visible, shown);
        QCOMPARE(changed, labels);
    }

    void switchingTypeEmptiesWhatHides()
    {
        // A case is given so that the capital starts at "15.000,50" and the test can tell a kept
        // text from one that was empty all along.
        StageFormState state(inputsFor(u"credit-restructuring"_qs,
                                       caseOf(kFirstId, u"PED-1"_qs, u"Ana Machava"_qs, 15000.5, u"active"_qs)));
        state.setChoice(u"reason"_qs, u"topup"_qs);
        state.setText(u"extraCapital"_qs, u"1.000,00"_qs);
        state.setText(u"graceDays"_qs, u"10"_qs);
        state.setChoice(u"account"_qs, kAccountId);
        state.setChoice(u"reason"_qs, u"term"_qs);
        QCOMPARE(state.text(u"extraCapital"_qs), QString());
        QCOMPARE(state.text(u"graceDays"_qs), QString());
        // What every type shows stays, and so does a hidden choice.
        QCOMPARE(state.text(u"capital"_qs), u"15.000,50"_qs);
        QCOMPARE(state.choice(u"account"_qs), kAccountId);
        // Going back shows the field again but not the 1.000,00 typed before, so an amount the
        // user no longer sees cannot return unnoticed.
        state.setChoice(u"reason"_qs, u"topup"_qs);
        QCOMPARE(state.text(u"extraCapital"_qs), QString());
    }

    // Namesakes: two processes that read alike stay apart, and the form is
    // about the one its picker shows.
    void namesakesStayApart_data()
    {
        QTest::addColumn<QString>("secondCode");
        QTest::addColumn<QString>("secondId");
        QTest::addColumn<QStringList>("labels");
        // Code and client are equal, so the labels gain the first eight characters of the id.
        QTest::newRow("same code and client") << u"PED-1"_qs << kSecondId
            << QStringList{u"PED-1 · Ana Machava · 11111111"_qs, u"PED-1 · Ana Machava · 22222222"_qs};
        // Without ids there is nothing to shorten, so the place in the list is used, counted from
        // one.
        QTest::newRow("placeholder codes, no ids") << u"—"_qs << QString()
            << QStringList{u"— · Ana Machava · n.º 1"_qs, u"— · Ana Machava · n.º 2"_qs};
        // The codes already differ, so the labels stay short. The suffix is added only where two
        // would read alike.
        QTest::newRow("different codes") << u"PED-9"_qs << kSecondId
            << QStringList{u"PED-1 · Ana Machava"_qs, u"PED-9 · Ana Machava"_qs};
    }
    void namesakesStayApart()
    {
        QFETCH(QString, secondCode);
        QFETCH(QString, secondId);
        QFETCH(QStringList, labels);
        StageFormInputs inputs = inputsFor(u"credit-disbursement"_qs);
        // A row describes the second process only. The first follows it: the dash if the second
        // has one, otherwise PED-1, and no id if the second has none.
        const QString firstCode = secondCode == u"—" ? secondCode : u"PED-1"_qs;
        const QString firstId = secondId.isEmpty() ? QString() : kFirstId;
        inputs.processCases = {caseOf(firstId, firstCode, u"Ana Machava"_qs, 100, u"approved"_qs),
                               caseOf(secondId, secondCode, u"Ana Machava"_qs, 250, u"approved"_qs)};
        StageFormState state(inputs);
        QStringList shown;
        for (const SelectorItem &item : state.processItems())
            shown << item.label;
        QCOMPARE(shown, labels);
        QCOMPARE(state.text(u"amount"_qs), u"100,00"_qs);
        // The item key has to tell the two apart even in the row where code, client and id are all
        // equal.
        state.chooseProcess(state.processItems().at(1).key);
        // In the row without ids this holds for either process. The amount checked below, 250
        // against 100, settles which one was taken.
        QCOMPARE(state.selectedCase()->id, secondId);
        QCOMPARE(state.processText(), labels.at(1));
        // The amount follows the chosen process.
        QCOMPARE(state.text(u"amount"_qs), u"250,00"_qs);
    }

    // The two processes share code and client, so the given case can be matched to its own entry
    // only by id. A match on the text would select the first.
    void aRowOpensItsOwnNamesake()
    {
        StageFormInputs inputs = inputsFor(u"credit-approval"_qs);
        inputs.processCases = {caseOf(kFirstId, u"PED-1"_qs, u"Ana Machava"_qs, 100),
                               caseOf(kSecondId, u"PED-1"_qs, u"Ana Machava"_qs, 250)};
        inputs.givenCase = inputs.processCases.at(1);
        const StageFormState state(inputs);
        QCOMPARE(state.selectedCase()->id, kSecondId);
        QCOMPARE(state.processText(), u"PED-1 · Ana Machava · 22222222"_qs);
    }

    // A given case that is not listed stays the selected one; the form does not fall back to the
    // first process. The picker shows the bare code without the client's name, and the amount
    // comes from the given case.
    void aCaseThePageDoesNotOfferIsNamedByItsCode()
    {
        StageFormInputs inputs = inputsFor(u"credit-disbursement"_qs);
        inputs.givenCase = caseOf(u"44444444-4444-4444-8444-444444444444"_qs, u"PED-7"_qs, u"Joana"_qs, 900, u"analysis"_qs);
        const StageFormState state(inputs);
        QCOMPARE(state.processText(), u"PED-7"_qs);
        QCOMPARE(state.selectedCase()->code, u"PED-7"_qs);
        QCOMPARE(state.text(u"amount"_qs), u"900,00"_qs);
    }
};

// StageFormState needs no display, so a QCoreApplication is enough. Tests that open the dialog
// belong with those that start a QApplication.
QTEST_GUILESS_MAIN(StageFormStateTest)
#include "stage_form_state_test.moc"
