/*
 * Checks the sample-message renderer directly, then drives two dialogs of the settings transfer,
 * the message test and the audit details, through scripted dialog steps. Each dialog test queues
 * its steps first, opens the dialog and waits for it to end, while the steps copy the visible
 * texts into local variables and click the closing button. The comparisons run only after that
 * wait, on the copies, because the dialog is no longer there to be asked.
 */
#include "features/settings/presentation/offline_settings_screen.h"
#include "features/settings/presentation/settings_panel.h"
#include "features/settings/domain/sample_message.h"
#include "features/settings/presentation/transfer/settings_transfer.h"

#include "core/widgets/detail_fields.h"
#include "core/widgets/expansion_tile.h"
#include "features/settings/domain/default_settings.h"
#include "support/await.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace testing_support;

// A Json must be known to Qt's metatype system to travel as a test data column; addColumn<Json>
// and QFETCH(Json, ...) below rely on it.
Q_DECLARE_METATYPE(Json)

namespace {

// These dialogs only read: a screen that never reaches a server will do.
struct Rig : OfflineSettingsScreen
{
    // The base class is complete before this member is built, so its context and host can be
    // handed over here.
    Rig() : transfer(context, &host) {}

    SettingsTransfer transfer;
};

QString labelText(QDialog &dialog, const QString &name)
{
    QLabel *label = dialog.findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

class SettingsReadOnlyDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void rendersSampleMessages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rendered");
        // {instituicao} is filled from legalName. That name ends in its own full stop and the
        // template adds another, hence the two dots at the end.
        QTest::newRow("every variable") << "{cliente}: {referencia} de {valor} MT, {instituicao}."
                                        << "Amélia Cossa: CRE-2026-000304 de 4.650,00 MT, Caixa Norte, Lda..";
        QTest::newRow("repeated") << "{valor} e {valor}" << "4.650,00 e 4.650,00";
        // Only known names in complete braces are replaced: {nome} is no variable and {cliente has
        // no closing brace, so both stay as typed.
        QTest::newRow("other braces stay") << "Olá {nome} {cliente" << "Olá {nome} {cliente";
    }
    void rendersSampleMessages()
    {
        QFETCH(QString, text);
        QFETCH(QString, rendered);
        Json settings = defaultSettings();
        settings["legalName"] = "Caixa Norte, Lda.";
        QCOMPARE(renderSampleMessage(text, settings), rendered);
    }

    void showsAMessageAsItsRecipientReadsIt()
    {
        Rig rig;
        rig.controller.set(QStringLiteral("legalName"), Json("Caixa Norte, Lda."));
        // Taken after legalName is set, so the comparison at the end covers only what the dialog
        // itself might change.
        const Json draftBefore = rig.controller.draft();
        QString title, subtitle, body;
        QStringList values;
        // The steps run in list order. Reading has to come before the click on the closing button,
        // and the expectation has to be in place before the dialog opens.
        rig.dialogs.expect(QStringLiteral("messageTestDialog"),
                           {[&](QDialog &dialog) {
                                title = labelText(dialog, QStringLiteral("premiumTitleLabel"));
                                subtitle = labelText(dialog, QStringLiteral("premiumSubtitleLabel"));
                                body = labelText(dialog, QStringLiteral("messageTestBody"));
                                values = dialog.findChild<DetailFields *>(QStringLiteral("messageTestFields"))->shownValues();
                            },
                            dialog_steps::click(QStringLiteral("messageTestDone"))});
        const Json record = Json::object({{"event", "Prestação vencida"},
                                          {"channel", "SMS"},
                                          {"body", "{cliente}, a prestação {referencia} de {valor} MT venceu. {instituicao}"}});
        QVERIFY(await(rig.transfer.messageTest(record)).ok());
        QCOMPARE(title, QStringLiteral("Prestação vencida"));
        QCOMPARE(subtitle, QStringLiteral("Pré-visualização · SMS · Nenhuma mensagem será enviada"));
        QCOMPARE(values, (QStringList{QStringLiteral("Amélia Cossa"), QStringLiteral("SMS")}));
        QCOMPARE(body, QStringLiteral("Amélia Cossa, a prestação CRE-2026-000304 de 4.650,00 MT venceu. Caixa Norte, Lda."));
        QVERIFY(rig.dialogs.failures().isEmpty());
        // Compares the whole draft as text, so a change to any setting would show, not just one to
        // legalName.
        QCOMPARE(rig.controller.draft().dump(), draftBefore.dump());
    }

