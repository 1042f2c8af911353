/*
 * Writes a settings map out as JSON text and reads such text back, refusing it with a FormatError
 * at the first rule it breaks. Text passes a length limit and a depth-guarded parse, then
 * validateImport lays the settings over the defaults and checks the merged map rather than the raw
 * input. Shape checks come before the checks of permissions, branches, users and images, because
 * those look fields up with at() and compare rows with each other.
 */
#include "features/settings/application/settings_file.h"

#include "features/settings/application/settings_maps.h"
#include "features/settings/domain/default_settings.h"
#include "features/settings/domain/setting_value_rules.h"
#include "features/settings/domain/settings_schema.h"

#include "core/domain/errors.h"
#include "core/domain/json_reading.h"

#include <QSet>

namespace {

constexpr int kMaximumDepth = 64;

[[noreturn]] void refuse(const QString &message)
{
    throw FormatError(message);
}

// Anything but a string becomes an empty text, so a wrongly typed value fails the comparisons
// below instead of raising a JSON type error.
QString textOf(const Json &value)
{
    return value.is_string() ? fromJsonText(value.get_ref<const std::string &>()) : QString();
}

void requireStructured(const Json &merged, const char *key)
{
    // at() raises for a missing key; merged has each default key because normalizeSettings starts
    // from the defaults.
    if (const std::optional<QString> problem = structuredSettingProblem(QString::fromUtf8(key), merged.at(key)))
        refuse(*problem);
}

void checkPermissionMatrix(const Json &merged)
{
    const Json &permissions = merged.at("permissions");
    const QStringList &actions = permissionActions();
    for (const Json &role : merged.at("roles")) {
        const Json &grants = fieldOf(permissions, role.get_ref<const std::string &>());
        if (!grants.is_object())
            refuse(QStringLiteral("Matriz de permissões inválida."));
        // Each known module needs an array, even an empty one: a role without rights in Auditoria
        // holds [] there, and leaving the module out is refused.
        for (const QString &module : permissionModules()) {
            const Json &granted = fieldOf(grants, module.toStdString());
            if (!granted.is_array())
                refuse(QStringLiteral("Matriz de permissões inválida."));
            for (const Json &action : granted) {
                if (!action.is_string() || !actions.contains(textOf(action)))
                    refuse(QStringLiteral("Matriz de permissões inválida."));
            }
        }
    }
    // The loop above accepts any subset of the known actions; this role must hold all of them in
    // each module. A Gestor without Estornar in Clientes passes above and is refused here.
    const Json &manager = fieldOf(permissions, "Gestor");
    for (const QString &module : permissionModules()) {
        const Json &granted = fieldOf(manager, module.toStdString());
        for (const QString &action : actions) {
            if (std::find(granted.begin(), granted.end(), Json(action.toStdString())) == granted.end())
                refuse(QStringLiteral("O perfil Gestor deve conservar as permissões administrativas."));
        }
    }
}

void checkBranchesAndDocuments(const Json &merged)
{
    const Json &branches = merged.at("branches");
    QSet<QString> codes;
    for (const Json &branch : branches)
        codes.insert(textOf(branch.at("code")));
    // The set collapses equal codes: two branches both coded SED give 1 code for 2 rows and are
    // refused.
    if (branches.empty() || codes.size() != qsizetype(branches.size()))
        refuse(QStringLiteral("É necessária uma agência com código único."));
    for (const char *list : {"signers", "templates"}) {
        for (const QString &document : requiredDocumentTypes()) {
            int rows = 0;
            for (const Json &row : merged.at(list))
                rows += textOf(row.at("document")) == document ? 1 : 0;
            // Zero rows and two rows are both refused, whereas rows for types outside the required
            // list are not counted here.
            if (rows != 1)
                refuse(QStringLiteral("Os tipos de documento obrigatórios devem ser preservados."));
        }
    }
}

void checkUsers(const Json &merged)
{
    const Json &users = merged.at("users");
    const bool activeManager = std::any_of(users.begin(), users.end(), [](const Json &user) {
        return textOf(user.at("role")) == u"Gestor" && textOf(user.at("status")) == u"Activo";
    });
    if (!activeManager)
        refuse(QStringLiteral("É necessário manter um Gestor activo."));
    QSet<QString> roles;
    for (const Json &role : merged.at("roles"))
        roles.insert(textOf(role));
    QSet<QString> branchCodes;
    for (const Json &branch : merged.at("branches"))
        branchCodes.insert(textOf(branch.at("code")));
    QSet<QString> emails;
    for (const Json &user : users) {
        // Lower-cased so that addresses differing only in case count as duplicates; role and
        // branch are compared exactly.
        const QString email = textOf(user.at("email")).toLower();
        if (emails.contains(email) || !roles.contains(textOf(user.at("role")))
            || !branchCodes.contains(textOf(user.at("branch"))))
            refuse(QStringLiteral("Utilizadores duplicados ou com perfil/agência inválidos."));
        emails.insert(email);
    }
}

void checkImages(const Json &assets)
{
    for (const auto &slot : assets.items()) {
        const std::optional<AssetImageProblem> problem = assetImageProblem(textOf(slot.value().at("data")));
        if (!problem)
            continue;
        // Each case ends in refuse, which does not return, so no case falls through to the next.
        switch (*problem) {
        case AssetImageProblem::notBase64:
            refuse(QStringLiteral("Imagem inválida no ficheiro."));
        case AssetImageProblem::tooLarge:
            // Checked on the header alone: a picture that claims a huge size
            // is refused before anything decodes it.
            refuse(QStringLiteral("Imagem demasiado grande no ficheiro (máximo 10 000 × 10 000 pontos)."));
        case AssetImageProblem::badSize:
        case AssetImageProblem::notAnImage:
            refuse(QStringLiteral("Imagem PNG inválida no ficheiro."));
        }
    }
}

} // namespace

