/*
 * Drives the letterhead preview panel through its controller and chips, and reads the result back
 * from the page it draws. A change in the draft reaches the panel by the controller's changed
 * signal, which Rig connects to sync(); code that writes to editableDraft() directly has to call
 * emitChanged() itself. The PDF export instead takes the saved settings and passes through the
 * scripted file and dialog services, whose answers must be set up before the button is clicked.
 * The last slot only takes pictures.
 */
#include "features/settings/presentation/frame_preview/document_frame_page.h"
#include "features/settings/presentation/frame_preview/document_frame_preview_panel.h"
#include "features/settings/presentation/settings_panel.h"
#include "features/settings/presentation/transfer/settings_data_panel.h"
#include "features/settings/presentation/transfer/settings_uploads_panel.h"
#include "features/settings/presentation/offline_settings_screen.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_fonts.h"
#include "app/theme/widgets/active_theme.h"
#include "core/domain/json_reading.h"
#include "core/widgets/chip_button.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace testing_support;

namespace {

// Encodes a one-colour picture the way the draft's assets hold it: PNG bytes as base64 text. The
// ARGB format keeps a translucent colour translucent, which the stamp in screenshot() needs.
std::string pngData(QSize size, QColor color)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before save(), and it fills `bytes` directly, so the
    // array is read only after that.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

// The preview panel on a screen that never reaches a server: it reads the
// draft only.
struct Rig : OfflineSettingsScreen
{
    // The base is complete before this initializer runs, so context and host already exist when
    // the panel takes them.
    Rig() : panel(new DocumentFramePreviewPanel(context, &host))
    {
        // Fixes the printed date; the expected texts below contain 5/3/2026.
        panel->setToday(QDate(2026, 3, 5));
        QObject::connect(&controller, &InstitutionSettingsController::changed, panel, &SettingsPanel::sync);
        host.resize(640, 1000);
        panel->resize(620, 980);
    }

    // Owned by host, not by Rig. Host belongs to the base struct and goes before the controller
    // and services that SettingsScreenRig holds, so the panel is gone while they still exist.
    DocumentFramePreviewPanel *panel;
};

} // namespace

class DocumentFramePreviewTest : public QObject
{
    Q_OBJECT

private slots:
    // Every edit of the draft shows at once; nothing needs saving first.
    void followsTheDraft()
    {
        Rig rig;
        // The reference is taken once and read after every edit below, so the panel must update
        // this page in place; a page built anew on sync() would leave it dangling.
        const DocumentFramePage &page = rig.panel->page();
        // The screen starts with "Contrato", which is the first template row.
        QCOMPARE(page.templateTitle(), readValueText(rig.controller.draft().at("templates").at(0).at("title")));
        QVERIFY(!page.hasLogo());
        QVERIFY(page.watermarkShown());

        rig.controller.set(QStringLiteral("legalName"), Json("Caixa Norte, Lda."));
        QCOMPARE(page.legalName(), QStringLiteral("Caixa Norte, Lda."));
        rig.controller.set(QStringLiteral("legalName"), Json(" "));
        QCOMPARE(page.legalName(), QStringLiteral("Orbalend"));
        rig.controller.set(QStringLiteral("documentPlace"), Json("Nampula"));
        QCOMPARE(page.placeAndDate(), QStringLiteral("Nampula, 5/3/2026"));
        rig.controller.set(QStringLiteral("showDate"), Json(false));
        QCOMPARE(page.placeAndDate(), QStringLiteral("Nampula"));
        rig.controller.set(QStringLiteral("watermarkDocuments"), Json(false));
        QVERIFY(!page.watermarkShown());

        // Writing through editableDraft() emits nothing, so the page learns of the picture only by
        // the emitChanged() that follows.
        rig.controller.editableDraft()["assets"]["logo"] =
            Json::object({{"name", "logo.png"}, {"data", pngData(QSize(40, 20), Qt::darkGreen)}});
        rig.controller.emitChanged();
        QVERIFY(page.hasLogo());
        // Data that is no picture shows the default logo instead.
        rig.controller.editableDraft()["assets"]["logo"]["data"] = "aGVsbG8=";
        rig.controller.emitChanged();
        QVERIFY(!page.hasLogo());
        // Draft and saved settings are separate copies: the logo put into the draft must not turn
        // up in the saved ones.
        QVERIFY(!rig.controller.saved().at("assets").contains("logo"));
    }

