/*
 * Decides which form a route's add button opens and posts what the user enters. createRecord
 * drives the flow: it reads the host's route, asks recordFormFields for the fields and
 * recordCreationTitle for the title, waits for the form, then hands the result of recordCreation
 * to the host. An empty field list is the signal that a route has no form, and it ends the flow
 * before any dialog opens.
 */
#include "features/workspace/presentation/records/record_creation.h"

#include "core/widgets/record_form.h"
#include "features/workspace/application/workspace_host.h"
#include "features/workspace/presentation/actions/client_actions.h"
#include "features/workspace/presentation/actions/credit_actions.h"

namespace {

// The label is read as UTF-8 because the Portuguese labels hold accented letters; keys are plain
// ASCII, so Latin-1 is enough. A field counts as required unless the caller passes true.
Field textField(const char *key, const char *label, bool optional = false)
{
    Field field;
    field.key = QString::fromLatin1(key);
    field.label = QString::fromUtf8(label);
    field.optional = optional;
    return field;
}

// The keys are the names under which the values are posted, since recordCreation passes the form's
// result on unchanged. Renaming one changes the request body, while a label can change freely.
QList<Field> businessFields()
{
    return {
        textField("legalName", "Denominação legal"),
        textField("tradingName", "Nome comercial"),
        textField("registrationNumber", "NUEL / Registo"),
        textField("taxNumber", "NUIT"),
        textField("entityType", "Tipo de entidade", true),
        textField("licenseNumber", "Número da licença", true),
        textField("phone", "Telefone"),
        textField("email", "Email", true),
        textField("address", "Endereço"),
        textField("city", "Cidade", true),
        textField("activity", "Actividade"),
        textField("representative", "Representante"),
        textField("politicallyExposed", "Politicamente exposta?", true),
        textField("notify", "Notificar?", true),
        textField("receiveNotifications", "Receber notificações?", true),
        textField("location", "Localização GPS", true),
    };
}

QList<Field> relatedPersonFields()
{
    // Fields that need more than a key and a label are built as locals first, then placed in the
    // returned list, whose order differs from the order they are built in.
    Field client = textField("clientId", "Cliente");
    client.resource = QStringLiteral("clients");
    Field name = textField("name", "Nome completo");
    name.uppercase = true;
    Field gender = textField("gender", "Género");
    // Each pair holds the code first and the Portuguese text second, such as "male" and
    // "Masculino".
    gender.options = FieldOptions{{QStringLiteral("male"), QStringLiteral("Masculino")},
                                  {QStringLiteral("female"), QStringLiteral("Feminino")},
                                  {QStringLiteral("other"), QStringLiteral("Outro")},
                                  {QStringLiteral("not_informed"), QStringLiteral("Prefere não informar")}};
    Field birthDate = textField("birthDate", "Data de nascimento", true);
    birthDate.type = QStringLiteral("date");
    return {client,
            name,
            textField("document", "Documento"),
            textField("phone", "Telefone"),
            gender,
            birthDate,
            textField("relationship", "Relação")};
}

} // namespace

// Routes are matched exactly, including case. clientFields matters for "clients" alone; the other
// branches ignore it.
QList<Field> recordFormFields(const QString &route, const QList<Field> &clientFields)
{
    if (route == QStringLiteral("clients"))
        return clientFields;
    if (route == QStringLiteral("businesses"))
        return businessFields();
    if (route == QStringLiteral("co-signers") || route == QStringLiteral("client-guarantors"))
        return relatedPersonFields();
    // A payment chosen here names its loan in the form's own picker.
    if (route == QStringLiteral("payments"))
        return CreditActions::paymentFields();
    return {};
}

QString recordCreationTitle(const QString &route)
{
    if (route == QStringLiteral("clients"))
        return QStringLiteral("Novo indivíduo");
    if (route == QStringLiteral("businesses"))
        return QStringLiteral("Nova empresa");
    return QStringLiteral("Novo registo");
}

QPair<QString, Json> recordCreation(const QString &route, const Json &values)
{
    return {QStringLiteral("/") + route, values};
}

QCoro::Task<> createRecord(WorkspaceHost &host, ClientActions &clients)
{
    // The route is copied before the form opens, so the record goes to the route whose fields were
    // shown even if the host has moved to another one by the time the form closes.
    const QString route = host.route();
    const QList<Field> fields = recordFormFields(route, clients.clientFields());
    // Only the client routes and payments create records here; an empty form
    // would post an empty record.
    if (fields.isEmpty())
        co_return;
    const QString title = recordCreationTitle(route);
    // The form can stay open for a long time, so the host's lifetime is watched through a guarded
    // pointer that turns null when that object is destroyed.
    const QPointer<QObject> lifetime = host.lifetime();
    const QPointer<QWidget> parent = host.dialogParent();
    const std::optional<Json> values = co_await form(host.dialogs(), parent, host.api(), title, fields);
    // The order matters: lifetime is tested before host.mounted(), so the host is not touched once
    // its lifetime object is gone. An empty optional means the form gave no values.
    if (!values || !lifetime || !host.mounted())
        co_return;
    const auto [path, body] = recordCreation(route, *values);
    co_await host.mutate(QStringLiteral("POST"), path, body);
}
