/*
 * Builds the settings map that other settings are laid over. defaultSettings takes the scalar
 * defaults from the schema, then adds the structured keys, whose rows come from small builders
 * based on row and textList. The permission modules, permission actions and required document
 * types are fixed lists that both these builders and the checks of the settings file use, so the
 * defaults and the rules change together. The rows refer to one another by text, as users do to
 * roles and branches.
 */
#include "features/settings/domain/default_settings.h"

#include "features/settings/domain/settings_schema.h"

#include <initializer_list>
#include <utility>

namespace {

using Pair = std::pair<const char *, const char *>;

// A row of texts from (field, value) pairs, in order.
Json row(std::initializer_list<Pair> values)
{
    // Each text is copied into the JSON value, so the pointers need to last only until the call
    // returns. A key given twice keeps its last value.
    Json result = Json::object();
    for (const auto &[key, value] : values)
        result[key] = value;
    return result;
}

Json textList(const QStringList &texts)
{
    // Starts as an array so that an empty list gives [] and not null.
    Json list = Json::array();
    for (const QString &text : texts)
        list.push_back(text.toStdString());
    return list;
}

Json permissionsDefault()
{
    const QStringList &modules = permissionModules();
    const QStringList &actions = permissionActions();
    // These four apply in the six modules not excluded below: Operador gets Visualizar, Criar,
    // Editar and Imprimir in Crédito but [] in Auditoria.
    const QStringList operatorActions{QStringLiteral("Visualizar"), QStringLiteral("Criar"),
                                      QStringLiteral("Editar"), QStringLiteral("Imprimir")};
    const QStringList operatorExcluded{QStringLiteral("Definições"), QStringLiteral("Utilizadores"),
                                       QStringLiteral("Auditoria")};
    const QStringList guarantorModules{QStringLiteral("Clientes"), QStringLiteral("Crédito"),
                                       QStringLiteral("Contratos")};
    Json permissions = Json::object();
    Json manager = Json::object();
    Json operatorRole = Json::object();
    Json guarantor = Json::object();
    // Each role gets an entry for each module, empty where it has no rights, because
    // checkPermissionMatrix refuses a missing module.
    for (const QString &module : modules) {
        const std::string name = module.toStdString();
        // Must stay the full list, since a Gestor with fewer actions is refused.
        manager[name] = textList(actions);
        operatorRole[name] = operatorExcluded.contains(module) ? Json::array() : textList(operatorActions);
        guarantor[name] = guarantorModules.contains(module) ? textList({QStringLiteral("Visualizar")}) : Json::array();
    }
    permissions["Gestor"] = std::move(manager);
    permissions["Operador"] = std::move(operatorRole);
    permissions["Avalista"] = std::move(guarantor);
    return permissions;
}

Json workflowDefault()
{
    const char *const stages[] = {"Solicitação", "Análise",  "Avaliação", "Aprovação / rejeição",
                                  "Contrato",    "Desembolso", "Cobrança", "Liquidação"};
    Json rows = Json::array();
    int position = 0;
    for (const char *stage : stages) {
        // Roles go by position, so reordering the stages hands them to other roles. Position 2,
        // Avaliação, gets Avalista with limit 50000; position 3, Aprovação / rejeição, gets Gestor
        // with 500000.
        const char *role = (position == 0 || position == 4 || position == 6) ? "Operador"
                           : position == 2                                   ? "Avalista"
                                                                             : "Gestor";
        rows.push_back(row({{"stage", stage},
                            {"role", role},
                            {"limit", position <= 2 ? "50000" : "500000"},
                            {"required", "Sim"}}));
        ++position;
    }
    return rows;
}

Json sequencesDefault()
{
    const Pair documents[] = {{"Cliente", "CLI"},   {"Pedido", "PED"},     {"Crédito", "CRE"},
                              {"Contrato", "CTR"},  {"Prestação", "PRE"},  {"Recibo", "REC"},
                              {"Desembolso", "DES"}, {"Reembolso", "REE"}};
    Json rows = Json::array();
    // The counter is stored as the text "1", since row takes only texts.
    for (const auto &[document, prefix] : documents)
        rows.push_back(row({{"document", document}, {"prefix", prefix}, {"next", "1"}}));
    return rows;
}

Json signersDefault()
{
    Json rows = Json::array();
    // One row for each required type, which meets the exactly-one rule that
    // checkBranchesAndDocuments applies to signers.
    for (const QString &document : requiredDocumentTypes()) {
        const std::string name = document.toStdString();
        rows.push_back(row({{"document", name.c_str()}, {"name", "Gestor da instituição"}, {"position", "Gestor"}}));
    }
    return rows;
}

Json templatesDefault()
{
    Json rows = Json::array();
    for (const QString &document : requiredDocumentTypes()) {
        // Named variables keep the texts behind c_str() alive until row has copied them; Recibo
        // gives the title "Recibo institucional".
        const std::string name = document.toStdString();
        const std::string title = name + " institucional";
        rows.push_back(row({{"document", name.c_str()},
                            {"title", title.c_str()},
                            {"body", "Documento emitido por {instituicao} para {cliente}. Referência: {referencia}."},
                            {"active", "Sim"}}));
    }
    return rows;
}

Json messagesDefault()
{
    const char *const events[] = {"Crédito aprovado",  "Crédito rejeitado", "Desembolso efectuado", "Prestação próxima",
                                  "Prestação vencida", "Crédito em atraso", "Pagamento recebido"};
    Json rows = Json::array();
    for (const char *event : events) {
        // Starting from a std::string makes + join texts, as two plain pointers cannot be added.
        // The names in braces are stored unfilled: the first event gives a body that begins "Olá
        // {cliente}, Crédito aprovado."
        const std::string body = std::string("Olá {cliente}, ") + event
            + ". Referência {referencia}, valor {valor} MZN. Contacte {instituicao} para mais informações.";
        rows.push_back(row({{"event", event}, {"channel", "SMS"}, {"body", body.c_str()}, {"active", "Sim"}}));
    }
    return rows;
}

Json sessionsDefault()
{
    // Fixed texts, not read from any running session; each call gives the same three rows.
    Json rows = Json::array();
    rows.push_back(row({{"user", "Gestor da instituição"}, {"device", "Chrome · Windows 11"}, {"location", "Maputo"},
                        {"lastAccess", "20/09/2026 09:42"}, {"status", "Actual"}}));
    rows.push_back(row({{"user", "Operador de exemplo"}, {"device", "Edge · Windows 11"}, {"location", "Matola"},
                        {"lastAccess", "20/09/2026 08:17"}, {"status", "Activa"}}));
    rows.push_back(row({{"user", "Avalista de exemplo"}, {"device", "Safari · iPhone"}, {"location", "Beira"},
                        {"lastAccess", "19/09/2026 16:30"}, {"status", "Activa"}}));
    return rows;
}

Json integrationsDefault()
{
    // The states are fixed texts too; building the rows contacts no service. A dash stands in
    // lastCheck where the state is Não ligado.
    Json rows = Json::array();
    rows.push_back(row({{"name", "SMS · Gateway local"}, {"type", "SMS"}, {"status", "Simulado"},
                        {"lastCheck", "20/09/2026 09:00"}}));
    rows.push_back(row({{"name", "E-mail institucional"}, {"type", "E-mail"}, {"status", "Simulado"},
                        {"lastCheck", "20/09/2026 09:00"}}));
    rows.push_back(row({{"name", "M-Pesa"}, {"type", "Pagamentos"}, {"status", "Não ligado"}, {"lastCheck", "—"}}));
    rows.push_back(row({{"name", "e-Mola"}, {"type", "Pagamentos"}, {"status", "Não ligado"}, {"lastCheck", "—"}}));
    rows.push_back(
        row({{"name", "WhatsApp Business"}, {"type", "Comunicação"}, {"status", "Não ligado"}, {"lastCheck", "—"}}));
    return rows;
}

} // namespace

