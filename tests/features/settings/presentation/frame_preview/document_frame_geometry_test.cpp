/*
 * Checks the plain arithmetic and text rules that place an A4 page preview and fill in its
 * letterhead. Sizes flow one way: the available width goes into pageBox(), and the box it returns
 * feeds both sheetScale() and sheetRect(). The watermark, header and date checks first pass a few
 * changes through settingsWith(), so the functions under test read complete settings. Most checks
 * are table driven: a _data slot fills the rows, and the slot of the same name runs once for each
 * of them.
 */
#include "features/settings/presentation/frame_preview/document_frame_geometry.h"

#include "features/settings/application/settings_maps.h"
#include "features/settings/domain/default_settings.h"

#include <QTest>

// QTest keeps the cells of a data table by metatype, so Json must be declared as one before
// addColumn<Json>() and QFETCH can carry it.
Q_DECLARE_METATYPE(Json)

using namespace document_frame;

namespace {

// The defaults with `changes` laid over them.
Json settingsWith(const Json &changes)
{
    // Normalizing supplies the keys that a row leaves out, so each row names just the settings it
    // is about.
    return normalizeSettings(changes);
}

} // namespace

class DocumentFrameGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    // The page is at most 570 wide and 99/70 as high as it is wide. The scale is the smaller of
    // box width / 570 and box height / 900, capped at 1, and the sheet is centred sideways. For
    // 350: the height is 350 * 99 / 70 = 495, and 495 / 900 = 0.55 is below 350 / 570 = 0.61, so
    // the sheet is 570 * 0.55 = 313.5 wide and starts at (350 - 313.5) / 2 = 18.25.
    void fitsTheA4PageToTheWidth_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRectF>("sheet");

        // 570 wide is 806.14 high: the 900-high sheet shrinks to fit it.
        QTest::newRow("wider than a page") << 1200.0 << QSizeF(570, 570 * 99.0 / 70) << (570 * 99.0 / 70) / 900
                                           << QRectF((570 - 570 * (570 * 99.0 / 70) / 900) / 2, 0,
                                                     570 * (570 * 99.0 / 70) / 900, 570 * 99.0 / 70);
        // A page is relatively wider than the sheet, so its height decides.
        QTest::newRow("narrow") << 350.0 << QSizeF(350, 495) << 0.55 << QRectF(18.25, 0, 313.5, 495);
        // No width at all has to come out as zeros throughout, not as a negative offset or a scale
        // that is no number.
        QTest::newRow("nothing to show") << 0.0 << QSizeF(0, 0) << 0.0 << QRectF(0, 0, 0, 0);
    }
    void fitsTheA4PageToTheWidth()
    {
        QFETCH(double, available);
        QFETCH(QSizeF, box);
        QFETCH(double, scale);
        QFETCH(QRectF, sheet);
        QCOMPARE(pageBox(available), box);
        QCOMPARE(sheetScale(box), scale);
        const QRectF placed = sheetRect(box);
        QCOMPARE(placed.top(), 0.0);
        // The left edge is half the difference of two close numbers, which magnifies rounding, so
        // these compare with a fixed tolerance instead of QCOMPARE's relative one.
        QVERIFY(qAbs(placed.left() - sheet.left()) < 1e-9);
        QVERIFY(qAbs(placed.width() - sheet.width()) < 1e-9);
        QVERIFY(qAbs(placed.height() - sheet.height()) < 1e-9);
    }

    void neverEnlargesTheSheet()
    {
        // Both ratios exceed 1 here (1000 / 570 and 2000 / 900), so the cap at 1 decides. The
        // sheet keeps its 570 by 900 and is centred at (1000 - 570) / 2 = 215.
        QCOMPARE(sheetScale(QSizeF(1000, 2000)), 1.0);
        QCOMPARE(sheetRect(QSizeF(1000, 2000)), QRectF(215, 0, 570, 900));
    }

    // The opacity setting is a percentage held between 1 and 15 before it becomes a fraction: 50
    // gives 0.15 and 0 gives 0.01. The width is held between 100 and 560. A size that cannot be
    // read gives 344, which differs from the 320 of the defaults, so the two cases must stay
    // apart.
    void readsTheWatermark_data()
    {
        QTest::addColumn<Json>("changes");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("width");

        QTest::newRow("defaults") << Json::object() << true << 0.06 << 320.0;
        QTest::newRow("opacity 50 is drawn at 0.15") << Json::object({{"watermarkOpacity", 50}}) << true << 0.15 << 320.0;
        QTest::newRow("opacity 0 at 0.01") << Json::object({{"watermarkOpacity", 0}}) << true << 0.01 << 320.0;
        QTest::newRow("unreadable opacity at 0.06") << Json::object({{"watermarkOpacity", "muito"}}) << true << 0.06
                                                    << 320.0;
        QTest::newRow("size 900 gives 560") << Json::object({{"watermarkSize", 900}}) << true << 0.06 << 560.0;
        QTest::newRow("size 50 gives 100") << Json::object({{"watermarkSize", 50}}) << true << 0.06 << 100.0;
        QTest::newRow("unreadable size gives 344") << Json::object({{"watermarkSize", "grande"}}) << true << 0.06
                                                   << 344.0;
        // Hiding the watermark leaves its other values readable: 12 still gives 0.12.
        QTest::newRow("switched off") << Json::object({{"watermarkDocuments", false}, {"watermarkOpacity", 12}}) << false
                                      << 0.12 << 320.0;
        QTest::newRow("the text true is no yes") << Json::object({{"watermarkDocuments", "true"}}) << false << 0.06
                                                 << 320.0;
    }
    void readsTheWatermark()
    {
        QFETCH(Json, changes);
        QFETCH(bool, shown);
        QFETCH(double, opacity);
        QFETCH(double, width);
        const Json settings = settingsWith(changes);
        QCOMPARE(watermarkShown(settings), shown);
        QCOMPARE(watermarkOpacity(settings), opacity);
        QCOMPARE(watermarkWidth(settings), width);
    }

    // The box is 130 wide times the signature scale, and 68 high times the larger of the two
    // scales. With 0.5 and 2.5 that is 65 by 170, so the 135 wide stamp is wider than its box.
    void sizesTheSignatureBlock_data()
    {
        QTest::addColumn<double>("signatureScale");
        QTest::addColumn<double>("stampScale");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QSizeF>("signature");
        QTest::addColumn<QSizeF>("stamp");

        QTest::newRow("as designed") << 1.0 << 1.0 << QSizeF(130, 68) << QSizeF(96, 40) << QSizeF(54, 54);
        QTest::newRow("signature 200, stamp 100") << 2.0 << 1.0 << QSizeF(260, 136) << QSizeF(192, 80)
                                                  << QSizeF(54, 54);
        QTest::newRow("the larger stamp sets the height") << 0.5 << 2.5 << QSizeF(65, 170) << QSizeF(48, 20)
                                                          << QSizeF(135, 135);
    }
    void sizesTheSignatureBlock()
    {
        QFETCH(double, signatureScale);
        QFETCH(double, stampScale);
        QFETCH(QSizeF, box);
        QFETCH(QSizeF, signature);
        QFETCH(QSizeF, stamp);
        const SignatureBox marks = signatureBox(signatureScale, stampScale);
        QCOMPARE(marks.box, box);
        QCOMPARE(marks.signature, signature);
        QCOMPARE(marks.stamp, stamp);
    }

    // "PENDENTE" counts as no licence: the line then ends after the tax number, without a dangling
    // separator.
    void writesTheHeaderLines_data()
    {
        QTest::addColumn<Json>("changes");
        QTest::addColumn<QString>("legalName");
        QTest::addColumn<QString>("license");

        QTest::newRow("a blank legal name shows the product")
            << Json::object({{"legalName", "   "}, {"nuit", "400123456"}, {"license", "PENDENTE"}}) << "Orbalend"
            << "NUIT 400123456";
        QTest::newRow("a set licence follows a middle dot")
            << Json::object({{"legalName", "Caixa Norte, Lda."}, {"nuit", "400123456"}, {"license", "BM-2024-17"}})
            << "Caixa Norte, Lda." << "NUIT 400123456 · BM-2024-17";
    }
    void writesTheHeaderLines()
    {
        QFETCH(Json, changes);
        QFETCH(QString, legalName);
        QFETCH(QString, license);
        const Json settings = settingsWith(changes);
        QCOMPARE(headerLegalName(settings), legalName);
        QCOMPARE(headerLicenseLine(settings), license);
    }

    void writesThePlaceAndDate_data()
    {
        QTest::addColumn<Json>("changes");
        QTest::addColumn<QString>("line");
        QTest::newRow("with the date, no leading zeros") << Json::object({{"documentPlace", "Nampula"}, {"showDate", true}})
                                                         << "Nampula, 5/3/2026";
        QTest::newRow("without the date") << Json::object({{"documentPlace", "Nampula"}, {"showDate", false}})
                                          << "Nampula";
    }
    void writesThePlaceAndDate()
    {
        QFETCH(Json, changes);
        QFETCH(QString, line);
        // The date is passed in, so the expected text does not depend on the day the test runs.
        QCOMPARE(placeAndDateLine(settingsWith(changes), QDate(2026, 3, 5)), line);
    }

    void findsTheRowsOfAKind()
    {
        const Json settings = defaultSettings();
        // A row is found by its "document" value. An unknown kind and a missing list both give an
        // empty object, so callers can read fields without checking for a row first.
        QCOMPARE(documentRow(settings, "templates", QStringLiteral("Recibo")).at("document"), Json("Recibo"));
        QCOMPARE(documentRow(settings, "signers", QStringLiteral("Inexistente")), Json::object());
        QCOMPARE(documentRow(Json::object(), "templates", QStringLiteral("Recibo")), Json::object());
        // The inner parentheses keep the commas of the list from being taken as further macro
        // arguments. The order of the kinds is checked too.
        QCOMPARE(documentKinds(), (QStringList{u"Contrato"_qs, u"Recibo"_qs, u"Comprovativo"_qs, u"Relatório"_qs, u"Mapa financeiro"_qs}));
    }
};

// Runs without a GUI application, so the geometry functions must stay free of widgets, fonts and
// pixmaps.
QTEST_GUILESS_MAIN(DocumentFrameGeometryTest)
#include "document_frame_geometry_test.moc"
