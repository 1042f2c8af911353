#include "support/record_form_steps.h"

namespace testing_support {

namespace steps = dialog_steps;

std::vector<ScriptedDialogService::Step> typing(const QList<QPair<QString, QString>> &answers)
{
    std::vector<ScriptedDialogService::Step> result;
    for (const auto &[key, text] : answers)
        result.push_back(steps::type(key + QStringLiteral("Input"), text));
    return result;
}

std::vector<ScriptedDialogService::Step> individualClientForm(const QString &name, const QString &email,
                                                              const QString &document)
{
    std::vector<ScriptedDialogService::Step> form = typing({
        {QStringLiteral("name"), name},
        {QStringLiteral("email"), email},
        {QStringLiteral("phone"), QStringLiteral("841234567")},
        {QStringLiteral("document"), document},
        {QStringLiteral("documentIssuedAt"), QStringLiteral("2019-04-10")},
        {QStringLiteral("documentIssuedPlace"), QStringLiteral("Maputo")},
        {QStringLiteral("activity"), QStringLiteral("Comércio")},
        {QStringLiteral("location"), QStringLiteral("Xipamanine")},
        {QStringLiteral("birthDate"), QStringLiteral("1988-02-14")},
        {QStringLiteral("address"), QStringLiteral("Av. de Angola, 12")},
        {QStringLiteral("monthlyIncomeCents"), QStringLiteral("25.000,00")},
        {QStringLiteral("dependents"), QStringLiteral("2")},
    });
    form.push_back(steps::choose(QStringLiteral("maritalStatusInput"), QStringLiteral("Casado")));
    form.push_back(steps::choose(QStringLiteral("genderInput"), QStringLiteral("female")));
    form.push_back(steps::click(QStringLiteral("recordFormSubmit")));
    return form;
}

} // namespace testing_support
