/*
 * Builds the field list of the form that creates an individual client. The file-local helpers
 * supply the choice lists and a shortcut for plain fields, and clientFields() puts them together
 * in the order in which the list is returned. The choice lists are shared read-only statics, while
 * the fields are built anew at each call, so a caller may change its copy freely.
 */
#include "features/workspace/presentation/actions/client_actions.h"

namespace {

const FieldOptions &clientTypeOptions()
{
    // Built at the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const FieldOptions options{{QStringLiteral("individual"), QStringLiteral("Indivíduo")}};
    return options;
}

const FieldOptions &maritalStatusOptions()
{
    // Value and label are the same Portuguese word here, unlike the gender codes below. Rewording
    // a label must leave the first string alone, or the submitted value changes with it.
    static const FieldOptions options{{QStringLiteral("Solteiro"), QStringLiteral("Solteiro")},
                                      {QStringLiteral("Casado"), QStringLiteral("Casado")},
                                      {QStringLiteral("Divorciado"), QStringLiteral("Divorciado")},
                                      {QStringLiteral("Viúvo"), QStringLiteral("Viúvo")}};
    return options;
}

const FieldOptions &genderOptions()
{
    static const FieldOptions options{{QStringLiteral("male"), QStringLiteral("Masculino")},
                                      {QStringLiteral("female"), QStringLiteral("Feminino")},
                                      {QStringLiteral("other"), QStringLiteral("Outro")},
                                      {QStringLiteral("not_informed"), QStringLiteral("Prefere não informar")}};
    return options;
}

// The key is read as Latin-1, so it must stay within that character set. Fields that need options,
// an initial value or a flag are completed by the caller afterwards.
Field field(const char *key, const QString &label, QString type = QStringLiteral("text"))
{
    Field spec;
    spec.key = QString::fromLatin1(key);
    spec.label = label;
    spec.type = std::move(type);
    return spec;
}

} // namespace

QList<Field> ClientActions::clientFields() const
{
    QList<Field> fields;
    Field clientType = field("clientType", QStringLiteral("Tipo de cliente"));
    clientType.options = clientTypeOptions();
    // Must equal a value in clientTypeOptions(), which at present holds just this one.
    clientType.initialValue = QStringLiteral("individual");
    fields << clientType;
    Field name = field("name", QStringLiteral("Nome completo"));
    name.uppercase = true;
    fields << name;
    fields << field("email", QStringLiteral("Email")) << field("phone", QStringLiteral("Telefone"))
           << field("document", QStringLiteral("Número do documento"))
           << field("documentIssuedAt", QStringLiteral("Data de emissão do documento"), QStringLiteral("date"))
           << field("documentIssuedPlace", QStringLiteral("Local de emissão do documento"))
           << field("activity", QStringLiteral("Actividade profissional"))
           << field("location", QStringLiteral("Localização"))
           << field("birthDate", QStringLiteral("Data de nascimento"), QStringLiteral("date"));
    Field marital = field("maritalStatus", QStringLiteral("Estado civil"));
    marital.options = maritalStatusOptions();
    Field gender = field("gender", QStringLiteral("Género"));
    gender.options = genderOptions();
    fields << marital << gender << field("address", QStringLiteral("Endereço"));
    Field income = field("monthlyIncomeCents", QStringLiteral("Rendimento mensal (MT)"), QStringLiteral("money"));
    // Income and expenses are the two fields marked optional here; the dependents field beside
    // them is not.
    income.optional = true;
    Field expenses = field("monthlyExpensesCents", QStringLiteral("Despesas mensais (MT)"), QStringLiteral("money"));
    expenses.optional = true;
    fields << income << expenses
           << field("dependents", QStringLiteral("Dependentes"), QStringLiteral("nonNegativeInt"));

    return fields;
}
