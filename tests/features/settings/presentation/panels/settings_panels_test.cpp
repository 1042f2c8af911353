/*
 * Tests the special panels of the settings screen: which ones a category gets, what their tables
 * and cards show, and what their record editor writes. The controller holds a draft; an edit
 * changes it and emits changed, and Rig passes that signal to each panel's sync(), which updates
 * the widgets in place. Editor tests script the dialog steps first, click a button, then wait for
 * the draft to change, as the editor runs asynchronously. Applying a record touches the draft
 * only, so many tests also check that nothing was written to the repository.
 */
#include "app/brand/brand_notifiers.h"
#include "core/domain/clock.h"
#include "core/storage/memory_key_value_store.h"
#include "core/widgets/status_pill.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "features/settings/presentation/panels/settings_audit_panel.h"
#include "features/settings/presentation/panels/settings_data_table.h"
#include "features/settings/domain/sample_message.h"
#include "features/settings/presentation/panels/settings_messages_panel.h"
#include "features/settings/presentation/panels/settings_notice_panel.h"
#include "features/settings/presentation/panels/settings_special_panel.h"
#include "features/settings/presentation/panels/settings_reset_card.h"
#include "features/settings/presentation/panels/settings_special_panels.h"
#include "features/settings/presentation/panels/settings_workflow_panel.h"
#include "features/settings/presentation/records/settings_record_editor.h"
#include "support/await.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_file_service.h"
#include "support/scripted_repository.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Needed twice: for Json cells in QTest tables and for value<Json>() on the arguments that
// QSignalSpy records.
Q_DECLARE_METATYPE(Json)

using namespace testing_support;
using namespace Qt::StringLiterals;
namespace steps = testing_support::dialog_steps;

namespace {

// A settings screen's worth of context over a controller that was never
// loaded: its draft holds the defaults, and every write it would send is
// recorded by the scripted repository.
struct Rig
{
    // The fixed clock and the named user make audit entries predictable. canManage reaches the
    // panels through the context and decides whether they can be edited.
    explicit Rig(bool canManage = true)
        : store(preferences), clock(QDateTime(QDate(2026, 9, 20), QTime(14, 3, 11), Qt::UTC)),
          controller(u"Ana Gestora"_s, u"Caixa Norte"_s, repository, u"org-1:user-1"_s, store, clock),
          context{controller, dialogs, files, canManage}
    {
    }

    // A dialog still up belongs to a task that uses the services below: let
    // it finish before they go.
    ~Rig() { QTest::qWaitFor([this] { return host.findChildren<QDialog *>().isEmpty(); }, 5000); }

    // The panels of a category, kept in sync with the controller as the
    // settings screen keeps them.
    std::vector<SettingsPanel *> panels(const QString &category)
    {
        // Every call builds a new set of panels on the same host, in the order the screen shows
        // them. Calling it twice for one category would leave duplicates side by side.
        std::vector<SettingsPanel *> made = createSpecialPanels(category, context, &host);
        for (SettingsPanel *panel : made)
            QObject::connect(&controller, &InstitutionSettingsController::changed, panel, &SettingsPanel::sync);
        return made;
    }

    // Builds the whole category and returns the one panel with this object name, or null. Keep the
    // pointer instead of calling again, since a second call makes other panels.
    SettingsPanel *panel(const QString &category, const QString &objectName)
    {
        for (SettingsPanel *each : panels(category))
            if (each->objectName() == objectName)
                return each;
        return nullptr;
    }

    // Writing through this reference signals nothing. Panels built afterwards read the new value
    // by themselves; for panels that already exist, call emitChanged() next.
    Json &draft() { return controller.editableDraft(); }

    // The order of these members matters. The store needs the preferences, the controller needs
    // repository, store and clock, and the context refers to the controller and both services.
    // Host comes last, so it is destroyed first, and its panels go while all they use is still
    // there.
    ScriptedRepository repository;
    MemoryKeyValueStore preferences;
    PreferencesSettingsStore store;
    FixedClock clock;
    InstitutionSettingsController controller;
    ScriptedDialogService dialogs;
    ScriptedFileService files;
    SettingsScreenContext context;
    QWidget host;
};

// Accepts a null panel, so a failed lookup gives a null table that the caller can check.
SettingsDataTable *tableOf(QWidget *panel, const QString &name)
{
    return panel ? panel->findChild<SettingsDataTable *>(name) : nullptr;
}

QStringList headersOf(const SettingsDataTable *table)
{
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column)
        headers << table->horizontalHeaderItem(column)->text();
    return headers;
}

// Leaves out the last column, which holds the row's buttons instead of text. headersOf() keeps it,
// so expected headers are one longer than expected cells.
QStringList rowTexts(const SettingsDataTable *table, int row)
{
    QStringList texts;
    for (int column = 0; column + 1 < table->columnCount(); ++column)
        texts << table->cellText(row, column);
    return texts;
}

// Makes a step that replaces the content of a field. Single-line fields are tried first, then
// multi-line ones such as the body of a message.
ScriptedDialogService::Step typeText(const QString &name, const QString &text)
{
    return [name, text](QDialog &dialog) {
        if (auto *edit = dialog.findChild<QLineEdit *>(name)) {
            // Selecting everything and inserting replaces the text the way typing over a selection
            // does, so a validator on the field still has its say.
            edit->setFocus();
            edit->selectAll();
            edit->insert(text);
        } else if (auto *plain = dialog.findChild<QPlainTextEdit *>(name)) {
            plain->setPlainText(text);
        } else {
            // QFAIL returns from this step only: it marks the test as failed while the dialog goes
            // on to its next step.
            QFAIL(qPrintable(u"no input "_s + name));
        }
    };
}

} // namespace

