/*
 * Checks how RoleScopeCommands and OrganizationDirectory read the repository's answers and what
 * they write to it. A test scripts answers or failures by path in a ScriptedRepository, awaits a
 * command, and compares the outcome with the reads and writes that were recorded. The tests also
 * fix who reports trouble: forRole() turns a failed or malformed list into "no scope", while
 * list(), save(), mine() and nameOf() hand the failure to the caller.
 */
#include "features/workspace/application/organization_directory.h"
#include "features/workspace/application/role_scope_commands.h"
#include "support/await.h"
#include "support/scripted_repository.h"

#include <QTest>

using testing_support::await;

namespace {

const QString kScopes = QStringLiteral("/role-scopes");

} // namespace

class RoleScopeCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void managerIsNeverNarrowed();
    void firstMatchingScopeCounts();
    void failuresCountAsNoScope();
    void listRefusesOddAnswers();
    void saveAndResetWrite();
    void organizationNames();
    void organizationSelectionIsAWrite();
};

void RoleScopeCommandsTest::managerIsNeverNarrowed()
{
    ScriptedRepository repository;
    // A scope for the manager is scripted on purpose. The empty result and the empty list of reads
    // show that it is ignored without even being asked for.
    repository.answer(kScopes, Json::parse(R"([{"role": "manager", "routes": ["clients"]}])"));
    RoleScopeCommands commands(repository);
    // Two layers are opened here: value holds the result of a command that succeeded, and the
    // result is itself an optional that is empty when the role has no scope.
    QVERIFY(!*await(commands.forRole(WorkspaceRole::Manager)).value);
    QVERIFY(repository.reads().isEmpty());
}

void RoleScopeCommandsTest::firstMatchingScopeCounts()
{
    ScriptedRepository repository;
    // "Avalista" is read as the analyst role, so the second entry is the first match for it and
    // the later "analyst" entry with "dashboard" is not used. The guarantor finds no entry, which
    // shows that "Avalista" does not count for that role.
    repository.answer(kScopes, Json::parse(R"([
        {"role": "operator", "routes": ["clients"]},
        {"role": "Avalista", "routes": ["documents", "pending"]},
        {"role": "analyst", "routes": ["dashboard"]}])"));
    RoleScopeCommands commands(repository);
    const std::optional<QStringList> analyst = *await(commands.forRole(WorkspaceRole::Analyst)).value;
    QCOMPARE(analyst.value_or(QStringList()), (QStringList{QStringLiteral("documents"), QStringLiteral("pending")}));
    QVERIFY(!*await(commands.forRole(WorkspaceRole::Guarantor)).value);
}

void RoleScopeCommandsTest::failuresCountAsNoScope()
{
    ScriptedRepository repository;
    repository.fail(kScopes, QStringLiteral("Sem permissão."), 403);
    RoleScopeCommands commands(repository);
    const auto outcome = await(commands.forRole(WorkspaceRole::Operator));
    // The refusal is swallowed: the command succeeds and its scope is empty, just as if the server
    // had none for this role.
    QVERIFY(outcome.ok());
    QVERIFY(!*outcome.value);
    QCOMPARE(await(commands.list()).apiStatus(), 403); // list() passes it on
}

void RoleScopeCommandsTest::listRefusesOddAnswers()
{
    ScriptedRepository repository;
    RoleScopeCommands commands(repository);
    // A single object in place of a list is refused, even though it looks like a scope.
    repository.answer(kScopes, Json{{"role", "operator"}});
    QVERIFY(!await(commands.list()).ok());
    // One element that is no object spoils the whole list; it is not skipped.
    repository.answer(kScopes, Json::parse(R"([{"role": "operator"}, "clients"])"));
    QVERIFY(!await(commands.list()).ok());
    QVERIFY(!*await(commands.forRole(WorkspaceRole::Operator)).value);
    // Answering the same path again replaces the earlier script, so the next read gets this list.
    repository.answer(kScopes, Json::parse(R"([{"role": "guarantor", "routes": ["documents"], "custom": true}])"));
    const QList<RoleScope> scopes = *await(commands.list()).value;
    QCOMPARE(scopes.size(), 1);
    QCOMPARE(scopes.first().role, WorkspaceRole::Guarantor);
    QVERIFY(scopes.first().custom);
}

