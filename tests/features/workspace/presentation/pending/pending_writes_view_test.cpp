/*
 * Checks the page of writes that still lack a final answer: first the plain readings of one write
 * (title, urgency, time, amount), then the view with its retry and cancel buttons. The view tests
 * mostly build a Rig, where a click goes from the view to PendingScript, which notes the key and
 * answers as told, and comes back as busy changes, feedback and a reload counted by the host. A
 * test sets failure, cancelStatus or gate before it clicks, because the repository reads them
 * while the call runs. Once a reload is counted, the feedback and both busy changes are expected
 * to be in place, so that count is what the tests wait for.
 */
#include "features/workspace/presentation/pending/pending_criticality_chip.h"
#include "features/workspace/presentation/pending/pending_write_reading.h"
#include "features/workspace/presentation/pending/pending_writes_view.h"
#include "local_workspace_host.h"

#include "core/domain/errors.h"
#include "support/scripted_repository.h"

#include <QCoroFuture>
#include <QFuture>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QTest>

using panels_testing::LocalWorkspaceHost;
using namespace testing_support::dialog_steps;

namespace {

// Every write built by writeTo carries this one key, so a test that lists two writes can tell how
// many calls were made, but not which card made them.
const QString kKey = QStringLiteral("5f0c2b1e-7d44-4a3b-9e21-0c6a8f1d2e3b");

// The defaults matter to the card tests: the time 07:07 UTC is the one shown there as 09:07, and a
// body without amountCents gives a card without an amount.
PendingWrite writeTo(const QString &method, const QString &path, Json body = Json::object(),
                     const QString &createdAt = QStringLiteral("2026-03-05T07:07:00.000Z"))
{
    PendingWrite write;
    write.key = kKey;
    write.userId = QStringLiteral("u-1");
    write.method = method;
    write.path = path;
    write.body = std::move(body);
    write.createdAt = createdAt;
    return write;
}

// A repository whose retry and cancel answer as the test says, and can be
// held until the test lets them go.
class PendingScript final : public Repository
{
public:
    // Reads and ordinary writes pass straight through to the scripted repository; only pending,
    // retry and cancel are answered by this class.
    QCoro::Task<Json> get(QString path) override { return m_reads.get(path); }
    QCoro::Task<Json> write(QString method, QString path, Json body) override { return m_reads.write(method, path, body); }
    QCoro::Task<QByteArray> bytes(QString path) override { return m_reads.bytes(path); }
    QCoro::Task<QList<PendingWrite>> pending() override { co_return listed; }
    // The write is taken by value, so it lives in the coroutine's own frame while the call is held
    // at the gate.
    QCoro::Task<Json> retry(PendingWrite write) override
    {
        // Noted before the gate, so a test can count the retries that have started while none of
        // them has finished.
        retried << write.key;
        // Without a gate the retry runs to its end in one go. With one it stops here until the
        // test finishes the promise, which gives the test time to look at the busy state or to
        // close the page.
        if (gate)
            co_await QFuture<void>(*gate);
        if (failure)
            throw ApiFailure(*failure, 409);
        co_return Json::object();
    }
    QCoro::Task<QString> cancel(PendingWrite write) override
    {
        // Noted even when the cancel is then refused, so an empty list means that the repository
        // was never asked.
        cancelled << write.key;
        if (failure)
            throw ApiFailure(*failure, 425);
        co_return cancelStatus;
    }
    Repository &cacheOnly() override { return m_reads.cacheOnly(); }