class SettingsPanelsTest : public QObject
{
    Q_OBJECT

private slots:
    void panelsOfEachCategory_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("canManage");
        QTest::addColumn<QStringList>("panels");

        // These categories show the same panels to managers and to users who may only look; what
        // differs for the latter is whether the buttons work. The category "data" is the exception
        // and has its own rows below.
        for (const bool manager : {true, false}) {
            const char *who = manager ? "manager" : "consultation";
            auto row = [&](const char *category, const QStringList &panels) {
                QTest::addRow("%s, %s", category, who) << QString::fromUtf8(category) << manager << panels;
            };
            row("institution", {u"branchesPanel"_s});
            row("identity", {u"settingsUploadsPanel"_s, u"documentFramePreviewPanel"_s, u"signersPanel"_s});
            row("security", {u"auditPanel"_s});
            // A category without special panels gives an empty list, and so does a name that is no
            // category, as in the last row.
            row("appearance", {});
            row("credit", {u"settingsNoticePanel"_s});
            row("workflow", {u"workflowPanel"_s});
            row("numbering", {u"sequencesPanel"_s, u"templatesPanel"_s, u"settingsNoticePanel"_s,
                              u"documentFramePreviewPanel"_s});
            row("finance", {u"accountsPanel"_s});
            row("notifications", {u"messagesPanel"_s});
            row("regional", {u"regionalPreview"_s});
            row("users", {});
            row("no-such-category", {});
        }
        // The reset card is for managers only.
        QTest::newRow("data, manager") << u"data"_s << true
                                       << QStringList{u"settingsDataPanel"_s, u"auditPanel"_s, u"resetCard"_s};
        QTest::newRow("data, consultation") << u"data"_s << false
                                            << QStringList{u"settingsDataPanel"_s, u"auditPanel"_s};
    }

    void panelsOfEachCategory()
    {
        QFETCH(QString, category);
        QFETCH(bool, canManage);
        QFETCH(QStringList, panels);
        Rig rig(canManage);
        QStringList names;
        // The names are compared as a list, so the order of the panels counts as well as their
        // presence.
        for (SettingsPanel *panel : rig.panels(category))
            names << panel->objectName();
        QCOMPARE(names, panels);
    }

    // Only framed panels and notices contribute a text. "identity" has three panels but one entry,
    // since the uploads and the preview are of neither type; "numbering" has four panels and three
    // entries.
    void panelTitlesAndNotices_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("institution") << u"institution"_s << QStringList{u"Filiais e agências"_s};
        QTest::newRow("identity") << u"identity"_s << QStringList{u"Responsáveis por documento"_s};
        QTest::newRow("workflow") << u"workflow"_s << QStringList{u"Etapas do ciclo de crédito"_s};
        QTest::newRow("finance") << u"finance"_s << QStringList{u"Contas de caixa e banco"_s};
        QTest::newRow("notifications") << u"notifications"_s << QStringList{u"Eventos e mensagens"_s};
        QTest::newRow("security") << u"security"_s << QStringList{u"Histórico de alterações"_s};
        QTest::newRow("credit") << u"credit"_s
                                << QStringList{u"Herança dos produtos: os parâmetros globais funcionam como base. A "
                                               "sobrescrita por produto fica limitada aos campos e limites autorizados; "
                                               "neste ambiente não altera contratos nem cálculos existentes."_s};
        QTest::newRow("numbering") << u"numbering"_s
                                   << QStringList{u"Sequências automáticas"_s, u"Templates de documentos"_s,
                                                  u"Campos obrigatórios preservados: identificação das partes, "
                                                  "capital, moeda, juros, prazo e plano de prestações. O texto "
                                                  "complementar não substitui estes campos."_s};
    }

    void panelTitlesAndNotices()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, texts);
        Rig rig;
        QStringList shown;
        for (SettingsPanel *panel : rig.panels(category)) {
            // A framed panel has a title and a notice has a text; a panel that is neither is
            // passed over.
            if (auto *framed = qobject_cast<SettingsSpecialPanel *>(panel))
                shown << framed->title();
            else if (auto *notice = qobject_cast<SettingsNoticePanel *>(panel))
                shown << notice->text();
        }
        QCOMPARE(shown, texts);
    }

    void tableColumnsAndTexts_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("buttonTip");

        // The expected year is taken from the machine's date, not from Rig's fixed clock.
        const QString year = QString::number(QDate::currentDate().year());
        QTest::newRow("branches") << u"institution"_s << u"branchesTable"_s
                                  << QStringList{u"Código"_s, u"Agência"_s, u"Endereço"_s, u"Contacto"_s,
                                                 u"Responsável"_s, u"Estado"_s, u"Acções"_s}
                                  << 0
                                  << QStringList{u"SED"_s, u"Sede"_s, u"Endereço por configurar"_s,
                                                 u"+258 00 000 0000"_s, u"Gestor da instituição"_s, u"Activa"_s}
                                  << u"Editar SED"_s;
        // Row 4 is the last of the five default signers.
        QTest::newRow("signers") << u"identity"_s << u"signersTable"_s
                                 << QStringList{u"Documento"_s, u"Nome"_s, u"Cargo"_s, u"Acções"_s} << 4
                                 << QStringList{u"Mapa financeiro"_s, u"Gestor da instituição"_s, u"Gestor"_s}
                                 << u"Editar Mapa financeiro"_s;
        QTest::newRow("templates") << u"numbering"_s << u"templatesTable"_s
                                   << QStringList{u"Documento"_s, u"Título"_s, u"Texto complementar"_s, u"Activo"_s,
                                                  u"Acções"_s}
                                   << 0
                                   << QStringList{u"Contrato"_s, u"Contrato institucional"_s,
                                                  u"Documento emitido por {instituicao} para {cliente}. Referência: "
                                                  "{referencia}."_s,
                                                  u"Sim"_s}
                                   << u"Editar Contrato"_s;
        QTest::newRow("accounts") << u"finance"_s << u"accountsTable"_s
                                  << QStringList{u"Código"_s, u"Conta"_s, u"Tipo"_s, u"Moeda"_s, u"Estado"_s,
                                                 u"Acções"_s}
                                  << 0
                                  << QStringList{u"CX-SED"_s, u"Caixa principal"_s, u"Caixa"_s, u"MZN"_s, u"Activa"_s}
                                  << u"Editar CX-SED"_s;
        // The preview joins prefix, year, branch code and the next number padded with zeros: 1
        // with six digits becomes 000001.
        QTest::newRow("sequences") << u"numbering"_s << u"sequencesTable"_s
                                   << QStringList{u"Documento"_s, u"Prefixo"_s, u"Próximo número"_s,
                                                  u"Pré-visualização"_s, u"Acção"_s}
                                   << 2
                                   << QStringList{u"Crédito"_s, u"CRE"_s, u"1"_s, u"CRE-"_s + year + u"-SED-000001"_s}
                                   << u"Editar sequência Crédito"_s;
        // The stage number in the first cell is the row plus one, so row 3 shows "4.". It is not
        // part of the stored name, which is why the button's tip goes without it. The limit is
        // written with dots between thousands and a decimal comma.
        QTest::newRow("workflow") << u"workflow"_s << u"workflowTable"_s
                                  << QStringList{u"Etapa"_s, u"Responsável"_s, u"Limite (MZN)"_s, u"Obrigatória"_s,
                                                 u"Acção"_s}
                                  << 3
                                  << QStringList{u"4. Aprovação / rejeição"_s, u"Gestor"_s, u"500.000,00"_s, u"Sim"_s}
                                  << u"Configurar Aprovação / rejeição"_s;
    }

    void tableColumnsAndTexts()
    {
        QFETCH(QString, category);
        QFETCH(QString, table);
        QFETCH(QStringList, headers);
        QFETCH(int, row);
        QFETCH(QStringList, cells);
        QFETCH(QString, buttonTip);
        Rig rig;
        std::vector<SettingsPanel *> panels = rig.panels(category);
        SettingsDataTable *found = nullptr;
        // A category may hold several tables in separate panels, as "numbering" does, so each
        // panel is asked until one has the named table.
        for (SettingsPanel *panel : panels)
            found = found ? found : tableOf(panel, table);
        QVERIFY(found);
        QCOMPARE(headersOf(found), headers);
        QCOMPARE(rowTexts(found, row), cells);
        // The button to edit a row sits in the last column, whatever the number of columns.
        QAbstractButton *button = found->buttonAt(row, found->columnCount() - 1);
        QVERIFY(button);
        QCOMPARE(button->toolTip(), buttonTip);
    }

    // State and yes/no columns are drawn as badges, while plain columns such as the code have
    // none, so badgeAt() returns null there.
    void statusAndActiveAreBadges()
    {
        Rig rig;
        SettingsDataTable *branches = tableOf(rig.panel(u"institution"_s, u"branchesPanel"_s), u"branchesTable"_s);
        QVERIFY(branches->badgeAt(0, 5));
        QVERIFY(!branches->badgeAt(0, 0));
        SettingsDataTable *templates = tableOf(rig.panel(u"numbering"_s, u"templatesPanel"_s), u"templatesTable"_s);
        QCOMPARE(templates->badgeAt(0, 3)->label(), u"Sim"_s);
        SettingsDataTable *workflow = tableOf(rig.panel(u"workflow"_s, u"workflowPanel"_s), u"workflowTable"_s);
        QCOMPARE(workflow->badgeAt(0, 3)->label(), u"Sim"_s);
    }

    void workflowBadgesNumberTheStages()
    {
        Rig rig;
        auto *panel = qobject_cast<SettingsWorkflowPanel *>(rig.panel(u"workflow"_s, u"workflowPanel"_s));
        QVERIFY(panel);
        // Eight default stages, numbered from 1 in the order of the list; first and last together
        // show that the numbering covers the whole list.
        QCOMPARE(panel->badgeTexts().size(), 8);
        QCOMPARE(panel->badgeTexts().first(), u"1. Solicitação"_s);
        QCOMPARE(panel->badgeTexts().last(), u"8. Liquidação"_s);
        QCOMPARE(panel->description(), u"A aprovação pode terminar em rejeição; apenas pedidos aprovados avançam "
                                        "para contrato e desembolso."_s);
    }

    void workflowLimitThatIsNoNumberShowsAsStored()
    {
        Rig rig;
        // Changed before the panel is built, so no emitChanged() is needed.
        rig.draft()["workflow"][1]["limit"] = "sem limite";
        SettingsDataTable *table = tableOf(rig.panel(u"workflow"_s, u"workflowPanel"_s), u"workflowTable"_s);
        // Text that cannot be read as an amount is shown unchanged instead of as zero or blank,
        // while row 0 beside it is still formatted.
        QCOMPARE(table->cellText(1, 2), u"sem limite"_s);
        QCOMPARE(table->cellText(0, 2), u"50.000,00"_s);
    }

    // Branches and accounts can grow, so they have an Add button. Signers and templates are tied
    // to the document kinds and have none, although their empty text is the same.
    void emptyListsInviteTheFirstRecord_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<bool>("canAdd");

        QTest::newRow("branches") << u"institution"_s << u"branches"_s << true;
        QTest::newRow("accounts") << u"finance"_s << u"accounts"_s << true;
        QTest::newRow("signers") << u"identity"_s << u"signers"_s << false;
        QTest::newRow("templates") << u"numbering"_s << u"templates"_s << false;
    }

    void emptyListsInviteTheFirstRecord()
    {
        QFETCH(QString, category);
        QFETCH(QString, listKey);
        QFETCH(bool, canAdd);
        Rig rig;
        // The panel, its table, its empty text and its Add button are all named after the key of
        // the list, so one test serves all four.
        SettingsPanel *panel = rig.panel(category, listKey + u"Panel"_s);
        QVERIFY(panel);
        auto *empty = panel->findChild<QLabel *>(listKey + u"Empty"_s);
        SettingsDataTable *table = tableOf(panel, listKey + u"Table"_s);
        // isHidden() is used because host is not shown here: isVisible() would be false for every
        // child, whereas isHidden() tells what the panel itself decided.
        QVERIFY(empty->isHidden());
        QVERIFY(!table->isHidden());

        // An empty list swaps the two widgets: the invitation appears and the table goes, so
        // exactly one of them is up at a time.
        rig.draft()[listKey.toStdString()] = Json::array();
        rig.controller.emitChanged();
        QVERIFY(!empty->isHidden());
        QCOMPARE(empty->text(), u"Ainda não existem registos. Adicione o primeiro para começar."_s);
        QVERIFY(table->isHidden());
        auto *add = panel->findChild<QAbstractButton *>(listKey + u"Add"_s);
        // The button must be absent for a fixed list, not just disabled, so it is the pointer that
        // is compared.
        QCOMPARE(add != nullptr, canAdd);
        if (add)
            QCOMPARE(add->text(), u"Adicionar"_s);
    }

    void rowsAreStripedOnlyWhenAsked()
    {
        Rig rig;
        SettingsDataTable *table = tableOf(rig.panel(u"numbering"_s, u"sequencesPanel"_s), u"sequencesTable"_s);
        QCOMPARE(table->rowCount(), 8);
        // Counting from 0, the odd rows are filled: 1, 3, 5 and 7 of the eight.
        for (int row = 0; row < table->rowCount(); ++row)
            QCOMPARE(table->isRowFilled(row), row % 2 == 1);

        // set() emits changed, so the existing table drops its stripes without being built again.
        rig.controller.set(u"stripedTables"_s, false);
        for (int row = 0; row < table->rowCount(); ++row)
            QVERIFY(!table->isRowFilled(row));
    }

    void tablesUpdateInPlace()
    {
        Rig rig;
        SettingsPanel *panel = rig.panel(u"numbering"_s, u"sequencesPanel"_s);
        SettingsDataTable *table = tableOf(panel, u"sequencesTable"_s);
        // Kept to compare by address later: the same pointer after each change proves that rows
        // are updated and not replaced, so focus or a pending click on a button is not lost.
        QAbstractButton *firstButton = table->buttonAt(0, 4);
        rig.controller.set(u"includeYear"_s, false);
        rig.controller.set(u"sequenceDigits"_s, 4);
        QCOMPARE(tableOf(panel, u"sequencesTable"_s), table);
        QCOMPARE(table->buttonAt(0, 4), firstButton);
        // Without the year and with four digits, CRE-<year>-SED-000001 becomes CRE-SED-0001.
        QCOMPARE(table->cellText(2, 3), u"CRE-SED-0001"_s);

        // The next number is stored as text here, and is still padded: "12" gives 0012. The new
        // record becomes row 8, and the rows before it keep their buttons.
        rig.draft()["sequences"].push_back({{"document", "Garantia"}, {"prefix", "GAR"}, {"next", "12"}});
        rig.controller.emitChanged();
        QCOMPARE(table->rowCount(), 9);
        QCOMPARE(table->buttonAt(0, 4), firstButton);
        QCOMPARE(table->cellText(8, 3), u"GAR-SED-0012"_s);
    }

    void addingABranchChangesOnlyTheDraft()
    {
        Rig rig;
        SettingsPanel *panel = rig.panel(u"institution"_s, u"branchesPanel"_s);
        SettingsDataTable *table = tableOf(panel, u"branchesTable"_s);
        QString title;
        QString statusShown;
        // The steps run in this order once the editor is up. The first one reads the title and the
        // preset status before anything is typed, and the click on Apply has to come last because
        // it closes the dialog.
        rig.dialogs.expect(u"settingsRecordEditor"_s,
                           {[&](QDialog &dialog) {
                                title = dialog.findChild<QLabel *>(u"premiumTitleLabel"_s)->text();
                                statusShown = dialog.findChild<QComboBox *>(u"statusRecordInput"_s)->currentText();
                            },
                            typeText(u"codeRecordInput"_s, u"AG-02"_s), typeText(u"nameRecordInput"_s, u"Matola"_s),
                            typeText(u"addressRecordInput"_s, u"Av. União Africana"_s),
                            typeText(u"phoneRecordInput"_s, u"+258 84 123 4567"_s),
                            typeText(u"managerRecordInput"_s, u"Rui Tembe"_s),
                            steps::click(u"recordEditorApply"_s)});
        panel->findChild<QAbstractButton *>(u"branchesAdd"_s)->click();
        // The click only starts the editor, so the growth of the list is the sign that Apply went
        // through; the checks after it rely on that.
        QTRY_COMPARE(rig.draft()["branches"].size(), std::size_t(2));

        QVERIFY(rig.dialogs.failures().isEmpty());
        QCOMPARE(title, u"Adicionar · Agências"_s);
        QCOMPARE(statusShown, u"Activa"_s);
        // Comparing the full dump makes an extra, missing or misnamed field fail, not just a wrong
        // value. The status was not touched and carries its preset.
        QCOMPARE(rig.draft()["branches"][1].dump(),
                 Json({{"code", "AG-02"},
                       {"name", "Matola"},
                       {"address", "Av. União Africana"},
                       {"phone", "+258 84 123 4567"},
                       {"manager", "Rui Tembe"},
                       {"status", "Activa"}})
                     .dump());
        // Applying is not saving: the draft differs from the saved settings, yet no request was
        // sent, the saved list still has one branch and the audit has no entry.
        QVERIFY(rig.controller.dirty());
        QVERIFY(rig.repository.writes().isEmpty());
        QCOMPARE(rig.controller.saved().at("branches").size(), std::size_t(1));
        QCOMPARE(rig.controller.audit().size(), 0);
        // The panel took in the new row through sync(), in the table it already had.
        QCOMPARE(tableOf(panel, u"branchesTable"_s), table);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->cellText(1, 0), u"AG-02"_s);
    }

    void addingAnAccountStartsFromTheFirstChoices()
    {
        Rig rig;
        SettingsPanel *panel = rig.panel(u"finance"_s, u"accountsPanel"_s);
        // Only the type is chosen. Currency and status are left alone and must be stored as their
        // first choices, "MZN" and "Activa", instead of being left out.
        rig.dialogs.expect(u"settingsRecordEditor"_s,
                           {typeText(u"codeRecordInput"_s, u"BCO-01"_s), typeText(u"nameRecordInput"_s, u"BCI"_s),
                            steps::choose(u"typeRecordInput"_s, u"Banco"_s), steps::click(u"recordEditorApply"_s)});
        panel->findChild<QAbstractButton *>(u"accountsAdd"_s)->click();
        QTRY_COMPARE(rig.draft()["accounts"].size(), std::size_t(2));
        QCOMPARE(rig.draft()["accounts"][1].dump(),
                 Json({{"code", "BCO-01"}, {"name", "BCI"}, {"type", "Banco"}, {"currency", "MZN"}, {"status", "Activa"}})
                     .dump());
        QVERIFY(rig.controller.dirty());
        QVERIFY(rig.repository.writes().isEmpty());
    }

    void refusedValuesKeepTheEditorOpen()
    {
        Rig rig;
        SettingsPanel *panel = rig.panel(u"institution"_s, u"branchesPanel"_s);
        const QString before = QString::fromStdString(rig.draft().dump());
        QStringList messages;
        // The cast relies on the object name given to expect(): the dialog that runs this step is
        // the record editor. Messages are read by field key, not by widget.
        auto messagesNow = [&](QDialog &dialog) {
            auto &editor = static_cast<SettingsRecordEditor &>(dialog);
            messages = {editor.messageOf(u"code"_s), editor.messageOf(u"name"_s), editor.messageOf(u"phone"_s)};
        };
        // Three different refusals at once: lower-case letters in the code, a name that was not
        // filled in and a phone without its country code. Apply must leave the dialog open, or the
        // two steps after it would have nothing to work on.
        rig.dialogs.expect(u"settingsRecordEditor"_s,
                           {typeText(u"codeRecordInput"_s, u"sed"_s), typeText(u"phoneRecordInput"_s, u"84 12"_s),
                            steps::click(u"recordEditorApply"_s), messagesNow, steps::click(u"recordEditorCancel"_s)});
        panel->findChild<QAbstractButton *>(u"branchesAdd"_s)->click();
        QTRY_COMPARE(rig.dialogs.pending(), 0);
        // The result of the step is awaited as well as the empty queue, so the messages are there
        // before they are compared.
        QTRY_VERIFY(!messages.isEmpty());
        QVERIFY(rig.dialogs.failures().isEmpty());
        QCOMPARE(messages, (QStringList{u"Use 2–16 letras maiúsculas, números ou hífen."_s, u"Campo obrigatório."_s,
                                        u"Use +258 seguido de 9 dígitos."_s}));
        // A refused Apply followed by Cancel changes nothing, and the controller does not count as
        // dirty.
        QCOMPARE(QString::fromStdString(rig.draft().dump()), before);
        QVERIFY(!rig.controller.dirty());
    }

    void editingASignerKeepsItsDocument()
    {
        Rig rig;
        SettingsPanel *panel = rig.panel(u"identity"_s, u"signersPanel"_s);
        SettingsDataTable *table = tableOf(panel, u"signersTable"_s);
        QString title;
        bool documentReadOnly = false;
        QString documentHelp;
        // The document ties a signer to its kind, so its field is shown for reference but cannot
        // be edited; the step reads that flag and the help text that goes with it.
        rig.dialogs.expect(u"settingsRecordEditor"_s,
                           {[&](QDialog &dialog) {
                                title = dialog.findChild<QLabel *>(u"premiumTitleLabel"_s)->text();
                                documentReadOnly = dialog.findChild<QLineEdit *>(u"documentRecordInput"_s)->isReadOnly();
                                documentHelp = dialog.findChild<QLabel *>(u"documentRecordHelp"_s)->text();
                            },
                            typeText(u"nameRecordInput"_s, u"Ana Cossa"_s),
                            typeText(u"positionRecordInput"_s, u"Directora executiva"_s),
                            steps::click(u"recordEditorApply"_s)});
        // Row 1 is the signer of "Recibo". Its document comes back unchanged in the stored record,
        // although only name and position were typed.
        table->buttonAt(1, 3)->click();
        QTRY_COMPARE(rig.draft()["signers"][1].at("name"), Json("Ana Cossa"));

        QCOMPARE(title, u"Editar · Signatários"_s);
        QVERIFY(documentReadOnly);
        QCOMPARE(documentHelp, u"Identificador de referência preservado"_s);
        QCOMPARE(rig.draft()["signers"][1].dump(),
                 Json({{"document", "Recibo"}, {"name", "Ana Cossa"}, {"position", "Directora executiva"}}).dump());
        // Still five signers: an edit replaces its record in place and adds none.
        QCOMPARE(rig.draft()["signers"].size(), std::size_t(5));
        QCOMPARE(table->cellText(1, 1), u"Ana Cossa"_s);
        QVERIFY(rig.controller.dirty());
        QVERIFY(rig.repository.writes().isEmpty());
    }

    void workflowLimitIsTypedAsAnAmount()
    {
        Rig rig;
        // Set before the panel exists, so the editor later finds a role that its list of choices
        // does not contain.
        rig.draft()["workflow"][0]["role"] = "Director";
        SettingsPanel *panel = rig.panel(u"workflow"_s, u"workflowPanel"_s);
        SettingsDataTable *table = tableOf(panel, u"workflowTable"_s);
        QString limitShown;
        QString roleShown;
        rig.dialogs.expect(u"settingsRecordEditor"_s,
                           {[&](QDialog &dialog) {
                                limitShown = dialog.findChild<QLineEdit *>(u"limitRecordInput"_s)->text();
                                roleShown = dialog.findChild<QComboBox *>(u"roleRecordInput"_s)->currentText();
                            },
                            steps::type(u"limitRecordInput"_s, u"1.234,56"_s), steps::click(u"recordEditorApply"_s)});
        table->buttonAt(0, 4)->click();
        // The amount is typed with a dot between thousands and a decimal comma, and stored as
        // plain text with a decimal point: "1.234,56" becomes "1234.56". The table formats it back
        // for display.
        QTRY_COMPARE(rig.draft()["workflow"][0].at("limit"), Json("1234.56"));

        QCOMPARE(limitShown, u"50.000,00"_s);
        // A role that is not among the draft's roles gives way to the first one.
        QCOMPARE(roleShown, u"Gestor"_s);
        // The role was not touched in the editor, but Apply stores what the list showed, so the
        // unknown role is replaced in the draft too.
        QCOMPARE(rig.draft()["workflow"][0].at("role"), Json("Gestor"));
        QCOMPARE(table->cellText(0, 2), u"1.234,56"_s);
    }

    void cancellingLeavesTheDraftAsItWas()
    {
        Rig rig;
        // An earlier unsaved change is in place first: cancelling the editor must drop only what
        // was typed there, not the rest of the draft.
        rig.controller.set(u"tradeName"_s, Json("Caixa Sul"));
        const QStringList changedBefore = rig.controller.changedKeys();
        SettingsPanel *panel = rig.panel(u"numbering"_s, u"sequencesPanel"_s);
        const QString before = QString::fromStdString(rig.draft().dump());
        // Created after set(), so the spy counts only signals caused by the editor.
        QSignalSpy notified(&rig.controller, &InstitutionSettingsController::changed);
        rig.dialogs.expect(u"settingsRecordEditor"_s,
                           {typeText(u"prefixRecordInput"_s, u"CRD"_s), steps::click(u"recordEditorCancel"_s)});
        tableOf(panel, u"sequencesTable"_s)->buttonAt(2, 4)->click();
        QTRY_COMPARE(rig.dialogs.pending(), 0);
        // A short extra turn of the event loop, so that a late write or signal would show before
        // the checks.
        QTest::qWait(20);
        QCOMPARE(QString::fromStdString(rig.draft().dump()), before);
        QCOMPARE(rig.controller.changedKeys(), changedBefore);
        QCOMPARE(notified.count(), 0);
    }

    // Regression: a list replaced while the editor was open (a load or an
    // import finishing) must not take the edit at a position that may now
    // name another record.
    void anEditOfAListReplacedMeanwhileIsNotWritten()
    {
        Rig rig;
        SettingsPanel *panel = rig.panel(u"identity"_s, u"signersPanel"_s);
        QString told;
        // Runs as a step between typing and Apply, while the editor is open on row 1. With the
        // first signer erased, position 1 holds what used to be the third record, so writing by
        // position would give the name to the wrong one.
        auto replaceTheList = [&](QDialog &) {
            Json &signers = rig.draft()["signers"];
            signers.erase(signers.begin());
            rig.controller.emitChanged();
        };
        rig.dialogs.expect(u"settingsRecordEditor"_s,
                           {typeText(u"nameRecordInput"_s, u"Ana Cossa"_s), replaceTheList,
                            steps::click(u"recordEditorApply"_s)});
        // A second dialog follows the first: the refusal is told to the user instead of being
        // silent. Its expectation has to be queued before the click that starts it all.
        rig.dialogs.expect(u"resultDialog"_s, {[&](QDialog &dialog) {
                                                   told = dialog.findChild<QLabel *>(u"resultMessageLabel"_s)->text();
                                               },
                                               steps::click(u"resultCloseButton"_s)});
        tableOf(panel, u"signersTable"_s)->buttonAt(1, 3)->click();
        QTRY_COMPARE(rig.dialogs.pending(), 0);
        QTRY_VERIFY(!told.isEmpty());
        QCOMPARE(told, u"A lista foi alterada enquanto o registo era editado. Abra o registo novamente para aplicar "
                       "as alterações."_s);
        QCOMPARE(rig.draft()["signers"].size(), std::size_t(4));
        // Each of the four signers left has its default name, so the typed name went to none of
        // them, whatever its position.
        for (const Json &signer : rig.draft()["signers"])
            QCOMPARE(signer.at("name"), Json("Gestor da instituição"));
    }

    void consultationMakesTheButtonsInert()
    {
        Rig rig(false);
        SettingsPanel *branches = rig.panel(u"institution"_s, u"branchesPanel"_s);
        auto *add = branches->findChild<QAbstractButton *>(u"branchesAdd"_s);
        QVERIFY(!add->isEnabled());
        QVERIFY(!tableOf(branches, u"branchesTable"_s)->buttonAt(0, 6)->isEnabled());
        // click() on a disabled button does nothing in Qt. Neither this click nor the next may
        // lead to a dialog; shown() is checked for that at the end.
        add->click();
        tableOf(branches, u"branchesTable"_s)->buttonAt(0, 6)->click();
        SettingsPanel *messages = rig.panel(u"notifications"_s, u"messagesPanel"_s);
        QVERIFY(!messages->findChild<QAbstractButton *>(u"messageEdit"_s)->isEnabled());

        // Even asked directly, the editor opens for no one but a manager.
        const QString before = QString::fromStdString(rig.draft().dump());
        // Skips the buttons and asks for the editor with the right to manage set to false.
        // Awaiting the call shows that it ends by itself instead of waiting for a dialog.
        await(editSettingsRecord(rig.dialogs, &rig.controller, branches, false, u"branches"_s, std::nullopt,
                                 {u"code"_s}, {u"Código"_s}));
        QTest::qWait(20);
        QVERIFY(rig.dialogs.shown().isEmpty());
        QCOMPARE(QString::fromStdString(rig.draft().dump()), before);
    }

    void messageCardsFollowTheDraft()
    {
        Rig rig;
        auto *panel = qobject_cast<SettingsMessagesPanel *>(rig.panel(u"notifications"_s, u"messagesPanel"_s));
        QVERIFY(panel);
        QCOMPARE(panel->cards().size(), std::size_t(7));
        // Kept to check below that the card survives a change of its message.
        SettingsMessageCard *first = panel->cards().front();
        QCOMPARE(first->title(), u"Crédito aprovado"_s);
        QCOMPARE(first->subtitle(), u"SMS · Activo"_s);
        QVERIFY(!first->isOpen());

        rig.draft()["messages"][0]["active"] = "Não";
        rig.draft()["messages"][0]["channel"] = "E-mail";
        // The body covers the three cases of a placeholder: one used twice is filled both times,
        // {valor} gets the sample amount 4.650,00, and the unknown {x} stays as written.
        rig.draft()["messages"][0]["body"] = "{cliente}, {cliente}: {x} de {valor}";
        rig.controller.emitChanged();
        // The same card object shows the new channel and state, so a card that is open or focused
        // is not thrown away when the draft changes.
        QCOMPARE(panel->cards().front(), first);
        QCOMPARE(first->subtitle(), u"E-mail · Inactivo"_s);
        QCOMPARE(first->renderedBody(), sampleClientName() + u", "_s + sampleClientName() + u": {x} de 4.650,00"_s);

        first->findChild<QAbstractButton *>(u"messageToggle"_s)->click();
        QVERIFY(first->isOpen());
        QSignalSpy tested(panel, &SettingsMessagesPanel::testRequested);
        first->findChild<QAbstractButton *>(u"messageTest"_s)->click();
        // One click gives one signal, and it carries the whole message, not its position, so
        // whoever receives it need not look into the draft again.
        QCOMPARE(tested.count(), 1);
        QCOMPARE(tested.at(0).at(0).value<Json>().at("event"), Json("Crédito aprovado"));
    }

    void editingAMessageFromItsCard()
    {
        Rig rig;
        auto *panel = qobject_cast<SettingsMessagesPanel *>(rig.panel(u"notifications"_s, u"messagesPanel"_s));
        QString title;
        bool eventReadOnly = false;
        // As with the document of a signer, the event identifies the message and cannot be edited;
        // body and channel can.
        rig.dialogs.expect(u"settingsRecordEditor"_s,
                           {[&](QDialog &dialog) {
                                title = dialog.findChild<QLabel *>(u"premiumTitleLabel"_s)->text();
                                eventReadOnly = dialog.findChild<QLineEdit *>(u"eventRecordInput"_s)->isReadOnly();
                            },
                            typeText(u"bodyRecordInput"_s, u"Olá {cliente}, pague {valor} MZN."_s),
                            steps::choose(u"channelRecordInput"_s, u"Interna"_s),
                            steps::click(u"recordEditorApply"_s)});
        // Cards stand in the order of the draft's messages, so card 2 edits messages[2].
        panel->cards()[2]->findChild<QAbstractButton *>(u"messageEdit"_s)->click();
        QTRY_COMPARE(rig.draft()["messages"][2].at("channel"), Json("Interna"));
        QCOMPARE(title, u"Editar · Mensagens"_s);
        QVERIFY(eventReadOnly);
        QCOMPARE(rig.draft()["messages"][2].at("body"), Json("Olá {cliente}, pague {valor} MZN."));
        // The card's subtitle follows the applied channel. The state was not touched and stays
        // active.
        QCOMPARE(panel->cards()[2]->subtitle(), u"Interna · Activo"_s);
    }

    void auditShowsTheNewestHundredFirst()
    {
        Rig rig;
        auto *panel = qobject_cast<SettingsAuditPanel *>(rig.panel(u"security"_s, u"auditPanel"_s));
        QVERIFY(panel);
        // With no operations yet, the empty text stands in for the table; the first recorded one
        // swaps them.
        QVERIFY(!panel->findChild<QWidget *>(u"auditEmpty"_s)->isHidden());
        QVERIFY(panel->table()->isHidden());

        // 130 entries exceed the limit of 100 rows. The newest comes first, so row 0 is number 130
        // and row 99 is number 31, while 30 to 1 are not listed.
        for (int index = 1; index <= 130; ++index)
            rig.controller.recordOperation(u"Operação %1"_s.arg(index));
        QVERIFY(panel->findChild<QWidget *>(u"auditEmpty"_s)->isHidden());
        QCOMPARE(panel->table()->rowCount(), 100);
        QCOMPARE(panel->table()->cellText(0, 2), u"Operação 130"_s);
        QCOMPARE(panel->table()->cellText(99, 2), u"Operação 31"_s);
        QCOMPARE(panel->table()->cellText(0, 1), u"Ana Gestora"_s);
        // An operation recorded on its own changes no setting, hence a count of 0.
        QCOMPARE(panel->table()->cellText(0, 3), u"0 alterações"_s);

        QSignalSpy details(panel, &SettingsAuditPanel::detailsRequested);
        panel->table()->buttonAt(1, 3)->click();
        QCOMPARE(details.count(), 1);
        // Row 1 is the second newest, number 129. The signal must carry the entry of the shown
        // order, not the one at index 1 in the order of recording.
        QCOMPARE(details.at(0).at(0).value<Json>().at("action"), Json("Operação 129"));
    }

    // The stored time is handled as text: the first T becomes a blank and a fraction of a second
    // is cut off. Nothing is parsed or moved to another time zone, which is why even the odd third
    // value comes through with its last T.
    void auditTimes_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fraction dropped") << u"2026-09-20T14:03:11.123456"_s << u"2026-09-20 14:03:11"_s;
        QTest::newRow("no fraction") << u"2026-09-20T14:03:11"_s << u"2026-09-20 14:03:11"_s;
        QTest::newRow("only the first T") << u"2026-09-20T14:03T"_s << u"2026-09-20 14:03T"_s;
    }

    void auditTimes()
    {
        QFETCH(QString, at);
        QFETCH(QString, shown);
        QCOMPARE(auditTimeText(at), shown);
    }

    // English and European Portuguese have texts of their own. Other locales share the third set,
    // for which "pt_BR" stands here.
    void resetCardSpeaksTheApplicationsLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("texts");   // title, text, button

        QTest::newRow("English") << u"en"_s
                                 << QStringList{u"Danger zone"_s,
                                                u"Reset the system to start over. All operational data of this "
                                                "organisation will be permanently deleted."_s,
                                                u"Reset system"_s};
        QTest::newRow("European Portuguese")
            << u"pt_PT"_s
            << QStringList{u"Zona de perigo"_s,
                           u"Reponha o sistema para recomeçar. Todos os dados operacionais desta organização serão "
                           "eliminados definitivamente."_s,
                           u"Repor sistema"_s};
        QTest::newRow("any other") << u"pt_BR"_s
                                   << QStringList{u"Zona de perigo"_s,
                                                  u"Resete o sistema para recomeçar. Todos os dados operacionais "
                                                  "desta organização serão apagados definitivamente."_s,
                                                  u"Resetar sistema"_s};
    }

    void resetCardSpeaksTheApplicationsLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, texts);
        // The locale is global to the process, so the old value is kept to be put back for the
        // tests that follow.
        const QString before = brandNotifiers().localeCode.value();
        // Set before the card is built, so the card takes its texts in this language from the
        // start.
        brandNotifiers().localeCode.setValue(locale);
        Rig rig;
        SettingsPanel *card = rig.panel(u"data"_s, u"resetCard"_s);
        const QStringList shown{card->findChild<QLabel *>(u"resetCardTitle"_s)->text(),
                                card->findChild<QLabel *>(u"resetCardText"_s)->text(),
                                card->findChild<QAbstractButton *>(u"resetCardButton"_s)->text()};
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the changed locale to later tests. The texts were copied out before this point.
        brandNotifiers().localeCode.setValue(before);
        QCOMPARE(shown, texts);
    }

    void resetCardTellsWhereTheResetIs()
    {
        Rig rig;
        SettingsPanel *card = rig.panel(u"data"_s, u"resetCard"_s);
        QVERIFY(card);
        // These texts are those of the third set above, so this test depends on the application's
        // starting locale being neither "en" nor "pt_PT".
        QCOMPARE(card->findChild<QLabel *>(u"resetCardTitle"_s)->text(), u"Zona de perigo"_s);
        QCOMPARE(card->findChild<QLabel *>(u"resetCardText"_s)->text(),
                 u"Resete o sistema para recomeçar. Todos os dados operacionais desta organização serão apagados "
                 "definitivamente."_s);
        auto *button = card->findChild<QAbstractButton *>(u"resetCardButton"_s);
        QCOMPARE(button->text(), u"Resetar sistema"_s);

        QString told;
        // The button leads to a message, not to a reset. The step notes its text and closes it.
        rig.dialogs.expect(u"resultDialog"_s, {[&](QDialog &dialog) {
                                                   told = dialog.findChild<QLabel *>(u"resultMessageLabel"_s)->text();
                                               },
                                               steps::click(u"resultCloseButton"_s)});
        button->click();
        QTRY_COMPARE(rig.dialogs.pending(), 0);
        QTRY_VERIFY(!told.isEmpty());
        QCOMPARE(told, SettingsResetCard::unavailableMessage());
        // Clicking must not send anything to the repository.
        QVERIFY(rig.repository.writes().isEmpty());
    }
};

// The panels are widgets, so the tests run under a full application object.
QTEST_MAIN(SettingsPanelsTest)
#include "settings_panels_test.moc"
