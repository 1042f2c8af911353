/*
 * Drives a live test server over its HTTP API and checks what the organization settings endpoints
 * answer and keep. Small builders make the JSON: image bytes go into an image record, that into a
 * key and value row, rows into a batch, and saveBatch posts it; keysOf and allRows turn the
 * answers back into something to compare. The test functions share one server pool and run once
 * per data row, on the database that row names. Each run registers its own institution and relies
 * on that, not on an empty database, to start with no settings.
 */
#include "../clients/client_test_rig.h"
#include "support/server_pool.h"

#include <QtTest>

using namespace testing_support;
using namespace client_tests;

// QTest columns and QFETCH carry values through QVariant, so Json has to be a known metatype for
// the body column in refusals_data. The macro has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Json)

namespace {

// PNG stores its integers with the most significant byte first, whatever the byte order of the
// host. The shifts run 24, 16, 8, 0, so 300 becomes 00 00 01 2C.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

// PNG bytes as far as a header check reads them, padded to `size` bytes.
QByteArray pngBytes(quint32 width, quint32 height, int size = 64)
{
    // The length is given because QByteArray would otherwise measure the literal as a C string;
    // the PNG signature is exactly 8 bytes.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    // 13 is the length of the IHDR data: 4 bytes of width, 4 of height and the 5 bytes appended
    // next.
    bytes += bigEndian(13) + "IHDR" + bigEndian(width) + bigEndian(height);
    // The explicit 5 keeps the three zero bytes; without it the array would end at the first of
    // them and the header would be short.
    bytes += QByteArray("\x08\x06\x00\x00\x00", 5);
    // The header takes 29 bytes, so the default size adds 35 bytes of filler. A size below 29 cuts
    // nothing off. There is no checksum and no pixel data, so the result suits a header check but
    // not a decoder.
    if (bytes.size() < size)
        bytes += QByteArray(size - bytes.size(), '\x2a');
    return bytes;
}

// The name is independent of the bytes: a test can send GIF data under the default PNG name and so
// show that the content decides.
Json image(const QByteArray &bytes, const char *name = "logo.png")
{
    Json record = Json::object();
    record["name"] = name;
    record["data"] = bytes.toBase64().toStdString();
    return record;
}

// A null Json as value is sent as an explicit null, which deletes an image. That differs from a
// row with no value at all, which the server refuses.
Json row(const char *key, Json value)
{
    Json item = Json::object();
    item["key"] = key;
    item["value"] = std::move(value);
    return item;
}

Json batch(Json rows, const char *reason = "Actualização de definições")
{
    Json body = Json::object();
    body["settings"] = std::move(rows);
    body["reason"] = reason;
    return body;
}

// Each call carries a new idempotency key, so a second save counts as a new write and not as a
// repeat of the first. The body goes out as given, which lets refusals() send one that is not even
// an object.
JsonReply saveBatch(ServerHarness &server, const QString &token, const Json &body)
{
    return server.api("POST", QStringLiteral("/organization-settings/batch"), token, body, ServerHarness::newUuid());
}

// A body that is not an object, or data that is not an array, gives an empty list, so the
// comparison in the caller fails instead of the loop.
QStringList keysOf(const JsonReply &reply)
{
    QStringList keys;
    if (reply.body.is_object() && reply.body["data"].is_array()) {
        for (const Json &item : reply.body["data"])
            keys << QString::fromStdString(item["key"].get<std::string>());
    }
    return keys;
}

// Every row, read as the client does: pages of 100 until a short page.
Json allRows(ServerHarness &server, const QString &token)
{
    Json rows = Json::array();
    for (int offset = 0;; offset += 100) {
        const JsonReply page = server.api(
            "GET", QStringLiteral("/organization-settings?limit=100&offset=%1").arg(offset), token);
        // A failed page gives a null Json and not the rows read so far, so a caller cannot mistake
        // part of the settings for all of them. Its size is 0, which fails the size checks below.
        if (page.status != 200)
            return Json();
        for (const Json &item : page.body["data"])
            rows.push_back(item);
        // Only a page of fewer than 100 rows ends the loop. With 250 rows the offsets are 0, 100
        // and 200, the last giving 50; with exactly 100 a second, empty page is needed to stop.
        if (page.body["data"].size() < 100)
            return rows;
    }
}

} // namespace

