/*
 * Checks, row by row, how loose JSON input becomes a workspace role and how a role becomes text.
 * Each slot ending in _data fills a table, and Qt Test then runs the slot of the same name without
 * that ending once per row. One pair covers reading a role, the other its label, text form and
 * code. The pairs meet in the last comparison, where a role's code goes back through the parser.
 */
#include "features/auth/domain/workspace_role.h"

#include <QTest>

// Columns are stored and fetched by metatype, so addColumn and QFETCH need both of these types
// declared before the slots use them.
Q_DECLARE_METATYPE(WorkspaceRole)
Q_DECLARE_METATYPE(Json)

class WorkspaceRoleTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void labelsAndTexts_data();
    void labelsAndTexts();
};

void WorkspaceRoleTest::parse_data()
{
    QTest::addColumn<Json>("value");
    QTest::addColumn<WorkspaceRole>("role");
    QTest::addColumn<QString>("code");

    // Taking Json by value lets a row pass a text, a number, a list or a null, each converted to
    // the one column type.
    const auto add = [](const char *name, Json value, WorkspaceRole role, const char *code) {
        QTest::newRow(name) << value << role << QString::fromLatin1(code);
    };
    add("manager", "manager", WorkspaceRole::Manager, "manager");
    add("gestor", "gestor", WorkspaceRole::Manager, "manager");
    add("Gestor de Crédito, any case", "Gestor de Crédito", WorkspaceRole::Manager, "manager");
    add("GESTOR DE CRÉDITO", "GESTOR DE CRÉDITO", WorkspaceRole::Manager, "manager");
    add("operator", "operator", WorkspaceRole::Operator, "operator");
    add("Operador", "Operador", WorkspaceRole::Operator, "operator");
    add("operador de crédito", "operador de crédito", WorkspaceRole::Operator, "operator");
    add("analyst", "analyst", WorkspaceRole::Analyst, "analyst");
    add("analista", "analista", WorkspaceRole::Analyst, "analyst");
    add("Avalista", "Avalista", WorkspaceRole::Analyst, "analyst");
    add("avalista de crédito", "avalista de crédito", WorkspaceRole::Analyst, "analyst");
    add("guarantor", "guarantor", WorkspaceRole::Guarantor, "guarantor");
    // Blanks at both ends are dropped before the match: two spaces in front, a space and a tab
    // behind.
    add("Fiador with blanks", "  Fiador \t", WorkspaceRole::Guarantor, "guarantor");
    // Without the accent the words are not the ones the table accepts.
    add("gestor de credito", "gestor de credito", WorkspaceRole::None, "");
    add("auditor", "auditor", WorkspaceRole::None, "");
    add("empty", "", WorkspaceRole::None, "");
    // A default Json is null and not a text, while the next row holds the four letters as a
    // string. Both must give None with an empty code.
    add("missing", Json(), WorkspaceRole::None, "");
    add("the text null", "null", WorkspaceRole::None, "");
    add("a number", 1, WorkspaceRole::None, "");
    // The list is not unwrapped, so the valid word inside it does not count.
    add("a list holding manager", Json::array({"manager"}), WorkspaceRole::None, "");
}

void WorkspaceRoleTest::parse()
{
    QFETCH(Json, value);
    QFETCH(WorkspaceRole, role);
    QFETCH(QString, code);
    // Both functions get the same value, so the enum and the normalized code cannot drift apart:
    // "Gestor de Crédito" must give Manager and "manager".
    QCOMPARE(parseWorkspaceRole(value), role);
    QCOMPARE(normalizeWorkspaceRole(value), code);
}

void WorkspaceRoleTest::labelsAndTexts_data()
{
    QTest::addColumn<WorkspaceRole>("role");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("manager") << WorkspaceRole::Manager << QStringLiteral("Gestor") << QStringLiteral("WorkspaceRole.manager");
    QTest::newRow("operator") << WorkspaceRole::Operator << QStringLiteral("Operador") << QStringLiteral("WorkspaceRole.operator");
    QTest::newRow("analyst") << WorkspaceRole::Analyst << QStringLiteral("Avalista") << QStringLiteral("WorkspaceRole.analyst");
    QTest::newRow("guarantor") << WorkspaceRole::Guarantor << QStringLiteral("Fiador") << QStringLiteral("WorkspaceRole.guarantor");
    // None has an empty label but still a text form, and its code must parse as None too.
    QTest::newRow("none") << WorkspaceRole::None << QString() << QStringLiteral("WorkspaceRole.none");
}

void WorkspaceRoleTest::labelsAndTexts()
{
    QFETCH(WorkspaceRole, role);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QCOMPARE(workspaceRoleLabel(role), label);
    QCOMPARE(workspaceRoleText(role), text);
    // Every role's code reads back as the same role.
    QCOMPARE(parseWorkspaceRole(workspaceRoleCode(role)), role);
}

QTEST_GUILESS_MAIN(WorkspaceRoleTest)
#include "workspace_role_test.moc"
