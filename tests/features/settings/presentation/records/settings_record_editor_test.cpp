/*
 * Drives the dialog that edits or adds one record of a settings list, without showing it on
 * screen. Each test describes how the dialog is opened, builds it over a draft of the settings,
 * finds its widgets by object name, and reads texts, messages or the result back. Typing goes
 * through the real input widgets and apply() is called directly, so validation, the dialog result
 * and the collected values are tested together. The widget names are built from the field name, so
 * renaming them in the dialog breaks these lookups.
 */
#include "features/settings/domain/default_settings.h"
#include "features/settings/presentation/records/settings_record_editor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The arguments that open the dialog. Fields and labels are matched by position, so both lists
// need the same length and order.
struct Opening
{
    QString listKey;
    // Index of the record to edit; no value means that a new record is being added.
    std::optional<int> position;
    QStringList fields;
    QStringList labels;
};

Opening branchEdit()
{
    return {u"branches"_s, 0, {u"code"_s, u"name"_s, u"address"_s, u"phone"_s, u"manager"_s, u"status"_s},
            {u"Código"_s, u"Agência"_s, u"Endereço"_s, u"Contacto"_s, u"Responsável"_s, u"Estado"_s}};
}

// The one opening here without a position, so it covers the "Adicionar" title and the checks on a
// code that belongs to no record yet.
Opening accountAdd()
{
    return {u"accounts"_s, std::nullopt, {u"code"_s, u"name"_s, u"type"_s, u"currency"_s, u"status"_s},
            {u"Código"_s, u"Conta"_s, u"Tipo"_s, u"Moeda"_s, u"Estado"_s}};
}

Opening sequenceEdit()
{
    // Position 2 must stay the record that draft() sets to 5, or the rows about going back lose
    // their meaning.
    return {u"sequences"_s, 2, {u"document"_s, u"prefix"_s, u"next"_s},
            {u"Documento"_s, u"Prefixo"_s, u"Próximo número"_s}};
}

Opening templateEdit()
{
    return {u"templates"_s, 0, {u"document"_s, u"title"_s, u"body"_s, u"active"_s},
            {u"Documento"_s, u"Título"_s, u"Texto complementar"_s, u"Activo"_s}};
}

Opening workflowEdit()
{
    return {u"workflow"_s, 0, {u"stage"_s, u"role"_s, u"limit"_s, u"required"_s},
            {u"Etapa"_s, u"Perfil responsável"_s, u"Limite monetário (MZN)"_s, u"Obrigatória"_s}};
}

Opening messageEdit()
{
    return {u"messages"_s, 4, {u"event"_s, u"channel"_s, u"body"_s, u"active"_s},
            {u"Evento"_s, u"Canal"_s, u"Mensagem"_s, u"Activo"_s}};
}

// The defaults, with the "Crédito" sequence already at 5.
Json draft()
{
    Json settings = defaultSettings();
    // Five is what makes the limits visible: 3 is refused as a step back, while 007 counts as 7
    // and passes.
    settings["sequences"][2]["next"] = "5";
    return settings;
}

// Replaces the whole content of the field's input, whether it has one line or several. Choice
// boxes are not handled, so naming such a field ends in a failure.
void typeInto(SettingsRecordEditor &editor, const QString &field, const QString &text)
{
    const QString name = field + u"RecordInput"_s;
    if (auto *edit = editor.findChild<QLineEdit *>(name))
        edit->setText(text);
    else if (auto *plain = editor.findChild<QPlainTextEdit *>(name))
        plain->setPlainText(text);
    else
        QFAIL(qPrintable(u"no text input "_s + name));
}

} // namespace

class SettingsRecordEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void titles_data()
    {
        // An index into the list of openings built in the test body. The order there and the
        // numbers in these rows must change together.
        QTest::addColumn<int>("opening");
        QTest::addColumn<QString>("title");
        QTest::newRow("edit a branch") << 0 << u"Editar · Agências"_s;
        QTest::newRow("add an account") << 1 << u"Adicionar · Contas"_s;
        QTest::newRow("edit a sequence") << 2 << u"Editar · Sequências"_s;
        QTest::newRow("edit a template") << 3 << u"Editar · Templates"_s;
        QTest::newRow("edit a stage") << 4 << u"Editar · Fluxo de aprovação"_s;
        QTest::newRow("edit a message") << 5 << u"Editar · Mensagens"_s;
    }

    void titles()
    {
        QFETCH(int, opening);
        QFETCH(QString, title);
        // Copied out of the temporary vector, which is gone at the end of this statement.
        const Opening open = std::vector<Opening>{branchEdit(),   accountAdd(),   sequenceEdit(),
                                                  templateEdit(), workflowEdit(), messageEdit()}[std::size_t(opening)];
        const Json settings = draft();
        // The dialog gets the list under edit and also the whole settings, because choices such as
        // the roles come from other lists.
        SettingsRecordEditor editor(open.listKey, open.position, open.fields, open.labels,
                                    settings.at(open.listKey.toStdString()), settings, nullptr);
        QCOMPARE(editor.findChild<QLabel *>(u"premiumTitleLabel"_s)->text(), title);
        QCOMPARE(editor.findChild<QLabel *>(u"premiumSubtitleLabel"_s)->text(),
                 u"As alterações ficam no rascunho até guardar as definições."_s);
        QCOMPARE(editor.findChild<QPushButton *>(u"recordEditorApply"_s)->text(), u"Aplicar ao rascunho"_s);
        QCOMPARE(editor.findChild<QPushButton *>(u"recordEditorCancel"_s)->text(), u"Cancelar"_s);
    }

    // Each row changes one field and names the message expected under it. The opening numbers are
    // read as in titles().
    void messagesUnderTheInputs_data()
    {
        QTest::addColumn<int>("opening");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");   // empty: the dialog finishes accepted

        QTest::newRow("branch phone too short") << 0 << u"phone"_s << u"84 12"_s
                                                << u"Use +258 seguido de 9 dígitos."_s;
        // Nine digits follow +258 here, so the number fits the rule even though they are all zero.
        QTest::newRow("branch default phone") << 0 << u"phone"_s << u"+258 00 000 0000"_s << QString();
        QTest::newRow("branch without a name") << 0 << u"name"_s << u"  "_s << u"Campo obrigatório."_s;
        // The code already belongs to an account in the defaults. As a new record has no position,
        // there is no own code to make an exception for.
        QTest::newRow("account code taken") << 1 << u"code"_s << u"CX-SED"_s << u"Este identificador já existe."_s;
        QTest::newRow("account code in lower case") << 1 << u"code"_s << u"bco"_s
                                                    << u"Use 2–16 letras maiúsculas, números ou hífen."_s;
        QTest::newRow("sequence goes back") << 2 << u"next"_s << u"3"_s << u"A sequência não pode retroceder."_s;
        QTest::newRow("sequence not whole") << 2 << u"next"_s << u"5.5"_s << u"Introduza um valor válido."_s;
        QTest::newRow("sequence zero") << 2 << u"next"_s << u"0"_s << u"Introduza um valor válido."_s;
        // Leading zeros are no error, and the check on the values further down shows that they are
        // kept as typed.
        QTest::newRow("sequence with zeros") << 2 << u"next"_s << u"007"_s << QString();
        QTest::newRow("template unknown variable") << 3 << u"body"_s << u"Caro {nome}"_s
                                                   << u"A mensagem contém variáveis desconhecidas."_s;
        QTest::newRow("template known variables") << 3 << u"body"_s << u"{cliente} deve {valor}"_s << QString();
        QTest::newRow("stage limit not an amount") << 4 << u"limit"_s << u"muito"_s << u"Introduza um valor válido."_s;
        // Clears the text the record already had, so the required check sees an empty body.
        QTest::newRow("message without text") << 5 << u"body"_s << QString() << u"Campo obrigatório."_s;
    }

    void messagesUnderTheInputs()
    {
        QFETCH(int, opening);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const Opening open = std::vector<Opening>{branchEdit(),   accountAdd(),   sequenceEdit(),
                                                  templateEdit(), workflowEdit(), messageEdit()}[std::size_t(opening)];
        const Json settings = draft();
        SettingsRecordEditor editor(open.listKey, open.position, open.fields, open.labels,
                                    settings.at(open.listKey.toStdString()), settings, nullptr);
        // An edited record already has texts in its fields; a new one starts blank and would be
        // refused for the others. NOVO-1 is not empty and also fits the shape of a code.
        if (!open.position) {
            // A new record needs every text field filled for the one under test to decide.
            for (const QString &each : open.fields)
                if (editor.findChild<QLineEdit *>(each + u"RecordInput"_s))
                    typeInto(editor, each, u"NOVO-1"_s);
        }
        // Must come after the filler, because it replaces NOVO-1 in the field under test.
        typeInto(editor, field, typed);
        editor.apply();
        QCOMPARE(editor.messageOf(field), message);
        // A dialog's result is Rejected until it is accepted, so a refused value must leave it
        // that way and an accepted one must change it.
        QCOMPARE(editor.result() == QDialog::Accepted, message.isEmpty());
        // Values come back without surrounding spaces but otherwise as typed, so 007 does not turn
        // into 7.
        if (message.isEmpty())
            QCOMPARE(editor.values().value(field), typed.trimmed());
    }

    // Two kinds of help appear in a template: a note on the field that identifies the record, and
    // the list of variables its body may use. The title has neither, so no label may exist for it.
    void helpLines()
    {
        const Json settings = draft();
        const Opening open = templateEdit();
        SettingsRecordEditor editor(open.listKey, open.position, open.fields, open.labels,
                                    settings.at("templates"), settings, nullptr);
        QCOMPARE(editor.findChild<QLabel *>(u"documentRecordHelp"_s)->text(),
                 u"Identificador de referência preservado"_s);
        QCOMPARE(editor.findChild<QLabel *>(u"bodyRecordHelp"_s)->text(),
                 u"Variáveis: {instituicao}, {cliente}, {referencia}, {valor}"_s);
        QVERIFY(!editor.findChild<QLabel *>(u"titleRecordHelp"_s));
        // The input type follows the field: long text gets several lines, and yes or no gets a
        // choice box.
        QVERIFY(editor.findChild<QPlainTextEdit *>(u"bodyRecordInput"_s));
        QVERIFY(editor.findChild<QComboBox *>(u"activeRecordInput"_s));
    }

    // A branch code is fixed while editing, so this opens the same list without a position and
    // expects the field to be writable and without the note about preservation.
    void aNewRecordHasEveryTextFieldOpen()
    {
        const Json settings = draft();
        const Opening open{u"branches"_s, std::nullopt, {u"code"_s, u"name"_s}, {u"Código"_s, u"Agência"_s}};
        SettingsRecordEditor editor(open.listKey, open.position, open.fields, open.labels, settings.at("branches"),
                                    settings, nullptr);
        QVERIFY(!editor.findChild<QLineEdit *>(u"codeRecordInput"_s)->isReadOnly());
        QVERIFY(!editor.findChild<QLabel *>(u"codeRecordHelp"_s));
    }

    // Roles are offered as choices taken from the draft. With none to offer, a choice box would
    // leave the user stuck, so the dialog falls back to a text input that keeps the record's role.
    void withoutRolesTheRoleIsTyped()
    {
        Json settings = draft();
        // Emptied before the editor is built, since it receives the settings in its constructor.
        settings["roles"] = Json::array();
        const Opening open = workflowEdit();
        SettingsRecordEditor editor(open.listKey, open.position, open.fields, open.labels, settings.at("workflow"),
                                    settings, nullptr);
        QVERIFY(!editor.findChild<QComboBox *>(u"roleRecordInput"_s));
        QCOMPARE(editor.findChild<QLineEdit *>(u"roleRecordInput"_s)->text(), u"Operador"_s);
    }
};

// The dialog is a widget and needs a full application object, which this macro creates.
QTEST_MAIN(SettingsRecordEditorTest)
#include "settings_record_editor_test.moc"
