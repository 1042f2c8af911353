/*
 * Pins the client form as a whole: the fields, their order, labels, types, starting values and
 * choices. Each field is flattened into one line of text and the list is compared with the
 * expected lines, so a change to the form has to be made here as well.
 */
#include "features/workspace/presentation/actions/client_actions.h"

#include "support/scripted_dialog_service.h"
#include "support/scripted_repository.h"
#include "support/scripted_workspace_host.h"

#include <QtTest>

using namespace testing_support;

class ClientActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void individualClientFields()
    {
        ScriptedRepository repository;
        ScriptedDialogService dialogs;
        ScriptedWorkspaceHost host(repository, dialogs);
        ClientActions clients(host);
        const QList<Field> fields = clients.clientFields();
        QStringList summary;
        for (const Field &field : fields) {
            // The four fixed parts come first, then the markers "optional" and "upper", then the
            // choices. A field without a starting value or markers ends in a bar, as in
            // "email|Email|text|".
            QString line = field.key + u'|' + field.label + u'|' + field.type + u'|' + field.initialValue;
            if (field.optional)
                line += QStringLiteral("|optional");
            if (field.uppercase)
                line += QStringLiteral("|upper");
            // The choices may be absent, so they are tested before being dereferenced.
            if (field.options) {
                QStringList values;
                for (const auto &[value, label] : *field.options)
                    values << value + u'=' + label;
                line += u'|' + values.join(u',');
            }
            summary << line;
        }
        const QStringList expected{
            QStringLiteral("clientType|Tipo de cliente|text|individual|individual=Indivíduo"),
            QStringLiteral("name|Nome completo|text||upper"),
            QStringLiteral("email|Email|text|"),
            QStringLiteral("phone|Telefone|text|"),
            QStringLiteral("document|Número do documento|text|"),
            QStringLiteral("documentIssuedAt|Data de emissão do documento|date|"),
            QStringLiteral("documentIssuedPlace|Local de emissão do documento|text|"),
            QStringLiteral("activity|Actividade profissional|text|"),
            QStringLiteral("location|Localização|text|"),
            QStringLiteral("birthDate|Data de nascimento|date|"),
            QStringLiteral("maritalStatus|Estado civil|text||Solteiro=Solteiro,Casado=Casado,Divorciado=Divorciado,"
                           "Viúvo=Viúvo"),
            QStringLiteral("gender|Género|text||male=Masculino,female=Feminino,other=Outro,"
                           "not_informed=Prefere não informar"),
            QStringLiteral("address|Endereço|text|"),
            QStringLiteral("monthlyIncomeCents|Rendimento mensal (MT)|money||optional"),
            QStringLiteral("monthlyExpensesCents|Despesas mensais (MT)|money||optional"),
            QStringLiteral("dependents|Dependentes|nonNegativeInt|"),
        };
        // The order of the lines counts too, so moving a field fails the comparison.
        QCOMPARE(summary, expected);
        // Compares addresses: the actions must work on the very host they were given. The cast
        // gives both sides the same pointer type, which QCOMPARE requires.
        QCOMPARE(&clients.host(), static_cast<WorkspaceHost *>(&host));
    }
};

QTEST_MAIN(ClientActionsTest)
#include "client_actions_test.moc"
