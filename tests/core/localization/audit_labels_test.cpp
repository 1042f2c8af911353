/*
 * Checks the Portuguese and English labels for audit actions and their entities, and the display
 * code of an audit entry. An action is a dotted code: auditActionLabel looks for the whole code
 * first, then for its last part, and ends at a generic label, while auditEntityLabel goes by the
 * first part. Both read the language from labelLanguageCode(), shared state that the tests switch
 * before each lookup and that cleanup puts back. A new action code belongs in kActions, where one
 * slot checks that it has a distinct label and a translation.
 */
#include "core/localization/audit_labels.h"

#include <QSet>
#include <QTest>

// Lets the id column of codesEntries hold a number, a text or a null in one type, since QVariant
// needs the declared metatype.
Q_DECLARE_METATYPE(Json)

namespace {

// Every audit action the backend writes.
const QStringList kActions{
    u"account.create"_qs, u"account.delete"_qs, u"account.transfer"_qs, u"account.update"_qs,
    u"aml.create"_qs, u"aml.status"_qs, u"approval.policy.upsert"_qs, u"branch.create"_qs,
    u"cash.create"_qs, u"cash.deposit"_qs, u"cash.withdrawal"_qs, u"client.create"_qs, u"client.kyc"_qs,
    u"client.reference.create"_qs, u"client.update"_qs, u"collateral.inspection"_qs,
    u"collateral.status"_qs, u"collateral.valuation"_qs, u"collection.action"_qs, u"loan.adjust"_qs,
    u"loan.charge"_qs, u"loan.charge.allocate"_qs, u"loan.disburse"_qs, u"loan.resolution"_qs,
    u"loan.resolution.reverse"_qs, u"loan.topup"_qs, u"operation.cancel"_qs,
    u"organization.bootstrap"_qs, u"outbox.retry"_qs, u"payment.create"_qs, u"payment.reverse"_qs,
    u"product.create"_qs, u"product.update"_qs, u"profile.update"_qs, u"profile.self_update"_qs,
    u"reconciliation.auto_match"_qs, u"reconciliation.review"_qs, u"request.approval.pending"_qs,
    u"request.archived"_qs, u"request.create"_qs, u"request.disburse"_qs,
    u"request.financial_analysis.saved"_qs, u"request.financing.saved"_qs, u"request.stage"_qs,
    u"risk.model.create"_qs, u"risk.override"_qs, u"role.permissions.changed"_qs, u"task.create"_qs,
    u"task.update"_qs, u"team.create"_qs, u"team.member.add"_qs, u"organization.reset"_qs,
    u"backup.restore"_qs};

} // namespace

class AuditLabelsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and data row, even when a failed comparison made the slot
    // return early, so English does not leak into the next one.
    void cleanup() { labelLanguageCode().setValue(u"pt_MZ"_qs); }

    void labelsActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        QTest::newRow("account.create") << u"account.create"_qs << u"Conta criada"_qs << u"Account created"_qs;
        QTest::newRow("client.update") << u"client.update"_qs << u"Cliente actualizado"_qs << u"Client updated"_qs;
        QTest::newRow("account.transfer") << u"account.transfer"_qs << u"Transferência entre contas"_qs
                                          << u"Transfer between accounts"_qs;
        QTest::newRow("approval.policy.upsert") << u"approval.policy.upsert"_qs << u"Regra de aprovação actualizada"_qs
                                                << u"Approval rule updated"_qs;
        QTest::newRow("cash.create") << u"cash.create"_qs << u"Movimento de tesouraria registado"_qs
                                     << u"Treasury movement recorded"_qs;
        // This text is also the fallback for an unknown code ending in deposit, as the
        // till.deposit row shows.
        QTest::newRow("cash.deposit") << u"cash.deposit"_qs << u"Entrada registada"_qs << u"Income recorded"_qs;
        QTest::newRow("cash.withdrawal") << u"cash.withdrawal"_qs << u"Despesa registada"_qs << u"Expense recorded"_qs;
        QTest::newRow("client.kyc") << u"client.kyc"_qs << u"Documentação do cliente revista"_qs
                                    << u"Client documents reviewed"_qs;
        QTest::newRow("loan.adjust") << u"loan.adjust"_qs << u"Crédito reestruturado"_qs << u"Loan restructured"_qs;
        QTest::newRow("loan.charge") << u"loan.charge"_qs << u"Encargo lançado no crédito"_qs << u"Charge posted to loan"_qs;
        // The code extends loan.charge, and its label must still differ, so the full code has to
        // be matched and not just its beginning.
        QTest::newRow("loan.charge.allocate") << u"loan.charge.allocate"_qs << u"Encargo imputado à prestação"_qs
                                              << u"Charge allocated to instalment"_qs;
        // One action code covers both ways of closing a loan, so the label has to name both.
        QTest::newRow("loan.resolution") << u"loan.resolution"_qs << u"Crédito liquidado ou abatido"_qs
                                         << u"Loan settled or written off"_qs;
        // A lookup by prefix would stop at loan.resolution and show a reversal as the settlement
        // itself.
        QTest::newRow("loan.resolution.reverse") << u"loan.resolution.reverse"_qs << u"Liquidação ou abate anulado"_qs
                                                 << u"Settlement or write-off reversed"_qs;
        QTest::newRow("loan.topup") << u"loan.topup"_qs << u"Reforço de capital concedido"_qs << u"Capital top-up granted"_qs;
        QTest::newRow("organization.bootstrap") << u"organization.bootstrap"_qs << u"Instituição configurada"_qs
                                                << u"Institution set up"_qs;
        QTest::newRow("organization.reset") << u"organization.reset"_qs << u"Instituição reposta"_qs << u"Institution reset"_qs;
        QTest::newRow("outbox.retry") << u"outbox.retry"_qs << u"Reenvio de notificação"_qs << u"Notification resent"_qs;
        // Kept apart from profile.update: knowsEveryAction requires different labels for the two
        // codes.
        QTest::newRow("profile.self_update") << u"profile.self_update"_qs << u"Dados pessoais actualizados"_qs
                                             << u"Personal details updated"_qs;
        QTest::newRow("reconciliation.auto_match") << u"reconciliation.auto_match"_qs << u"Reconciliação automática"_qs
                                                   << u"Automatic reconciliation"_qs;
        QTest::newRow("request.approval.pending") << u"request.approval.pending"_qs << u"Pedido aguarda aprovação"_qs
                                                  << u"Request awaiting approval"_qs;
        QTest::newRow("request.stage") << u"request.stage"_qs << u"Etapa do pedido alterada"_qs << u"Request stage changed"_qs;
        QTest::newRow("risk.override") << u"risk.override"_qs << u"Decisão excepcional de risco"_qs << u"Risk override"_qs;
        QTest::newRow("role.permissions.changed") << u"role.permissions.changed"_qs << u"Permissões alteradas"_qs
                                                  << u"Permissions changed"_qs;
        QTest::newRow("backup.restore") << u"backup.restore"_qs << u"Cópia de segurança restaurada"_qs << u"Backup restored"_qs;
        // Unknown codes fall back to their last part, then to a generic event.
        QTest::newRow("unknown archived") << u"product.archived"_qs << u"Arquivado"_qs << u"Archived"_qs;
        // No label exists for invoice.create as a whole, so the last part, create, gives the text.
        QTest::newRow("unknown create") << u"invoice.create"_qs << u"Criado"_qs << u"Created"_qs;
        QTest::newRow("unknown update") << u"user.update"_qs << u"Actualizado"_qs << u"Updated"_qs;
        // The fallback does not use the first part: branch is a known entity, yet the label is
        // just "Apagado".
        QTest::newRow("unknown delete") << u"branch.delete"_qs << u"Apagado"_qs << u"Deleted"_qs;
        QTest::newRow("unknown withdrawal") << u"till.withdrawal"_qs << u"Despesa registada"_qs << u"Expense recorded"_qs;
        QTest::newRow("unknown deposit") << u"till.deposit"_qs << u"Entrada registada"_qs << u"Income recorded"_qs;
        // Other cash actions have labels of their own, but that does not help here; the whole code
        // is unknown and only reverse is recognised.
        QTest::newRow("unknown reverse") << u"cash.reverse"_qs << u"Anulado"_qs << u"Reversed"_qs;
        QTest::newRow("unknown cancel") << u"request.cancel"_qs << u"Cancelado"_qs << u"Cancelled"_qs;
        QTest::newRow("unknown corrected") << u"payment.corrected"_qs << u"Corrigido"_qs << u"Corrected"_qs;
        QTest::newRow("unknown disburse") << u"topup.disburse"_qs << u"Desembolsado"_qs << u"Disbursed"_qs;
        QTest::newRow("unknown status") << u"client.status"_qs << u"Estado alterado"_qs << u"Status changed"_qs;
        QTest::newRow("unknown saved") << u"draft.saved"_qs << u"Guardado"_qs << u"Saved"_qs;
        // Without a dot the whole code counts as its last part.
        QTest::newRow("no dot, known last part") << u"create"_qs << u"Criado"_qs << u"Created"_qs;
        // The known ending is archived. The ending archive is one letter short and matches
        // nothing, so the generic label appears.
        QTest::newRow("client.archive") << u"client.archive"_qs << u"Operação registada"_qs << u"Operation recorded"_qs;
        // Neither the whole code nor the ending UPDATE matches its lower-case entry, so letter
        // case has to be right at both steps.
        QTest::newRow("case-sensitive") << u"CLIENT.UPDATE"_qs << u"Operação registada"_qs << u"Operation recorded"_qs;
        QTest::newRow("empty") << QString() << u"Operação registada"_qs << u"Operation recorded"_qs;
    }
    void labelsActions()
    {
        QFETCH(QString, action);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        // The label is worked out at the time of the call, so the language must be set before each
        // lookup. Setting both languages here keeps a row independent of what ran earlier.
        labelLanguageCode().setValue(u"pt_MZ"_qs);
        QCOMPARE(auditActionLabel(action), portuguese);
        labelLanguageCode().setValue(u"en"_qs);
        QCOMPARE(auditActionLabel(action), english);
    }

    // Each known event has its own label, and each label an English text.
    void knowsEveryAction()
    {
        // Collects the Portuguese labels without duplicates, so that its final size shows whether
        // two actions share a text.
        QSet<QString> portugueseLabels;
        for (const QString &action : kActions) {
            labelLanguageCode().setValue(u"pt_MZ"_qs);
            const QString portuguese = auditActionLabel(action);
            // The generic label means that neither the whole code nor its last part was found; the
            // failing code is printed.
            QVERIFY2(portuguese != u"Operação registada"_qs, qPrintable(action));
            portugueseLabels.insert(portuguese);
            labelLanguageCode().setValue(u"en"_qs);
            // The same text in both languages is taken as a missing translation. A label that
            // reads alike in Portuguese and English would therefore fail here.
            QVERIFY2(auditActionLabel(action) != portuguese, qPrintable(action));
        }
        // Also catches codes that merely fall back to their last part: two such codes ending in
        // create would both give "Criado" and leave the set one short.
        QCOMPARE(portugueseLabels.size(), kActions.size());
    }

    void labelsEntities_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        QTest::newRow("client") << u"client.update"_qs << u"Cliente"_qs << u"Client"_qs;
        QTest::newRow("payment") << u"payment.reverse"_qs << u"Pagamento"_qs << u"Payment"_qs;
        QTest::newRow("cash") << u"cash.deposit"_qs << u"Tesouraria"_qs << u"Treasury"_qs;
        // With several dots, what counts is the part before the first one: loan.charge.allocate
        // belongs to loan.
        QTest::newRow("loan") << u"loan.charge.allocate"_qs << u"Crédito"_qs << u"Loan"_qs;
        QTest::newRow("account") << u"account.create"_qs << u"Conta financeira"_qs << u"Financial account"_qs;
        QTest::newRow("operation") << u"operation.cancel"_qs << u"Operação"_qs << u"Operation"_qs;
        // user.invite is not among kActions. The entity is found all the same, because the rest of
        // the code plays no part.
        QTest::newRow("user") << u"user.invite"_qs << u"Utilizador"_qs << u"User"_qs;
        // profile and user are separate entries with different labels, although both concern a
        // user.
        QTest::newRow("profile") << u"profile.update"_qs << u"Perfil de utilizador"_qs << u"User profile"_qs;
        QTest::newRow("request") << u"request.stage"_qs << u"Pedido de crédito"_qs << u"Credit request"_qs;
        QTest::newRow("product") << u"product.create"_qs << u"Produto de crédito"_qs << u"Credit product"_qs;
        QTest::newRow("aml") << u"aml.status"_qs << u"Alerta AML"_qs << u"AML alert"_qs;
        QTest::newRow("approval") << u"approval.policy.upsert"_qs << u"Regras de aprovação"_qs << u"Approval rules"_qs;
        QTest::newRow("branch") << u"branch.create"_qs << u"Agência"_qs << u"Branch"_qs;
        QTest::newRow("collateral") << u"collateral.status"_qs << u"Garantia"_qs << u"Collateral"_qs;
        QTest::newRow("collection") << u"collection.action"_qs << u"Cobrança"_qs << u"Collection"_qs;
        QTest::newRow("organization") << u"organization.reset"_qs << u"Instituição"_qs << u"Institution"_qs;
        QTest::newRow("outbox") << u"outbox.retry"_qs << u"Envio de notificações"_qs << u"Notification delivery"_qs;
        QTest::newRow("reconciliation") << u"reconciliation.review"_qs << u"Reconciliação"_qs << u"Reconciliation"_qs;
        QTest::newRow("risk") << u"risk.override"_qs << u"Risco"_qs << u"Risk"_qs;
        QTest::newRow("role") << u"role.permissions.changed"_qs << u"Perfis e permissões"_qs << u"Roles and permissions"_qs;
        QTest::newRow("task") << u"task.create"_qs << u"Tarefa"_qs << u"Task"_qs;
        QTest::newRow("team") << u"team.member.add"_qs << u"Equipa"_qs << u"Team"_qs;
        QTest::newRow("backup") << u"backup.restore"_qs << u"Cópia de segurança"_qs << u"Backup"_qs;
        // Without a dot the whole code is taken as the first part.
        QTest::newRow("code without a dot") << u"loan"_qs << u"Crédito"_qs << u"Loan"_qs;
        // The two lookups fall back independently: this same code has the action label "Criado",
        // while its entity is unknown and becomes "Sistema".
        QTest::newRow("unknown record") << u"invoice.create"_qs << u"Sistema"_qs << u"System"_qs;
        QTest::newRow("empty") << QString() << u"Sistema"_qs << u"System"_qs;
    }
    void labelsEntities()
    {
        QFETCH(QString, action);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        labelLanguageCode().setValue(u"pt_MZ"_qs);
        QCOMPARE(auditEntityLabel(action), portuguese);
        labelLanguageCode().setValue(u"en"_qs);
        QCOMPARE(auditEntityLabel(action), english);
    }

    void codesEntries_data()
    {
        QTest::addColumn<Json>("id");
        QTest::addColumn<QString>("code");
        // The number is padded with zeros to six digits after the prefix: 42 becomes 000042 and
        // then AD000042.
        QTest::newRow("42") << Json(42) << u"AD000042"_qs;
        // An id may also arrive as text; the blanks around it are dropped before the number is
        // read.
        QTest::newRow("7 with blanks") << Json(" 7 ") << u"AD000007"_qs;
        QTest::newRow("six digits") << Json(123456) << u"AD123456"_qs;
        // Six digits is a minimum width, so a longer id is neither cut nor rejected.
        QTest::newRow("seven digits kept whole") << Json("1234567") << u"AD1234567"_qs;
        QTest::newRow("abc") << Json("abc") << u"—"_qs;
        QTest::newRow("null") << Json() << u"—"_qs;
        // A fraction is refused and not rounded, since AD000007 would point to a different entry.
        QTest::newRow("decimal") << Json(7.5) << u"—"_qs;
        // This value exceeds even the unsigned 64-bit maximum, 18446744073709551615. It must give
        // the dash instead of wrapping round to some other id.
        QTest::newRow("beyond 64 bits") << Json("99999999999999999999") << u"—"_qs;
    }
    void codesEntries()
    {
        QFETCH(Json, id);
        QFETCH(QString, code);
        QCOMPARE(auditCode(id), code);
    }
};

QTEST_GUILESS_MAIN(AuditLabelsTest)
#include "audit_labels_test.moc"
