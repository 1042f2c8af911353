/*
 * Checks how status codes become Portuguese or English labels, for JSON values as well as plain
 * strings. A table fixes chosen labels and odd inputs, and a loop over kStatuses makes sure that
 * no listed status falls through to the text for unknown ones. The language is held in the
 * process-wide statusLanguageCode() property, which the tests write before they call
 * statusLabel(). cleanup() restores the starting value after each test or row, so the check of the
 * default has to run before the others.
 */
#include "core/localization/status_labels.h"

#include <QTest>

Q_DECLARE_METATYPE(Json)

namespace {

// Every status the backend names, in the order the server documents them.
const QStringList kStatuses{
    u"active"_qs, u"inactive"_qs, u"draft"_qs, u"pending"_qs, u"verified"_qs, u"rejected"_qs,
    u"expired"_qs, u"accepted"_qs, u"applied"_qs, u"settled"_qs, u"written_off"_qs, u"restructured"_qs,
    u"suspended"_qs, u"closed"_qs, u"available"_qs, u"refunded"_qs, u"restoring"_qs, u"revoked"_qs,
    u"blocked"_qs, u"resolved"_qs, u"open"_qs, u"in_progress"_qs, u"in_review"_qs, u"done"_qs,
    u"cancelled"_qs, u"approved"_qs, u"investigating"_qs, u"cleared"_qs, u"reported"_qs, u"dismissed"_qs,
    u"kept"_qs, u"broken"_qs, u"pledged"_qs, u"released"_qs, u"enforced"_qs, u"unmatched"_qs,
    u"review"_qs, u"matched"_qs, u"ambiguous"_qs, u"confirmed"_qs, u"reversed"_qs, u"overdue"_qs,
    u"paid"_qs, u"partial"_qs, u"documentation"_qs, u"analysis"_qs, u"committee"_qs, u"disbursed"_qs,
    u"monthly"_qs, u"weekly"_qs, u"biweekly"_qs, u"daily"_qs, u"annual"_qs};

} // namespace

class StatusLabelsTest : public QObject
{
    Q_OBJECT

private slots:
    // Must stay first: the language code is process-wide.
    void startsInPortuguese()
    {
        // The default is "pt" without a region, and cleanup() writes that same code. Run later,
        // this comparison would only confirm what cleanup() had set.
        QCOMPARE(statusLanguageCode().value(), u"pt"_qs);
        QCOMPARE(statusLabel(Json("active")), u"Activo"_qs);
    }

    void cleanup() { statusLanguageCode().setValue(u"pt"_qs); }

