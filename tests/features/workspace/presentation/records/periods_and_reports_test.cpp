/*
 * Checks the closing of an accounting period, the page body that offers it, the report figures and
 * the saving of reports. In the Fixture the host talks to DeferredBytes, which passes everything
 * on to the scripted repository but makes byte reads finish on a later turn. Dialog answers, file
 * choices and report bytes are queued before an action starts; its effects are then read from the
 * host's writes and feedback and from the suggested file names. The closing tests pass in today's
 * date, so their results do not depend on the clock.
 */
#include "core/domain/errors.h"
#include "core/widgets/metric_tile.h"
#include "features/workspace/presentation/actions/credit_actions.h"
#include "features/workspace/presentation/records/accounting_periods_body.h"
#include "features/workspace/presentation/records/close_period_dialog.h"
#include "features/workspace/presentation/records/records_list.h"
#include "features/workspace/presentation/records/reports_summary.h"

#include "support/await.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_file_service.h"
#include "support/scripted_repository.h"
#include "support/scripted_workspace_host.h"

#include <QCoroTimer>
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace testing_support;
namespace steps = testing_support::dialog_steps;

namespace {

// Byte reads that answer on a later turn of the event loop, as the network
// does, or fail with the server's words; everything else is scripted.
class DeferredBytes final : public Repository
{
public:
    // Only a reference is kept, so the scripted repository has to outlive this object.
    explicit DeferredBytes(ScriptedRepository &script) : m_script(script) {}

    // The refusal stays in force for every later byte read; other calls are not affected by it.
    void refuse(QString message, int status) { m_refusal = ApiFailure(std::move(message), status); }

    QCoro::Task<Json> get(QString path) override { return m_script.get(std::move(path)); }
    QCoro::Task<Json> write(QString method, QString path, Json body) override
    {
        return m_script.write(std::move(method), std::move(path), std::move(body));
    }
    QCoro::Task<QByteArray> bytes(QString path) override
    {
        // The short wait makes the read stop at least once, so the caller gets control back before
        // there is an answer. The test that unmounts the page during a download relies on this
        // gap.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // Looked at after the wait, so a refusal arrives late as well, as one from a server would.
        if (m_refusal)
            throw *m_refusal;
        co_return co_await m_script.bytes(std::move(path));
    }
    QCoro::Task<QList<PendingWrite>> pending() override { return m_script.pending(); }
    QCoro::Task<Json> retry(PendingWrite write) override { return m_script.retry(std::move(write)); }
    QCoro::Task<QString> cancel(PendingWrite write) override { return m_script.cancel(std::move(write)); }
    Repository &cacheOnly() override { return m_script.cacheOnly(); }

private:
    ScriptedRepository &m_script;
    std::optional<ApiFailure> m_refusal;
};

// The members are built in the order of their declaration: the repository before the network that
// wraps it, then the dialogs, and the host before the credit actions that use it.
struct Fixture
{
    Fixture() : network(repository), host(network, dialogs), credit(host)
    {
        // The periods route is set for every test, including those for reports, which name their
        // path themselves.
        host.setRoute(QStringLiteral("accounting-periods"));
    }

    ScriptedRepository repository;
    DeferredBytes network;
    ScriptedDialogService dialogs;
    ScriptedFileService files;
    ScriptedWorkspaceHost host;
    CreditActions credit;
};

// Notes the month on the button at the moment the step runs, so its place among the steps decides
// whether the text from before or after the picker is read. The string must outlive the dialog.
ScriptedDialogService::Step readMonth(QString *month)
{
    return [month](QDialog &dialog) {
        *month = dialog.findChild<QPushButton *>(QStringLiteral("closePeriodMonth"))->text();
    };
}

// The three pointers are optional and receive what the picker showed when it opened. The step only
// moves the selection; a further step has to accept or cancel it.
ScriptedDialogService::Step pickInCalendar(QDate date, QDate *opened = nullptr, QDate *first = nullptr,
                                           QDate *last = nullptr)
{
    // Captured by copy, because the step runs after this function has returned.
    return [=](QDialog &dialog) {
        auto *calendar = dialog.findChild<QCalendarWidget *>(QStringLiteral("datePickerCalendar"));
        // Read before the new date is set further down, or the date the picker opened on would be
        // lost.
        if (opened)
            *opened = calendar->selectedDate();
        if (first)
            *first = calendar->minimumDate();
        if (last)
            *last = calendar->maximumDate();
        calendar->setSelectedDate(date);
    };
}

} // namespace