    // changeValues is one flat list with two entries for each change, the value before and then
    // the value after. Two changes therefore give two titles and four values.
    void detailsAnAuditEntry_data()
    {
        QTest::addColumn<Json>("entry");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QStringList>("changeTitles");
        QTest::addColumn<QStringList>("changeValues");

        // Field keys appear under their labels, tradeName as "Nome comercial". Values appear as
        // JSON: texts keep their quotes, and lists are spread over lines with an indent of two
        // spaces.
        QTest::newRow("two changes") << Json::object(
            {{"actor", "Ana Gestora"}, {"at", "2026-03-05T09:00:00.000Z"}, {"action", "Definições guardadas"},
             {"module", "Identidade"},
             {"changes", Json::array({Json::object({{"field", "tradeName"}, {"before", "Minha instituição"}, {"after", "Caixa"}}),
                                      Json::object({{"field", "roles"}, {"before", Json::array({"Gestor"})},
                                                    {"after", Json::array({"Gestor", "Analista"})}})})}})
                                     << "Identidade" << QStringList{u"Nome comercial"_qs, u"Perfis"_qs}
                                     << QStringList{u"\"Minha instituição\""_qs, u"\"Caixa\""_qs,
                                                    u"[\n  \"Gestor\"\n]"_qs, u"[\n  \"Gestor\",\n  \"Analista\"\n]"_qs};
        // Without a module the subtitle falls back to "Alteração", and an empty list of changes
        // yields no tile at all.
        QTest::newRow("no module, no changes") << Json::object({{"actor", "Ana Gestora"}, {"at", "2026-03-05T09:00:00.000Z"},
                                                               {"action", "Definições exportadas"}, {"changes", Json::array()}})
                                              << "Alteração" << QStringList() << QStringList();
    }
    void detailsAnAuditEntry()
    {
        QFETCH(Json, entry);
        QFETCH(QString, subtitle);
        QFETCH(QStringList, changeTitles);
        QFETCH(QStringList, changeValues);
        Rig rig;
        QString title, shownSubtitle, heading;
        QStringList fields, titles, values;
        rig.dialogs.expect(QStringLiteral("auditDetailsDialog"),
                           {[&](QDialog &dialog) {
                                title = labelText(dialog, QStringLiteral("premiumTitleLabel"));
                                shownSubtitle = labelText(dialog, QStringLiteral("premiumSubtitleLabel"));
                                heading = labelText(dialog, QStringLiteral("auditDetailsHeading"));
                                fields = dialog.findChild<DetailFields *>(QStringLiteral("auditDetailsFields"))->shownValues();
                                // Tiles are visited in the order they were added to the dialog, so
                                // titles and values line up with the order of the entry's changes.
                                for (ExpansionTile *tile : dialog.findChildren<ExpansionTile *>(QStringLiteral("auditChange"))) {
                                    titles << tile->findChild<QPushButton *>(QStringLiteral("expansionHeader"))->text();
                                    values << tile->findChild<DetailFields *>()->shownValues();
                                }
                            },
                            dialog_steps::click(QStringLiteral("auditDetailsDone"))});
        QVERIFY(await(rig.transfer.auditDetails(entry)).ok());
        QCOMPARE(title, QStringLiteral("Detalhes da alteração"));
        QCOMPARE(shownSubtitle, subtitle);
        QCOMPARE(heading, QStringLiteral("Valores anteriores e novos"));
        // The count is checked first: a failed QCOMPARE leaves the test here, before the indexed
        // reads below could run past the end of the list.
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields.at(0), QStringLiteral("Ana Gestora"));
        QCOMPARE(fields.at(1), QStringLiteral("2026-03-05T09:00:00.000Z"));
        QCOMPARE(fields.at(3), QStringLiteral("Demonstração local"));
        QCOMPARE(titles, changeTitles);
        QCOMPARE(values, changeValues);
        QVERIFY(rig.dialogs.failures().isEmpty());
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its generated moc code has to be included after
// it.
QTEST_MAIN(SettingsReadOnlyDialogsTest)
#include "settings_read_only_dialogs_test.moc"
