/*
 * Queues answers on a ScriptedFileService, opens its dialogs through await() and compares what
 * comes back. Open and save answers are scripted separately, and the fake also records titles,
 * filters and suggested names for later checks.
 */
#include "core/domain/errors.h"
#include "support/await.h"
#include "support/scripted_file_service.h"

#include <QTest>

using testing_support::await;
using testing_support::ScriptedFileService;

// The scripted dialogs other tests rely on: answers in order, requests kept.
class ScriptedFileServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void answersOpenRequestsInOrder()
    {
        ScriptedFileService files;
        files.answerOpen(QStringLiteral("/tmp/clientes.csv"));
        // Failures share the queue with paths, so the second open request gets this exception; its
        // text form carries the prefix "Bad state: ".
        files.failOpen(std::make_exception_ptr(StateError(QStringLiteral("sem diálogo"))));
        const QStringList filters{QStringLiteral("CSV (*.csv)")};

        const auto first = await(files.chooseFileToOpen(QStringLiteral("Importar clientes"), filters));
        const auto second = await(files.chooseFileToOpen(QStringLiteral("Importar definições"), {}));
        const auto third = await(files.chooseFileToOpen(QStringLiteral("Importar cópia"), {}));

        QVERIFY(first.ok());
        QCOMPARE(*first.value, std::optional<QString>(QStringLiteral("/tmp/clientes.csv")));
        QCOMPARE(second.errorText(), QStringLiteral("Bad state: sem diálogo"));
        QVERIFY(third.ok()); // the script is used up: cancelled
        QVERIFY(!third.value->has_value());
        QCOMPARE(files.openRequests().size(), 3);
        QCOMPARE(files.openRequests().at(0).title, QStringLiteral("Importar clientes"));
        QCOMPARE(files.openRequests().at(0).nameFilters, filters);
        // Two answers were queued and the first two requests used them; the third request took
        // nothing, so the count ends at 0.
        QCOMPARE(files.unusedAnswers(), 0);
    }

    void keepsSaveAndOpenScriptsApart()
    {
        ScriptedFileService files;
        files.answerSave(QStringLiteral("/tmp/out.pdf"));
        files.answerOpen(QStringLiteral("/tmp/in.json"));
        files.setDeferred(true);

        // The dialogs are asked in the opposite order to the queued answers, so one shared queue
        // would hand "/tmp/out.pdf" to the open request.
        const auto opened = await(files.chooseFileToOpen(QStringLiteral("Abrir"), {}));
        const auto saved = await(files.chooseSaveLocation(QStringLiteral("out.pdf")));

        QCOMPARE(*opened.value, std::optional<QString>(QStringLiteral("/tmp/in.json")));
        QCOMPARE(*saved.value, std::optional<QString>(QStringLiteral("/tmp/out.pdf")));
        QCOMPARE(files.suggestedNames(), QStringList{QStringLiteral("out.pdf")});
    }
};

QTEST_GUILESS_MAIN(ScriptedFileServiceTest)
#include "scripted_file_service_test.moc"
