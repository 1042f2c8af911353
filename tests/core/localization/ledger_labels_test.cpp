/*
 * Checks the ledger's display functions with Qt Test: the Portuguese and English labels of
 * movement and account codes, the LedgerKind a movement falls under, and the translation helper
 * t(). Slots ending in _data fill tables, and Qt Test runs the slot of the same name once per row.
 * The language lives in one process-wide property, labelLanguageCode(), so the label tests set it
 * before asking for a text, and cleanup() puts Portuguese back. The default value can be seen only
 * before the first write, which ties startsInPortuguese() to the top of the class.
 */
#include "core/localization/ledger_labels.h"

#include <QTest>

// Table columns hold their values through Qt's meta-type system, so the types used in addColumn
// and QFETCH are declared to it here.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(LedgerKind)

class LedgerLabelsTest : public QObject
{
    Q_OBJECT

private slots:
    // Must stay first: the language code is process-wide.
    void startsInPortuguese()
    {
        // Qt Test runs the slots in the order of declaration. Further down, this would read the
        // value cleanup() had written and no longer the default the module starts with.
        QCOMPARE(labelLanguageCode().value(), u"pt_MZ"_qs);
        QCOMPARE(ledgerSourceLabel(Json("payment")), u"Pagamento de prestação"_qs);
    }

    // Runs after each test function and each data row, also when a failed QCOMPARE has left the
    // test early with English still set.
    void cleanup() { labelLanguageCode().setValue(u"pt_MZ"_qs); }

    void labelsSources_data()
    {
        // The column names must match the QFETCH names in labelsSources() exactly, and the values
        // in a row must follow the column order.
        QTest::addColumn<Json>("code");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        QTest::newRow("payment") << Json("payment") << u"Pagamento de prestação"_qs << u"Instalment payment"_qs;
        QTest::newRow("disbursement") << Json("disbursement") << u"Desembolso de crédito"_qs << u"Loan disbursement"_qs;
        QTest::newRow("loan.topup") << Json("loan.topup") << u"Reforço de capital"_qs << u"Capital top-up"_qs;
        QTest::newRow("payment.reversal") << Json("payment.reversal") << u"Estorno de pagamento"_qs << u"Payment reversal"_qs;
        QTest::newRow("opening") << Json("opening") << u"Saldo inicial da conta"_qs << u"Account opening balance"_qs;
        QTest::newRow("transfer") << Json("transfer") << u"Transferência entre contas"_qs << u"Transfer between accounts"_qs;
        QTest::newRow("transfer.in") << Json("transfer.in") << u"Transferência recebida"_qs << u"Transfer received"_qs;
        QTest::newRow("transfer.out") << Json("transfer.out") << u"Transferência enviada"_qs << u"Transfer sent"_qs;
        QTest::newRow("manual.deposit") << Json("manual.deposit") << u"Entrada manual"_qs << u"Manual income"_qs;
        QTest::newRow("manual.withdrawal") << Json("manual.withdrawal") << u"Despesa"_qs << u"Expense"_qs;
        // Two codes share one label: manual.balance_adjustment and account.balance_adjustment both
        // read "Manual balance adjustment", so the label cannot be turned back into a code.
        QTest::newRow("manual.balance_adjustment") << Json("manual.balance_adjustment")
                                                   << u"Ajuste manual do saldo"_qs << u"Manual balance adjustment"_qs;
        QTest::newRow("account.balance_adjustment") << Json("account.balance_adjustment")
                                                    << u"Ajuste manual do saldo"_qs << u"Manual balance adjustment"_qs;
        QTest::newRow("loan.charge.fee") << Json("loan.charge.fee") << u"Comissão cobrada"_qs << u"Fee charged"_qs;
        QTest::newRow("loan.charge.penalty") << Json("loan.charge.penalty") << u"Multa por atraso"_qs << u"Late penalty"_qs;
        QTest::newRow("loan.charge.late_interest") << Json("loan.charge.late_interest") << u"Juros de mora"_qs
                                                   << u"Late interest"_qs;
        QTest::newRow("loan.charge.waiver") << Json("loan.charge.waiver") << u"Perdão de encargos"_qs << u"Charges waived"_qs;
        QTest::newRow("loan.charge.adjustment") << Json("loan.charge.adjustment") << u"Acerto de encargos"_qs
                                                << u"Charges adjustment"_qs;
        QTest::newRow("loan.settlement") << Json("loan.settlement") << u"Liquidação por acordo"_qs << u"Settlement agreement"_qs;
        QTest::newRow("loan.write_off") << Json("loan.write_off") << u"Abate de crédito incobrável"_qs << u"Loan write-off"_qs;
        QTest::newRow("loan.resolution.reversal") << Json("loan.resolution.reversal")
                                                  << u"Anulação de liquidação/abate"_qs << u"Settlement/write-off reversed"_qs;
        // A loan.charge. code without a label of its own still gets the general charge label. Here
        // loan.charge.stamp_duty gives "Loan charge", while cash.misc in the next row falls
        // through to "Other movement".
        QTest::newRow("other loan charge") << Json("loan.charge.stamp_duty") << u"Encargo do crédito"_qs << u"Loan charge"_qs;
        QTest::newRow("anything else") << Json("cash.misc") << u"Outro movimento"_qs << u"Other movement"_qs;
        // Labels are looked up by the trimmed code, so " payment " finds the entry for payment.
        // The classification below does not trim, and the two must not be merged without care.
        QTest::newRow("blanks around a code") << Json(" payment ") << u"Pagamento de prestação"_qs << u"Instalment payment"_qs;
        QTest::newRow("lookup is case-sensitive") << Json("PAYMENT") << u"Outro movimento"_qs << u"Other movement"_qs;
        // With nothing to name, the label is a dash in both languages. Null, blanks alone and the
        // literal text "null" count as nothing, so they never reach "Other movement".
        QTest::newRow("null") << Json() << u"—"_qs << u"—"_qs;
        QTest::newRow("blank") << Json("  ") << u"—"_qs << u"—"_qs;
        QTest::newRow("the text null") << Json("null") << u"—"_qs << u"—"_qs;
    }
    void labelsSources()
    {
        QFETCH(Json, code);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        // Both languages are asked within one row, so a label remembered from the Portuguese call
        // would show up as a failure in the English one.
        labelLanguageCode().setValue(u"pt_MZ"_qs);
        QCOMPARE(ledgerSourceLabel(code), portuguese);
        labelLanguageCode().setValue(u"en"_qs);
        QCOMPARE(ledgerSourceLabel(code), english);
    }

