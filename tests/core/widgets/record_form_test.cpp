/*
 * Works the record form as a user would. Most tests register steps for the dialogs they expect,
 * await form() and compare the returned JSON. Steps run in the order listed, and one that opens a
 * second dialog, such as the record picker, needs a script for that dialog registered beforehand.
 * Values visible only while the form is up are copied into a Seen object by the steps. A few tests
 * build the dialog directly to examine its layout and closing.
 */
#include "core/widgets/date_picker_field.h"
#include "core/widgets/picker.h"
#include "core/widgets/record_form.h"

#include "fake_repository.h"
#include "support/await.h"
#include "support/scripted_dialog_service.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using testing_support::ScriptedDialogService;
namespace steps = testing_support::dialog_steps;

namespace {

// The key also names the widgets: the tests find the input as the key plus "Input" and the caption
// as the key plus "Label".
Field textField(const char *key, const char *label, const char *type = "text", bool optional = false)
{
    Field field;
    field.key = QString::fromUtf8(key);
    field.label = QString::fromUtf8(label);
    field.type = QString::fromUtf8(type);
    field.optional = optional;
    return field;
}

QString dumped(const std::optional<Json> &value)
{
    return value ? QString::fromStdString(value->dump()) : QStringLiteral("<none>");
}

// Reads what the form shows, for assertions after the dialog closed.
struct Seen
{
    QStringList messages;
    QString snack;
    QString text;
};

// The step runs later, inside the dialog, so it holds its own copy of the name, while the Seen
// object must outlive the await. Messages are appended, so repeated reads keep their order.
ScriptedDialogService::Step readMessage(Seen *seen, const char *key)
{
    const QString name = QString::fromUtf8(key);
    return [seen, name](QDialog &dialog) {
        seen->messages.append(static_cast<RecordFormDialog &>(dialog).messageOf(name));
    };
}

ScriptedDialogService::Step readText(Seen *seen, const char *input)
{
    const QString name = QString::fromUtf8(input);
    return [seen, name](QDialog &dialog) { seen->text = dialog.findChild<QLineEdit *>(name)->text(); };
}

// Sends a real mouse click to the middle of the input, which is how look-up and date fields open
// their dialogs.
ScriptedDialogService::Step tap(const char *input)
{
    const QString name = QString::fromUtf8(input);
    return [name](QDialog &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>(name);
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    };
}

// Types key by key, so the input's handling of edits runs as it does for a user. The keys go in at
// the cursor and do not replace the text already there.
ScriptedDialogService::Step keyType(const char *input, const char *keys)
{
    const QString name = QString::fromUtf8(input);
    const QString text = QString::fromUtf8(keys);
    return [name, text](QDialog &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>(name);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    };
}

// The step is a plain value, so one test can list it twice: first for a press that is refused,
// then for one that succeeds.
const auto submit = steps::click(QStringLiteral("recordFormSubmit"));

} // namespace

class RecordFormTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, so no test inherits the window of another. Its
    // width of 1000 lies above the limit for wide mode.
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_window->show();
    }

    void returnsTypedValues()
    {
        ScriptedDialogService dialogs;
        FakeRepository repository;
        Field status = textField("active", "Estado", "bool");
        status.options = FieldOptions{{QStringLiteral("true"), QStringLiteral("Activo")},
                                      {QStringLiteral("false"), QStringLiteral("Inactivo")}};
        status.initialValue = QStringLiteral("true");
        const QList<Field> fields = {textField("legalName", "Denominação"), textField("amountCents", "Montante", "money"),
                                     textField("termMonths", "Prazo", "int"), status,
                                     textField("feeCents", "Taxa", "money", true)};
        // The typed 1234,5 becomes 123450 cents, and the blanks around 12 are dropped. Nothing is
        // typed for the optional fee, so its key must be missing from the result.
        dialogs.expect(QStringLiteral("recordForm"),
                       {keyType("legalNameInput", "banco da beira"), keyType("amountCentsInput", "1234,5"),
                        steps::type(QStringLiteral("termMonthsInput"), QStringLiteral(" 12 ")),
                        steps::choose(QStringLiteral("activeInput"), QStringLiteral("false")), submit});
        const auto outcome = testing_support::await(
            form(dialogs, m_window.get(), repository, QStringLiteral("Nova instituição"), fields));
        // Checked before the result, so that a step that went wrong is reported by its own message
        // and not by a puzzling difference in the JSON.
        QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join(u'\n')));
        QCOMPARE(dumped(*outcome.value),
                 QStringLiteral(R"({"legalName":"BANCO DA BEIRA","amountCents":123450,"termMonths":12,"active":false})"));
    }

    void upperCaseKeyIsShownInCapitals()
    {
        ScriptedDialogService dialogs;
        FakeRepository repository;
        Seen seen;
        // The text is read before the form closes, which shows that the capitals appear while
        // typing and not first in the result.
        dialogs.expect(QStringLiteral("recordForm"),
                       {keyType("legalNameInput", "banco"), readText(&seen, "legalNameInput"),
                        steps::click(QStringLiteral("recordFormCancel"))});
        const auto outcome = testing_support::await(
            form(dialogs, m_window.get(), repository, QStringLiteral("Empresa"), {textField("legalName", "Nome")}));
        QCOMPARE(seen.text, QStringLiteral("BANCO"));
        QVERIFY(!outcome.value->has_value()); // cancelled
    }

    void messagesShowAfterContinuarAndTheFormStaysOpen()
    {
        ScriptedDialogService dialogs;
        FakeRepository repository;
        Seen seen;
        const QList<Field> fields = {textField("name", "Nome"), textField("email", "Email", "text", true)};
        // One letter is too short for a name, so the first submit fails and the form stays up.
        // Typing "na" after the "A" makes "Ana", which the second submit accepts. The optional
        // e-mail is empty and gets no message.
        dialogs.expect(QStringLiteral("recordForm"),
                       {keyType("nameInput", "A"), readMessage(&seen, "name"), submit, readMessage(&seen, "name"),
                        readMessage(&seen, "email"), keyType("nameInput", "na"), readMessage(&seen, "name"), submit});
        const auto outcome = testing_support::await(
            form(dialogs, m_window.get(), repository, QStringLiteral("Cliente"), fields));
        // Nothing before the first "Continuar"; the message stays while typing.
        QCOMPARE(seen.messages, (QStringList{QString(), QStringLiteral("Introduza um nome válido."), QString(),
                                             QStringLiteral("Introduza um nome válido.")}));
        QCOMPARE(dumped(*outcome.value), QStringLiteral(R"({"name":"Ana"})"));
    }

    void aRejectionWithoutReasonShowsASnackBar()
    {
        ScriptedDialogService dialogs;
        FakeRepository repository;
        Field stage = textField("stage", "Decisão");
        stage.options = FieldOptions{{QStringLiteral("analysis"), QStringLiteral("Análise")},
                                     {QStringLiteral("rejected"), QStringLiteral("Recusar")}};
        stage.initialValue = QStringLiteral("analysis");
        Seen seen;
        // The reason is optional, so both fields pass on their own; the refusal comes from the
        // check across fields and is therefore shown as a snack bar, not beside a field. The form
        // stays open after it, so the script has to cancel.
        dialogs.expect(QStringLiteral("recordForm"),
                       {steps::choose(QStringLiteral("stageInput"), QStringLiteral("rejected")), submit,
                        [&seen](QDialog &dialog) { seen.snack = static_cast<RecordFormDialog &>(dialog).snackMessage(); },
                        steps::click(QStringLiteral("recordFormCancel"))});
        const auto outcome = testing_support::await(form(dialogs, m_window.get(), repository,
                                                         QStringLiteral("Decisão do pedido"),
                                                         {stage, textField("reason", "Motivo", "text", true)}));
        QCOMPARE(seen.snack, QStringLiteral("Indique o motivo da recusa."));
        QVERIFY(!outcome.value->has_value());
    }

    void anOptionalMoneyFieldLeftAloneIsAbsent()
    {
        ScriptedDialogService dialogs;
        FakeRepository repository;
        dialogs.expect(QStringLiteral("recordForm"), {submit});
        const auto outcome = testing_support::await(form(
            dialogs, m_window.get(), repository, QStringLiteral("Taxa"),
            {textField("feeCents", "Taxa", "money", true), textField("minimumCents", "Mínimo", "money", true)}));
        // Untouched money fields leave no keys at all, instead of sending zeros the user never
        // entered.
        QCOMPARE(dumped(*outcome.value), QStringLiteral("{}"));
    }

    void escapeAndCloseDoNotLeaveTheForm()
    {
        FakeRepository repository;
        ScriptedDialogService dialogs;
        // Built directly, without form(), so that its finished signal can be watched. The service
        // and the repository are declared first and so outlive the dialog that is given them.
        RecordFormDialog dialog(dialogs, repository, QStringLiteral("Título"), {textField("name", "Nome")},
                                m_window.get());
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.open();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // close() on a plain QDialog would reject it, just as Escape would; here neither may end
        // the dialog.
        dialog.close();
        QCOMPARE(finished.count(), 0);
        QVERIFY(dialog.isVisible());
    }

    void wideModeFollowsTheWindowAndFieldCount()
    {
        FakeRepository repository;
        ScriptedDialogService dialogs;
        const QList<Field> five = {textField("name", "Nome"), textField("phone", "Telefone"),
                                   textField("document", "Documento"), textField("city", "Cidade"),
                                   textField("address", "Endereço")};
        RecordFormDialog wide(dialogs, repository, QStringLiteral("Cliente"), five, m_window.get());
        QVERIFY(wide.isWide());
        // Phone, document and city are compact and share a group, while name and address stand
        // alone.
        QCOMPARE(wide.groups(), (QList<QList<int>>{{0}, {1, 2, 3}, {4}}));
        QWidget narrowWindow;
        // One pixel below the limit of 720. The window is never shown; its size is enough.
        narrowWindow.resize(719, 800);
        RecordFormDialog narrow(dialogs, repository, QStringLiteral("Cliente"), five, &narrowWindow);
        QVERIFY(!narrow.isWide());
        // The window is wide enough here, so it is the four fields that keep the form narrow.
        RecordFormDialog four(dialogs, repository, QStringLiteral("Cliente"), five.mid(0, 4), m_window.get());
        QVERIFY(!four.isWide());
    }

    void requiredLabelsAreMarked()
    {
        FakeRepository repository;
        ScriptedDialogService dialogs;
        RecordFormDialog dialog(dialogs, repository, QStringLiteral("Cliente"),
                                {textField("name", "Nome"), textField("email", "Email", "text", true)},
                                m_window.get());
        // The mark is added by the form, since the label passed in is plain "Nome". The optional
        // field keeps its label unchanged.
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("nameLabel"))->text(), QStringLiteral("Nome *"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("emailLabel"))->text(), QStringLiteral("Email"));
        // QLabel guesses the format by default and would render text that looks like markup. Plain
        // text shows a label or title exactly as given.
        for (QLabel *label : dialog.findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void aLookUpFieldTakesThePickedRecord()
    {
        ScriptedDialogService dialogs;
        FakeRepository repository;
        // Answers whatever path is requested with three records numbered from 1.
        repository.answer = [](const QString &) { return recordPage(1, 3); };
        Field client = textField("clientId", "Cliente");
        client.resource = QStringLiteral("clients");
        Seen seen;
        dialogs.expect(QStringLiteral("recordForm"), {tap("clientIdInput"), readText(&seen, "clientIdInput"), submit});
        dialogs.expect(QStringLiteral("recordPicker"), {[](QDialog &dialog) {
                           auto *picker = static_cast<Picker &>(dialog).findChild<QListWidget *>(
                               QStringLiteral("pickerList"));
                           // The list fills after the dialog has opened, so the step keeps the
                           // event loop running until the rows are there. Taking an item earlier
                           // could give a null pointer.
                           QTRY_VERIFY(picker->isEnabled() && picker->count() == 3);
                           // Index 1 is the second row, hence "Cliente 2" and the id ending in 2
                           // further down.
                           emit picker->itemClicked(picker->item(1));
                       }});
        const auto outcome = testing_support::await(
            form(dialogs, m_window.get(), repository, QStringLiteral("Pedido"), {client}));
        QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join(u'\n')));
        QCOMPARE(seen.text, QStringLiteral("Cliente 2"));
        QCOMPARE(dumped(*outcome.value), QStringLiteral(R"({"clientId":"00000000-0000-4000-8000-000000000002"})"));
        // The first request asks for up to 50 records from the start, with an empty search and the
        // latest created first.
        QCOMPARE(repository.requested.first(),
                 QStringLiteral("/clients?limit=50&offset=0&q=&sort=created_at&direction=desc"));
    }

    void aPreselectedIdThatIsNoUuidFailsUntilAnotherIsPicked()
    {
        ScriptedDialogService dialogs;
        FakeRepository repository;
        repository.answer = [](const QString &) { return recordPage(7, 1); };
        Field loan = textField("loanId", "Crédito");
        loan.resource = QStringLiteral("loans");
        loan.initialValue = QStringLiteral("42");
        Seen seen;
        // The first submit is refused because 42 is no UUID, although the input shows a text. The
        // message is read before the picker opens; picking record 7 then supplies a valid id for
        // the second submit.
        dialogs.expect(QStringLiteral("recordForm"),
                       {readText(&seen, "loanIdInput"), submit, readMessage(&seen, "loanId"), tap("loanIdInput"), submit});
        dialogs.expect(QStringLiteral("recordPicker"), {[](QDialog &dialog) {
                           auto *list = dialog.findChild<QListWidget *>(QStringLiteral("pickerList"));
                           QTRY_VERIFY(list->isEnabled() && list->count() == 1);
                           emit list->itemClicked(list->item(0));
                       }});
        const auto outcome = testing_support::await(
            form(dialogs, m_window.get(), repository, QStringLiteral("Crédito"), {loan}));
        QCOMPARE(seen.text, QStringLiteral("Registo seleccionado"));
        QCOMPARE(seen.messages, QStringList{QStringLiteral("Seleccione um registo válido.")});
        QCOMPARE(dumped(*outcome.value), QStringLiteral(R"({"loanId":"00000000-0000-4000-8000-000000000007"})"));
    }

    void aDateFieldTakesThePickedDay()
    {
        ScriptedDialogService dialogs;
        FakeRepository repository;
        Field birth = textField("birthDate", "Data de nascimento", "date");
        // Lies before the earliest day on offer, to see what the calendar does with such a value.
        birth.initialValue = QStringLiteral("1850-06-01");
        QDate opened;
        QDate earliest;
        dialogs.expect(QStringLiteral("recordForm"), {tap("birthDateInput"), submit});
        dialogs.expect(QStringLiteral("datePicker"),
                       {[&](QDialog &dialog) {
                            auto *calendar = dialog.findChild<QCalendarWidget *>(QStringLiteral("datePickerCalendar"));
                            opened = calendar->selectedDate();
                            earliest = calendar->minimumDate();
                            // Selecting a day is not enough by itself; the next step confirms it
                            // with the dialog's button.
                            calendar->setSelectedDate(QDate(1990, 4, 1));
                        },
                        steps::click(QStringLiteral("datePickerSelect"))});
        const auto outcome = testing_support::await(
            form(dialogs, m_window.get(), repository, QStringLiteral("Cliente"), {birth}));
        QCOMPARE(earliest, QDate(1900, 1, 1));
        QCOMPARE(opened, QDate(1900, 1, 1)); // brought into the offered range
        QCOMPARE(dumped(*outcome.value), QStringLiteral(R"({"birthDate":"1990-04-01"})"));
    }

    void aCancelledPickerChangesNothing()
    {
        ScriptedDialogService dialogs;
        FakeRepository repository;
        Field birth = textField("birthDate", "Data", "date", true);
        Seen seen;
        dialogs.expect(QStringLiteral("recordForm"), {tap("birthDateInput"), readText(&seen, "birthDateInput"), submit});
        // The picker is cancelled, so the field stays empty and, being optional, does not hinder
        // the submit that follows.
        dialogs.expect(QStringLiteral("datePicker"), {steps::click(QStringLiteral("datePickerCancel"))});
        const auto outcome = testing_support::await(
            form(dialogs, m_window.get(), repository, QStringLiteral("Cliente"), {birth}));
        QCOMPARE(seen.text, QString());
        QCOMPARE(dumped(*outcome.value), QStringLiteral("{}"));
    }

    void aGoneScreenOpensNoForm()
    {
        ScriptedDialogService dialogs;
        FakeRepository repository;
        const auto outcome = testing_support::await(
            form(dialogs, QPointer<QWidget>(), repository, QStringLiteral("Cliente"), {textField("name", "Nome")}));
        QVERIFY(!outcome.value->has_value());
        QVERIFY(dialogs.shown().isEmpty());
    }

private:
    // Owned here and replaced by init(); the forms receive a bare pointer to it, so it must live
    // until their await has returned.
    std::unique_ptr<QWidget> m_window;
};

QTEST_MAIN(RecordFormTest)
#include "record_form_test.moc"
