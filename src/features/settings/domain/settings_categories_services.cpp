/*
 * Three functions each return one category of the settings schema as a nested literal: category()
 * wraps a section(), which wraps the field() entries. The schema calls each of them once and keeps
 * the results, then indexes every field by its key. That index spans all categories, so a key used
 * here must not appear in another table. The order of the entries is the order in which the schema
 * lists the fields.
 */
#include "features/settings/domain/settings_field_builder.h"

// Messages to clients, backups and the regional formats.
namespace settings_tables {

SettingsCategory notificationsCategory()
{
    // The false after the description marks the category as not critical. The two quiet-hour
    // defaults are plain text and cross midnight: 20:00 is later than 08:00, so code that looks
    // for a time between start and end has to treat start > end as a span into the next day.
    return category(
        "notifications", "Notificações e comunicação", "Mensagens e lembretes por evento e canal.", false,
        {
            section("Canais e lembretes", "Canais e horários usados nas comunicações da instituição.",
                    {
                        field("smsEnabled", "Activar SMS", true),
                        field("emailEnabled", "Activar e-mail", true),
                        field("internalEnabled", "Activar notificações internas", true),
                        field("reminderDays", "Antecedência do lembrete (dias)", 5, {.min = 1, .max = 30}),
                        field("senderName", "Nome do remetente", "Orbalend"),
                        field("replyEmail", "E-mail de resposta", ""),
                        field("quietStart", "Início do horário de silêncio", "20:00"),
                        field("quietEnd", "Fim do horário de silêncio", "08:00"),
                    }),
        });
}

SettingsCategory dataCategory()
{
    // This category is critical, hence the true. The numeric fields carry no unit except in their
    // label: backups and logs count days (90 and 365 by default), data counts years (10). An
    // option has no separate code, so its label is also its value; a default must therefore repeat
    // one of the options exactly, as "Diária" does.
    return category(
        "data", "Dados e integrações", "Backup, portabilidade e acompanhamento dos serviços ligados.", true,
        {
            section("Backup e retenção", "Políticas de backup, retenção e portabilidade das configurações.",
                    {
                        field("backupEnabled", "Backup automático", true),
                        field("backupFrequency", "Frequência", "Diária", {.options = {"Diária", "Semanal", "Mensal"}}),
                        field("backupTime", "Hora do backup", "23:00"),
                        field("backupRetention", "Retenção de backups (dias)", 90, {.min = 7, .max = 3650}),
                        field("dataRetention", "Retenção de dados (anos)", 10, {.min = 1, .max = 30}),
                        field("logRetention", "Retenção de logs (dias)", 365, {.min = 30, .max = 3650}),
                        field("saveLogs", "Registar eventos de auditoria", true,
                              {.hint = "O histórico de alterações deste módulo é sempre conservado."}),
                        field("exportFormat", "Formato de exportação", "JSON", {.options = {"JSON", "CSV"}}),
                    }),
        });
}

SettingsCategory regionalCategory()
{
    // Values are the displayed words, not symbols: the decimal separator holds "Vírgula", not ",",
    // and code that formats numbers has to translate it. The holidays are one free text of
    // day/month pairs split by ";", without a year, so each entry names a day and not a single
    // date. Currency, time zone and phone prefix are independent fields; nothing here ties one
    // choice to another.
    return category(
        "regional", "Preferências regionais", "Formatos e calendário adaptados a Moçambique.", false,
        {
            section("Idioma e formatos", "Pré-visualize os formatos antes de guardar.",
                    {
                        field("language", "Idioma", "Português (Moçambique)",
                              {.options = {"Português (Moçambique)", "Português (Portugal)", "English"}}),
                        field("currency", "Moeda padrão", "MZN", {.options = {"MZN", "USD", "ZAR"}}),
                        field("timezone", "Fuso horário", "Africa/Maputo",
                              {.options = {"Africa/Maputo", "Africa/Johannesburg", "UTC"}}),
                        field("phonePrefix", "Indicativo telefónico", "+258", {.options = {"+258", "+27", "+351"}}),
                        field("dateFormat", "Formato de data", "dd/MM/yyyy", {.options = {"dd/MM/yyyy", "yyyy-MM-dd"}}),
                        field("decimalSeparator", "Separador decimal", "Vírgula", {.options = {"Vírgula", "Ponto"}}),
                        field("weekStart", "Início da semana", "Segunda-feira",
                              {.options = {"Segunda-feira", "Domingo"}}),
                        field("businessDays", "Dias úteis", "Segunda a sexta",
                              {.options = {"Segunda a sexta", "Segunda a sábado", "Todos os dias"}}),
                        field("holidays", "Feriados adicionais (dd/MM)",
                              "01/01; 03/02; 07/04; 01/05; 25/06; 07/09; 25/09; 04/10; 25/12"),
                        field("dueDateRule", "Vencimento em dia não útil", "Próximo dia útil",
                              {.options = {"Próximo dia útil", "Dia útil anterior", "Manter data"}}),
                    }),
        });
}

} // namespace settings_tables