    void classifiesSources_data()
    {
        // The rows named "wins over" fix the order of the rules: reversal comes before transfer,
        // and transfer before adjustment. Reordering those checks would change the kind of codes
        // that fit two of them.
        QTest::addColumn<Json>("code");
        QTest::addColumn<LedgerKind>("kind");
        // The waiver code does not contain the word reversal, yet it belongs to that kind, so it
        // needs a rule of its own.
        QTest::newRow("waiver is a reversal") << Json("loan.charge.waiver") << LedgerKind::reversal;
        QTest::newRow("payment reversal") << Json("payment.reversal") << LedgerKind::reversal;
        QTest::newRow("resolution reversal") << Json("loan.resolution.reversal") << LedgerKind::reversal;
        // transfer.reversal fits both the transfer and the reversal rule; the expected kind shows
        // that reversal is decided first.
        QTest::newRow("reversal wins over transfer") << Json("transfer.reversal") << LedgerKind::reversal;
        QTest::newRow("manual balance adjustment") << Json("manual.balance_adjustment") << LedgerKind::adjustment;
        QTest::newRow("charge adjustment") << Json("loan.charge.adjustment") << LedgerKind::adjustment;
        QTest::newRow("transfer out") << Json("transfer.out") << LedgerKind::transfer;
        QTest::newRow("transfer wins over adjustment") << Json("transfer.adjustment") << LedgerKind::transfer;
        // These outflow codes have no common prefix or ending: loan.write_off, disbursement,
        // loan.topup and manual.withdrawal are recognised as whole codes.
        QTest::newRow("write-off") << Json("loan.write_off") << LedgerKind::outflow;
        QTest::newRow("disbursement") << Json("disbursement") << LedgerKind::outflow;
        QTest::newRow("top-up") << Json("loan.topup") << LedgerKind::outflow;
        QTest::newRow("expense") << Json("manual.withdrawal") << LedgerKind::outflow;
        QTest::newRow("fee") << Json("loan.charge.fee") << LedgerKind::income;
        QTest::newRow("payment") << Json("payment") << LedgerKind::income;
        // Income is the fallback. An empty or null code lands there without an error, although its
        // label is a dash.
        QTest::newRow("empty") << Json("") << LedgerKind::income;
        QTest::newRow("null") << Json() << LedgerKind::income;
        // The code is not trimmed: a blank after "waiver" or before
        // "transfer" hides the rule, and exact codes must match exactly.
        QTest::newRow("blank after waiver") << Json("loan.charge.waiver ") << LedgerKind::income;
        QTest::newRow("blank before transfer") << Json(" transfer.in") << LedgerKind::income;
        // Without the blanks this code is an outflow, as the disbursement row shows. With them the
        // exact match fails and the fallback, income, remains.
        QTest::newRow("blank around an outflow") << Json(" disbursement ") << LedgerKind::income;
    }
    void classifiesSources()
    {
        QFETCH(Json, code);
        QFETCH(LedgerKind, kind);
        QCOMPARE(ledgerSourceKind(code), kind);
    }

