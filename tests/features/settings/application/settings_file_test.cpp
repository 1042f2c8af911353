#include "settings_images.h"

#include "core/domain/errors.h"
#include "features/settings/application/settings_file.h"
#include "features/settings/domain/default_settings.h"

#include <QTest>

using namespace settings_images;

namespace {

Json fileWith(const Json &settings)
{
    return Json::object({{"version", 1}, {"settings", settings}});
}

Json imageRecord(const QString &data)
{
    return Json::object({{"name", "logo.png"}, {"data", data.toStdString()}});
}

// The defaults with one structured key changed by `change`.
template<typename Change>
Json defaultsWith(const char *key, Change change)
{
    Json settings = defaultSettings();
    change(settings[key]);
    return fileWith(Json::object({{key, settings[key]}}));
}

QString refusalOf(const Json &decoded)
{
    try {
        validateImport(decoded);
    } catch (const FormatError &refusal) {
        return refusal.message();
    }
    return QString();
}

} // namespace

class SettingsFileTest : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data()
    {
        QTest::addColumn<Json>("decoded");
        QTest::addColumn<QString>("message");
        const QString format = QStringLiteral("Formato de configurações inválido (versão 1).");
        QTest::newRow("version 2") << Json::object({{"version", 2}, {"settings", Json::object()}}) << format;
        QTest::newRow("version as text") << Json::object({{"version", "1"}, {"settings", Json::object()}}) << format;
        QTest::newRow("no settings") << Json::object({{"version", 1}}) << format;
        QTest::newRow("settings not a map") << Json::object({{"version", 1}, {"settings", Json::array()}}) << format;
        QTest::newRow("a top-level list") << Json::array({fileWith(Json::object())}) << format;
        QTest::newRow("unknown key beside valid ones")
            << fileWith(Json::object({{"theme", "Escuro"}, {"apiSecret", "x"}}))
            << QStringLiteral("O ficheiro contém campos desconhecidos.");
        QTest::newRow("boolean given as text") << fileWith(Json::object({{"showDate", "true"}}))
                                               << QStringLiteral("Campo inválido: Incluir data de emissão.");
        QTest::newRow("outside the options") << fileWith(Json::object({{"institutionType", "Banco central"}}))
                                             << QStringLiteral("Campo inválido: Tipo de instituição.");
        QTest::newRow("1,001 branches") << defaultsWith("branches", [](Json &rows) {
            for (int index = 0; index < 1000; ++index) {
                Json row = rows.at(0);
                row["code"] = "B" + std::to_string(index);
                rows.push_back(row);
            }
        }) << QStringLiteral("Lista inválida: branches.");
        QTest::newRow("a user without history") << defaultsWith("users", [](Json &rows) { rows[0].erase("history"); })
                                                << QStringLiteral("Lista inválida: users.");
        QTest::newRow("roles without Gestor") << fileWith(Json::object({{"roles", Json::array({"Operador"})}}))
                                              << QStringLiteral("Perfis inválidos.");
        QTest::newRow("permissions as a list") << fileWith(Json::object({{"permissions", Json::array()}}))
                                               << QStringLiteral("Permissões inválidas.");
        QTest::newRow("an unknown action") << defaultsWith("permissions", [](Json &matrix) {
            matrix["Operador"]["Clientes"].push_back("Voar");
        }) << QStringLiteral("Matriz de permissões inválida.");
        QTest::newRow("a role without its row") << fileWith(Json::object({{"roles", Json::array({"Gestor", "Caixa"})}}))
                                                << QStringLiteral("Matriz de permissões inválida.");
        QTest::newRow("Gestor loses an action") << defaultsWith("permissions", [](Json &matrix) {
            matrix["Gestor"]["Auditoria"] = Json::array({"Visualizar"});
        }) << QStringLiteral("O perfil Gestor deve conservar as permissões administrativas.");
        QTest::newRow("no branch") << fileWith(Json::object({{"branches", Json::array()}}))
                                   << QStringLiteral("É necessária uma agência com código único.");
        QTest::newRow("two branches with one code")
            << defaultsWith("branches", [](Json &rows) { rows.push_back(rows.at(0)); })
            << QStringLiteral("É necessária uma agência com código único.");
        QTest::newRow("two signers for Contrato")
            << defaultsWith("signers", [](Json &rows) { rows.push_back(rows.at(0)); })
            << QStringLiteral("Os tipos de documento obrigatórios devem ser preservados.");
        QTest::newRow("no template for Recibo")
            << defaultsWith("templates", [](Json &rows) { rows.erase(1); })
            << QStringLiteral("Os tipos de documento obrigatórios devem ser preservados.");
        QTest::newRow("no active Gestor")
            << defaultsWith("users", [](Json &rows) { rows[0]["status"] = "Inactivo"; })
            << QStringLiteral("É necessário manter um Gestor activo.");
        QTest::newRow("e-mails differing in case") << defaultsWith("users", [](Json &rows) {
            Json twin = rows.at(0);
            twin["email"] = "GESTOR@instituicao.example";
            rows.push_back(twin);
        }) << QStringLiteral("Utilizadores duplicados ou com perfil/agência inválidos.");
        QTest::newRow("a user of an unknown branch")
            << defaultsWith("users", [](Json &rows) { rows[0]["branch"] = "NOR"; })
            << QStringLiteral("Utilizadores duplicados ou com perfil/agência inválidos.");
        QTest::newRow("assets as a list") << fileWith(Json::object({{"assets", Json::array()}}))
                                          << QStringLiteral("Identidade visual inválida.");
        QTest::newRow("data that is no Base64 text")
            << fileWith(Json::object({{"assets", Json::object({{"logo", imageRecord(QStringLiteral("a b"))}})}}))
            << QStringLiteral("Identidade visual inválida.");
        QTest::newRow("maximum credit below the minimum")
            << fileWith(Json::object({{"maximumCredit", 1000}, {"minimumCredit", 5000}}))
            << QStringLiteral("Limites de crédito inválidos.");
        QTest::newRow("23 bytes of PNG")
            << fileWith(Json::object({{"assets", Json::object({{"logo", imageRecord(
                   QString::fromLatin1(QByteArray::fromBase64(pngData().toLatin1()).left(23).toBase64()))}})}}))
            << QStringLiteral("Imagem PNG inválida no ficheiro.");
        QTest::newRow("a GIF") << fileWith(Json::object({{"assets", Json::object({{"logo", imageRecord(
                                      QString::fromLatin1(QByteArray("GIF89a").append(30, '\0').toBase64()))}})}}))
                               << QStringLiteral("Imagem PNG inválida no ficheiro.");
        QTest::newRow("five Base64 characters")
            << fileWith(Json::object({{"assets", Json::object({{"logo", imageRecord(QStringLiteral("iVBOR"))}})}}))
            << QStringLiteral("Imagem inválida no ficheiro.");
        QTest::newRow("a PNG declaring 20 000 pixels")
            << fileWith(Json::object({{"assets", Json::object({{"logo", imageRecord(pngHeaderData(20000, 10))}})}}))
            << QStringLiteral("Imagem demasiado grande no ficheiro (máximo 10 000 × 10 000 pontos).");
        QTest::newRow("a JPEG declaring 10 001 lines")
            << fileWith(Json::object({{"assets", Json::object({{"stamp", imageRecord(jpegHeaderData(10, 10001))}})}}))
            << QStringLiteral("Imagem demasiado grande no ficheiro (máximo 10 000 × 10 000 pontos).");
    }
    void refusals()
    {
        QFETCH(Json, decoded);
        QFETCH(QString, message);
        QCOMPARE(refusalOf(decoded), message);
    }

    void accepted_data()
    {
        QTest::addColumn<Json>("decoded");
        QTest::newRow("no settings at all") << fileWith(Json::object());
        QTest::newRow("a version written 1.0") << Json::object({{"version", 1.0}, {"settings", Json::object()}});
        QTest::newRow("a row with an extra field")
            << defaultsWith("branches", [](Json &rows) { rows[0]["note"] = "Aberta ao sábado"; });
        QTest::newRow("a sixth document type")
            << defaultsWith("signers", [](Json &rows) {
                   rows.push_back(Json::object({{"document", "Confissão de dívida"}, {"name", "A"}, {"position", "B"}}));
               });
        QTest::newRow("a PNG logo") << fileWith(Json::object({{"assets", Json::object({{"logo", imageRecord(pngData())}})}}));
        QTest::newRow("a JPEG stamp of 10 000 × 10 000")
            << fileWith(Json::object({{"assets", Json::object({{"stamp", imageRecord(jpegHeaderData(10000, 10000))}})}}));
    }
    void accepted()
    {
        QFETCH(Json, decoded);
        QCOMPARE(refusalOf(decoded), QString());
    }

    void emptySettingsImportAsTheDefaults()
    {
        QCOMPARE(validateImport(fileWith(Json::object())).dump(), defaultSettings().dump());
    }

    void theExportImportsBack()
    {
        Json saved = defaultSettings();
        saved["tradeName"] = "Caixa Norte";
        saved["theme"] = "Escuro";
        saved["assets"]["logo"] = imageRecord(pngData());
        const QString text = exportSettingsText(saved);
        QCOMPARE(importSettingsText(text).dump(), saved.dump());
        // Two spaces per level, one member per line.
        QVERIFY(text.startsWith(QStringLiteral("{\n  \"version\": 1,\n  \"mode\": \"configuration\",\n  \"settings\": {\n    \"")));
    }

    void textRefusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("16,000,001 characters") << QString(kSettingsFileMaximumLength + 1, QLatin1Char(' '))
                                               << QStringLiteral("O ficheiro excede o limite de 16 MB.");
        QTest::newRow("not JSON") << QStringLiteral("theme=Escuro") << QStringLiteral("O ficheiro não contém JSON válido.");
        QTest::newRow("a CSV export") << QStringLiteral("chave;valor\ntheme;Escuro\n")
                                      << QStringLiteral("O ficheiro não contém JSON válido.");
        QTest::newRow("nested 100 levels deep")
            << (QStringLiteral("{\"version\":1,\"settings\":{\"theme\":") + QString(100, QLatin1Char('['))
                + QString(100, QLatin1Char(']')) + QStringLiteral("}}"))
            << QStringLiteral("O ficheiro tem níveis a mais para um ficheiro de configurações.");
        QTest::newRow("valid JSON of another kind") << QStringLiteral("{\"clients\": []}")
                                                    << QStringLiteral("Formato de configurações inválido (versão 1).");
    }
    void textRefusals()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            importSettingsText(text);
            QFAIL("the text was accepted");
        } catch (const FormatError &refusal) {
            QCOMPARE(refusal.message(), message);
        }
    }
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "settings_file_test.moc"
