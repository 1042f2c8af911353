/*
 * Pins the built-in settings map: which keys it holds and in what order, what its lists contain,
 * and that it passes the settings validators. The slots get their data from fresh calls to
 * defaultSettings(), so no state passes between them and their order does not matter. A slot with
 * a matching _data function runs once for each row of that table. keysOf() and text() turn Json
 * into Qt types, so a failed comparison prints readable values. Lists are compared in order, so
 * moving a key or row in the defaults breaks a test just as changing its text does.
 */
#include "features/settings/domain/default_settings.h"
#include "features/settings/domain/setting_validation.h"
#include "features/settings/domain/setting_value_rules.h"
#include "features/settings/domain/settings_schema.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keys come out in the map's own iteration order, which the callers compare too. A Json type that
// sorted its keys would fail them, as Gestor, Operador, Avalista is not alphabetical.
QStringList keysOf(const Json &map)
{
    QStringList keys;
    for (const auto &item : map.items())
        keys.append(QString::fromStdString(item.key()));
    return keys;
}

// Doubles as a type check: get<std::string>() throws on a number, a bool or null, so a workflow
// limit stored as 50000 instead of "50000" fails the test.
QString text(const Json &value)
{
    return QString::fromStdString(value.get<std::string>());
}

} // namespace

class DefaultSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void schemaKeysThenStructuredKeys()
    {
        const Json settings = defaultSettings();
        QStringList expected;
        for (const SettingField *field : settingFields())
            expected.append(field->key);
        expected += structuredSettingKeys();
        // Covers membership and order at once. A key listed both as a schema field and as a
        // structured key would fail here, since the map can hold it only once.
        QCOMPARE(keysOf(settings), expected);
        // A fixed total is needed because the expected list is built from the schema itself: a
        // field dropped there could vanish from both sides unnoticed. Update it when a setting is
        // added or removed.
        QCOMPARE(settings.size(), std::size_t(167));
        QCOMPARE(structuredSettingKeys().first(), u"assets"_s);
        QCOMPARE(structuredSettingKeys().last(), u"integrations"_s);
    }

    void everyCallBuildsItsOwnMap()
    {
        Json first = defaultSettings();
        const Json second = defaultSettings();
        QCOMPARE(first.dump(), second.dump());
        // One edit changes a text inside a list row and the other adds an entry to an object, so
        // nested values are covered and not just the top level.
        first["branches"][0]["name"] = "Alterada";
        first["assets"]["logo"] = Json::object({{"name", "a.png"}, {"data", ""}});
        QCOMPARE(defaultSettings().dump(), second.dump());
        // The comparison above would still hold if the edit had reached both sides, so the
        // original name is checked literally as well.
        QCOMPARE(text(second.at("branches").at(0).at("name")), u"Sede"_s);
    }

    void defaultsPassTheirOwnValidation()
    {
        const Json settings = defaultSettings();
        QCOMPARE(validationErrors(settings), std::vector<SettingMessage>{});
        // Kind and acceptance are separate verdicts: a number out of bounds has the right kind but
        // is refused, while a number written as text is the reverse. A default has to pass both.
        // The key serves as failure message because the loop itself does not show which field
        // failed.
        for (const SettingField *field : settingFields()) {
            const Json &value = settings.at(field->key.toStdString());
            QVERIFY2(hasSettingKind(*field, value), qPrintable(field->key));
            QVERIFY2(isAcceptedSettingValue(*field, value), qPrintable(field->key));
        }
        for (const QString &key : structuredSettingKeys())
            QCOMPARE(structuredSettingProblem(key, settings.at(key.toStdString())), std::optional<QString>());
    }

    void permissionMatrix_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("manager holds everything") << u"Gestor"_s << u"Auditoria"_s << permissionActions();
        QTest::newRow("operator works on clients")
            << u"Operador"_s << u"Clientes"_s
            << QStringList{u"Visualizar"_s, u"Criar"_s, u"Editar"_s, u"Imprimir"_s};
        // No rights still means a module key holding an empty array: the slot reads it with at(),
        // which throws when the key is missing.
        QTest::newRow("operator kept out of settings") << u"Operador"_s << u"Definições"_s << QStringList{};
        QTest::newRow("operator kept out of users") << u"Operador"_s << u"Utilizadores"_s << QStringList{};
        QTest::newRow("guarantor sees contracts") << u"Avalista"_s << u"Contratos"_s << QStringList{u"Visualizar"_s};
        QTest::newRow("guarantor not in finance") << u"Avalista"_s << u"Financeiro"_s << QStringList{};
    }
    void permissionMatrix()
    {
        QFETCH(QString, role);
        QFETCH(QString, module);
        QFETCH(QStringList, actions);
        const Json permissions = defaultSettings().at("permissions");
        // The outer parentheses keep the commas inside the braces from being taken as further
        // macro arguments.
        QCOMPARE(keysOf(permissions), (QStringList{u"Gestor"_s, u"Operador"_s, u"Avalista"_s}));
        // A role lists the full set of modules in the shared order, even those it has no actions
        // in. The table names all three roles, so each one gets this check.
        QCOMPARE(keysOf(permissions.at(role.toStdString())), permissionModules());
        QStringList held;
        for (const Json &action : permissions.at(role.toStdString()).at(module.toStdString()))
            held.append(text(action));
        QCOMPARE(held, actions);
    }

    void workflowRows()
    {
        const Json workflow = defaultSettings().at("workflow");
        QStringList rows;
        // Joining the four columns with a bar lets a single comparison cover the row order and
        // each cell.
        for (const Json &row : workflow)
            rows.append(text(row.at("stage")) + u'|' + text(row.at("role")) + u'|' + text(row.at("limit")) + u'|'
                        + text(row.at("required")));
        QCOMPARE(rows, (QStringList{
                           u"Solicitação|Operador|50000|Sim"_s,
                           u"Análise|Gestor|50000|Sim"_s,
                           u"Avaliação|Avalista|50000|Sim"_s,
                           u"Aprovação / rejeição|Gestor|500000|Sim"_s,
                           u"Contrato|Operador|500000|Sim"_s,
                           u"Desembolso|Gestor|500000|Sim"_s,
                           u"Cobrança|Operador|500000|Sim"_s,
                           u"Liquidação|Gestor|500000|Sim"_s,
                       }));
    }

    void listRows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QString>("firstRow");
        QTest::newRow("branches") << u"branches"_s << 1
                                  << uR"({"code":"SED","name":"Sede","address":"Endereço por configurar","phone":"+258 00 000 0000","manager":"Gestor da instituição","status":"Activa"})"_s;
        QTest::newRow("sequences") << u"sequences"_s << 8 << uR"({"document":"Cliente","prefix":"CLI","next":"1"})"_s;
        QTest::newRow("signers") << u"signers"_s << 5
                                 << uR"({"document":"Contrato","name":"Gestor da instituição","position":"Gestor"})"_s;
        QTest::newRow("templates") << u"templates"_s << 5
                                   << uR"({"document":"Contrato","title":"Contrato institucional","body":"Documento emitido por {instituicao} para {cliente}. Referência: {referencia}.","active":"Sim"})"_s;
        QTest::newRow("accounts") << u"accounts"_s << 1
                                  << uR"({"code":"CX-SED","name":"Caixa principal","type":"Caixa","currency":"MZN","status":"Activa"})"_s;
        QTest::newRow("messages") << u"messages"_s << 7
                                  << uR"({"event":"Crédito aprovado","channel":"SMS","body":"Olá {cliente}, Crédito aprovado. Referência {referencia}, valor {valor} MZN. Contacte {instituicao} para mais informações.","active":"Sim"})"_s;
        QTest::newRow("sessions") << u"sessions"_s << 3
                                  << uR"({"user":"Gestor da instituição","device":"Chrome · Windows 11","location":"Maputo","lastAccess":"20/09/2026 09:42","status":"Actual"})"_s;
        QTest::newRow("integrations") << u"integrations"_s << 5
                                      << uR"({"name":"SMS · Gateway local","type":"SMS","status":"Simulado","lastCheck":"20/09/2026 09:00"})"_s;
        // Roles are plain texts rather than objects, so the dumped first row is a quoted JSON
        // string.
        QTest::newRow("roles") << u"roles"_s << 3 << u"\"Gestor\""_s;
    }
    void listRows()
    {
        QFETCH(QString, key);
        QFETCH(int, rowCount);
        QFETCH(QString, firstRow);
        const Json list = defaultSettings().at(key.toStdString());
        QCOMPARE(int(list.size()), rowCount);
        // dump() without arguments writes compact JSON in key order, so the expected text fixes
        // field names, their order and their values together.
        QCOMPARE(QString::fromStdString(list.at(0).dump()), firstRow);
    }

    void requiredDocumentTypesKeepOneSignerAndTemplateEach()
    {
        const Json settings = defaultSettings();
        for (const char *list : {"signers", "templates"}) {
            QStringList documents;
            for (const Json &row : settings.at(list))
                documents.append(text(row.at("document")));
            // Equality with the required list means one row per document type, in that order, with
            // no duplicate and no extra type.
            QCOMPARE(documents, requiredDocumentTypes());
        }
        QCOMPARE(text(settings.at("templates").at(4).at("title")), u"Mapa financeiro institucional"_s);
    }

    void managerUserIsActive()
    {
        const Json user = defaultSettings().at("users").at(0);
        QCOMPARE(text(user.at("role")), u"Gestor"_s);
        QCOMPARE(text(user.at("status")), u"Activo"_s);
        // This is the code of the only default branch, so the user does not point to a branch that
        // is missing.
        QCOMPARE(text(user.at("branch")), u"SED"_s);
        QCOMPARE(keysOf(user), (QStringList{u"id"_s, u"name"_s, u"email"_s, u"phone"_s, u"role"_s, u"branch"_s,
                                            u"status"_s, u"lastAccess"_s, u"address"_s, u"history"_s}));
    }

    void placeholders()
    {
        const Json settings = defaultSettings();
        QCOMPARE(text(settings.at("tradeName")), QString::fromUtf8(kPlaceholderTradeName));
        QCOMPARE(text(settings.at("legalName")), QString::fromUtf8(kPlaceholderLegalName));
        QCOMPARE(text(settings.at("accountHolder")), QString());
    }
};

// Starts a QCoreApplication, so the tests need no display. The .moc include has to follow the
// class, because Q_OBJECT is used in a source file here.
QTEST_GUILESS_MAIN(DefaultSettingsTest)
#include "default_settings_test.moc"