    void showsTheChosenKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("Contrato") << "Contrato";
        QTest::newRow("Recibo") << "Recibo";
        QTest::newRow("Mapa financeiro") << "Mapa financeiro";
    }
    void showsTheChosenKind()
    {
        QFETCH(QString, kind);
        Rig rig;
        Json &draft = rig.controller.editableDraft();
        // The row is looked up by its document, not by position, so the test holds for each kind
        // without knowing the order of the list.
        for (Json &row : draft["templates"]) {
            if (readValueText(row.at("document")) == kind)
                row["body"] = "Caro(a) {cliente}, referência {referencia} de {instituicao}.";
        }
        for (Json &row : draft["signers"]) {
            if (readValueText(row.at("document")) == kind)
                row["name"] = QString(QStringLiteral("Assina ") + kind).toStdString();
        }
        // {instituicao} in the body is filled from the legal name of the draft.
        draft["legalName"] = "Caixa Norte, Lda.";
        rig.controller.emitChanged();

        // The object name holds the kind as written, blank included, as in "documentKindChip_Mapa
        // financeiro".
        auto *chip = rig.host.findChild<ChipButton *>(QStringLiteral("documentKindChip_") + kind);
        QVERIFY(chip);
        chip->click();
        QCOMPARE(rig.panel->documentKind(), kind);
        QVERIFY(chip->isChecked());
        // Tapping the selected chip keeps it selected.
        chip->click();
        QVERIFY(chip->isChecked());
        // The chips behave as a single choice: exactly the clicked one is checked.
        for (ChipButton *other : rig.host.findChildren<ChipButton *>())
            QCOMPARE(other->isChecked(), other == chip);
        QCOMPARE(rig.panel->page().signerName(), QStringLiteral("Assina ") + kind);
        // The two full stops at the end are right: one closes the legal name, the other ends the
        // template's sentence.
        QCOMPARE(rig.panel->page().templateBody(),
                 QStringLiteral("Caro(a) Amélia Cossa, referência CRE-2026-000304 de Caixa Norte, Lda.."));
    }

    // The chosen kind lives with the screen: a panel built again on the same
    // screen keeps it; another screen starts with "Contrato".
    void theKindOutlivesARebuiltPanel()
    {
        Rig rig;
        QCOMPARE(rig.panel->documentKind(), QStringLiteral("Contrato"));
        rig.host.findChild<ChipButton *>(QStringLiteral("documentKindChip_Recibo"))->click();
        // The old panel goes first; otherwise host would hold two chips of the same name and
        // findChild() could return the old one. Its connection to the controller goes with it, so
        // the new panel must read the kind while it is being built.
        delete rig.panel;
        rig.panel = new DocumentFramePreviewPanel(rig.context, &rig.host);
        QCOMPARE(rig.panel->documentKind(), QStringLiteral("Recibo"));
        QVERIFY(rig.host.findChild<ChipButton *>(QStringLiteral("documentKindChip_Recibo"))->isChecked());

        Rig another;
        QCOMPARE(another.panel->documentKind(), QStringLiteral("Contrato"));
    }

    void drawsWithoutRowsForTheKind()
    {
        // Two ways of having no rows: an empty list, and a value that is no list at all. The title
        // then falls back to the name of the kind and the signer to "--".
        Rig rig;
        rig.controller.editableDraft()["templates"] = Json::array();
        rig.controller.editableDraft()["signers"] = Json("não é lista");
        rig.controller.emitChanged();
        QCOMPARE(rig.panel->page().templateTitle(), QStringLiteral("Contrato"));
        QCOMPARE(rig.panel->page().signerName(), QStringLiteral("--"));
        // grab() runs the real painting, so drawing with the missing rows is tried as well as
        // reading the texts.
        QVERIFY(!rig.panel->page().grab().isNull());
    }

    // The file leaves the workstation, so it carries the saved identity, not
    // a name nobody has saved yet.
    void exportsTheDemonstrationPdf()
    {
        Rig rig;
        rig.controller.set(QStringLiteral("legalName"), Json("Nome por guardar, Lda."));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("demo.pdf"));
        // The scripted service hands this path back where a user would pick one in a save dialog.
        rig.files.answerSave(path);
        QString shown;
        // The step must be registered before the click that leads to the dialog. It writes to
        // `shown` when the dialog appears, and done() closes the dialog so that the export task
        // can finish.
        rig.dialogs.expect(QStringLiteral("resultDialog"), {[&shown](QDialog &dialog) {
                               shown = dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"))->text();
                               dialog.done(0);
                           }});
        rig.host.findChild<ChipButton *>(QStringLiteral("documentKindChip_Mapa financeiro"))->click();
        rig.host.findChild<QPushButton *>(QStringLiteral("documentPreviewExportButton"))->click();
        // The export ends through the event loop, so the message is waited for. Once it is shown
        // the file is complete and can be opened.
        QTRY_COMPARE(shown, QStringLiteral("Pré-visualização PDF exportada."));
        // The suggestion is the kind in lower case with its blank kept.
        QCOMPARE(rig.files.suggestedNames(), QStringList{QStringLiteral("previsualizacao_mapa financeiro.pdf")});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
        QProcess text;
        // Needs the pdftotext tool on the path; "-" sends the text to standard output. If the
        // program cannot start, waitForFinished() returns false and the test fails there.
        text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        // simplified() turns line breaks into single blanks, so a name that wraps in the PDF is
        // still found.
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY2(printed.contains(readValueText(rig.controller.saved().at("legalName"))), qPrintable(printed));
        QVERIFY(!printed.contains(QStringLiteral("Nome por guardar")));
        QVERIFY(printed.contains(QStringLiteral("PRÉ-VISUALIZAÇÃO")));
    }

    void aFailedWriteSaysSo()
    {
        Rig rig;
        // The folder does not exist, so the file cannot be created and the error branch runs.
        rig.files.answerSave(QStringLiteral("/nonexistent-folder/x.pdf"));
        QString shown;
        rig.dialogs.expect(QStringLiteral("resultDialog"), {[&shown](QDialog &dialog) {
                               shown = dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"))->text();
                               dialog.done(0);
                           }});
        rig.host.findChild<QPushButton *>(QStringLiteral("documentPreviewExportButton"))->click();
        QTRY_COMPARE(shown, QStringLiteral("Não foi possível exportar o PDF. Verifique o destino e tente novamente."));
    }

    void onlyManagersMayUseIt()
    {
        Rig rig;
        // The right is withdrawn after the panel was built and nothing signals that, so sync() is
        // called by hand and has to read the right again.
        rig.context.canManage = false;
        rig.panel->sync();
        QVERIFY(!rig.host.findChild<QPushButton *>(QStringLiteral("documentPreviewExportButton"))->isEnabled());
        for (ChipButton *chip : rig.host.findChildren<ChipButton *>())
            QVERIFY(!chip->isEnabled());
    }

    // A picture for the documentation, only when a folder is named.
    void screenshot()
    {
        const QString folderName = qEnvironmentVariable("ORBALEND_SETTINGS_SCREENSHOTS");
        if (folderName.isEmpty())
            QSKIP("ORBALEND_SETTINGS_SCREENSHOTS names no folder");
        // mkpath(".") creates the named folder itself with its parents, and also succeeds if it is
        // already there.
        QDir folder(folderName);
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        // Fonts and theme are set before any widget of this test exists, so the widgets are built
        // with them.
        ThemeFonts::registerBundled();
        const BrandNotifiers &brand = brandNotifiers();
        activeTheme().apply(buildAppTheme(false, brand.brandPalette.value(), brand.brandVisuals.value()));

        Rig rig;
        Json &draft = rig.controller.editableDraft();
        draft["legalName"] = "Caixa Norte Microcrédito, Lda.";
        draft["tradeName"] = "Caixa Norte";
        draft["nuit"] = "400123456";
        draft["license"] = "BM-MC-2024/017";
        draft["documentPlace"] = "Nampula";
        draft["documentHeader"] = "Av. Eduardo Mondlane, 1520 · Nampula · +258 26 000 000";
        draft["documentFooter"] = "Instituição de microcrédito autorizada pelo Banco de Moçambique.";
        draft["assets"]["stamp"] = Json::object({{"name", "carimbo.png"}, {"data", pngData(QSize(80, 80), QColor(0x1E, 0x5A, 0xA8, 120))}});
        rig.controller.emitChanged();
        rig.host.resize(640, 1000);
        rig.panel->setGeometry(0, 0, 640, 1000);
        rig.host.show();
        // Gives the shown window time to lay out and paint before it is grabbed.
        QTest::qWait(200);
        QVERIFY(rig.panel->grab().save(folder.filePath(QStringLiteral("settings-document-frame.png"))));

        // The identity pictures and the data panel above it, as the screen stacks them.
        QWidget column;
        // Column is declared after rig and so is destroyed first, taking along the two panels that
        // were given rig's context.
        auto *layout = new QVBoxLayout(&column);
        layout->addWidget(new SettingsUploadsPanel(rig.context));
        layout->addWidget(new SettingsDataPanel(rig.context));
        column.resize(760, 620);
        column.show();
        QTest::qWait(200);
        QVERIFY(column.grab().save(folder.filePath(QStringLiteral("settings-identity-pictures.png"))));
    }
};

// Widgets, fonts and grab() need a full application object, which this main creates.
QTEST_MAIN(DocumentFramePreviewTest)
#include "document_frame_preview_test.moc"