QString exportSettingsText(const Json &saved)
{
    Json file = Json::object();
    // validateImport demands this version, while mode is written but not looked at on import.
    file["version"] = 1;
    file["mode"] = "configuration";
    file["settings"] = saved;
    return QString::fromStdString(file.dump(2));
}

Json importSettingsText(const QString &text)
{
    // Measured in QString's 16-bit units before parsing, so an oversized text costs neither the
    // UTF-8 copy nor the parse.
    if (text.size() > kSettingsFileMaximumLength)
        refuse(QStringLiteral("O ficheiro excede o limite de 16 MB."));
    bool tooDeep = false;
    // The parser calls this at its parse events and drops the value when it returns false. Depth
    // 64 still passes; depth 65 sets the flag, and from then on everything is dropped, so deep
    // nesting builds no deep tree.
    const Json::parser_callback_t depthGuard = [&tooDeep](int depth, Json::parse_event_t, Json &) {
        if (depth > kMaximumDepth)
            tooDeep = true;
        return !tooDeep;
    };
    const Json decoded = Json::parse(text.toStdString(), depthGuard, false);
    // Tested first, since a document cut by the guard would otherwise be refused for the wrong
    // reason.
    if (tooDeep)
        refuse(QStringLiteral("O ficheiro tem níveis a mais para um ficheiro de configurações."));
    if (decoded.is_discarded())
        refuse(QStringLiteral("O ficheiro não contém JSON válido."));
    return validateImport(decoded);
}

Json validateImport(const Json &decoded)
{
    // The number test refuses the text "1", while 1.0 passes because JSON numbers compare by
    // value.
    if (!decoded.is_object() || !fieldOf(decoded, "version").is_number() || fieldOf(decoded, "version") != Json(1)
        || !fieldOf(decoded, "settings").is_object())
        refuse(QStringLiteral("Formato de configurações inválido (versão 1)."));
    const Json &settings = decoded.at("settings");
    const Json defaults = defaultSettings();
    // Refused here because normalizeSettings would drop unknown keys without a word.
    for (const auto &item : settings.items()) {
        if (!defaults.contains(item.key()))
            refuse(QStringLiteral("O ficheiro contém campos desconhecidos."));
    }
    // Missing keys take their defaults, so a file with only users is judged against the default
    // branches, and its users must then belong to SED.
    const Json merged = normalizeSettings(settings);

    for (const SettingField *field : settingFields()) {
        if (!isAcceptedSettingValue(*field, merged.at(field->key.toStdString())))
            refuse(QStringLiteral("Campo inválido: ") + field->label + u'.');
    }
    for (const char *list : {"branches", "users", "workflow", "sequences", "signers", "templates", "accounts",
                             "messages", "sessions", "integrations"})
        requireStructured(merged, list);
    requireStructured(merged, "roles");
    requireStructured(merged, "permissions");
    checkPermissionMatrix(merged);
    checkBranchesAndDocuments(merged);
    checkUsers(merged);
    requireStructured(merged, "assets");
    // A value that does not read as a number counts as 0; equal limits pass.
    const double maximum = readNumber(fieldOf(merged, "maximumCredit")).value_or(0);
    const double minimum = readNumber(fieldOf(merged, "minimumCredit")).value_or(0);
    if (maximum < minimum)
        refuse(QStringLiteral("Limites de crédito inválidos."));
    checkImages(merged.at("assets"));
    return copySettings(merged);
}