    void namesKinds()
    {
        // The expected text is the enumerator's name behind "LedgerKind.", not a translated label:
        // Portuguese is the current language here, and the text is still the identifier.
        QCOMPARE(ledgerKindText(LedgerKind::income), u"LedgerKind.income"_qs);
        QCOMPARE(ledgerKindText(LedgerKind::outflow), u"LedgerKind.outflow"_qs);
        QCOMPARE(ledgerKindText(LedgerKind::reversal), u"LedgerKind.reversal"_qs);
        QCOMPARE(ledgerKindText(LedgerKind::transfer), u"LedgerKind.transfer"_qs);
        QCOMPARE(ledgerKindText(LedgerKind::adjustment), u"LedgerKind.adjustment"_qs);
    }

    void labelsAccounts_data()
    {
        QTest::addColumn<Json>("code");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        // A known account reads as the code, a middle dot between blanks, and the translated name.
        QTest::newRow("1000") << Json("1000") << u"1000 · Caixa e bancos"_qs << u"1000 · Cash and banks"_qs;
        QTest::newRow("1200") << Json("1200") << u"1200 · Carteira de crédito a clientes"_qs << u"1200 · Loan portfolio"_qs;
        QTest::newRow("2100") << Json("2100") << u"2100 · Valores a devolver a clientes"_qs << u"2100 · Amounts owed to clients"_qs;
        QTest::newRow("3000") << Json("3000") << u"3000 · Capital próprio"_qs << u"3000 · Equity"_qs;
        QTest::newRow("4000") << Json("4000") << u"4000 · Juros recebidos"_qs << u"4000 · Interest income"_qs;
        QTest::newRow("4100") << Json("4100") << u"4100 · Comissões"_qs << u"4100 · Fees"_qs;
        // A JSON number works like text: 4300 is turned into "4300" before the lookup and printed
        // the same way.
        QTest::newRow("4300 as a number") << Json(4300) << u"4300 · Juros de mora e multas"_qs
                                          << u"4300 · Late interest and penalties"_qs;
        // The trimmed code is used for the lookup and also for the printed label, so " 5100 "
        // starts with "5100" and no blank.
        QTest::newRow("5100 with blanks") << Json(" 5100 ") << u"5100 · Perdas com créditos"_qs << u"5100 · Credit losses"_qs;
        // Without a known name the code follows the word for account and the dot is left out:
        // "Account 9999".
        QTest::newRow("unknown code") << Json("9999") << u"Conta 9999"_qs << u"Account 9999"_qs;
        // Null becomes an empty code, and the label ends in the blank after "Account". Source
        // labels show a dash for the same input.
        QTest::newRow("empty code keeps the blank") << Json() << u"Conta "_qs << u"Account "_qs;
    }
    void labelsAccounts()
    {
        QFETCH(Json, code);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        labelLanguageCode().setValue(u"pt_MZ"_qs);
        QCOMPARE(ledgerAccountLabel(code), portuguese);
        labelLanguageCode().setValue(u"en"_qs);
        QCOMPARE(ledgerAccountLabel(code), english);
    }

    void translatesOnlyKnownLabelsInEnglish()
    {
        // A regional code such as en_GB selects English as plain en does.
        labelLanguageCode().setValue(u"en_GB"_qs);
        QCOMPARE(t(u"Renda"_qs), u"Rent"_qs);
        QCOMPARE(t(u"Sem tradução"_qs), u"Sem tradução"_qs);
        // Exact lookup: a label in another case is not this module's.
        QCOMPARE(t(u"renda"_qs), u"renda"_qs);
        // The Portuguese text is itself the key passed to t(), so in Portuguese it comes back
        // unchanged. That is also why an unknown label can be returned as it is in English.
        labelLanguageCode().setValue(u"pt_PT"_qs);
        QCOMPARE(t(u"Renda"_qs), u"Renda"_qs);
    }
};

// The main function starts a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(LedgerLabelsTest)
#include "ledger_labels_test.moc"
