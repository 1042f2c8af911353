/*
 * Exercises the import, export, backup and picture panels of the settings screen against a real
 * test server, with scripted file and dialog services in place of the user. A typical test queues
 * a file answer and the dialogs it expects, clicks a button by its object name, waits for the
 * feedback text and then compares the controller's draft, saved settings and audit. Most tests
 * share one signed-in member, so they discard their edits before they end. The last two tests call
 * the tile state and column functions directly, without a panel.
 */
#include "features/settings/settings_member_client.h"
#include "written_file.h"

#include "features/settings/application/institution_branding.h"
#include "features/settings/presentation/settings_panel.h"
#include "features/settings/presentation/transfer/settings_data_panel.h"
#include "features/settings/presentation/transfer/settings_transfer.h"
#include "features/settings/presentation/transfer/settings_uploads_panel.h"

#include "core/domain/json_reading.h"
#include "core/widgets/detail_fields.h"
#include "support/await.h"
#include "support/crafted_images.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_file_service.h"
#include "support/server_pool.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace testing_support;

// Needed for the Json column of the tile test, whose values pass through QVariant.
Q_DECLARE_METATYPE(Json)

namespace {

// Counts the rows of a single page, so the result never exceeds 100. A reply other than 200 gives
// -1, which keeps a refused request apart from an empty table.
int rowCount(ServerHarness &server, const QString &token)
{
    const JsonReply page = server.api("GET", QStringLiteral("/organization-settings?limit=100&offset=0"), token);
    return page.status == 200 ? int(page.body["data"].size()) : -1;
}

// A file that cannot be opened reads as empty, so the checks on its content fail instead of the
// read itself.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}


// The settings file with `settings` over nothing else.
QByteArray settingsFile(const Json &settings)
{
    return QByteArray::fromStdString(
        Json::object({{"version", 1}, {"mode", "configuration"}, {"settings", settings}}).dump(2));
}

// Notes the message of the feedback dialog and closes it.
ScriptedDialogService::Step noteResult(QString *message)
{
    // The step keeps only the pointer, so the caller's string has to outlive the dialog. Tests
    // declare it before the click and wait on it afterwards.
    return [message](QDialog &dialog) {
        *message = dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"))->text();
        dialog.done(0);
    };
}

// One settings screen's worth of panels over a member's controller.
struct Screen
{
    // Passing &host as the connection's receiver ends the connection together with the screen,
    // while the controller may live on for the next test. Without that, a later change would call
    // sync on panels that are gone.
    explicit Screen(InstitutionSettingsController &controller)
        : context{controller, dialogs, files, true}, data(new SettingsDataPanel(context, &host)),
          uploads(new SettingsUploadsPanel(context, &host))
    {
        host.resize(800, 900);
        uploads->resize(760, 500);
        QObject::connect(&controller, &InstitutionSettingsController::changed, &host, [this] {
            data->sync();
            uploads->sync();
        });
    }

    // A disabled button ignores click(), so the state is checked first and the failure names the
    // button instead of ending in a timeout. QVERIFY2 returns only from this helper: the failure
    // is recorded, but the calling test goes on.
    void click(const QString &name)
    {
        QPushButton *button = host.findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QVERIFY2(button->isEnabled(), qPrintable(name));
        button->click();
    }

    // Members are built in this order: the context refers to the two services, and the panels need
    // both the context and the host. Moving data or uploads above them would hand over objects not
    // yet constructed.
    ScriptedDialogService dialogs;
    ScriptedFileService files;
    SettingsScreenContext context;
    QWidget host;
    SettingsDataPanel *data;
    SettingsUploadsPanel *uploads;
};

} // namespace