void RoleScopeCommandsTest::saveAndResetWrite()
{
    ScriptedRepository repository;
    RoleScopeCommands commands(repository);
    QVERIFY(await(commands.save(WorkspaceRole::Operator, {QStringLiteral("clients"), QStringLiteral("pending")})).ok());
    // A reset is a DELETE with an empty object as its body. The role None has a path of its own,
    // "none", and is written like the others.
    QVERIFY(await(commands.reset(WorkspaceRole::None)).ok());
    const auto writes = repository.writes();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes[0].method, QStringLiteral("PUT"));
    QCOMPARE(writes[0].path, QStringLiteral("/role-scopes/operator"));
    QCOMPARE(writes[0].body, Json::parse(R"({"routes": ["clients", "pending"]})"));
    QCOMPARE(writes[1].method, QStringLiteral("DELETE"));
    QCOMPARE(writes[1].path, QStringLiteral("/role-scopes/none"));
    QCOMPARE(writes[1].body, Json::object());

    // The failure is scripted for this method and path alone. An empty route list is still sent as
    // a write, and its refusal reaches the caller with the status.
    repository.failWrite(QStringLiteral("PUT"), QStringLiteral("/role-scopes/analyst"), QStringLiteral("Recusado."), 403);
    QCOMPARE(await(commands.save(WorkspaceRole::Analyst, {})).apiStatus(), 403);
}

void RoleScopeCommandsTest::organizationNames()
{
    ScriptedRepository repository;
    // The three entries differ on purpose: a numeric id that must match the text "7", an entry
    // without a name, and a plain one. The spaces around "Numérica" are trimmed.
    repository.answer(QStringLiteral("/organizations/mine"),
                      Json::parse(R"([{"id": 7, "name": "  Numérica  "}, {"id": "o2"}, {"id": "o3", "name": "Três"}])"));
    OrganizationDirectory directory(repository);
    QCOMPARE(*await(directory.nameOf(QStringLiteral("7"))).value, QStringLiteral("Numérica"));
    // A missing name and an unknown id both give an empty text, not a failure, so callers cannot
    // tell the two apart.
    QCOMPARE(*await(directory.nameOf(QStringLiteral("o2"))).value, QString());
    QCOMPARE(*await(directory.nameOf(QStringLiteral("o9"))).value, QString());
    // The list itself keeps all three entries, the nameless one included.
    QCOMPARE(await(directory.mine()).value->size(), size_t(3));

    // The object has the very id that is asked for below, yet both calls fail because the answer
    // is not a list.
    repository.answer(QStringLiteral("/organizations/mine"), Json{{"id", "o1"}});
    QVERIFY(!await(directory.mine()).ok());
    QVERIFY(!await(directory.nameOf(QStringLiteral("o1"))).ok());
}

void RoleScopeCommandsTest::organizationSelectionIsAWrite()
{
    ScriptedRepository repository;
    OrganizationDirectory directory(repository);
    QVERIFY(await(directory.select(QStringLiteral("o3"))).ok());
    // Selecting makes exactly one write, with the id in the body and not in the path.
    QCOMPARE(repository.writes().size(), 1);
    QCOMPARE(repository.writes().first().method, QStringLiteral("POST"));
    QCOMPARE(repository.writes().first().path, QStringLiteral("/organizations/select"));
    QCOMPARE(repository.writes().first().body, (Json{{"organizationId", "o3"}}));
}

QTEST_GUILESS_MAIN(RoleScopeCommandsTest)
#include "role_scope_commands_test.moc"
