/*
 * Supplies four categories: institution, document identity, users and security. Each function
 * returns a new SettingsCategory built from literals and shares no state with the others. Required
 * fields have non-empty defaults that pass their own rules, so an untouched map raises no message
 * for them. Other texts may be cleared, except that a field with options still needs a listed one
 * to pass isAcceptedSettingValue.
 */
#include "features/settings/domain/settings_field_builder.h"

// Who the institution is, how its documents are signed, and who may enter.
namespace settings_tables {

// nuit, phone and email have rules tied to their keys, and their defaults must satisfy them:
// "000000000" has nine digits, and "+258 00 000 0000" leaves the prefix and nine digits once the
// blanks are removed. website is optional, so its empty default skips the URL check.
SettingsCategory institutionCategory()
{
    // nuit, bankAccount and nib have text defaults, so leading zeros survive; as a number,
    // "000000000" would become 0 and fail the nine-digit rule. founded accepts 1900 and 2100
    // themselves, and 1899 gives "Mínimo: 1900.0.". In the initialisers hint stands before min,
    // required and date because the language requires the order in which the members are declared.
    return category(
        "institution", "Dados institucionais", "Identificação, contactos, contas bancárias e rede de agências.", false,
        {
            section("Identificação da instituição", "Informações usadas nos documentos e na comunicação institucional.",
                    {
                        field("tradeName", "Nome comercial", "Minha instituição", {.required = true}),
                        field("institutionBio", "Bio institucional", "Serviços financeiros responsáveis."),
                        field("legalName", "Denominação legal", "Minha Instituição, Lda.", {.required = true}),
                        field("nuit", "NUIT", "000000000",
                              {.hint = "Introduza os 9 dígitos do NUIT.", .required = true}),
                        field("license", "Número / licença da instituição", ""),
                        field("institutionType", "Tipo de instituição", "Operador de microcrédito",
                              {.options = {"Operador de microcrédito", "Microbanco", "Cooperativa de crédito",
                                           "Outra"}}),
                        field("founded", "Ano de constituição", 2026, {.min = 1900, .max = 2100}),
                        field("employeeCount", "Nº de trabalhadores", 0,
                              {.hint = "Usado nas cartas para o Banco de Moçambique.", .min = 0, .max = 100000}),
                        field("activityStartDate", "Data de início das actividades", "",
                              {.hint = "Usado nas cartas para o Banco de Moçambique.", .date = true}),
                    }),
            section("Contactos e localização", "Contactos públicos da sede e endereço para correspondência.",
                    {
                        field("email", "E-mail institucional", "geral@instituicao.example", {.required = true}),
                        field("phone", "Telefone institucional", "+258 00 000 0000", {.required = true}),
                        field("website", "Website", ""),
                        field("province", "Província", "Maputo Cidade",
                              {.options = {"Maputo Cidade", "Maputo Província", "Gaza", "Inhambane", "Sofala",
                                           "Manica", "Tete", "Zambézia", "Nampula", "Cabo Delgado", "Niassa"}}),
                        field("city", "Distrito / cidade", "Maputo", {.required = true}),
                        field("neighborhood", "Bairro", ""),
                        field("address", "Rua / avenida e número", "Endereço por configurar", {.required = true}),
                        field("postal", "Código postal", ""),
                    }),
            section("Dados bancários", "Conta institucional de referência nos documentos.",
                    {
                        field("bank", "Banco", ""),
                        field("accountHolder", "Titular", ""),
                        field("bankAccount", "Número de conta", ""),
                        field("nib", "NIB", ""),
                        field("swift", "SWIFT / BIC", ""),
                    }),
        });
}

// signerRole is free text: it has no options and is not compared with the roles list. Both it and
// signer are required, so neither can be left blank.
SettingsCategory identityCategory()
{
    // watermarkOpacity starts at 1, so an opacity of 0 is refused as a way to turn the mark off;
    // watermarkPages and watermarkDocuments are the switches. The two scales are percentages that
    // may go from half size, 50, to two and a half times, 250.
    return category(
        "identity", "Identidade e documentos",
        "Uma identidade consistente em todo o sistema e nos documentos oficiais.", false,
        {
            section("Assinatura institucional", "Defina o signatário padrão e as informações da emissão.",
                    {
                        field("signer", "Nome do signatário", "Gestor da instituição", {.required = true}),
                        field("signerRole", "Cargo", "Gestor", {.required = true}),
                        field("signatureScale", "Escala da assinatura (%)", 100, {.min = 50, .max = 250}),
                        field("stampScale", "Escala do carimbo (%)", 100, {.min = 50, .max = 250}),
                        field("documentPlace", "Local de emissão", "Maputo"),
                        field("showDate", "Incluir data de emissão", true),
                        field("documentHeader", "Cabeçalho", ""),
                        field("documentFooter", "Rodapé", ""),
                    }),
            section("Marca de água", "Aplicação discreta nas páginas e documentos, sem interferir com a leitura.",
                    {
                        field("watermarkPages", "Marca de água no sistema", true),
                        field("watermarkDocuments", "Marca de água nos documentos", true),
                        field("watermarkOpacity", "Opacidade (%)", 6, {.min = 1, .max = 15}),
                        field("watermarkSize", "Tamanho (px)", 320, {.min = 100, .max = 560}),
                    }),
        });
}

// With an empty list of sections, this category gives validationErrors nothing to judge. The
// checks on the shape of roles and permissions are in structuredSettingProblem.
SettingsCategory usersCategory()
{
    // People, roles and permissions live in the structured keys, edited
    // elsewhere; the category itself has no fields.
    return category("users", "Utilizadores e permissões", "Pessoas, perfis e acesso por módulo e operação.", true, {});
}

// The bounds limit the policy settings, not a password: passwordLength may be set from 8 to 64,
// and a setting of 7 is refused. No password passes through this table.
SettingsCategory securityCategory()
{
    // Times are in the unit the label names: passwordExpiry in days, sessionMinutes and
    // lockMinutes in minutes, so their upper bounds of 480 and 1440 are eight hours and a full
    // day. passwordExpiry starts at 1, so 0 is refused and cannot serve as "no expiry". A changed
    // default must stay within its bounds, as 12 does between 8 and 64, or the untouched setting
    // would raise a message.
    return category(
        "security", "Segurança e acesso", "Políticas de acesso e rastreabilidade das alterações institucionais.", true,
        {
            section("Palavras-passe", "Políticas aplicadas ao acesso e à autenticação da organização.",
                    {
                        field("passwordLength", "Comprimento mínimo", 12, {.min = 8, .max = 64}),
                        field("passwordExpiry", "Validade da palavra-passe (dias)", 90, {.min = 1, .max = 365}),
                        field("passwordUpper", "Exigir maiúsculas e minúsculas", true),
                        field("passwordNumbers", "Exigir números", true),
                        field("passwordSymbols", "Exigir caracteres especiais", true),
                        field("forceInitialPassword", "Alterar palavra-passe no primeiro acesso", true),
                    }),
            section("Sessões e operações sensíveis", "Regras para sessões e operações que exigem protecção adicional.",
                    {
                        field("sessionMinutes", "Expiração por inactividade (minutos)", 30, {.min = 5, .max = 480}),
                        field("loginAttempts", "Tentativas antes de bloquear", 5, {.min = 3, .max = 10}),
                        field("lockMinutes", "Duração do bloqueio (minutos)", 30, {.min = 5, .max = 1440}),
                        field("twoFactor", "Exigir segundo factor quando disponível", true),
                        field("sensitiveReauth", "Reautenticar em operações sensíveis", true),
                        field("dualControl", "Dupla autorização em estornos e desembolsos", true),
                    }),
        });
}

} // namespace settings_tables