// The slots run in the order they are declared and share m_member, so what one test saves is there
// for those after it. Tests that need a clean start check dirty() first.
class SettingsTransferPanelsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. Loading here gives the shared controller its saved settings, and
    // the check for no message makes a partly failed load stop the run early.
    void initTestCase()
    {
        ServerHarness &server = m_servers.get(ServerBackend::Sqlite);
        QVERIFY2(server.isReady(), qPrintable(server.failure()));
        m_institution = server.registerInstitution();
        m_member = std::make_unique<SettingsMemberClient>(server, m_institution);
        QVERIFY(await(m_member->controller.load()).ok());
        QVERIFY(!m_member->controller.message());
    }

    // Lets go of the client while the server pool still exists; the pool goes only with the test
    // object.
    void cleanupTestCase() { m_member.reset(); }

    // Each case is refused with its own sentence; the draft, with its unsaved
    // edit, stays as it was and no confirmation is asked.
    void importRefusesBadFiles_data()
    {
        // A sparseSize of 0 leaves the file with exactly its bytes; a larger value stretches the
        // file to that size before the import.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("sparseSize");
        QTest::addColumn<QString>("message");

        const QString malformed = QStringLiteral("O ficheiro não contém JSON válido.");
        // Cut off in the middle of an object, so the parser reaches the end of the text too early.
        QTest::newRow("not JSON") << QByteArray("{\"version\": 1, \"settings\": {") << qint64(0) << malformed;
        QTest::newRow("a CSV export") << QByteArray("Campo,Valor\r\n\"Nome comercial\",\"Caixa\"") << qint64(0)
                                      << malformed;
        // The JSON behind the mark is valid, so this row pins down that the mark is not skipped on
        // import.
        QTest::newRow("a byte-order mark in front") << QByteArray("\xEF\xBB\xBF") + settingsFile(Json::object())
                                                    << qint64(0) << malformed;
        QTest::newRow("another version") << QByteArray::fromStdString(
            Json::object({{"version", 2}, {"settings", Json::object()}}).dump())
                                         << qint64(0) << QStringLiteral("Formato de configurações inválido (versão 1).");
        // The version is right here and only the kind of settings is wrong, yet the sentence is
        // the same as for a wrong version.
        QTest::newRow("settings as a list") << QByteArray::fromStdString(
            Json::object({{"version", 1}, {"settings", Json::array()}}).dump())
                                            << qint64(0) << QStringLiteral("Formato de configurações inválido (versão 1).");
        QTest::newRow("an unknown key") << settingsFile(Json::object({{"favouriteColour", "azul"}})) << qint64(0)
                                        << QStringLiteral("O ficheiro contém campos desconhecidos.");
        QTest::newRow("a text where a number belongs") << settingsFile(Json::object({{"maximumCredit", "muito"}}))
                                                       << qint64(0)
                                                       << QStringLiteral("Campo inválido: Crédito máximo (MZN).");
        // A wrong list is named by its raw key, branches, whereas the wrong number above and the
        // wrong yes or no below are named by their labels.
        QTest::newRow("a text where a list belongs") << settingsFile(Json::object({{"branches", "Nampula"}}))
                                                     << qint64(0) << QStringLiteral("Lista inválida: branches.");
        QTest::newRow("a text where a yes or no belongs")
            << settingsFile(Json::object({{"showDate", "sim"}})) << qint64(0)
            << QStringLiteral("Campo inválido: Incluir data de emissão.");
        // 17 000 000 is above 16 MB however it is counted, since 16 × 1024 × 1024 is 16 777 216.
        // The content is no JSON either, so getting the size sentence instead of the malformed one
        // shows that the size is checked first.
        QTest::newRow("17 000 000 bytes, refused before reading") << QByteArray() << qint64(17000000)
                                                                  << QStringLiteral("O ficheiro excede 16 MB.");
        // The byte E7 opens a sequence of three bytes in UTF-8, but a quote follows it. The braces
        // and quotes are otherwise in order, and the row expects the general sentence, not the one
        // for malformed JSON.
        QTest::newRow("not UTF-8") << QByteArray("{\"version\": 1, \"settings\": {\"tradeName\": \"Caixa \xE7\"}}")
                                   << qint64(0) << QStringLiteral("Não foi possível importar este ficheiro.");
    }
    void importRefusesBadFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, sparseSize);
        QFETCH(QString, message);

        InstitutionSettingsController &controller = m_member->controller;
        // The edit makes the draft differ from the saved settings, so an import that reset the
        // draft would be noticed. Draft and revision are noted only after it, since the edit is
        // not what is being measured.
        controller.set(QStringLiteral("tradeName"), Json("Edição por guardar"));
        const Json draftBefore = controller.draft();
        const int revisionBefore = controller.revision();

        QTemporaryDir folder;
        const QString path = writtenFile(folder, QStringLiteral("definicoes.json"), bytes);
        // ReadWrite opens the file without emptying it, and resize then sets its length without
        // the test having to build the bytes. The QFile closes at the end of this block, before
        // the import opens the path.
        if (sparseSize > 0) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(sparseSize));
        }
        Screen screen(controller);
        screen.files.answerOpen(path);
        QString shown;
        screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&shown)});
        screen.click(QStringLiteral("settingsImportButton"));
        // The import finishes on the event loop, so this keeps processing events until the message
        // arrives or the wait times out.
        QTRY_COMPARE(shown, message);

        // The feedback is the sole dialog shown, which proves that no confirmation came before it.
        QCOMPARE(screen.dialogs.shown(), QStringList{QStringLiteral("resultDialog")});
        QCOMPARE(screen.files.openRequests().size(), 1);
        QCOMPARE(screen.files.openRequests().first().nameFilters,
                 QStringList{QStringLiteral("Configurações JSON (*.json)")});
        QCOMPARE(controller.draft().dump(), draftBefore.dump());
        QCOMPARE(controller.revision(), revisionBefore);
        // Drops the edit from the shared controller; importLandsInTheDraftOnly insists on a clean
        // one.
        controller.discard();
    }

    void importLandsInTheDraftOnly()
    {
        ServerHarness &server = m_servers.get(ServerBackend::Sqlite);
        InstitutionSettingsController &controller = m_member->controller;
        QVERIFY(!controller.dirty());
        const Json savedBefore = controller.saved();
        // The row count on the server, compared again at the end, shows that an import writes
        // nothing there.
        const int rowsBefore = rowCount(server, m_institution.accessToken);
        const int revisionBefore = controller.revision();

        QTemporaryDir folder;
        const QString path = writtenFile(folder, QStringLiteral("caixa-norte.json"),
                                       settingsFile(Json::object({{"tradeName", "Caixa Norte"},
                                                                  {"primaryColor", "#0B6E4F"}})));
        Screen screen(controller);
        screen.files.answerOpen(path);
        QString question;
        QString shown;
        // The confirmation has to be expected before the feedback, as that is the order in which
        // they open. Its text is read before the accepting click closes it.
        screen.dialogs.expect(QStringLiteral("confirmDialog"),
                              {[&question](QDialog &dialog) {
                                   question = dialog.findChild<QLabel *>(QStringLiteral("alertMessageLabel"))->text();
                               },
                               dialog_steps::click(QStringLiteral("confirmAcceptButton"))});
        screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&shown)});
        screen.click(QStringLiteral("settingsImportButton"));
        QTRY_COMPARE(shown, QStringLiteral("Ficheiro validado e importado para o rascunho."));

        // The question names the file alone, without its folder.
        QCOMPARE(question, QStringLiteral("As definições do ficheiro caixa-norte.json substituirão o rascunho actual. "
                                          "Reveja e guarde para aplicar. O histórico existente será conservado."));
        QCOMPARE(controller.draft().at("tradeName"), Json("Caixa Norte"));
        QCOMPARE(controller.draft().at("primaryColor"), Json("#0B6E4F"));
        QCOMPARE(controller.saved().dump(), savedBefore.dump());
        QVERIFY(controller.dirty());
        // Two keys were imported but the revision rises by one, so the import reaches the draft as
        // a single change.
        QCOMPARE(controller.revision(), revisionBefore + 1);
        QCOMPARE(rowCount(server, m_institution.accessToken), rowsBefore);
        QVERIFY(screen.dialogs.failures().isEmpty());
        controller.discard();
    }

    void declinedImportKeepsTheDraft()
    {
        InstitutionSettingsController &controller = m_member->controller;
        controller.set(QStringLiteral("tradeName"), Json("Edição por guardar"));
        const Json draftBefore = controller.draft();

        QTemporaryDir folder;
        const QString path =
            writtenFile(folder, QStringLiteral("outra.json"), settingsFile(Json::object({{"tradeName", "Outra"}})));
        Screen screen(controller);
        screen.files.answerOpen(path);
        screen.dialogs.expect(QStringLiteral("confirmDialog"), {dialog_steps::click(QStringLiteral("confirmCancelButton"))});
        screen.click(QStringLiteral("settingsImportButton"));
        // No expected dialog is left once the confirmation has been answered. Only then does the
        // short wait below have a meaning.
        QTRY_COMPARE(screen.dialogs.pending(), 0);
        // No feedback follows a declined import.
        QTest::qWait(50);
        QCOMPARE(screen.dialogs.shown(), QStringList{QStringLiteral("confirmDialog")});
        QCOMPARE(controller.draft().dump(), draftBefore.dump());
        controller.discard();
    }

    // The saved settings leave, never the unsaved edit; only a completed
    // export is recorded.
    void exportsTheSavedSettings_data()
    {
        addServerBackendRows();
    }
    void exportsTheSavedSettings()
    {
        FETCH_SERVER(m_servers, server);
        // This test saves, so it works with an institution and member of its own and leaves the
        // settings of the shared member alone.
        const Institution institution = server.registerInstitution();
        SettingsMemberClient member(server, institution);
        InstitutionSettingsController &controller = member.controller;
        QVERIFY(await(controller.load()).ok());
        // Quotes and a comma in the name put the CSV escaping to the test further down.
        controller.set(QStringLiteral("legalName"), Json("Caixa \"Norte\", Lda."));
        controller.set(QStringLiteral("maximumCredit"), Json(750000));
        controller.set(QStringLiteral("exportFormat"), Json("CSV"));
        const Outcome<bool> saved = await(controller.save());
        // The save must have succeeded and also returned true; value is read only once ok() holds.
        // On failure the controller's own message is preferred to the error text of the outcome.
        QVERIFY2(saved.ok() && *saved.value, qPrintable(controller.message().value_or(saved.errorText())));
        // Set after the save, this name exists only in the draft. If it turns up in an export, the
        // draft was exported instead of the saved settings.
        controller.set(QStringLiteral("legalName"), Json("Nome por guardar"));
        // Counted after the save, so an entry recorded by saving cannot be taken for one recorded
        // by an export.
        const int auditBefore = int(controller.audit().size());

        QTemporaryDir folder;
        Screen screen(controller);
        QString shown;

        // Cancelled: no word, no record.
        screen.files.answerSave(std::nullopt);
        screen.click(QStringLiteral("settingsExportButton"));
        // A suggested name is noted once the save dialog has been asked for, so this waits until
        // the cancelled export has really got that far.
        QTRY_COMPARE(screen.files.suggestedNames().size(), 1);
        QTest::qWait(50);
        QVERIFY(screen.dialogs.shown().isEmpty());
        QCOMPARE(int(controller.audit().size()), auditBefore);

        // CSV, as the draft's export format says.
        const QString csvPath = folder.filePath(QStringLiteral("exportadas.csv"));
        screen.files.answerSave(csvPath);
        screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&shown)});
        screen.click(QStringLiteral("settingsExportButton"));
        QTRY_COMPARE(shown, QStringLiteral("Definições guardadas exportadas."));
        QCOMPARE(screen.files.suggestedNames().last(), QStringLiteral("definicoes_institucionais.csv"));
        const QString csv = QString::fromUtf8(readAll(csvPath));
        QVERIFY(csv.startsWith(QStringLiteral("Campo,Valor\r\n")));
        QVERIFY(!csv.startsWith(QChar(0xFEFF)));
        // Each value stands in quotes and a quote inside it is doubled, so Caixa "Norte", Lda.
        // becomes "Caixa ""Norte"", Lda.". The line breaks in the pattern ensure that a whole row
        // matches, not part of one.
        QVERIFY(csv.contains(QStringLiteral("\r\n\"Denominação legal\",\"Caixa \"\"Norte\"\", Lda.\"\r\n")));
        QVERIFY(csv.contains(QStringLiteral("\r\n\"Crédito máximo (MZN)\",\"750000\"\r\n")));
        QVERIFY(csv.contains(QStringLiteral("\r\n\"Incluir data de emissão\",\"true\"\r\n")));
        QVERIFY(!csv.contains(QStringLiteral("Nome por guardar")));
        QVERIFY(!csv.contains(QStringLiteral("\"branches\"")) && !csv.contains(QStringLiteral("\"assets\"")));
        // Line breaks stand between rows only; none follows the last one.
        QVERIFY(!csv.endsWith(QStringLiteral("\n")));
        // Exactly one more entry than before both attempts: the cancelled export left none and the
        // completed one left its own.
        QCOMPARE(int(controller.audit().size()), auditBefore + 1);
        QCOMPARE(readValueText(controller.audit().last().at("action")), QStringLiteral("Definições exportadas"));
        QCOMPARE(controller.audit().last().at("changes"), Json::array());

        // The backup is always JSON, of the saved settings.
        const QString backupPath = folder.filePath(QStringLiteral("copia.json"));
        screen.files.answerSave(backupPath);
        screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&shown)});
        screen.click(QStringLiteral("settingsBackupButton"));
        QTRY_COMPARE(shown, QStringLiteral("Backup das definições guardadas criado."));
        QCOMPARE(screen.files.suggestedNames().last(), QStringLiteral("backup_institucionais.json"));
        // The draft still asks for CSV at this point, so parsing the file as JSON shows that the
        // backup does not follow the export format.
        const Json backup = Json::parse(readAll(backupPath).toStdString());
        QCOMPARE(backup.at("version"), Json(1));
        QCOMPARE(backup.at("mode"), Json("configuration"));
        QCOMPARE(backup.at("settings").dump(), controller.saved().dump());
        QCOMPARE(backup.at("settings").at("legalName"), Json("Caixa \"Norte\", Lda."));
        QCOMPARE(readValueText(controller.audit().last().at("action")), QStringLiteral("Backup local criado"));

        // JSON when the draft asks for it.
        controller.set(QStringLiteral("exportFormat"), Json("JSON"));
        const QString jsonPath = folder.filePath(QStringLiteral("exportadas.json"));
        screen.files.answerSave(jsonPath);
        screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&shown)});
        shown.clear();
        screen.click(QStringLiteral("settingsExportButton"));
        QTRY_COMPARE(shown, QStringLiteral("Definições guardadas exportadas."));
        QCOMPARE(screen.files.suggestedNames().last(), QStringLiteral("definicoes_institucionais.json"));
        QCOMPARE(Json::parse(readAll(jsonPath).toStdString()).at("settings").dump(), controller.saved().dump());
        QVERIFY(screen.dialogs.failures().isEmpty());
    }

    void aFailedExportSaysSo()
    {
        InstitutionSettingsController &controller = m_member->controller;
        const int auditBefore = int(controller.audit().size());
        Screen screen(controller);
        // A folder that does not exist cannot take the file.
        screen.files.answerSave(QStringLiteral("/nonexistent-folder/definicoes_institucionais.json"));
        QString shown;
        screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&shown)});
        // Uses the backup button, so the failure sentence is checked on that path, and the audit
        // must stay as long as it was.
        screen.click(QStringLiteral("settingsBackupButton"));
        QTRY_COMPARE(shown, QStringLiteral("Não foi possível exportar. Verifique o destino e tente novamente."));
        QCOMPARE(int(controller.audit().size()), auditBefore);
    }

    // A picture enters the draft and the running application at once; a
    // refused one changes nothing.
    void picksAndRemovesPictures()
    {
        InstitutionSettingsController &controller = m_member->controller;
        QVERIFY(!controller.dirty());
        QTemporaryDir folder;
        Screen screen(controller);
        // With deferred answers the click returns before the file arrives, which leaves a moment
        // to see the buttons disabled.
        screen.files.setDeferred(true);
        // The label is looked up once and read again after the upload, so the panel has to update
        // its labels in place instead of building new ones.
        QLabel *caption = screen.host.findChild<QLabel *>(QStringLiteral("assetCaption_stamp"));
        QCOMPARE(caption->toolTip(), QStringLiteral("PNG ou JPG · até 2 MB"));
        // The host is never shown, so isVisible() would be false for every button. isHidden()
        // tells whether the button itself was hidden.
        QVERIFY(screen.host.findChild<QPushButton *>(QStringLiteral("assetRemove_stamp"))->isHidden());

        screen.files.answerOpen(writtenFile(folder, QStringLiteral("carimbo.jpg"), crafted_images::encoded("JPEG", QSize(720, 720))));
        screen.click(QStringLiteral("assetChoose_stamp"));
        // While one slot is read, no slot may start another.
        for (const QString &slot : {u"logo"_qs, u"alternate"_qs, u"favicon"_qs, u"stamp"_qs, u"signature"_qs})
            QVERIFY(!screen.host.findChild<QPushButton *>(QStringLiteral("assetChoose_") + slot)->isEnabled());
        // The buttons come back once the reading is over, so from here on the draft can be
        // examined.
        QTRY_VERIFY(screen.host.findChild<QPushButton *>(QStringLiteral("assetChoose_logo"))->isEnabled());

        const Json &stamp = controller.draft().at("assets").at("stamp");
        QCOMPARE(stamp.at("name"), Json("carimbo.jpg"));
        // Whatever was picked is stored as PNG in base64: the JPEG of 720 by 720 comes back as a
        // PNG 360 pixels wide, half its size.
        const QByteArray png = QByteArray::fromBase64(QByteArray::fromStdString(stamp.at("data").get<std::string>()));
        QCOMPARE(QImage::fromData(png, "PNG").width(), 360);
        QVERIFY(controller.dirty());
        // The running application already uses the stamp, while the saved settings below do not
        // hold it yet.
        QCOMPARE(appliedInstitutionSettings().at("assets").at("stamp"), stamp);
        QVERIFY(!controller.saved().at("assets").contains("stamp"));
        QCOMPARE(caption->toolTip(), QStringLiteral("carimbo.jpg"));
        QVERIFY(!screen.host.findChild<QPushButton *>(QStringLiteral("assetRemove_stamp"))->isHidden());
        QVERIFY(!screen.host.findChild<QLabel *>(QStringLiteral("assetPreview_stamp"))->pixmap().isNull());

        // A text file dressed as a picture is refused; the stamp stays.
        QString shown;
        screen.files.answerOpen(writtenFile(folder, QStringLiteral("falso.png"), QByteArray("nada de imagem")));
        screen.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&shown)});
        screen.click(QStringLiteral("assetChoose_stamp"));
        QTRY_COMPARE(shown, QStringLiteral("Não foi possível ler a imagem. Escolha um ficheiro PNG ou JPG válido."));
        // The message alone does not mean that the panel is ready again, so the test also waits
        // for the buttons before it goes on.
        QTRY_VERIFY(screen.host.findChild<QPushButton *>(QStringLiteral("assetChoose_logo"))->isEnabled());
        QCOMPARE(controller.draft().at("assets").at("stamp").at("name"), Json("carimbo.jpg"));

        // Removing a saved stamp takes it out of the running application at
        // once and leaves a change to save.
        const Outcome<bool> saved = await(controller.save());
        QVERIFY2(saved.ok() && *saved.value, qPrintable(controller.message().value_or(saved.errorText())));
        QVERIFY(controller.saved().at("assets").contains("stamp"));
        QPushButton *remove = screen.host.findChild<QPushButton *>(QStringLiteral("assetRemove_stamp"));
        QCOMPARE(remove->toolTip(), QStringLiteral("Remover Carimbo oficial"));
        // Removing needs no file and no question, so its effects are checked straight after the
        // click without waiting.
        remove->click();
        QVERIFY(!controller.draft().at("assets").contains("stamp"));
        QVERIFY(!appliedInstitutionSettings().at("assets").contains("stamp"));
        QVERIFY(remove->isHidden());
        // All pictures count as one setting: removing the stamp marks assets as changed, not the
        // single slot.
        QCOMPARE(controller.changedKeys(), QStringList{QStringLiteral("assets")});
        // The draft returns to the saved settings, which hold the stamp since the save above.
        // Later tests on the shared member start with it.
        controller.discard();
    }

    // A panel closed while its file dialog is up hears nothing more: no
    // question, no message, no change to the draft.
    void aClosedPanelStopsSilently()
    {
        InstitutionSettingsController &controller = m_member->controller;
        const Json draftBefore = controller.draft();
        QTemporaryDir folder;
        Screen screen(controller);
        screen.files.setDeferred(true);
        // Answers are handed out in the order they are queued, so the clicks below must keep to
        // it: first the import, then the logo.
        screen.files.answerOpen(writtenFile(folder, QStringLiteral("valido.json"),
                                            settingsFile(Json::object({{"tradeName", "Caixa Norte"}}))));
        screen.files.answerOpen(writtenFile(folder, QStringLiteral("logo.png"), crafted_images::encoded("PNG")));
        screen.click(QStringLiteral("settingsImportButton"));
        screen.click(QStringLiteral("assetChoose_logo"));
        // Both panels go while their file answers are still due. The screen's changed handler
        // still points to them, so the controller must not change again while this screen lives.
        delete screen.data;
        delete screen.uploads;
        // Both answers have to be delivered after the panels are gone; otherwise the silence
        // checked below would prove nothing.
        QTRY_COMPARE(screen.files.unusedAnswers(), 0);
        QTest::qWait(50);
        QVERIFY(screen.dialogs.shown().isEmpty());
        QCOMPARE(controller.draft().dump(), draftBefore.dump());
    }

    void showsWhatTheDraftHoldsInEachTile_data()
    {
        QTest::addColumn<Json>("entry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("preview");

        // Draws a picture ten pixels high in memory and returns it as base64, the form in which
        // the draft holds pictures.
        const auto png = [](int width) {
            QImage picture(width, 10, QImage::Format_RGB32);
            picture.fill(Qt::darkBlue);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            return bytes.toBase64().toStdString();
        };
        QTest::newRow("no entry: the hint and an icon") << Json() << "PNG ou JPG · até 2 MB"
                                                        << int(AssetTileState::Preview::icon);
        QTest::newRow("a picture") << Json::object({{"name", "logo.png"}, {"data", png(40)}}) << "logo.png"
                                   << int(AssetTileState::Preview::picture);
        // Caption and preview are decided separately: without a name the hint stays, even though
        // the picture is shown.
        QTest::newRow("a picture without a name") << Json::object({{"data", png(40)}}) << "PNG ou JPG · até 2 MB"
                                                  << int(AssetTileState::Preview::picture);
        // Base64 that decodes but holds no picture is marked invalid. The next row cannot be
        // decoded at all and gets the plain icon, as if there were no picture.
        QTest::newRow("base64 of no picture") << Json::object({{"name", "x.png"}, {"data", "aGVsbG8="}}) << "x.png"
                                              << int(AssetTileState::Preview::invalid);
        QTest::newRow("data that is no base64") << Json::object({{"name", "x.png"}, {"data", "***"}}) << "x.png"
                                                << int(AssetTileState::Preview::icon);
    }
    void showsWhatTheDraftHoldsInEachTile()
    {
        QFETCH(Json, entry);
        QFETCH(QString, caption);
        QFETCH(int, preview);
        Json assets = Json::object();
        // A null entry stands for an empty slot, so the key is left out altogether instead of
        // being stored as null.
        if (!entry.is_null())
            assets["logo"] = entry;
        const AssetTileState state = assetTileState(assets, QStringLiteral("logo"));
        QCOMPARE(state.caption, caption);
        QCOMPARE(int(state.preview), preview);
        // Any entry can be removed, even one whose data cannot be shown, so a broken picture never
        // gets stuck in its slot.
        QCOMPARE(state.removable, !entry.is_null());
    }

    void tilesFlowByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // Both limits belong to the wider layout: 640 gives three columns and 639 two, 400 still
        // gives two and 399 one.
        QTest::newRow("wide") << 640 << 3;
        QTest::newRow("just under wide") << 639 << 2;
        QTest::newRow("medium") << 400 << 2;
        QTest::newRow("narrow") << 399 << 1;
    }
    void tilesFlowByWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(uploadTileColumns(width), columns);
    }

private:
    // Members are destroyed in reverse order, so the pool, declared first, outlives the client
    // that depends on its server.
    ServerPool m_servers;
    Institution m_institution;
    std::unique_ptr<SettingsMemberClient> m_member;
};

QTEST_MAIN(SettingsTransferPanelsTest)
#include "settings_transfer_panels_test.moc"