    void labelsStatuses_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        // Null, empty text, blanks alone and the word "null" all count as no status and give a
        // dash in both languages.
        QTest::newRow("null") << Json() << u"—"_qs << u"—"_qs;
        QTest::newRow("empty text") << Json("") << u"—"_qs << u"—"_qs;
        QTest::newRow("blank text") << Json("   ") << u"—"_qs << u"—"_qs;
        QTest::newRow("the text null") << Json("null") << u"—"_qs << u"—"_qs;
        // The lookup ignores surrounding blanks and case: "  PAID " is found as paid and gives
        // "Pago" or "Paid".
        QTest::newRow("PAID with blanks") << Json("  PAID ") << u"Pago"_qs << u"Paid"_qs;
        QTest::newRow("active") << Json("active") << u"Activo"_qs << u"Active"_qs;
        QTest::newRow("inactive") << Json("inactive") << u"Inactivo"_qs << u"Inactive"_qs;
        QTest::newRow("pending") << Json("pending") << u"Pendente"_qs << u"Pending"_qs;
        QTest::newRow("monthly") << Json("monthly") << u"Mensal"_qs << u"Monthly"_qs;
        QTest::newRow("accepted") << Json("accepted") << u"Aceite"_qs << u"Accepted"_qs;
        QTest::newRow("written_off") << Json("written_off") << u"Abatido ao activo"_qs << u"Written off"_qs;
        QTest::newRow("available") << Json("available") << u"Disponível"_qs << u"Available"_qs;
        QTest::newRow("restoring") << Json("restoring") << u"Em reposição"_qs << u"Restoring"_qs;
        QTest::newRow("in_progress") << Json("in_progress") << u"Em curso"_qs << u"In progress"_qs;
        QTest::newRow("in_review") << Json("in_review") << u"Em revisão"_qs << u"In review"_qs;
        // review and in_review share their labels, so the English text for review is "In review"
        // and cannot be derived from the code.
        QTest::newRow("review") << Json("review") << u"Em revisão"_qs << u"In review"_qs;
        QTest::newRow("investigating") << Json("investigating") << u"Em investigação"_qs << u"Investigating"_qs;
        QTest::newRow("cleared") << Json("cleared") << u"Esclarecido"_qs << u"Cleared"_qs;
        QTest::newRow("dismissed") << Json("dismissed") << u"Arquivado"_qs << u"Dismissed"_qs;
        QTest::newRow("kept") << Json("kept") << u"Cumprido"_qs << u"Kept"_qs;
        QTest::newRow("broken") << Json("broken") << u"Incumprido"_qs << u"Broken"_qs;
        QTest::newRow("pledged") << Json("pledged") << u"Empenhado"_qs << u"Pledged"_qs;
        QTest::newRow("released") << Json("released") << u"Libertado"_qs << u"Released"_qs;
        QTest::newRow("enforced") << Json("enforced") << u"Executado"_qs << u"Enforced"_qs;
        QTest::newRow("unmatched") << Json("unmatched") << u"Por conciliar"_qs << u"Unmatched"_qs;
        QTest::newRow("matched") << Json("matched") << u"Conciliado"_qs << u"Matched"_qs;
        QTest::newRow("reversed") << Json("reversed") << u"Estornado"_qs << u"Reversed"_qs;
        QTest::newRow("overdue") << Json("overdue") << u"Em atraso"_qs << u"Overdue"_qs;
        QTest::newRow("committee") << Json("committee") << u"Comité"_qs << u"Committee"_qs;
        QTest::newRow("biweekly") << Json("biweekly") << u"Quinzenal"_qs << u"Biweekly"_qs;
        QTest::newRow("partial") << Json("Partial") << u"Parcial"_qs << u"Partial"_qs;
        // Unknown statuses are shown as received, not lower-cased.
        QTest::newRow("unknown status") << Json(" On_Hold ") << u"On_Hold"_qs << u"On_Hold"_qs;
        // A number is turned into text, matches no status and is then shown as received, in both
        // languages.
        QTest::newRow("number") << Json(7) << u"7"_qs << u"7"_qs;
    }
    void labelsStatuses()
    {
        QFETCH(Json, value);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        // Both languages are checked in one row. If the Portuguese comparison fails, the test
        // returns at once and the English one is not reached.
        statusLanguageCode().setValue(u"pt_MZ"_qs);
        QCOMPARE(statusLabel(value), portuguese);
        statusLanguageCode().setValue(u"en"_qs);
        QCOMPARE(statusLabel(value), english);
    }

    void knowsEveryStatus()
    {
        // The loop skips the English check for these statuses, whose English texts have rows in
        // labelsStatuses(). For review the derived text would be "Review", while the label is "In
        // review".
        const QSet<QString> overridden{u"written_off"_qs, u"in_progress"_qs, u"in_review"_qs, u"review"_qs};
        for (const QString &status : kStatuses) {
            // The pass before has left English set, so Portuguese must be chosen again for each
            // status.
            statusLanguageCode().setValue(u"pt"_qs);
            const QString portuguese = statusLabel(status);
            // An unknown status would come back as it was given, in lower case, and fail here. A
            // real label differs from the code and starts with a capital, as paid does with
            // "Pago". The message names the status because a loop, unlike data rows, does not tell
            // which entry failed.
            QVERIFY2(portuguese != status && portuguese.at(0).isUpper(), qPrintable(status));
            statusLanguageCode().setValue(u"en"_qs);
            if (overridden.contains(status))
                continue;
            // The expected English text is built from the code itself, so settled becomes
            // "Settled". A new status whose label follows another pattern needs an entry in the
            // set above and a row in labelsStatuses().
            QString english = status;
            english.replace(QLatin1Char('_'), QLatin1Char(' '));
            english[0] = english[0].toUpper();
            QCOMPARE(statusLabel(status), english);
        }
    }

    void labelsTextsLikeValues()
    {
        // Plain strings follow the same rules as JSON values: blanks and case are ignored, and an
        // empty string gives the dash.
        QCOMPARE(statusLabel(u" Overdue "_qs), u"Em atraso"_qs);
        QCOMPARE(statusLabel(QString()), u"—"_qs);
    }

    void followsTheLanguageAtOnce_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("pt_MZ") << u"pt_MZ"_qs << u"Em atraso"_qs;
        QTest::newRow("pt_PT") << u"pt_PT"_qs << u"Em atraso"_qs;
        QTest::newRow("en") << u"en"_qs << u"Overdue"_qs;
        QTest::newRow("en_US") << u"en_US"_qs << u"Overdue"_qs;
        // The word "English" is not accepted as a language code, and the label stays Portuguese.
        QTest::newRow("English is no code") << u"English"_qs << u"Em atraso"_qs;
    }
    void followsTheLanguageAtOnce()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        // cleanup() resets the language after each row, so the English rows really switch from
        // Portuguese, and the very next call must show the new language.
        statusLanguageCode().setValue(code);
        QCOMPARE(statusLabel(Json("overdue")), label);
    }
};

// Labels need no window, so a QCoreApplication is enough; the moc output below serves the class
// defined in this source file.
QTEST_GUILESS_MAIN(StatusLabelsTest)
#include "status_labels_test.moc"