const QStringList &permissionModules()
{
    // Built on first use and shared by reference afterwards. The names are also keys of stored
    // permission maps, so renaming one makes earlier matrices fail checkPermissionMatrix.
    static const QStringList modules{
        QStringLiteral("Clientes"),   QStringLiteral("Crédito"),    QStringLiteral("Contratos"),
        QStringLiteral("Cobranças"),  QStringLiteral("Financeiro"), QStringLiteral("Relatórios"),
        QStringLiteral("Utilizadores"), QStringLiteral("Definições"), QStringLiteral("Auditoria"),
    };
    return modules;
}

const QStringList &permissionActions()
{
    // Adding an action here extends the default Gestor rights, but a stored matrix whose Gestor
    // lacks it is then refused.
    static const QStringList actions{
        QStringLiteral("Visualizar"), QStringLiteral("Criar"),    QStringLiteral("Editar"),
        QStringLiteral("Eliminar"),   QStringLiteral("Aprovar"),  QStringLiteral("Rejeitar"),
        QStringLiteral("Desembolsar"), QStringLiteral("Estornar"), QStringLiteral("Exportar"),
        QStringLiteral("Imprimir"),   QStringLiteral("Administrar"),
    };
    return actions;
}

const QStringList &requiredDocumentTypes()
{
    // A new type gets default signer and template rows by itself, while stored lists without a row
    // for it are refused.
    static const QStringList types{QStringLiteral("Contrato"), QStringLiteral("Recibo"), QStringLiteral("Comprovativo"),
                                   QStringLiteral("Relatório"), QStringLiteral("Mapa financeiro")};
    return types;
}

