/*
 * Turns a status code into the label shown to the user, in the language held by a notifier that
 * the whole process shares. Both overloads end in the text one, which trims and lower-cases the
 * code and looks it up in the Portuguese table. That table decides for both languages whether a
 * status is known. English labels are then built from the code itself, unless an override gives
 * other wording.
 */
#include "core/localization/status_labels.h"

#include "core/localization/text_form.h"

#include <QHash>

namespace {

// Masculine singular where the word has a gender: the label qualifies a
// record ("Crédito abatido ao activo").
const QHash<QString, QString> &statusTable()
{
    // Keys must be lower case, because statusLabel lowers the code before the lookup; an entry
    // with a capital would never be found. A new status needs an entry here even if only its
    // English label is wanted.
    static const QHash<QString, QString> table{
        {QStringLiteral("active"), QStringLiteral("Activo")},
        {QStringLiteral("inactive"), QStringLiteral("Inactivo")},
        {QStringLiteral("draft"), QStringLiteral("Rascunho")},
        {QStringLiteral("pending"), QStringLiteral("Pendente")},
        {QStringLiteral("verified"), QStringLiteral("Verificado")},
        {QStringLiteral("rejected"), QStringLiteral("Rejeitado")},
        {QStringLiteral("expired"), QStringLiteral("Expirado")},
        {QStringLiteral("accepted"), QStringLiteral("Aceite")},
        {QStringLiteral("applied"), QStringLiteral("Aplicado")},
        {QStringLiteral("settled"), QStringLiteral("Liquidado")},
        {QStringLiteral("written_off"), QStringLiteral("Abatido ao activo")},
        {QStringLiteral("restructured"), QStringLiteral("Reestruturado")},
        {QStringLiteral("suspended"), QStringLiteral("Suspenso")},
        {QStringLiteral("closed"), QStringLiteral("Encerrado")},
        {QStringLiteral("available"), QStringLiteral("Disponível")},
        {QStringLiteral("refunded"), QStringLiteral("Reembolsado")},
        {QStringLiteral("restoring"), QStringLiteral("Em reposição")},
        {QStringLiteral("revoked"), QStringLiteral("Revogado")},
        {QStringLiteral("blocked"), QStringLiteral("Bloqueado")},
        {QStringLiteral("resolved"), QStringLiteral("Resolvido")},
        {QStringLiteral("open"), QStringLiteral("Aberto")},
        {QStringLiteral("in_progress"), QStringLiteral("Em curso")},
        {QStringLiteral("in_review"), QStringLiteral("Em revisão")},
        {QStringLiteral("done"), QStringLiteral("Concluído")},
        {QStringLiteral("cancelled"), QStringLiteral("Cancelado")},
        {QStringLiteral("approved"), QStringLiteral("Aprovado")},
        {QStringLiteral("investigating"), QStringLiteral("Em investigação")},
        {QStringLiteral("cleared"), QStringLiteral("Esclarecido")},
        {QStringLiteral("reported"), QStringLiteral("Comunicado")},
        {QStringLiteral("dismissed"), QStringLiteral("Arquivado")},
        {QStringLiteral("kept"), QStringLiteral("Cumprido")},
        {QStringLiteral("broken"), QStringLiteral("Incumprido")},
        {QStringLiteral("pledged"), QStringLiteral("Empenhado")},
        {QStringLiteral("released"), QStringLiteral("Libertado")},
        {QStringLiteral("enforced"), QStringLiteral("Executado")},
        {QStringLiteral("unmatched"), QStringLiteral("Por conciliar")},
        {QStringLiteral("review"), QStringLiteral("Em revisão")},
        {QStringLiteral("matched"), QStringLiteral("Conciliado")},
        {QStringLiteral("ambiguous"), QStringLiteral("Ambíguo")},
        {QStringLiteral("confirmed"), QStringLiteral("Confirmado")},
        {QStringLiteral("reversed"), QStringLiteral("Estornado")},
        {QStringLiteral("overdue"), QStringLiteral("Em atraso")},
        {QStringLiteral("paid"), QStringLiteral("Pago")},
        {QStringLiteral("partial"), QStringLiteral("Parcial")},
        {QStringLiteral("documentation"), QStringLiteral("Documentação")},
        {QStringLiteral("analysis"), QStringLiteral("Análise")},
        {QStringLiteral("committee"), QStringLiteral("Comité")},
        {QStringLiteral("disbursed"), QStringLiteral("Desembolsado")},
        {QStringLiteral("monthly"), QStringLiteral("Mensal")},
        {QStringLiteral("weekly"), QStringLiteral("Semanal")},
        {QStringLiteral("biweekly"), QStringLiteral("Quinzenal")},
        {QStringLiteral("daily"), QStringLiteral("Diário")},
        {QStringLiteral("annual"), QStringLiteral("Anual")},
    };
    return table;
}

// English wording where the code itself does not read well capitalised.
const QHash<QString, QString> &englishOverrides()
{
    // Consulted only after the code was found in statusTable, so an entry here needs one there
    // too. For "review" it gives "In review", where the derived label would be "Review".
    static const QHash<QString, QString> overrides{
        {QStringLiteral("written_off"), QStringLiteral("Written off")},
        {QStringLiteral("in_progress"), QStringLiteral("In progress")},
        {QStringLiteral("in_review"), QStringLiteral("In review")},
        {QStringLiteral("review"), QStringLiteral("In review")},
    };
    return overrides;
}

// Derives the English label from the code: "in_progress" becomes "in progress", then "In
// progress". The key must not be empty, since its first character is accessed without a check;
// statusLabel has returned the dash for empty text before it calls this.
QString englishFromKey(const QString &key)
{
    QString label = key;
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    label[0] = label[0].toUpper();
    return label;
}

} // namespace

ValueNotifier<QString> &statusLanguageCode()
{
    // Built on the first call and kept until the program ends. Callers get a reference to this one
    // object, so a language set through it is what statusLabel reads next.
    static ValueNotifier<QString> code(QStringLiteral("pt"));
    return code;
}

QString statusLabel(const QString &value)
{
    // The trimmed text keeps its capitals, because it is also the answer for an unknown status: "
    // On Hold " comes back as "On Hold".
    const QString text = value.trimmed();
    if (text.isEmpty() || text == QLatin1String("null"))
        return QStringLiteral("—");
    // Lowering happens after the test for "null", so "NULL" is not taken as missing; it is an
    // unknown status and is returned as it stands.
    const QString key = text.toLower();
    const auto known = statusTable().constFind(key);
    if (known == statusTable().constEnd())
        return text;
    // Read on each call, not remembered, so labels already handed out keep their language until
    // they are asked for again. A prefix test lets "en" and "en_US" both select English.
    if (!statusLanguageCode().value().startsWith(QLatin1String("en")))
        return *known;
    // The fallback is an argument, so it is computed even when an override exists; the key is
    // never empty at this point.
    return englishOverrides().value(key, englishFromKey(key));
}

QString statusLabel(const Json &value)
{
    // textForm yields a QString, which selects the other overload. A null becomes the empty text
    // and so ends as the dash.
    return statusLabel(textForm(value));
}
