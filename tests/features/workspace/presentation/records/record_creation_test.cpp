/*
 * Checks how a route name turns into a form, a title and a write, first through the plain
 * functions and then through the whole createRecord flow. The plain checks compare field lists,
 * titles and the path and body pair without opening a dialog. The flow tests build a Fixture and,
 * where a form is due, queue its steps with expect before createRecord is awaited, because the
 * dialog is answered while the await runs. Afterwards they read what the scripted host recorded:
 * writes, loads and feedback. An ok result alone says little, since a cancelled form and a route
 * without a form return ok too.
 */
#include "features/workspace/presentation/actions/client_actions.h"
#include "features/workspace/presentation/records/record_creation.h"

#include "../scripted_page.h"
#include "support/await.h"

#include <QLabel>
#include <QtTest>

using namespace testing_support;
namespace steps = testing_support::dialog_steps;

namespace {

// Keeps the order and any duplicates of the fields, so comparing two results checks the sequence
// of the form as well as its content.
QStringList keysOf(const QList<Field> &fields)
{
    QStringList keys;
    for (const Field &field : fields)
        keys << field.key;
    return keys;
}

// The base class is constructed before the members, so host already exists when clients is built
// from it. Moving host out of the base would make the declaration order matter.
struct Fixture : ScriptedPage
{
    explicit Fixture(const QString &route) : ScriptedPage(route), clients(host) {}

    ClientActions clients;
};

} // namespace

class RecordCreationTest : public QObject
{
    Q_OBJECT

private slots:
    // Pins the form of each route by key, order and the flags that matter. The positions used with
    // at() follow the key list compared just before them, so inserting a field shifts the later
    // checks.
    void fieldsPerRoute()
    {
        ScriptedRepository repository;
        ScriptedDialogService dialogs;
        ScriptedWorkspaceHost host(repository, dialogs);
        // The list is held by value, so it outlives the temporary ClientActions that produced it.
        const QList<Field> clientFields = ClientActions(host).clientFields();
        QCOMPARE(keysOf(recordFormFields(QStringLiteral("clients"), clientFields)), keysOf(clientFields));

        const QList<Field> business = recordFormFields(QStringLiteral("businesses"), clientFields);
        QCOMPARE(business.size(), 16);
        // Collects the optional keys in form order. Eight of the sixteen fields end up here; the
        // other eight are the ones aConfirmedBusinessIsPostedAsTyped fills in.
        QStringList optional;
        for (const Field &field : business) {
            QCOMPARE(field.type, QStringLiteral("text"));
            QVERIFY(field.initialValue.isEmpty());
            // No business field carries the uppercase flag, yet the names in the posted body
            // further down are in capitals, so that conversion does not depend on this flag.
            QVERIFY(!field.uppercase);
            if (field.optional)
                optional << field.key;
        }
        QCOMPARE(keysOf(business),
                 QString::fromLatin1("legalName,tradingName,registrationNumber,taxNumber,entityType,licenseNumber,"
                                     "phone,email,address,city,activity,representative,politicallyExposed,notify,"
                                     "receiveNotifications,location")
                     .split(u','));
        QCOMPARE(optional, QString::fromLatin1("entityType,licenseNumber,email,city,politicallyExposed,notify,"
                                               "receiveNotifications,location")
                               .split(u','));
        // Index 2 is registrationNumber and index 15, the last, is location.
        QCOMPARE(business.at(2).label, QStringLiteral("NUEL / Registo"));
        QCOMPARE(business.at(15).label, QStringLiteral("Localização GPS"));

        // Both routes must give the same person form, so one set of checks runs for the two of
        // them.
        for (const QString &route : {QStringLiteral("co-signers"), QStringLiteral("client-guarantors")}) {
            const QList<Field> person = recordFormFields(route, clientFields);
            QCOMPARE(keysOf(person), QString::fromLatin1("clientId,name,document,phone,gender,birthDate,relationship")
                                         .split(u','));
            QCOMPARE(person.at(0).resource, std::optional<QString>(QStringLiteral("clients")));
            QCOMPARE(person.at(0).label, QStringLiteral("Cliente"));
            QVERIFY(person.at(1).uppercase);
            // The size is compared first because a failed QCOMPARE leaves the function, which
            // keeps at(3) on the next line from reading past a shorter list.
            QCOMPARE(person.at(4).options->size(), 4);
            QCOMPARE(person.at(4).options->at(3),
                     qMakePair(QStringLiteral("not_informed"), QStringLiteral("Prefere não informar")));
            QCOMPARE(person.at(5).type, QStringLiteral("date"));
            QVERIFY(person.at(5).optional);
            QVERIFY(!person.at(6).optional);
        }
        // A payment created on its own route picks its loan in the form.
        const QList<Field> payment = recordFormFields(QStringLiteral("payments"), clientFields);
        QCOMPARE(keysOf(payment), QString::fromLatin1("loanId,accountId,amountCents,method,externalReference").split(u','));
        QCOMPARE(payment.at(0).resource, std::optional<QString>(QStringLiteral("loans")));
        QCOMPARE(payment.at(0).label, QStringLiteral("Contrato"));
        // An empty list is how a route says it has no creation form; routesWithoutFieldsOpenNoForm
        // shows what createRecord does with it.
        QVERIFY(recordFormFields(QStringLiteral("documents"), clientFields).isEmpty());
    }