class PeriodsAndReportsTest : public QObject
{
    Q_OBJECT

private slots:
    // Only the month and year of the day count. 27 November 2025 gives 2025-11 in the path, with
    // the year first, and 11/2025 on screen, with the month first.
    void periodPaths_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("March 2026") << QDate(2026, 3, 1) << "/accounting-periods/2026-03/close" << "03/2026";
        QTest::newRow("any day of November") << QDate(2025, 11, 27) << "/accounting-periods/2025-11/close"
                                             << "11/2025";
        QTest::newRow("December") << QDate(2000, 12, 31) << "/accounting-periods/2000-12/close" << "12/2000";
    }
    void periodPaths()
    {
        QFETCH(QDate, day);
        QFETCH(QString, path);
        QFETCH(QString, shown);
        QCOMPARE(closePeriodPath(day), path);
        QCOMPARE(periodMonthText(day), shown);
    }

    void closingThePickedMonth()
    {
        Fixture f;
        QString before;
        QString after;
        QDate opened;
        QDate first;
        QDate last;
        // The month is read twice, on either side of the picker, so the test sees both the
        // starting month and the one taken over.
        f.dialogs.expect(QStringLiteral("closePeriodDialog"),
                         {readMonth(&before), steps::click(QStringLiteral("closePeriodMonth")), readMonth(&after),
                          steps::click(QStringLiteral("closePeriodConfirm"))});
        f.dialogs.expect(QStringLiteral("datePicker"),
                         {pickInCalendar(QDate(2025, 11, 17), &opened, &first, &last),
                          steps::click(QStringLiteral("datePickerSelect"))});
        // The given day stands for today, and the dialog starts from its month.
        QVERIFY(await(closeAccountingPeriod(f.host, QDate(2026, 3, 18))).ok());
        QVERIFY2(f.dialogs.failures().isEmpty(), qPrintable(f.dialogs.failures().join(u'\n')));
        QCOMPARE(before, QStringLiteral("03/2026"));
        QCOMPARE(after, QStringLiteral("11/2025"));
        // From 18 March the picker opens on the first of the month and not on the 18th.
        QCOMPARE(opened, QDate(2026, 3, 1));
        QCOMPARE(first, QDate(2000, 1, 1));
        // With today in 2026, the picker reaches to the end of 2036, so the dialog itself lets
        // future months be picked.
        QCOMPARE(last, QDate(2036, 12, 31));
        QCOMPARE(f.host.writes().size(), 1);
        QCOMPARE(f.host.writes().first().method, QStringLiteral("POST"));
        QCOMPARE(f.host.writes().first().path, QStringLiteral("/accounting-periods/2025-11/close"));
        // The body is an empty object, since the month travels in the path alone.
        QCOMPARE(f.host.writes().first().body, Json::object());
    }

    void closingTheCurrentMonthUnchanged()
    {
        Fixture f;
        f.dialogs.expect(QStringLiteral("closePeriodDialog"), {steps::click(QStringLiteral("closePeriodConfirm"))});
        // Confirming without opening the picker closes the month of the given day: 31 January 2026
        // gives 2026-01.
        QVERIFY(await(closeAccountingPeriod(f.host, QDate(2026, 1, 31))).ok());
        QCOMPARE(f.host.writes().size(), 1);
        QCOMPARE(f.host.writes().first().path, QStringLiteral("/accounting-periods/2026-01/close"));
    }

    void onlyEncerrarWrites()
    {
        Fixture f;
        QString after;
        // A cancelled picker keeps the month; "Cancelar" writes nothing.
        f.dialogs.expect(QStringLiteral("closePeriodDialog"),
                         {steps::click(QStringLiteral("closePeriodMonth")), readMonth(&after),
                          steps::click(QStringLiteral("closePeriodCancel"))});
        // May 2024 is selected but the picker is cancelled, so the selection must not reach the
        // dialog.
        f.dialogs.expect(QStringLiteral("datePicker"), {pickInCalendar(QDate(2024, 5, 5)),
                                                        steps::click(QStringLiteral("datePickerCancel"))});
        // Backing out is a normal end for the action, not a failure.
        QVERIFY(await(closeAccountingPeriod(f.host, QDate(2026, 3, 18))).ok());
        QVERIFY2(f.dialogs.failures().isEmpty(), qPrintable(f.dialogs.failures().join(u'\n')));
        QCOMPARE(after, QStringLiteral("03/2026"));
        QVERIFY(f.host.writes().isEmpty());
        // Checked on the repository as well as on the host, so a write that went past the host
        // would also be noticed.
        QVERIFY(f.repository.writes().isEmpty());
    }

    void periodsBody()
    {
        Fixture f;
        // Today comes in as a function, so the body can ask for it when it is needed and the test
        // can fix it to March 2026.
        AccountingPeriodsBody body(f.host, f.credit, {}, [] { return QDate(2026, 3, 18); });
        // The body has to be shown, because isVisible is false for every child of a hidden parent.
        body.show();
        body.sync(false);
        auto *close = body.findChild<QPushButton *>(QStringLiteral("closePeriodButton"));
        QCOMPARE(close->text(), QStringLiteral("Encerrar período"));
        QVERIFY(close->isEnabled());
        QVERIFY(body.list()->emptyCard()->isVisible());
        QCOMPARE(body.list()->emptyCard()->findChild<QLabel *>()->text(), QStringLiteral("Nenhum período encerrado."));
        QVERIFY(!body.list()->pager());

        f.host.setBusy(true);
        // The button follows the host's busy state at the next sync.
        body.sync(false);
        QVERIFY(!close->isEnabled());

        f.host.setBusy(false);
        // A single row is enough to make the empty card disappear.
        f.host.setRows({{{"id", "6a0f3b1c-2d4e-4f60-8a1b-2c3d4e5f6a7b"}, {"period", "2026-02"}, {"status", "closed"}}});
        body.sync(false);
        QVERIFY(!body.list()->emptyCard()->isVisible());
        f.dialogs.expect(QStringLiteral("closePeriodDialog"), {steps::click(QStringLiteral("closePeriodConfirm"))});
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_COMPARE(f.host.writes().size(), 1);
        // The month comes from the given day, March, and not from the listed period, February.
        QCOMPARE(f.host.writes().first().path, QStringLiteral("/accounting-periods/2026-03/close"));
    }

    // Missing figures count as zero, and numbers sent as text are accepted. Amounts are in cents:
    // 123456789 gives 1.234.567,89 MT, and -500 keeps its sign as -5,00 MT.
    void reportFigures_data()
    {
        QTest::addColumn<Json>("metrics");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("empty metrics") << Json::object()
                                       << QStringList{QStringLiteral("0"), QStringLiteral("0"),
                                                      QStringLiteral("0,00 MT"), QStringLiteral("0,00 MT")};
        QTest::newRow("figures")
            << Json{{"clients", 42}, {"pending_requests", "3"}, {"outstanding_cents", 123456789},
                    {"overdue_cents", -500}}
            << QStringList{QStringLiteral("42"), QStringLiteral("3"), QStringLiteral("1.234.567,89 MT"),
                           QStringLiteral("-5,00 MT")};
        // 12.5 is no whole number of cents, so it is shown as it came, without rounding and
        // without the currency.
        QTest::newRow("an amount that is no whole number shows as sent")
            << Json{{"outstanding_cents", 12.5}}
            << QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("12.5"),
                           QStringLiteral("0,00 MT")};
    }
    void reportFigures()
    {
        QFETCH(Json, metrics);
        QFETCH(QStringList, values);
        QStringList labels;
        QStringList shown;
        // The leading colons are needed: inside the class the name alone means this test method,
        // which hides the free function.
        for (const ReportFigure &figure : ::reportFigures(metrics)) {
            labels << figure.label;
            shown << figure.value;
        }
        // The labels and their order are the same for every row, even when the metrics are empty.
        QCOMPARE(labels, (QStringList{QStringLiteral("Clientes activos"), QStringLiteral("Pedidos pendentes"),
                                      QStringLiteral("Saldo em dívida"), QStringLiteral("Montante vencido")}));
        QCOMPARE(shown, values);
    }

    void reportSavedWhereChosen()
    {
        Fixture f;
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("carteira.csv"));
        f.repository.answerBytes(QStringLiteral("/reports/portfolio.csv"), QByteArray("cliente;saldo\nAna;100\n"));
        f.files.answerSave(target);
        QVERIFY(await(saveReport(f.host, f.files, QStringLiteral("/reports/portfolio.csv"),
                                 QStringLiteral("estado_carteira.csv")))
                    .ok());
        // The suggested name is only a proposal; the file is written under the path the user
        // picks, here carteira.csv.
        QCOMPARE(f.files.suggestedNames(), QStringList{QStringLiteral("estado_carteira.csv")});
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file must hold exactly the bytes that were read.
        QCOMPARE(saved.readAll(), QByteArray("cliente;saldo\nAna;100\n"));
        QCOMPARE(f.host.feedbacks().size(), 1);
        QCOMPARE(f.host.feedbacks().first().message, QStringLiteral("Relatório guardado em ") + target);
        QVERIFY(f.host.feedbacks().first().success);
        QCOMPARE(f.host.feedbacks().first().title, QStringLiteral("Relatório guardado"));
    }

    void aCancelledSaveIsSilent()
    {
        Fixture f;
        f.repository.answerBytes(QStringLiteral("/reports/central-bank.pdf"), QByteArray("%PDF-1.4"));
        // No path means that the user closed the save dialog.
        f.files.answerSave(std::nullopt);
        QVERIFY(await(saveReport(f.host, f.files, QStringLiteral("/reports/central-bank.pdf"),
                                 QStringLiteral("relatorio_mensal_banco_central.pdf")))
                    .ok());
        // Neither success nor failure is reported, because stopping was the user's own choice.
        QVERIFY(f.host.feedbacks().isEmpty());
    }

    // A failure before the save dialog and one inside it must both end in the same kind of
    // feedback: a fixed opening followed by the words of the failure.
    void aFailedReportIsReported_data()
    {
        QTest::addColumn<bool>("dialogFails");
        QTest::addColumn<QString>("message");
        QTest::newRow("download refused")
            << false << "Não foi possível gerar o relatório: Sem permissão para gerar relatórios.";
        QTest::newRow("save dialog failed") << true << "Não foi possível gerar o relatório: Disco indisponível.";
    }
    void aFailedReportIsReported()
    {
        QFETCH(bool, dialogFails);
        QFETCH(QString, message);
        Fixture f;
        if (dialogFails) {
            // The download has to succeed here, or the test would never get as far as the save
            // dialog that is meant to fail.
            f.repository.answerBytes(QStringLiteral("/reports/portfolio.pdf"), QByteArray("%PDF"));
            f.files.failSave(std::make_exception_ptr(StateError(QStringLiteral("Disco indisponível."))));
        } else {
            // The refusal comes from the network layer, so the save dialog needs no answer.
            f.network.refuse(QStringLiteral("Sem permissão para gerar relatórios."), 403);
        }
        QVERIFY(await(saveReport(f.host, f.files, QStringLiteral("/reports/portfolio.pdf"),
                                 QStringLiteral("estado_carteira.pdf")))
                    .ok());
        QCOMPARE(f.host.feedbacks().size(), 1);
        QCOMPARE(f.host.feedbacks().first().message, message);
        QVERIFY(!f.host.feedbacks().first().success);
        QCOMPARE(f.host.feedbacks().first().title, QStringLiteral("Relatório não gerado"));
    }

    void aPageGoneBeforeTheSaveDialogShowsNothing()
    {
        Fixture f;
        f.repository.answerBytes(QStringLiteral("/reports/portfolio.csv"), QByteArray("x"));
        f.files.answerSave(QStringLiteral("/nowhere/never.csv"));
        // Started but not yet awaited: it runs up to the wait in DeferredBytes and then hands
        // control back, so the page can be taken away in the middle.
        QCoro::Task<> saving = saveReport(f.host, f.files, QStringLiteral("/reports/portfolio.csv"),
                                          QStringLiteral("estado_carteira.csv"));
        f.host.unmount(); // while the report is read
        // The task is moved into await and runs to its end, which shows that a missing page does
        // not turn into an error.
        QVERIFY(await(std::move(saving)).ok());
        // No name was suggested, so the save dialog was not asked for and the path queued above
        // was not used.
        QVERIFY(f.files.suggestedNames().isEmpty());
        QVERIFY(f.host.feedbacks().isEmpty());
    }

    void reportsBodyDownloads()
    {
        Fixture f;
        ReportsSummary body(f.host, f.files);
        body.sync(Json{{"clients", 7}});
        // Each tile is named after its key in the metrics, for example reportFigure_clients.
        auto *clients = body.findChild<MetricTile *>(QStringLiteral("reportFigure_clients"));
        QCOMPARE(clients->label(), QStringLiteral("Clientes activos"));
        QCOMPARE(clients->value(), QStringLiteral("7"));
        // This figure was not in the metrics given to sync, so its tile shows zero.
        QCOMPARE(body.findChild<MetricTile *>(QStringLiteral("reportFigure_overdue_cents"))->value(),
                 QStringLiteral("0,00 MT"));
        QTemporaryDir folder;
        const QList<QPair<QString, QString>> buttons{
            {QStringLiteral("portfolioCsv"), QStringLiteral("/reports/portfolio.csv")},
            {QStringLiteral("portfolioPdf"), QStringLiteral("/reports/portfolio.pdf")},
            {QStringLiteral("centralBankCsv"), QStringLiteral("/reports/central-bank.csv")},
            {QStringLiteral("centralBankPdf"), QStringLiteral("/reports/central-bank.pdf")},
        };
        for (const auto &[name, path] : buttons) {
            // Each report is answered with its own path as content, and each button gets its own
            // target file.
            f.repository.answerBytes(path, path.toUtf8());
            f.files.answerSave(folder.filePath(name));
            auto *button = body.findChild<QPushButton *>(name);
            // The clicks follow one another without waiting for a download to end, so a running
            // one must not disable the buttons still to come.
            QVERIFY(button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // Four feedbacks mean that all four downloads have finished; only then are the collected
        // lists complete.
        QTRY_COMPARE(f.host.feedbacks().size(), 4);
        // Reads and suggested names are expected in the order of the clicks, which ties each
        // button to its path and file name.
        QCOMPARE(f.repository.byteReads(), (QStringList{QStringLiteral("/reports/portfolio.csv"),
                                                        QStringLiteral("/reports/portfolio.pdf"),
                                                        QStringLiteral("/reports/central-bank.csv"),
                                                        QStringLiteral("/reports/central-bank.pdf")}));
        QCOMPARE(f.files.suggestedNames(),
                 (QStringList{QStringLiteral("estado_carteira.csv"), QStringLiteral("estado_carteira.pdf"),
                              QStringLiteral("relatorio_mensal_banco_central.csv"),
                              QStringLiteral("relatorio_mensal_banco_central.pdf")}));
        QCOMPARE(body.findChild<QPushButton *>(QStringLiteral("centralBankCsv"))->text(), QStringLiteral("Gerar CSV"));
        QCOMPARE(body.findChild<QPushButton *>(QStringLiteral("centralBankPdf"))->text(), QStringLiteral("Gerar PDF"));
    }
};

QTEST_MAIN(PeriodsAndReportsTest)
#include "periods_and_reports_test.moc"