    QList<PendingWrite> listed;
    QStringList retried;
    QStringList cancelled;
    // One text serves both retry and cancel; while it is unset, both succeed. It stays in force
    // for later calls, too.
    std::optional<QString> failure;
    // The answer to a cancel that did not fail. It need not mean that anything was stopped:
    // "confirmed" says that the write had already gone through.
    QString cancelStatus = QStringLiteral("cancelled");
    std::optional<QFuture<void>> gate;

private:
    ScriptedRepository m_reads;
};

// The members are built in the order they are declared and destroyed in reverse. The host needs
// the repository and the view needs the host, so this order has to stay.
struct Rig
{
    // The lambda names view while view is still being built. It only captures this, which works as
    // long as the view's constructor does not call it.
    Rig() : host(repository), view(host, [this](bool busy) {
                  // The host takes the new state first, because sync gets no argument and must
                  // find the state already changed when it updates the buttons.
                  host.setBusy(busy);
                  view.sync();
              })
    {
        // One critical write with an amount: 150000 cents, which the card shows as 1.500,00 MT.
        view.setPending({writeTo(QStringLiteral("POST"), QStringLiteral("/payments"),
                                 Json::object({{"amountCents", 150000}}))});
    }

    PendingScript repository;
    LocalWorkspaceHost host;
    PendingWritesView view;
};

// Finds the widgets with this object name at any depth. isVisibleTo asks whether a widget would
// show if the parent were shown, so the tests can use it without ever showing the view.
template<typename T>
QList<T *> named(QWidget &parent, const char *name)
{
    QList<T *> found;
    for (T *widget : parent.findChildren<T *>(QString::fromLatin1(name))) {
        if (widget->isVisibleTo(&parent))   // leaves out the cards of an earlier list
            found << widget;
    }
    return found;
}

// Comparing the whole list checks the number of labels as well as their words; an empty list means
// that no such label is visible.
QStringList labelTexts(QWidget &parent, const char *name)
{
    QStringList texts;
    for (QLabel *label : named<QLabel>(parent, name))
        texts << label->text();
    return texts;
}

} // namespace

class PendingWritesViewTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives one run of the test below. The rows cover paths with a title of their own and
    // paths that fall back to the method followed by the path, and they show that urgency does not
    // depend on having a title.
    void titlesAndCriticality_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("critical");
        QTest::newRow("disbursement") << u"POST"_qs << u"/loans/6d1f0c2e-3b4a-4c5d-8e9f-0a1b2c3d4e5f/disburse"_qs
                                      << u"Desembolso executado"_qs << true;
        // The capital P shows that the path is matched without regard to case.
        QTest::newRow("payment in any case") << u"POST"_qs << u"/Payments"_qs << u"Pagamento enviado"_qs << true;
        QTest::newRow("cash entry") << u"POST"_qs << u"/cash-entries"_qs << u"Movimento de caixa executado"_qs << true;
        QTest::newRow("transfer") << u"POST"_qs << u"/account-transfers"_qs << u"Transferência executada"_qs << true;
        QTest::newRow("authorisation") << u"POST"_qs << u"/requests/r1/authorization"_qs
                                       << u"Autorização de crédito executada"_qs << true;
        // Critical, but no title of its own.
        QTest::newRow("loan adjustment") << u"POST"_qs << u"/loan-adjustments"_qs << u"POST /loan-adjustments"_qs << true;
        // Any method on a user path reads as a removal.
        QTest::newRow("user change") << u"PATCH"_qs << u"/users/u1/role"_qs << u"Remoção de utilizador executada"_qs
                                     << false;
        // The fallback title puts the method in capitals but keeps the path as it was sent:
        // "patch" with /notifications/N1/read gives "PATCH /notifications/N1/read".
        QTest::newRow("notification read") << u"patch"_qs << u"/notifications/N1/read"_qs
                                           << u"PATCH /notifications/N1/read"_qs << false;
        // A POST is not critical by itself; the path decides.
        QTest::newRow("client") << u"POST"_qs << u"/clients"_qs << u"POST /clients"_qs << false;
    }
    void titlesAndCriticality()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(bool, critical);
        // The body is left empty, so both the title and the urgency have to come from the method
        // and the path alone.
        const PendingWrite write = writeTo(method, path);
        QCOMPARE(pendingEvent(write), title);
        QCOMPARE(isUrgentPending(write), critical);
    }

    void timesAndAmounts_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("shown");
        // The tests run in Maputo, two hours ahead of UTC.
        QTest::newRow("utc instant") << u"2026-03-05T07:07:00Z"_qs << u"05/03/2026 às 09:07"_qs;
        // Two hours on from 22:30 is 00:30 of the next day, which here moves the day, the month
        // and the year: 31/12/2026 becomes 01/01/2027.
        QTest::newRow("with milliseconds") << u"2026-12-31T22:30:00.000Z"_qs << u"01/01/2027 às 00:30"_qs;
        // A text that cannot be read as a time gives a fixed wording instead of an error, so one
        // bad write cannot keep the card from showing.
        QTest::newRow("not a time") << u"ontem"_qs << u"Data indisponível"_qs;
        QTest::newRow("empty") << QString() << u"Data indisponível"_qs;
    }
    void timesAndAmounts()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, shown);
        QCOMPARE(pendingDateTime(writeTo(u"POST"_qs, u"/payments"_qs, Json::object(), createdAt)), shown);
    }

    // Amounts are whole cents, shown with a point between thousands and a comma before the cents:
    // 150000 gives 1.500,00 MT. Digits sent as text count as well, so "2500" gives 25,00 MT.
    void amounts_data()
    {
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("amount");
        QTest::newRow("cents") << Json::object({{"amountCents", 150000}}) << u"1.500,00 MT"_qs;
        // Zero is an amount and is shown, unlike a null or absent one.
        QTest::newRow("zero") << Json::object({{"amountCents", 0}}) << u"0,00 MT"_qs;
        QTest::newRow("text of cents") << Json::object({{"amountCents", "2500"}}) << u"25,00 MT"_qs;
        QTest::newRow("null") << Json::object({{"amountCents", nullptr}}) << QString();
        QTest::newRow("absent") << Json::object() << QString();
        // Half a cent is not rounded; the write counts as having no amount.
        QTest::newRow("not whole") << Json::object({{"amountCents", 12.5}}) << QString();
    }
    void amounts()
    {
        QFETCH(Json, body);
        QFETCH(QString, amount);
        // value_or lets the rows without an amount be compared as plain text like the others.
        QCOMPARE(pendingAmount(writeTo(u"POST"_qs, u"/payments"_qs, body)).value_or(QString()), amount);
    }

    void theChipFollowsTheCriticality()
    {
        PendingCriticalityChip critical(true);
        PendingCriticalityChip moderate(false);
        QCOMPARE(critical.label(), QStringLiteral("Crítico"));
        QCOMPARE(moderate.label(), QStringLiteral("Moderado"));
        QCOMPARE(moderate.color(), QColor::fromRgba(0xFFC25E00));
        // Only the moderate colour is pinned to a value; for the critical one it is enough that
        // the two can be told apart.
        QVERIFY(critical.color() != moderate.color());
    }

    void anEmptyListShowsOnlyTheIntroAndOneCard()
    {
        // Built by hand because a Rig always starts with one payment. setPending is not called, so
        // the view has to show the empty card from its construction on.
        PendingScript repository;
        LocalWorkspaceHost host(repository);
        PendingWritesView view(host, [](bool) {});
        QCOMPARE(labelTexts(view, "pendingIntro"),
                 QStringList({u"Operações enviadas sem confirmação definitiva. O reenvio mantém a mesma referência. "
                              "Não registe outro pagamento para compensar uma resposta em falta."_qs}));
        QCOMPARE(named<QWidget>(view, "pendingEmptyCard").size(), 1);
        QCOMPARE(labelTexts(view, "pendingEmptyText"), QStringList({u"Nenhuma operação por confirmar."_qs}));
        QVERIFY(named<QWidget>(view, "pendingCard").isEmpty());
    }

    void aCardShowsTheWrite()
    {
        Rig rig;
        QCOMPARE(named<QWidget>(rig.view, "pendingCard").size(), 1);
        QVERIFY(named<QWidget>(rig.view, "pendingEmptyCard").isEmpty());
        QCOMPARE(labelTexts(rig.view, "pendingEventTitle"), QStringList({u"Pagamento enviado"_qs}));
        QCOMPARE(labelTexts(rig.view, "pendingExecutedAt"), QStringList({u"Executado em: 05/03/2026 às 09:07"_qs}));
        QCOMPARE(labelTexts(rig.view, "pendingReference"), QStringList({u"Referência: "_qs + kKey}));
        QCOMPARE(labelTexts(rig.view, "pendingAmount"), QStringList({u"1.500,00 MT"_qs}));
        // findChild returns the first chip it meets, which is enough while there is a single card.
        QCOMPARE(rig.view.findChild<PendingCriticalityChip *>()->label(), QStringLiteral("Crítico"));

        // The new list replaces the old one. Its write has no amountCents, so the amount label
        // must be gone altogether, not left blank.
        rig.view.setPending({writeTo(u"PATCH"_qs, u"/notifications/n1/read"_qs)});
        QVERIFY(labelTexts(rig.view, "pendingAmount").isEmpty());
    }

    void retryConfirmsAndReloads()
    {
        Rig rig;
        QTest::mouseClick(named<QPushButton>(rig.view, "pendingRetryButton").first(), Qt::LeftButton);
        QTRY_COMPARE(rig.host.loads, 1);
        QCOMPARE(rig.repository.retried, QStringList({kKey}));
        // Exactly one start and one end: a repeated or missing change would alter this list.
        QCOMPARE(rig.host.busyChanges, QList<bool>({true, false}));
        QCOMPARE(rig.host.feedbacks.size(), 1);
        QCOMPARE(rig.host.feedbacks[0].title, QStringLiteral("Resultado confirmado"));
        QCOMPARE(rig.host.feedbacks[0].message,
                 QStringLiteral("Resultado confirmado. Actualize a carteira para consultar o saldo."));
        QVERIFY(rig.host.feedbacks[0].success);
    }

    void aFailedRetryIsShownNotThrown()
    {
        Rig rig;
        // Must be set before the click, because an ungated retry reads it during the click itself.
        rig.repository.failure = QStringLiteral("A operação foi cancelada antes de ser executada.");
        QTest::mouseClick(named<QPushButton>(rig.view, "pendingRetryButton").first(), Qt::LeftButton);
        // A failed retry reloads as well, just like a successful one.
        QTRY_COMPARE(rig.host.loads, 1);
        QCOMPARE(rig.host.feedbacks.size(), 1);
        QCOMPARE(rig.host.feedbacks[0].title, QStringLiteral("Operação não concluída"));
        // The failure's own words are shown unchanged; only the title is the view's.
        QCOMPARE(rig.host.feedbacks[0].message, QStringLiteral("A operação foi cancelada antes de ser executada."));
        QVERIFY(!rig.host.feedbacks[0].success);
        QCOMPARE(rig.host.busyChanges, QList<bool>({true, false}));
    }

    void whileARetryRunsEveryButtonIsDisabled()
    {
        Rig rig;
        // Two cards are needed to show that a retry on one also locks the buttons of the other.
        rig.view.setPending({writeTo(u"POST"_qs, u"/payments"_qs), writeTo(u"POST"_qs, u"/cash-entries"_qs)});
        // The promise is started so that its future counts as running; the retry then waits on it
        // until finish is called.
        QPromise<void> gate;
        gate.start();
        rig.repository.gate = gate.future();
        named<QPushButton>(rig.view, "pendingRetryButton").first()->click();
        // Checked directly after the click, with no turn of the event loop between, so busy must
        // be set before the retry first waits.
        QVERIFY(rig.host.busy());
        const QList<QPushButton *> buttons =
            named<QPushButton>(rig.view, "pendingRetryButton") + named<QPushButton>(rig.view, "pendingCancelButton");
        // Two cards with two buttons each. Without this count, the loop below would also pass over
        // an empty list.
        QCOMPARE(buttons.size(), 4);
        for (QPushButton *button : buttons)
            QVERIFY(!button->isEnabled());
        // A second start while busy is dropped.
        QCoro::waitFor(rig.view.retry(rig.view.pending().last()));
        // waitFor came back although the gate is still closed, which means that the second retry
        // ended without reaching the repository. The one call counted is that of the first click.
        QCOMPARE(rig.repository.retried.size(), 1);
        gate.finish();
        QTRY_VERIFY(!rig.host.busy());
        // The buttons are looked up again, since the earlier pointers would not outlive a rebuild
        // of the cards.
        for (QPushButton *button : named<QPushButton>(rig.view, "pendingRetryButton"))
            QVERIFY(button->isEnabled());
    }

    void aClosedPageGetsNoDialogAndNoReload()
    {
        Rig rig;
        QPromise<void> gate;
        gate.start();
        rig.repository.gate = gate.future();
        named<QPushButton>(rig.view, "pendingRetryButton").first()->click();
        // The page closes while the retry is held at the gate, so its answer arrives with no page
        // left to show it.
        rig.host.close();
        gate.finish();
        // There is nothing to wait for when nothing should happen, so the event loop gets 20 ms in
        // which a wrong dialog or reload could appear.
        QTest::qWait(20);
        QVERIFY(rig.host.feedbacks.isEmpty());
        QCOMPARE(rig.host.loads, 0);
    }

    // The status returned by the repository picks the message, while the title stays the same in
    // both rows.
    void cancelAsksFirst_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("not executed") << u"cancelled"_qs << u"Cancelamento confirmado. A operação não será executada."_qs;
        QTest::newRow("already done") << u"confirmed"_qs << u"A operação já foi concluída. Consulte os dados actualizados."_qs;
    }
    void cancelAsksFirst()
    {
        QFETCH(QString, status);
        QFETCH(QString, message);
        Rig rig;
        rig.repository.cancelStatus = status;
        // The answer has to be queued before the click, because the click is what brings up the
        // question.
        rig.host.dialogService.expect(u"confirmDialog"_qs, {click(u"confirmAcceptButton"_qs)});
        named<QPushButton>(rig.view, "pendingCancelButton").first()->click();
        QTRY_COMPARE(rig.host.loads, 1);
        QVERIFY2(rig.host.dialogService.failures().isEmpty(), qPrintable(rig.host.dialogService.failures().join(u'\n')));
        QCOMPARE(rig.repository.cancelled, QStringList({kKey}));
        QCOMPARE(rig.host.feedbacks.size(), 1);
        QCOMPARE(rig.host.feedbacks[0].title, QStringLiteral("Operação cancelada"));
        QCOMPARE(rig.host.feedbacks[0].message, message);
        QCOMPARE(rig.host.busyChanges, QList<bool>({true, false}));
    }

    void backingOutCancelsNothing()
    {
        Rig rig;
        rig.host.dialogService.expect(u"confirmDialog"_qs, {click(u"confirmCancelButton"_qs)});
        named<QPushButton>(rig.view, "pendingCancelButton").first()->click();
        // Waits until the scripted question has been answered; the pause after it leaves time for
        // an unwanted cancel to show itself.
        QTRY_COMPARE(rig.host.dialogService.pending(), 0);
        QTest::qWait(20);
        QVERIFY(rig.repository.cancelled.isEmpty());
        QVERIFY(rig.host.feedbacks.isEmpty());
        // Busy is not even switched on and off: the page is not locked until the question has been
        // accepted.
        QVERIFY(rig.host.busyChanges.isEmpty());
        QCOMPARE(rig.host.loads, 0);
    }

    void aFailedCancelIsShown()
    {
        Rig rig;
        rig.repository.failure = QStringLiteral("A operação ainda está a ser processada.");
        rig.host.dialogService.expect(u"confirmDialog"_qs, {click(u"confirmAcceptButton"_qs)});
        named<QPushButton>(rig.view, "pendingCancelButton").first()->click();
        // The page reloads after a refused cancel too, and the title tells it apart from a failed
        // retry.
        QTRY_COMPARE(rig.host.loads, 1);
        QCOMPARE(rig.host.feedbacks.size(), 1);
        QCOMPARE(rig.host.feedbacks[0].title, QStringLiteral("Cancelamento não concluído"));
        QCOMPARE(rig.host.feedbacks[0].message, QStringLiteral("A operação ainda está a ser processada."));
        QVERIFY(!rig.host.feedbacks[0].success);
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(PendingWritesViewTest)
#include "pending_writes_view_test.moc"
