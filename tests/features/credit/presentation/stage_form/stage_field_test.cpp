/*
 * Checks the list of fields that stageFields builds for a credit route, and the sentences that
 * stageFormIntro and stageFormInsight return for it, without creating a widget. Helpers flatten a
 * field to a short string, so a whole form compares as one string list and a failed row points at
 * the field that moved. The tables share one loan, one account list and one product list, except
 * where a test passes no case or empty lists on purpose. Expected texts are the exact Portuguese
 * wording shown to users, so a change of wording in the form has to be made here as well.
 */
#include "features/credit/presentation/stage_form/stage_field.h"

#include <QtTest>

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added. Until a case is written, the new kind gets an empty name and the rows that
// contain it fail.
QString kindName(StageField::Kind kind)
{
    switch (kind) {
    case StageField::Kind::ClientPicker: return QStringLiteral("client");
    case StageField::Kind::ProcessPicker: return QStringLiteral("process");
    case StageField::Kind::GuaranteeEditor: return QStringLiteral("guarantees");
    case StageField::Kind::AuthorizerPicker: return QStringLiteral("authorizer");
    case StageField::Kind::DropDown: return QStringLiteral("dropdown");
    case StageField::Kind::Text: return QStringLiteral("text");
    }
    return {};
}

// "key kind [flags]": numeric n, multiline m, optional o, prefilled p, money $.
QString described(const StageField &field)
{
    // The letters are added in a fixed order and the expected strings depend on it. Income is
    // numeric, prefilled and money, which gives "income text np$"; graceDays is numeric and
    // optional but not money, which gives "graceDays text no".
    QString flags;
    if (field.numeric) flags += u'n';
    if (field.multiline) flags += u'm';
    if (field.optional) flags += u'o';
    if (field.prefilled) flags += u'p';
    if (field.isMoney()) flags += u'$';
    QString text = field.key + u' ' + kindName(field.kind());
    // The separating space comes with the flags, so a field without any reads "process process"
    // with nothing trailing and compares exactly.
    if (!flags.isEmpty())
        text += u' ' + flags;
    return text;
}

CreditCase loan()
{
    CreditCase creditCase;
    creditCase.id = QStringLiteral("5b1f7c1e-8a51-4b0e-9d2b-0a6f4f1b2c3d");
    creditCase.code = QStringLiteral("EMP-2026-000031");
    creditCase.clientName = QStringLiteral("Celeste Mondlane");
    // Ends in half a cent, so the capital shown by the restructuring form depends on how the
    // amount is rounded.
    creditCase.amount = 123456.785;
    return creditCase;
}

// Pairs of account id and label. The id becomes the value of an option in the account drop-down
// and the label its text, in this order.
const QList<QPair<QString, QString>> kAccounts{{QStringLiteral("a1"), QStringLiteral("Caixa principal · MZN")},
                                              {QStringLiteral("a2"), QStringLiteral("BCI")}};