// The settings rows over HTTPS on both databases: the paged read in key
// order, the batch write with its checks, the deletion of an image by null,
// the audit entry, and who may write.
class SettingsRoutesTest : public QObject
{
    Q_OBJECT

private:
    // One pool serves all the test functions. The hourly limit on registrations is raised because
    // each run registers at least one institution: refusals() alone has 26 cases on two databases,
    // which makes 52.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

private slots:
    void readsInKeyOrderWithExactPaging_data() { addServerBackendRows(); }
    void readsInKeyOrderWithExactPaging()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString token = institution.accessToken;
        JsonReply reply = server.api("GET", QStringLiteral("/organization-settings?limit=100&offset=0"), token);
        QCOMPARE(reply.status, 200);
        // An institution that has saved nothing reads an empty array with a total of 0, neither
        // null nor an error.
        QCOMPARE(reply.body["data"], Json::array());
        QCOMPARE(reply.body["total"], Json(0));

        // The rows are sent out of key order, so a sorted answer cannot come from the order of
        // insertion. The values cover text, an image record, a list of objects, an integer and
        // reals; 2500.0 is there because a real with no fraction is easily turned into an integer
        // on the way.
        const Json rows = Json::array({row("tradeName", "Crédito Rural"), row("asset.logo", image(pngBytes(64, 32))),
                                       row("branches", Json::parse(R"([{"code":"SED","name":"Sede","address":"A",
                                           "phone":"1","manager":"M","status":"Activa"}])")),
                                       row("nuit", "400123456"), row("founded", 1999), row("theme", "Escuro"),
                                       row("accentColor", "#FF9500"), row("dailyInterest", 0.25),
                                       row("escalationAmount", 2500.0)});
        reply = saveBatch(server, token, batch(rows));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["updated"], Json(9));

        // Byte order on both databases: "asset.logo" before "branches".
        const QStringList ordered{QStringLiteral("accentColor"), QStringLiteral("asset.logo"),
                                  QStringLiteral("branches"),    QStringLiteral("dailyInterest"),
                                  QStringLiteral("escalationAmount"), QStringLiteral("founded"),
                                  QStringLiteral("nuit"),        QStringLiteral("theme"),
                                  QStringLiteral("tradeName")};
        struct Page
        {
            const char *query;
            QStringList keys;
        };
        // Each window is cut from the nine sorted keys: offset 4 with limit 4 gives
        // escalationAmount to theme, and offset 8 leaves only tradeName. An offset at or past the
        // end gives an empty page with status 200, and a missing offset starts at the first row.
        const std::vector<Page> pages{
            {"limit=4&offset=0", ordered.mid(0, 4)},
            {"limit=4&offset=4", ordered.mid(4, 4)},
            {"limit=4&offset=8", ordered.mid(8)},   // the short page that ends the client's reading
            {"limit=4&offset=9", {}},
            {"limit=4&offset=900", {}},
            {"limit=0&offset=-3", ordered.mid(0, 1)},   // clamped to one row from the start
            {"limit=abc&offset=2", ordered.mid(2)},     // the default page of 50
            {"limit=100000", ordered},
        };
        for (const Page &page : pages) {
            reply = server.api("GET", QStringLiteral("/organization-settings?") + QString::fromLatin1(page.query),
                               token);
            QCOMPARE(reply.status, 200);
            QCOMPARE(keysOf(reply), page.keys);
            // The total counts the institution's rows and not those on the page, so it stays 9
            // even where the page is empty.
            QCOMPARE(reply.body["total"], Json(9));
        }

        // Values come back exactly as stored: integers, reals and texts.
        const Json all = allRows(server, token);
        // The map built next would hide a key delivered twice, so the number of rows is checked
        // first.
        QCOMPARE(all.size(), std::size_t(9));
        std::map<std::string, Json> values;
        for (const Json &item : all)
            values[item["key"].get<std::string>()] = item["value"];
        // Comparing with Json(1999) would not do here: the JSON library finds 1999 and 1999.0
        // equal, so the number's kind has to be asked for.
        QVERIFY(values["founded"].is_number_integer());
        QVERIFY(values["escalationAmount"].is_number_float());
        QCOMPARE(values["dailyInterest"], Json(0.25));
        QCOMPARE(values["asset.logo"], image(pngBytes(64, 32)));
        QCOMPARE(values["branches"][0]["code"], Json("SED"));

        // A later save replaces the row, last writer wins.
        QCOMPARE(saveBatch(server, token, batch(Json::array({row("theme", "Claro"), row("theme", "Sistema")}))).status,
                 200);
        // Theme is the eighth of the nine sorted keys, hence offset 7. The batch held it twice,
        // and the later row, "Sistema", is the one kept; the total stays 9 because the row was
        // replaced and not added.
        reply = server.api("GET", QStringLiteral("/organization-settings?limit=1&offset=7"), token);
        QCOMPARE(reply.body["data"][0]["value"], Json("Sistema"));
        QCOMPARE(reply.body["total"], Json(9));
    }

    void refusals_data()
    {
        // The backend column is declared by hand here because each case is crossed with both
        // databases, while the other tests need nothing but the backend rows.
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<Json>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Every case on both databases.
        const auto add = [](const char *name, const Json &body, int status, const QString &message) {
            // The prefix keeps the row names distinct between the databases and shows in the
            // report which one failed.
            for (const auto &[prefix, backend] : {std::pair{"sqlite: ", ServerBackend::Sqlite},
                                                  std::pair{"postgresql: ", ServerBackend::Postgres}})
                QTest::newRow((std::string(prefix) + name).c_str()) << backend << body << status << message;
        };
        // The batch is sound apart from its single row, so the expected message can only concern
        // that key or its value.
        const auto one = [](const char *key, Json value) { return batch(Json::array({row(key, std::move(value))})); };
        add("unknown key", one("inexistente", 1), 422, QStringLiteral("Definição desconhecida: inexistente."));
        add("the assets map itself", one("assets", Json::object()), 422, QStringLiteral("Definição desconhecida: assets."));
        add("unknown image slot", one("asset.banner", image(pngBytes(1, 1))), 422, QStringLiteral("Definição desconhecida: asset.banner."));
        // Keys are compared with their case: tradeName is known, TradeName is not.
        add("key in other case", one("TradeName", "X"), 422, QStringLiteral("Definição desconhecida: TradeName."));
        add("boolean as text", one("showDate", "true"), 422, QStringLiteral("Campo inválido: Incluir data de emissão."));
        add("number as text", one("founded", "1999"), 422, QStringLiteral("Campo inválido: Ano de constituição."));
        add("number out of bounds", one("founded", 1800), 422, QStringLiteral("Campo inválido: Ano de constituição. Mínimo: 1900.0."));
        add("fraction in a whole key", one("graceDays", 1.5), 422, QStringLiteral("Campo inválido: Carência (dias). Introduza um número inteiro."));
        add("outside the options", one("theme", "Roxo"), 422, QStringLiteral("Campo inválido: Tema."));
        // 0 is not taken for false; a yes or no setting needs a JSON boolean.
        add("number for a yes or no", one("selfApproval", 0), 422, QStringLiteral("Campo inválido: Permitir aprovação do próprio pedido."));
        // Null means deletion for image slots only; an ordinary field refuses it as an invalid
        // value.
        add("null for a field", one("tradeName", Json()), 422, QStringLiteral("Campo inválido: Nome comercial."));
        add("bad nuit", one("nuit", "12345"), 422, QStringLiteral("Campo inválido: NUIT. O NUIT deve conter 9 dígitos."));
        add("list with a number", one("branches", Json::parse(R"([{"code": 1}])")), 422, QStringLiteral("Lista inválida: branches."));
        add("roles without the manager", one("roles", Json::array({"Operador"})), 422, QStringLiteral("Perfis inválidos."));
        add("permissions as a list", one("permissions", Json::array()), 422, QStringLiteral("Permissões inválidas."));
        // The record is still named logo.png, so the refusal rests on the leading bytes and not on
        // the file name.
        add("image neither PNG nor JPEG", one("asset.logo", image(QByteArray("GIF89a").append(QByteArray(40, '\1')))), 422, QStringLiteral("A imagem tem de ser PNG ou JPEG."));
        // The image is only 64 bytes long but declares 20000 by 20000, so the limit has to be
        // applied to the dimensions in the header and not to the size of the data.
        add("image declaring huge dimensions", one("asset.stamp", image(pngBytes(20000, 20000))), 422, QStringLiteral("A imagem é demasiado grande (máximo 10 000 × 10 000 píxeis)."));
        Json notBase64 = image(pngBytes(1, 1));
        // The colon, semicolon and comma of a data URL are outside the Base64 alphabet, so the
        // prefix must not be sent along with the data.
        notBase64["data"] = "data:image/png;base64,AAAA";
        add("image data not Base64", one("asset.signature", notBase64), 422, QStringLiteral("Imagem inválida (assinatura)."));
        add("image without a name", one("asset.favicon", Json::object({{"data", "AAAA"}})), 422, QStringLiteral("Imagem inválida (ícone)."));
        add("settings not a list", Json::object({{"settings", Json::object()}}), 422, QStringLiteral("Envie as definições como uma lista."));
        add("settings missing", Json::object({{"reason", "x"}}), 422, QStringLiteral("Envie as definições como uma lista."));
        add("row without a value", batch(Json::array({Json::object({{"key", "theme"}})})), 422, QStringLiteral("Cada definição precisa de uma chave e de um valor."));
        add("row that is a text", batch(Json::array({"theme"})), 422, QStringLiteral("Cada definição precisa de uma chave e de um valor."));
        Json reason = one("theme", "Claro");
        reason["reason"] = 5;
        add("reason not a text", reason, 422, QStringLiteral("O motivo deve ser um texto."));
        // A body of the wrong kind is answered with 400, before the 422 checks that look at its
        // contents.
        add("body not an object", Json::array(), 400, QStringLiteral("O corpo do pedido deve ser um objecto JSON."));
        // The answer repeats at most the first 60 characters of the key and then an ellipsis, so a
        // key of 5000 characters does not come back whole.
        add("hostile key is cut in the answer", one(std::string(5000, 'k').c_str(), 1), 422, QStringLiteral("Definição desconhecida: ") + QString(60, u'k') + QStringLiteral("…."));
    }
    void refusals()
    {
        FETCH_SERVER(m_servers, server);
        QFETCH(Json, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        const Institution institution = server.registerInstitution();
        // A valid row beside the bad one: nothing of the batch is stored.
        if (body.is_object() && body.contains("settings") && body["settings"].is_array())
            body["settings"].insert(body["settings"].begin(), row("tradeName", "Guardado por engano"));
        const JsonReply reply = saveBatch(server, institution.accessToken, body);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.message(), message);
        const JsonReply read = server.api("GET", QStringLiteral("/organization-settings"), institution.accessToken);
        // The institution began with no rows, so a total of 0 shows that the valid tradeName put
        // in front of the bad row was dropped with it: a batch is stored whole or not at all.
        QCOMPARE(read.body["total"], Json(0));
    }

    void everyRefusalAtOnceAndNoMoreThanTwenty_data() { addServerBackendRows(); }
    void everyRefusalAtOnceAndNoMoreThanTwenty()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        JsonReply reply = saveBatch(server, institution.accessToken,
                                    batch(Json::array({row("founded", "x"), row("nada", 1), row("theme", "Claro")})));
        QCOMPARE(reply.status, 422);
        // With two bad rows the message is an array, in the order the rows were sent; the valid
        // theme row adds nothing to it.
        QCOMPARE(reply.body["message"], Json::array({"Campo inválido: Ano de constituição. Introduza um número válido.",
                                                      "Definição desconhecida: nada."}));
        Json rows = Json::array();
        for (int i = 0; i < 5000; ++i)
            rows.push_back(row(("chave" + std::to_string(i)).c_str(), i));
        reply = saveBatch(server, institution.accessToken, batch(rows));
        QCOMPARE(reply.status, 422);
        // All 5000 keys are unknown, yet the answer lists 20 messages, which bounds its size
        // however large the batch is.
        QCOMPARE(reply.body["message"].size(), std::size_t(20));
    }

    void bodyLimitAndLargeImage_data() { addServerBackendRows(); }
    void bodyLimitAndLargeImage()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        // An image item near the client's 3 MiB batch limit fits.
        const Json large = image(pngBytes(4000, 3000, 2300000));
        // 2,300,000 bytes become 3,066,668 Base64 characters, just under the 3,145,728 of 3 MiB.
        // The declared 4000 by 3000 stays within the limit on dimensions, so size is the only
        // thing tried here.
        JsonReply reply = saveBatch(server, institution.accessToken, batch(Json::array({row("asset.logo", large)})));
        QCOMPARE(reply.status, 200);
        const Json rows = allRows(server, institution.accessToken);
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0]["value"], large);

        // Beyond 8 MiB the body is refused before it is read as JSON.
        const QByteArray tooLarge = "{\"settings\":[],\"reason\":\"" + QByteArray(8 * 1024 * 1024, 'a') + "\"}";
        // The raw request sends the bytes unchanged, so the version prefix and the headers have to
        // be written out. The body is well-formed JSON a few bytes over 8 MiB, which leaves its
        // length as the reason for the 413.
        reply = server.requestRaw("POST", QStringLiteral("/v1/organization-settings/batch"), tooLarge,
                                  {{"Authorization", "Bearer " + institution.accessToken.toLatin1()},
                                   {"Content-Type", "application/json"},
                                   {"Idempotency-Key", ServerHarness::newUuid().toLatin1()}});
        QCOMPARE(reply.status, 413);
        QCOMPARE(reply.message(), QStringLiteral("O pedido é demasiado grande."));
    }

    void nullDeletesAnImageAndTheAuditHoldsNoImage_data() { addServerBackendRows(); }
    void nullDeletesAnImageAndTheAuditHoldsNoImage()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString token = institution.accessToken;
        // The stamp has its own name and dimensions so that it can be searched for in the audit.
        // The 40 Base64 characters looked for below encode 30 bytes: the 29 of the header, with
        // the 300 by 300 size, and one of filler.
        const Json stamp = image(pngBytes(300, 300, 4096), "carimbo.png");
        QCOMPARE(saveBatch(server, token,
                           batch(Json::array({row("asset.stamp", stamp), row("asset.signature", image(pngBytes(9, 9)))})))
                     .status,
                 200);
        QCOMPARE(keysOf(server.api("GET", QStringLiteral("/organization-settings"), token)),
                 (QStringList{QStringLiteral("asset.signature"), QStringLiteral("asset.stamp")}));

        // Removing the stamp: the row goes, the signature stays; a slot never
        // saved may be removed too.
        JsonReply reply = saveBatch(server, token,
                                    batch(Json::array({row("asset.stamp", Json()), row("asset.logo", Json())}),
                                          "Remoção do carimbo"));
        QCOMPARE(reply.status, 200);
        QCOMPARE(keysOf(server.api("GET", QStringLiteral("/organization-settings"), token)),
                 QStringList{QStringLiteral("asset.signature")});

        reply = server.api("GET", QStringLiteral("/audit?limit=5"), token);
        QCOMPARE(reply.status, 200);
        // The trail is read newest first: entry 0 is the removal and entry 1 the save before it.
        const Json entry = reply.body["data"][0];
        QCOMPARE(entry["action"], Json("organization-settings.batch-update"));
        // The keys stand in the order sent, not sorted, and asset.logo is listed although there
        // was no such row to delete.
        QCOMPARE(entry["details"]["keys"], Json::array({"asset.stamp", "asset.logo"}));
        QCOMPARE(entry["details"]["reason"], Json("Remoção do carimbo"));
        const Json saved = reply.body["data"][1];
        QCOMPARE(saved["details"]["keys"], Json::array({"asset.stamp", "asset.signature"}));
        QCOMPARE(saved["actor_id"], Json(institution.userId.toStdString()));
        // No image data anywhere in the trail.
        QVERIFY(!reply.raw.contains(stamp["data"].get<std::string>().substr(0, 40).c_str()));
        // The file name is kept out of the trail as well as the data; the entries tell which slots
        // changed and not what they held.
        QVERIFY(!reply.raw.contains("carimbo.png"));
    }

    void whoMayWrite_data() { addServerBackendRows(); }
    void whoMayWrite()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        // The manager's row is stored first, so that the members below have something to read and
        // the final count has a known start.
        QCOMPARE(saveBatch(server, institution.accessToken, batch(Json::array({row("tradeName", "Banco A")}))).status,
                 200);
        for (const QString &role : {QStringLiteral("operator"), QStringLiteral("analyst"), QStringLiteral("guarantor")}) {
            const QString token = memberToken(server, institution.accessToken, role);
            // Without this check a failed sign-up would show only as a puzzling status further
            // down; the message names the role that failed.
            QVERIFY2(!token.isEmpty(), qPrintable(role));
            // Every member reads the settings: the workspace loads them.
            JsonReply reply = server.api("GET", QStringLiteral("/organization-settings"), token);
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.body["data"][0]["value"], Json("Banco A"));
            // Only managers write, the theme included.
            reply = saveBatch(server, token, batch(Json::array({row("theme", "Escuro")}), "Alteração do tema"));
            QCOMPARE(reply.status, 403);
            QCOMPARE(reply.message(), QStringLiteral("Não possui permissão para esta operação."));
        }
        // One row, the manager's tradeName, shows that none of the three refused theme writes was
        // stored.
        QCOMPARE(allRows(server, institution.accessToken).size(), std::size_t(1));
    }

    void institutionsNeverSeeEachOther_data() { addServerBackendRows(); }
    void institutionsNeverSeeEachOther()
    {
        FETCH_SERVER(m_servers, server);
        const Institution first = server.registerInstitution();
        const Institution second = server.registerInstitution(QStringLiteral("Outra Instituição"));
        QCOMPARE(saveBatch(server, first.accessToken, batch(Json::array({row("tradeName", "Primeira")}))).status, 200);
        QCOMPARE(saveBatch(server, second.accessToken, batch(Json::array({row("tradeName", "Segunda")}))).status, 200);
        // Deleting a logo that the second institution never had must touch neither institution's
        // rows, and it gives the second one another audit entry.
        QCOMPARE(saveBatch(server, second.accessToken, batch(Json::array({row("asset.logo", Json())}))).status, 200);
        const Json firstRows = allRows(server, first.accessToken);
        const Json secondRows = allRows(server, second.accessToken);
        // Whole rows are compared, so this also fixes their shape: a key and a value, with no
        // other field.
        QCOMPARE(firstRows, Json::array({row("tradeName", "Primeira")}));
        QCOMPARE(secondRows, Json::array({row("tradeName", "Segunda")}));
        // Nor their audit entries.
        const JsonReply audit = server.api("GET", QStringLiteral("/audit?q=organization-settings"), first.accessToken);
        // The second institution made two batch writes and the first only one, so a total of 1
        // rules out entries leaking across.
        QCOMPARE(audit.body["total"], Json(1));
    }

    void hostileInput_data() { addServerBackendRows(); }
    void hostileInput()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString path = QStringLiteral("/v1/organization-settings/batch");
        // The idempotency key is left out of the shared headers because each request below needs a
        // new one.
        const QList<std::pair<QByteArray, QByteArray>> headers{
            {"Authorization", "Bearer " + institution.accessToken.toLatin1()},
            {"Content-Type", "application/json"}};
        // Nesting far deeper than 64 levels.
        QByteArray deep = "{\"settings\":[{\"key\":\"branches\",\"value\":" + QByteArray(200, '[')
            + QByteArray(200, ']') + "}]}";
        auto withKey = headers;
        withKey.append({"Idempotency-Key", ServerHarness::newUuid().toLatin1()});
        JsonReply reply = server.requestRaw("POST", path, deep, withKey);
        // 200 nested arrays are refused with 400, as a body that cannot be accepted, and not with
        // the 422 given for a bad value.
        QCOMPARE(reply.status, 400);
        // A control character in a key or a value.
        for (const QByteArray &body : {QByteArray(R"({"settings":[{"key":"trade\u0000Name","value":"x"}]})"),
                                       QByteArray(R"({"settings":[{"key":"tradeName","value":"a\u0007b"}]})")}) {
            // Starting again from the shared headers keeps the second request from carrying two
            // idempotency keys.
            withKey = headers;
            withKey.append({"Idempotency-Key", ServerHarness::newUuid().toLatin1()});
            reply = server.requestRaw("POST", path, body, withKey);
            // The raw literals send the escapes as plain characters, so the JSON itself is well
            // formed and the control character appears only once the server has decoded it. Hence
            // 422 and not 400.
            QCOMPARE(reply.status, 422);
        }
        // SQL in a key is only ever a refused key.
        reply = saveBatch(server, institution.accessToken,
                          batch(Json::array({row("x'); DELETE FROM organization_settings; --", 1)})));
        QCOMPARE(reply.status, 422);
        // Huge numbers are judged, not stored.
        reply = saveBatch(server, institution.accessToken, batch(Json::array({row("minimumCredit", 1e308)})));
        QCOMPARE(reply.status, 200);
        // The same number was accepted for minimumCredit, since 1e308 is still a finite double.
        // Here it breaks the key's own maximum of 560, so the bounds belong to each key.
        reply = saveBatch(server, institution.accessToken, batch(Json::array({row("watermarkSize", 1e308)})));
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), QStringLiteral("Campo inválido: Tamanho (px). Máximo: 560.0."));
        // Without an idempotency key a write is refused.
        reply = server.api("POST", QStringLiteral("/organization-settings/batch"), institution.accessToken,
                           batch(Json::array({row("theme", "Claro")})));
        // The call goes around saveBatch, which would add a key. The row itself is valid, so the
        // missing key is the reason for the refusal.
        QCOMPARE(reply.status, 400);
    }
};

// Supplies main() and runs the private slots. The generated moc code is included after it because
// a class with Q_OBJECT defined in a source file has no header to take it from.
QTEST_MAIN(SettingsRoutesTest)
#include "settings_routes_test.moc"