// The keys set here are the whole vocabulary: normalizeSettings drops others and validateImport
// refuses them, so a new structured key has to be added here first.
Json defaultSettings()
{
    Json settings = Json::object();
    for (const SettingField *field : settingFields())
        settings[field->key.toStdString()] = field->defaultValue;

    settings["assets"] = Json::object();
    // Json::array makes the braces a list holding one row. The default user's branch refers to the
    // code SED, so change both together.
    settings["branches"] = Json::array({row({{"code", "SED"},
                                             {"name", "Sede"},
                                             {"address", "Endereço por configurar"},
                                             {"phone", "+258 00 000 0000"},
                                             {"manager", "Gestor da instituição"},
                                             {"status", "Activa"}})});
    // This row alone satisfies checkUsers, which wants at least one Gestor with status Activo.
    settings["users"] = Json::array({row({{"id", "USR-001"},
                                          {"name", "Gestor da instituição"},
                                          {"email", "gestor@instituicao.example"},
                                          {"phone", "+258 00 000 0000"},
                                          {"role", "Gestor"},
                                          {"branch", "SED"},
                                          {"status", "Activo"},
                                          {"lastAccess", "Nunca"},
                                          {"address", "Por configurar"},
                                          {"history", "Perfil inicial da instituição."}})});
    // Each name must be a key of permissionsDefault, or checkPermissionMatrix finds no grants for
    // the role.
    settings["roles"] = Json::array({"Gestor", "Operador", "Avalista"});
    settings["permissions"] = permissionsDefault();
    settings["workflow"] = workflowDefault();
    settings["sequences"] = sequencesDefault();
    settings["signers"] = signersDefault();
    settings["templates"] = templatesDefault();
    settings["accounts"] = Json::array(
        {row({{"code", "CX-SED"}, {"name", "Caixa principal"}, {"type", "Caixa"}, {"currency", "MZN"}, {"status", "Activa"}})});
    settings["messages"] = messagesDefault();
    settings["sessions"] = sessionsDefault();
    settings["integrations"] = integrationsDefault();
    return settings;
}