// One product gives exactly one term option: 6000 basis points a year are 500 a month, shown as
// 5.00%, and six months count as 180 days.
std::vector<Json> products()
{
    return {Json::parse(R"({"name": "Mensal", "active": true, "max_months": 6, "annual_rate_bps": 6000})")};
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data has added,
// so the two must agree on column names and types.
class StageFieldTest : public QObject
{
    Q_OBJECT

private slots:
    // Fields and labels are parallel lists in the order of the form. Both are compared in order,
    // so moving a field in stageFields fails its row even when nothing else changed.
    void fieldsOfEachRoute_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("labels");
        // The three money fields are marked prefilled because their figures come from the client's
        // record. History carries no optional flag, while the notes may stay empty.
        QTest::newRow("financial analysis") << u"financial-analysis"_qs
            << QStringList{u"process process"_qs, u"income text np$"_qs, u"expenses text np$"_qs,
                           u"debt text np$"_qs, u"history text"_qs, u"guarantees guarantees"_qs,
                           u"opinion dropdown"_qs, u"notes text mo"_qs}
            << QStringList{u"Pedido de crédito / cliente"_qs, u"Rendimento mensal líquido (MT)"_qs,
                           u"Despesas mensais (MT)"_qs, u"Prestações de dívidas actuais (MT)"_qs,
                           u"Histórico de crédito"_qs, u"Garantias verificadas"_qs, u"Parecer do avalista"_qs,
                           u"Justificação técnica"_qs};
        QTest::newRow("committee decision") << u"credit-approval"_qs
            << QStringList{u"process process"_qs, u"decision dropdown"_qs, u"conditions text mo"_qs}
            << QStringList{u"Processo para decisão"_qs, u"Decisão"_qs, u"Condições e deliberação"_qs};
        QTest::newRow("authorisation") << u"credit-authorization"_qs
            << QStringList{u"process process"_qs, u"approval dropdown"_qs, u"authorizer authorizer"_qs,
                           u"notes text mo"_qs}
            << QStringList{u"Processo aprovado"_qs, u"Parecer de autorização"_qs,
                           u"Responsável pela autorização"_qs, u"Observações formais"_qs};
        // The process picker has the key "contract" on this route and "process" on the three
        // before it. Code that looks up the picker by key has to allow for both.
        QTest::newRow("disbursement") << u"credit-disbursement"_qs
            << QStringList{u"contract process"_qs, u"account dropdown"_qs, u"amount text np$"_qs}
            << QStringList{u"Cliente apto / processo aprovado"_qs, u"Conta de origem"_qs,
                           u"Montante a desembolsar (MT)"_qs};
        QTest::newRow("contract view") << u"credit-status"_qs
            << QStringList{u"client client"_qs, u"contract process"_qs, u"view dropdown"_qs, u"period dropdown"_qs}
            << QStringList{u"Cliente"_qs, u"Contrato a abrir"_qs, u"Área do contrato"_qs, u"Período de consulta"_qs};
        // All ten fields come back whatever the restructuring type; hiding those that a type does
        // not use is the job of StageFormState.
        QTest::newRow("restructuring") << u"credit-restructuring"_qs
            << QStringList{u"client client"_qs, u"contract process"_qs, u"reason dropdown"_qs,
                           u"capital text no$"_qs, u"extraCapital text no$"_qs, u"account dropdown"_qs,
                           u"term dropdown"_qs, u"graceDays text no"_qs, u"frequency dropdown"_qs,
                           u"justification text mo"_qs}
            << QStringList{u"Cliente"_qs, u"Contrato existente"_qs, u"Tipo de reestruturação"_qs,
                           u"Saldo actual em dívida (MT)"_qs, u"Capital adicional (MT)"_qs,
                           u"Conta de origem do capital adicional"_qs, u"Novo prazo (do tipo de crédito)"_qs,
                           u"Carência (dias)"_qs, u"Frequência de pagamento"_qs,
                           u"Justificação e acordo com o cliente"_qs};
        // A route without a form yields an empty list rather than an error, and an unknown route
        // behaves the same way. The loop in the test then adds nothing and two empty lists are
        // compared.
        QTest::newRow("financing has no form") << u"financing"_qs << QStringList() << QStringList();
        QTest::newRow("unknown route") << u"clients"_qs << QStringList() << QStringList();
    }
    void fieldsOfEachRoute()
    {
        QFETCH(QString, route);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, labels);
        // The underscore keeps this list from hiding the described() function that the loop calls.
        QStringList described_;
        QStringList labels_;
        for (const StageField &field : stageFields(route, loan(), kAccounts, products())) {
            described_ << described(field);
            labels_ << field.label;
        }
        QCOMPARE(described_, fields);
        QCOMPARE(labels_, labels);
    }

    // Options are written as "value=label" in display order, so a row fixes the value that is
    // stored, the text the user reads and the position.
    void dropDownOptions_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("options");
        // The first option has an empty value, hence the leading "=". The form can so start with
        // nothing chosen and ask for an opinion on saving.
        QTest::newRow("opinion starts on the empty choice") << u"financial-analysis"_qs << u"opinion"_qs
            << QStringList{u"=Seleccione o parecer"_qs, u"favourable=Favorável"_qs,
                           u"conditional=Favorável com condições"_qs, u"unfavourable=Desfavorável"_qs};
        QTest::newRow("decision") << u"credit-approval"_qs << u"decision"_qs
            << QStringList{u"approved=Aprovar"_qs, u"conditional=Aprovar com condições"_qs, u"rejected=Rejeitar"_qs};
        QTest::newRow("approval") << u"credit-authorization"_qs << u"approval"_qs
            << QStringList{u"confirmed=Autorizar"_qs, u"returned=Devolver para correcção"_qs};
        QTest::newRow("accounts of the page") << u"credit-disbursement"_qs << u"account"_qs
            << QStringList{u"a1=Caixa principal · MZN"_qs, u"a2=BCI"_qs};
        QTest::newRow("restructuring types") << u"credit-restructuring"_qs << u"reason"_qs
            << QStringList{u"hardship=Dificuldade temporária"_qs, u"term=Ajuste de prazo"_qs,
                           u"topup=Adicionar mais capital"_qs, u"renewal=Renovação (capitalização)"_qs,
                           u"grace=Período de carência"_qs, u"waiver=Perdão de juros e mora"_qs};
        // The value packs the days, the monthly rate, the unit and the count: "180:5.00:months:6"
        // for the six-month product. The top-up body later takes its term and its days from this
        // string.
        QTest::newRow("terms of the active products") << u"credit-restructuring"_qs << u"term"_qs
            << QStringList{u"180:5.00:months:6=Mensal · 6 meses — 5.00% ao mês"_qs};
        QTest::newRow("frequencies") << u"credit-restructuring"_qs << u"frequency"_qs
            << QStringList{u"monthly=Mensal"_qs, u"biweekly=Quinzenal"_qs, u"weekly=Semanal"_qs,
                           u"single=Pagamento único"_qs};
        QTest::newRow("contract areas") << u"credit-status"_qs << u"view"_qs
            << QStringList{u"overview=Resumo e condições"_qs, u"schedule=Plano de prestações"_qs,
                           u"payments=Pagamentos e recibos"_qs, u"risk=Garantias e risco"_qs};
    }
    void dropDownOptions()
    {
        QFETCH(QString, route);
        QFETCH(QString, key);
        QFETCH(QStringList, options);
        QStringList found;
        for (const StageField &field : stageFields(route, loan(), kAccounts, products())) {
            // A key that matches no field leaves the found list empty, which fails the row because
            // every row expects at least one option.
            if (field.key != key)
                continue;
            // Options are absent on fields that are not drop-downs. QVERIFY leaves the test on
            // failure, so the dereference below is not reached without a list.
            QVERIFY(field.options);
            for (const auto &[value, label] : *field.options)
                found << value + u'=' + label;
        }
        QCOMPARE(found, options);
    }

    void restructuringStartsFromTheLoan_data()
    {
        QTest::addColumn<bool>("withCase");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QString>("capital");
        // 123 456,785 meticais round half away from zero to 12 345 679 cents.
        QTest::newRow("a listed loan") << true << u"Celeste Mondlane"_qs << u"EMP-2026-000031"_qs << u"123.456,79"_qs;
        QTest::newRow("from the header") << false << QString() << QString() << QString();
    }
    void restructuringStartsFromTheLoan()
    {
        QFETCH(bool, withCase);
        QFETCH(QString, client);
        QFETCH(QString, contract);
        QFETCH(QString, capital);
        // No case stands for a form opened from the page header instead of from a row, and then
        // the fields have to start empty.
        const std::optional<CreditCase> creditCase = withCase ? std::optional(loan()) : std::nullopt;
        QMap<QString, StageField> byKey;
        for (const StageField &field : stageFields(u"credit-restructuring"_qs, creditCase, kAccounts, products()))
            byKey.insert(field.key, field);
        // QMap's operator[] inserts a default field for a missing key, so an absent field would
        // read as an empty value here. That the keys exist is settled by fieldsOfEachRoute.
        QCOMPARE(byKey[u"client"_qs].value, client);
        QCOMPARE(byKey[u"contract"_qs].value, contract);
        QCOMPARE(byKey[u"capital"_qs].value, capital);
        // These two are hints and not values: the fields stay empty until the user types, so a
        // zero on the screen is not mistaken for an entry.
        QCOMPARE(byKey[u"extraCapital"_qs].hint, u"0,00"_qs);
        QCOMPARE(byKey[u"graceDays"_qs].hint, u"0"_qs);
    }

    // A page without accounts or products must still give both drop-downs an option list, set but
    // empty. An absent list would mean something else, as a field that is no drop-down has none.
    void emptyListsGiveEmptyDropDowns()
    {
        for (const StageField &field : stageFields(u"credit-restructuring"_qs, std::nullopt, {}, {})) {
            if (field.key == u"account" || field.key == u"term")
                QVERIFY2(field.options && field.options->isEmpty(), qPrintable(field.key));
        }
    }

    void sentencesOfEachRoute_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("intro");
        QTest::addColumn<QString>("insight");
        // Shared by the three routes that have no closing sentence of their own: authorisation,
        // contract view and financing.
        const QString keep = u"Os dados guardados ficam disponíveis para a próxima etapa do ciclo."_qs;
        QTest::newRow("financial analysis") << u"financial-analysis"_qs
            << u"Registe evidências verificáveis para suportar o parecer de capacidade de pagamento."_qs
            << u"Indicadores: esforço financeiro, endividamento e cobertura da prestação serão recalculados ao "
               "sincronizar."_qs;
        QTest::newRow("committee") << u"credit-approval"_qs
            << u"Documente a decisão do comité e as condições aprovadas ou o motivo da rejeição."_qs
            << u"A decisão ficará associada ao utilizador autenticado e ao histórico de auditoria."_qs;
        QTest::newRow("authorisation") << u"credit-authorization"_qs
            << u"Confirme os controlos obrigatórios antes de libertar a operação para desembolso."_qs << keep;
        QTest::newRow("disbursement") << u"credit-disbursement"_qs
            << u"Prepare a transferência para a conta correta e confirme o comprovativo da operação."_qs
            << u"A operação só deve ser confirmada após validar saldo, conta de destino e comprovativo."_qs;
        QTest::newRow("contract view") << u"credit-status"_qs
            << u"Abra o contrato para consultar condições, prestações, pagamentos e eventos de risco."_qs << keep;
        QTest::newRow("restructuring") << u"credit-restructuring"_qs
            << u"Altere as condições de um contrato existente preservando o histórico original."_qs
            << u"A nova prestação será comparada com a prestação atual antes da confirmação."_qs;
        // Financing has no fields but still gets sentences, here the general introduction and the
        // shared closing one.
        QTest::newRow("financing") << u"financing"_qs << u"Preencha os dados da etapa para avançar o processo."_qs
                                   << keep;
    }
    void sentencesOfEachRoute()
    {
        QFETCH(QString, route);
        QFETCH(QString, intro);
        QFETCH(QString, insight);
        QCOMPARE(stageFormIntro(route), intro);
        QCOMPARE(stageFormInsight(route), insight);
    }
};

// Runs on a QCoreApplication, without a display. A test that needs a widget cannot go in this
// file.
QTEST_GUILESS_MAIN(StageFieldTest)
#include "stage_field_test.moc"
