/*
 * Maps the side bar's menu labels to icons in a regular and a filled style. One static table holds
 * the data: menuIcon scans it for a label and menuLabels copies the labels out of it, so lookup
 * and listing cannot drift apart. The label text itself is the key, and an entry's position
 * decides both the listing order and which entry wins if a label occurs twice.
 */
#include "app/theme/menu_icons.h"

namespace {

// A design can sit at a different number in each font, hence two arguments: the home icon is
// 0xF481 in the regular style and 0xF488 in the filled one.
MenuIconPair pair(char32_t regular, char32_t filled)
{
    return MenuIconPair{fluentRegular(regular), fluentFilled(filled)};
}

// One glyph for both styles.
MenuIconPair single(char32_t regular)
{
    // The filled member also goes through fluentRegular, so a request for the filled style yields
    // the same glyph and menuIcon needs no special case. The parameter has to be wider than 16
    // bits: 0xF017C and 0xF0755 are passed here.
    return MenuIconPair{fluentRegular(regular), fluentRegular(regular)};
}

} // namespace

// Built on the first call and then shared: callers get a reference to the one static list, not a
// copy.
const QList<MenuIconEntry> &menuIconTable()
{
    // Code points of the Fluent System Icons fonts, 24-pixel designs.
    static const MenuIconPair wallet = single(0xEE2D);
    // Unlike single(), equal numbers given to pair() still pass through both helpers, so the
    // filled style comes from fluentFilled.
    static const MenuIconPair moneyOut = pair(0xE0C8, 0xE0C8);           // arrow leaving a tray
    static const MenuIconPair bankBuilding = pair(0xE20E, 0xE222);
    static const MenuIconPair calendarClock = single(0xF21E);
    static const MenuIconPair settings = pair(0xF6AA, 0xF6B3);
    // The shared pairs have to be declared before this list, because its initializer copies them.
    // A label changed here must also change wherever it is passed to menuIcon, accents included,
    // or that caller gets its fallback.
    static const QList<MenuIconEntry> table = {
        {QStringLiteral("Início"), pair(0xF481, 0xF488)},                 // home
        {QStringLiteral("Carteira de crédito"), wallet},
        {QStringLiteral("Cobranças"), pair(0xE81D, 0xE82B)},              // money in hand
        {QStringLiteral("Etapas do crédito"), pair(0xE639, 0xE646)},      // flowchart
        {QStringLiteral("Financiamento"), pair(0xF550, 0xF55A)},          // money
        {QStringLiteral("Análise financeira"), single(0xF340)},           // bar chart
        {QStringLiteral("Aprovar crédito"), single(0xF299)},              // check mark in a circle
        {QStringLiteral("Autorizar crédito"), pair(0xEAC9, 0xEAD2)},      // shield with check mark
        {QStringLiteral("Desembolso"), moneyOut},
        {QStringLiteral("Estado do crédito"), pair(0xF4C8, 0xF4D2)},      // gauge
        {QStringLiteral("Reestruturação do crédito"), single(0xF18E)},    // swapping arrows
        {QStringLiteral("Clientes"), pair(0xF5A9, 0xF5B3)},               // people
        {QStringLiteral("Indivíduos"), pair(0xF5BE, 0xF5C8)},             // person
        {QStringLiteral("Empresas"), single(0xF205)},                     // building
        {QStringLiteral("Fiadores"), pair(0xF470, 0xF474)},               // handshake
        {QStringLiteral("Co-assinantes"), pair(0xF6DD, 0xF6E6)},          // signature
        {QStringLiteral("Relatórios"), single(0xF017C)},                  // stacked pages
        {QStringLiteral("Exportações"), pair(0xF151, 0xF151)},            // download arrow
        {QStringLiteral("Registos"), pair(0xF570, 0xF57A)},               // notebook
        {QStringLiteral("Cartas"), pair(0xF507, 0xF511)},                 // mail
        {QStringLiteral("Carta para BM"), bankBuilding},
        {QStringLiteral("Créditos"), single(0xF0755)},                    // coins
        {QStringLiteral("Financeiros"), pair(0xE2DE, 0xE2F2)},            // charts
        {QStringLiteral("Diversos"), single(0xF134)},                     // apps grid
        {QStringLiteral("Simulador"), pair(0xE233, 0xE247)},              // calculator
        {QStringLiteral("Central de risco"), pair(0xF86A, 0xF882)},       // warning
        {QStringLiteral("Financeiro"), pair(0xF843, 0xF85B)},             // vault
        {QStringLiteral("Saldos"), wallet},
        {QStringLiteral("Estornos"), single(0xF19A)},                     // undo arrow
        {QStringLiteral("Receitas"), single(0xF198)},                     // trending up
        {QStringLiteral("Despesas"), single(0xEA03)},                     // receipt with money
        {QStringLiteral("Desembolsos"), moneyOut},
        {QStringLiteral("Reembolsos"), pair(0xF5A5, 0xF5AF)},             // payment card
        {QStringLiteral("Vencimentos"), calendarClock},
        {QStringLiteral("Vencidos"), pair(0xE24A, 0xE25E)},               // calendar with error
        {QStringLiteral("A vencer"), calendarClock},
        {QStringLiteral("Ganhos"), pair(0xF686, 0xF690)},                 // savings
        {QStringLiteral("Ativos"), pair(0xE4BC, 0xE4C8)},                 // diamond
        {QStringLiteral("Parametrização"), settings},
        {QStringLiteral("Produtos de crédito"), pair(0xE1BC, 0xE1D0)},    // box
        {QStringLiteral("Definições institucionais"), bankBuilding},
        {QStringLiteral("Gestão de logs"), pair(0xF47F, 0xF486)},         // history
        {QStringLiteral("Auditoria"), single(0xF3AF)},                    // document search
        {QStringLiteral("Administração"), pair(0xF82F, 0xF848)},          // toolbox
        {QStringLiteral("Contabilidade"), pair(0xE167, 0xE17B)},          // book with coins
        {QStringLiteral("Sincronização"), single(0xF191)},                // sync arrows
        {QStringLiteral("Alertas AML"), pair(0xF6C3, 0xF6CC)},            // shield with error
        {QStringLiteral("Gerir utilizadores"), pair(0xE908, 0xE91A)},     // people with cog
        {QStringLiteral("Cópias de segurança"), pair(0xE394, 0xE3A9)},    // cloud with up arrow
        {QStringLiteral("Definições gerais"), settings},
    };
    return table;
}

IconGlyph menuIcon(const QString &label, const IconGlyph &fallback, bool filled)
{
    // The first equal label ends the search, so a later duplicate would never be reached.
    for (const MenuIconEntry &entry : menuIconTable()) {
        // Near-identical labels are separate entries: "Financeiro" and "Financeiros" differ by one
        // letter and have different icons.
        if (entry.label == label)
            return filled ? entry.icons.filled : entry.icons.regular;
    }
    // The fallback comes back unchanged whatever `filled` says, so a caller that wants a filled
    // one has to pass it.
    return fallback;
}

QStringList menuLabels()
{
    // A fresh list for each call, which the caller may change without touching the table.
    QStringList labels;
    for (const MenuIconEntry &entry : menuIconTable())
        labels.append(entry.label);
    return labels;
}
