/*
 * Builds the appearance category as a plain table: two sections of fields, each field with its
 * key, label, default and, where needed, options, a hint or bounds. Nothing is computed or kept
 * between calls; the nested section and field calls feed the one category call whose result is
 * returned. The checks work from what the fields say: validateSetting applies the bounds and the
 * rules tied to key names, and isAcceptedSettingValue compares a stored text with the options.
 */
#include "features/settings/domain/settings_field_builder.h"

// How the application looks: theme, colours, type and the side bar.
namespace settings_tables {

// The key endings matter. A field whose key ends in "Color", such as primaryColor, must hold "#"
// and six hex digits, while sidebarIconColors holds a list of pairs and is checked by its own
// rule. A new single colour needs the same ending, or its text is not checked as a colour. None of
// the fields is required, so an empty text passes validateSetting; sidebarIconColor relies on
// this, as its default "" stands for an automatic colour.
SettingsCategory appearanceCategory()
{
    // The default sets a field's kind: 100 makes a number, true a boolean and "" a text, so
    // writing "100" for 100 would also turn off the bounds. An option's text is the stored value
    // itself: "Personalizada" belongs to palette and "Personalizado" to sidebarGradient, and
    // rewording one makes values already stored fail isAcceptedSettingValue. Keep each default
    // among its options. Bounds include their ends, so fontScale takes 90 and 120 but not 89. The
    // language requires designated initialisers in member order: options before hint, min before
    // max.
    return category(
        "appearance", "Personalização", "Tema, cores e apresentação com pré-visualização antes de aplicar.", false,
        {
            section("Aparência", "As alterações só são aplicadas ao sistema depois de guardar.",
                    {
                        field("theme", "Tema", "Sistema", {.options = {"Claro", "Escuro", "Sistema"}}),
                        field("palette", "Paleta", "Personalizada",
                              {.options = {"Personalizada", "Apple · Azul", "Apple · Verde", "Apple · Laranja",
                                           "Apple · Grafite", "Orbalend", "Oceano", "Floresta", "Terracota", "Ameixa",
                                           "Meia-noite", "Moçambique"},
                               .hint = "Aplica um conjunto de cores; pode ajustar cada cor a seguir."}),
                        field("primaryColor", "Cor primária", "#007AFF"),
                        field("secondaryColor", "Cor secundária", "#1D1D1F"),
                        field("accentColor", "Cor de destaque", "#FF9500"),
                        field("fontFamily", "Tipografia", "System",
                              {.options = {"System", "Plus Jakarta Sans", "Inter", "Poppins", "Geist", "Manrope",
                                           "IBM Plex Sans"}}),
                        field("fontScale", "Escala do texto (%)", 100, {.min = 90, .max = 120}),
                        field("density", "Densidade", "Confortável",
                              {.options = {"Compacta", "Confortável", "Espaçosa"}}),
                        field("headers", "Cabeçalhos", "Institucional", {.options = {"Institucional", "Neutro"}}),
                        field("stripedTables", "Linhas alternadas nas tabelas", true),
                        field("dashboard", "Dashboard inicial", "Visão geral",
                              {.options = {"Visão geral", "Crédito", "Financeiro"}}),
                        field("rememberCategory", "Guardar automaticamente a última categoria", true),
                    }),
            section("Menu lateral",
                    "Escolha uma cor para um menu de cor sólida ou um gradiente pré-definido. O contraste do texto e "
                    "dos ícones é ajustado automaticamente.",
                    {
                        field("sidebarStyle", "Estilo", "Sistema", {.options = {"Sistema", "Cor sólida", "Gradiente"}}),
                        field("sidebarColor", "Cor do menu", "#007AFF"),
                        field("sidebarGradient", "Gradiente", "Oceano",
                              {.options = {"Oceano", "Crepúsculo", "Aurora", "Pôr do sol", "Floresta", "Grafite",
                                           "Lavanda", "Meia-noite", "Esmeralda", "Rubi", "Dourado", "Terracota",
                                           "Petróleo", "Algodão-doce", "Moçambique", "Personalizado"}}),
                        field("sidebarGradientStartColor", "Gradiente personalizado: cor inicial", "#0A84FF"),
                        field("sidebarGradientEndColor", "Gradiente personalizado: cor final", "#5E5CE6"),
                        field("sidebarGradientDirection", "Direcção do gradiente", "Vertical",
                              {.options = {"Vertical", "Diagonal", "Horizontal"}}),
                        field("sidebarIntensity", "Intensidade da cor (%)", 100, {.min = 40, .max = 100}),
                        field("sidebar", "Largura", "Expandido", {.options = {"Expandido", "Compacto"}}),
                        field("navigation", "Navegação", "Ícones e texto", {.options = {"Ícones e texto", "Texto"}}),
                        field("sidebarIconStyle", "Estilo dos ícones", "Preenchidos",
                              {.options = {"Preenchidos", "Lineares"}}),
                        field("sidebarBold", "Menus em negrito", false),
                        field("sidebarTextSize", "Tamanho dos menus (%)", 100, {.min = 85, .max = 130}),
                        field("sidebarIconSize", "Tamanho dos ícones do menu (%)", 100, {.min = 70, .max = 160}),
                        field("sidebarIconColor", "Cor dos ícones do menu", "",
                              {.hint = "Vazio: cor automática. Muda só os ícones, não o texto."}),
                        field("sidebarIconColors", "Cor de ícones específicos", "",
                              {.hint = "Menu=cor, separados por \";\". Ex.: Clientes=#FF3B30; Simulador=#34C759"}),
                    }),
        });
}

} // namespace settings_tables
