/*
 * Checks the rules for stored values as opposed to typed text: the Json kind of a schema field,
 * the shape of the structured lists and maps, and the pictures kept as Base64. Picture rows start
 * from generated PNG or JPEG header bytes that are then cut, altered or given extreme sizes.
 * readImageHeader() is tested on raw bytes, while assetImageProblem() gets the same kind of bytes
 * through base64() and must name the reason for refusing them. Each table aims to change one thing
 * from a valid value, so a failing row points to one rule.
 */
#include "features/settings/domain/default_settings.h"
#include "features/settings/domain/image_header.h"
#include "features/settings/domain/setting_value_rules.h"
#include "features/settings/domain/settings_schema.h"

#include "support/picture_bytes.h"

#include <QTest>

Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(std::optional<AssetImageProblem>)

using namespace Qt::Literals::StringLiterals;

namespace {

using testing_support::jpegHeaderBytes;
using testing_support::pngHeaderBytes;

// Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

class SettingValueRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // The two verdicts are independent: kind asks whether the Json type fits the field, accepted
    // whether the value passes the field's rules. The rows cover all four combinations.
    void kinds_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Json>("value");
        QTest::addColumn<bool>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("boolean") << u"showDate"_s << Json(false) << true << true;
        QTest::newRow("boolean as text") << u"showDate"_s << Json("true") << false << false;
        QTest::newRow("integer") << u"founded"_s << Json(1999) << true << true;
        QTest::newRow("integer out of bounds") << u"founded"_s << Json(1800) << true << false;
        // Any number has the right kind for an integer field; the fraction is caught only by the
        // acceptance check.
        QTest::newRow("integer key given a fraction") << u"founded"_s << Json(1999.5) << true << false;
        QTest::newRow("number as text: import takes it") << u"founded"_s << Json("1999") << false << true;
        QTest::newRow("money with cents") << u"escalationAmount"_s << Json(2500.5) << true << true;
        QTest::newRow("text") << u"tradeName"_s << Json("Banco") << true << true;
        // Acceptance is looser than kind here: a number is taken for a text field, and the list
        // further down passes for holidays.
        QTest::newRow("text given a number") << u"tradeName"_s << Json(5) << false << true;
        QTest::newRow("option") << u"institutionType"_s << Json("Microbanco") << true << true;
        QTest::newRow("outside the options") << u"institutionType"_s << Json("Banco") << true << false;
        QTest::newRow("theme option") << u"theme"_s << Json("Escuro") << true << true;
        QTest::newRow("null") << u"tradeName"_s << Json() << false << false;
        QTest::newRow("list") << u"holidays"_s << Json::array({"01/01"}) << false << true;
    }
    void kinds()
    {
        QFETCH(QString, key);
        QFETCH(Json, value);
        QFETCH(bool, kind);
        QFETCH(bool, accepted);
        const SettingField *field = findSettingField(key);
        // Stops the slot on an unknown key before the pointer is used.
        QVERIFY(field);
        QCOMPARE(hasSettingKind(*field, value), kind);
        QCOMPARE(isAcceptedSettingValue(*field, value), accepted);
    }

    void structured_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("problem");
        // Rows are derived from the defaults, which are valid, so each copy fails only for the
        // field changed in it.
        Json branch = defaultSettings().at("branches").at(0);
        Json withExtra = branch;
        withExtra["note"] = "extra";
        Json withNumber = branch;
        withNumber["phone"] = 258;
        Json user = defaultSettings().at("users").at(0);
        user.erase("history");
        QTest::newRow("row with an extra field") << u"branches"_s << Json::array({withExtra}) << QString();
        QTest::newRow("field not a text") << u"branches"_s << Json::array({withNumber})
                                          << u"Lista inválida: branches."_s;
        QTest::newRow("row without a field") << u"users"_s << Json::array({user}) << u"Lista inválida: users."_s;
        QTest::newRow("empty list") << u"accounts"_s << Json::array() << QString();
        QTest::newRow("not a list") << u"sessions"_s << Json::object() << u"Lista inválida: sessions."_s;
        Json thousandAndOne = Json::array();
        for (int i = 0; i < 1001; ++i)
            thousandAndOne.push_back(branch);
        QTest::newRow("1001 rows") << u"branches"_s << thousandAndOne << u"Lista inválida: branches."_s;
        // The row above already holds its own copy of the list, so removing an element here leaves
        // it at 1001. Together the two rows fix the limit: 1000 passes, 1001 does not.
        thousandAndOne.erase(thousandAndOne.size() - 1);
        QTest::newRow("1000 rows") << u"branches"_s << thousandAndOne << QString();
        // The list is well formed, but a set of roles without Gestor is refused.
        QTest::newRow("roles keep Gestor") << u"roles"_s << Json::array({"Operador"}) << u"Perfis inválidos."_s;
        QTest::newRow("roles are texts") << u"roles"_s << Json::array({"Gestor", 1}) << u"Perfis inválidos."_s;
        QTest::newRow("permissions map") << u"permissions"_s << Json::array() << u"Permissões inválidas."_s;
        // The data is well-formed Base64 but far too short for a picture. This check looks at the
        // shape of the map and leaves the picture itself to assetImageProblem().
        QTest::newRow("assets map") << u"assets"_s << Json::object({{"logo", {{"name", "a.png"}, {"data", "QUJD"}}}})
                                    << QString();
        QTest::newRow("assets data not base64")
            << u"assets"_s << Json::object({{"logo", {{"name", "a.png"}, {"data", "é"}}}})
            << u"Identidade visual inválida."_s;
        QTest::newRow("assets without a name") << u"assets"_s << Json::object({{"logo", {{"data", ""}}}})
                                               << u"Identidade visual inválida."_s;
        // A key outside the structured ones gives no problem whatever its value, so no problem
        // here does not mean a scalar setting is valid.
        QTest::newRow("scalar keys are not judged here") << u"tradeName"_s << Json(1) << QString();
    }
    void structured()
    {
        QFETCH(QString, key);
        QFETCH(Json, value);
        QFETCH(QString, problem);
        QCOMPARE(structuredSettingProblem(key, value).value_or(QString()), problem);
    }

    void imageHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");   // -1 none, 0 PNG, 1 JPEG
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("png") << pngHeaderBytes(640, 480) << 0 << 640 << 480;
        // A PNG stores its width in bytes 16 to 19 and its height in bytes 20 to 23, so a cut
        // after 20 bytes loses the height.
        QTest::newRow("png cut short") << pngHeaderBytes(640, 480).left(20) << -1 << 0 << 0;
        // The signature and length stay right, so only the name of the first chunk can give this
        // away.
        QTest::newRow("png with another first chunk") << pngHeaderBytes(1, 1).replace("IHDR", "IDAT") << -1 << 0 << 0;
        QTest::newRow("jpeg baseline") << jpegHeaderBytes(1024, 768) << 1 << 1024 << 768;
        QTest::newRow("jpeg progressive") << jpegHeaderBytes(300, 200, '\xC2') << 1 << 300 << 200;
        // Marker C4 lies among the frame markers C0 to CF but announces a Huffman table, so a
        // plain range test would read a size from it.
        QTest::newRow("jpeg huffman table is no frame")
            << jpegHeaderBytes(300, 200, '\xC4').append(QByteArray("\xFF\xD9", 2)) << -1 << 0 << 0;
        QTest::newRow("jpeg cut before the frame") << jpegHeaderBytes(300, 200).left(22) << -1 << 0 << 0;
        // The padding makes 30 bytes, more than a PNG needs for its size fields, so the signature
        // decides and not the length.
        QTest::newRow("gif") << QByteArray("GIF89a").append(QByteArray(24, '\0')) << -1 << 0 << 0;
        QTest::newRow("empty") << QByteArray() << -1 << 0 << 0;
    }
    void imageHeader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QFETCH(int, width);
        QFETCH(int, height);
        const std::optional<ImageHeader> header = readImageHeader(bytes);
        // A format of -1 in the table means that no header is expected; such rows end below,
        // before the header is read.
        QCOMPARE(header.has_value(), format >= 0);
        if (!header)
            return;
        // The cast ties the table to the enum's values, PNG 0 and JPEG 1, so reordering them
        // breaks these rows.
        QCOMPARE(int(header->format), format);
        QCOMPARE(header->width, width);
        QCOMPARE(header->height, height);
    }

    void assetImage_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<std::optional<AssetImageProblem>>("problem");
        QTest::newRow("png") << base64(pngHeaderBytes(200, 100)) << std::optional<AssetImageProblem>();
        QTest::newRow("jpeg") << base64(jpegHeaderBytes(200, 100)) << std::optional<AssetImageProblem>();
        // The limit is inclusive: 10000 on both sides passes, and the next row fails with 10001 on
        // one side alone.
        QTest::newRow("png at the limit") << base64(pngHeaderBytes(10000, 10000)) << std::optional<AssetImageProblem>();
        QTest::newRow("png too wide") << base64(pngHeaderBytes(10001, 10))
                                      << std::optional<AssetImageProblem>(AssetImageProblem::tooLarge);
        // 0xFFFFFFFF would become -1 in a signed 32-bit integer and slip under an upper limit, so
        // the value must still be reported as too large.
        QTest::newRow("png declaring four billion rows")
            << base64(pngHeaderBytes(10, 0xFFFFFFFFu)) << std::optional<AssetImageProblem>(AssetImageProblem::tooLarge);
        // A zero side has no reason of its own and shares tooLarge.
        QTest::newRow("png of no width") << base64(pngHeaderBytes(0, 10))
                                         << std::optional<AssetImageProblem>(AssetImageProblem::tooLarge);
        QTest::newRow("jpeg too tall") << base64(jpegHeaderBytes(10, 60000))
                                       << std::optional<AssetImageProblem>(AssetImageProblem::tooLarge);
        // 40 bytes are long enough, so the refusal comes from the content and not from the size.
        QTest::newRow("text file") << base64(QByteArray(40, 'a'))
                                   << std::optional<AssetImageProblem>(AssetImageProblem::notAnImage);
        // One byte short of the 24 that hold a PNG's signature and dimensions. The length is
        // judged first, so the answer is badSize although the signature is right.
        QTest::newRow("23 bytes") << base64(pngHeaderBytes(1, 1).left(23))
                                  << std::optional<AssetImageProblem>(AssetImageProblem::badSize);
        QTest::newRow("five characters") << u"QUJDR"_s
                                         << std::optional<AssetImageProblem>(AssetImageProblem::notBase64);
        // Padding may stand only at the end, even though the length is a multiple of four.
        QTest::newRow("padding inside the text") << u"QQ==QUJD"_s
                                                 << std::optional<AssetImageProblem>(AssetImageProblem::notBase64);
        // A single character carries six bits, less than one byte, so three padding characters are
        // never valid.
        QTest::newRow("three padding characters") << u"Q==="_s
                                                  << std::optional<AssetImageProblem>(AssetImageProblem::notBase64);
        // Well-formed Base64 for a single byte: it passes the encoding check and is then refused
        // for its size.
        QTest::newRow("padded, too short") << u"QQ=="_s << std::optional<AssetImageProblem>(AssetImageProblem::badSize);
        // The two appended characters make sure the url-safe ones occur even if the encoded
        // picture contains no plus or slash to replace.
        QTest::newRow("url-safe alphabet") << base64(pngHeaderBytes(1, 1)).replace(u'+', u'-').replace(u'/', u'_') + u"-_"_s
                                           << std::optional<AssetImageProblem>(AssetImageProblem::notBase64);
        // The prefix is not stripped: its colon, semicolon and comma lie outside the alphabet, so
        // callers must pass the bare data.
        QTest::newRow("data address prefix") << u"data:image/png;base64,"_s + base64(pngHeaderBytes(1, 1))
                                             << std::optional<AssetImageProblem>(AssetImageProblem::notBase64);
    }
    void assetImage()
    {
        QFETCH(QString, data);
        QFETCH(std::optional<AssetImageProblem>, problem);
        QCOMPARE(assetImageProblem(data), problem);
    }
};

QTEST_GUILESS_MAIN(SettingValueRulesTest)
#include "setting_value_rules_test.moc"