    // Two routes have titles of their own, and the three others listed here share the general one.
    void titlesAndWrites_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("title");
        QTest::newRow("individual") << "clients" << "Novo indivíduo";
        QTest::newRow("business") << "businesses" << "Nova empresa";
        QTest::newRow("co-signer") << "co-signers" << "Novo registo";
        QTest::newRow("guarantor") << "client-guarantors" << "Novo registo";
        QTest::newRow("payment") << "payments" << "Novo registo";
    }
    void titlesAndWrites()
    {
        QFETCH(QString, route);
        QFETCH(QString, title);
        QCOMPARE(recordCreationTitle(route), title);
        // One text and one whole number of cents, to show that recordCreation hands the values on
        // unchanged: route "clients" gives the path "/clients" and a body equal to this object.
        const Json values = {{"name", "ANA"}, {"monthlyIncomeCents", 1500000}};
        const auto [path, body] = recordCreation(route, values);
        QCOMPARE(path, QStringLiteral("/") + route);
        QCOMPARE(body, values);
    }

    void cancellingWritesNothing()
    {
        Fixture f(QStringLiteral("client-guarantors"));
        QString title;
        // Steps run in the order listed, so the title is read while the form is still open and the
        // cancel click comes last. The title variable is filled during the await below.
        f.dialogs.expect(QStringLiteral("recordForm"), {readFormTitle(&title), steps::click(QStringLiteral("recordFormCancel"))});
        QVERIFY(await(createRecord(f.host, f.clients)).ok());
        // Comes before the title check so that a step that failed is reported with its own message
        // rather than as an empty title.
        QVERIFY2(f.dialogs.failures().isEmpty(), qPrintable(f.dialogs.failures().join(u'\n')));
        QCOMPARE(title, QStringLiteral("Novo registo"));
        // Neither the host nor the repository behind it may see a write, and with nothing changed
        // there is no reason to load the list again.
        QVERIFY(f.host.writes().isEmpty());
        QVERIFY(f.repository.writes().isEmpty());
        QCOMPARE(f.host.loads(), 0);
    }

    void aConfirmedBusinessIsPostedAsTyped()
    {
        Fixture f(QStringLiteral("businesses"));
        std::vector<ScriptedDialogService::Step> typing;
        const QList<QPair<QString, QString>> answers{
            {QStringLiteral("legalName"), QStringLiteral("Machamba Verde, Lda.")},
            {QStringLiteral("tradingName"), QStringLiteral("Machamba Verde")},
            {QStringLiteral("registrationNumber"), QStringLiteral("100234567")},
            {QStringLiteral("taxNumber"), QStringLiteral("400123456")},
            {QStringLiteral("phone"), QStringLiteral("841234567")},
            {QStringLiteral("address"), QStringLiteral("Av. Julius Nyerere, 120")},
            {QStringLiteral("activity"), QStringLiteral("Agricultura")},
            {QStringLiteral("representative"), QStringLiteral("Rui Tembe")},
        };
        // Inputs are found by object name, the field key followed by "Input", so legalName is
        // typed into legalNameInput. Renaming a key therefore breaks this script too.
        for (const auto &[key, text] : answers)
            typing.push_back(steps::type(key + QStringLiteral("Input"), text));
        typing.push_back(steps::click(QStringLiteral("recordFormSubmit")));
        f.dialogs.expect(QStringLiteral("recordForm"), typing);
        QVERIFY(await(createRecord(f.host, f.clients)).ok());
        QVERIFY2(f.dialogs.failures().isEmpty(), qPrintable(f.dialogs.failures().join(u'\n')));
        // Guards the calls to first() below, which need a non-empty list, and also rules out a
        // second post from one submit.
        QCOMPARE(f.host.writes().size(), 1);
        QCOMPARE(f.host.writes().first().method, QStringLiteral("POST"));
        QCOMPARE(f.host.writes().first().path, QStringLiteral("/businesses"));
        const Json &body = f.host.writes().first().body;
        // The form engine writes company and person names in capitals.
        QCOMPARE(body, (Json{{"legalName", "MACHAMBA VERDE, LDA."},
                             {"tradingName", "MACHAMBA VERDE"},
                             {"registrationNumber", "100234567"},
                             {"taxNumber", "400123456"},
                             {"phone", "841234567"},
                             {"address", "Av. Julius Nyerere, 120"},
                             {"activity", "Agricultura"},
                             {"representative", "RUI TEMBE"}}));
        QCOMPARE(f.host.feedbacks().first().title, QStringLiteral("Operação confirmada"));
        // One load follows the successful write, against none after a cancel.
        QCOMPARE(f.host.loads(), 1);
    }

    void aPageGoneWhileTheFormIsUpWritesNothing()
    {
        Fixture f(QStringLiteral("businesses"));
        // The order matters: the host is unmounted first and the form closed second, so
        // createRecord resumes when its page is already gone. That has to end as ok, not as an
        // error.
        f.dialogs.expect(QStringLiteral("recordForm"), {[&f](QDialog &dialog) {
                             f.host.unmount();
                             dialog.reject();
                         }});
        QVERIFY(await(createRecord(f.host, f.clients)).ok());
        QVERIFY(f.host.writes().isEmpty());
    }

    void routesWithoutFieldsOpenNoForm()
    {
        Fixture f(QStringLiteral("documents"));
        QVERIFY(await(createRecord(f.host, f.clients)).ok());
        // No expectation was queued, and the list of shown dialogs must stay empty as well.
        QCOMPARE(f.dialogs.shown(), QStringList());
        QVERIFY(f.host.writes().isEmpty());
    }
};

QTEST_MAIN(RecordCreationTest)
#include "record_creation_test.moc"
