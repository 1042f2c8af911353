/*
 * Holds the help centre's fixed texts and the search over them, all in memory with no state
 * besides the question table. The table is built once and then only read; the search walks it from
 * top to bottom, so results keep the table's order. Categories are plain text that appears both in
 * the table and in the chip list, and the two are tied together by exact equality alone. A
 * category is tested before the text, and both must pass for an entry to be copied into the
 * result.
 */
#include "features/help/presentation/help_questions.h"

const QList<HelpQuestion> &helpQuestions()
{
    static const QList<HelpQuestion> questions = {
        {QStringLiteral("Primeiros passos"), QStringLiteral("Por onde devo começar?"),
         QStringLiteral("1. Nas definições institucionais, confirme os dados da empresa.\n"
                        "2. Configure os produtos de crédito.\n"
                        "3. Registe o cliente e confira os documentos.\n"
                        "4. Simule as condições antes de iniciar o financiamento.")},
        {QStringLiteral("Clientes e crédito"), QStringLiteral("Como registar e preparar um cliente?"),
         QStringLiteral("Abra Clientes e escolha a categoria adequada. Preencha os dados de identificação e contacto e "
                        "reúna os documentos necessários. Confirme a validade documental antes de avançar com o pedido.")},
        {QStringLiteral("Clientes e crédito"), QStringLiteral("Quais são as etapas de um crédito?"),
         QStringLiteral("O processo passa pelo financiamento, análise financeira, aprovação, autorização e desembolso. "
                        "Em cada etapa, confira as condições e as evidências disponíveis. As acções permitidas "
                        "dependem do seu perfil de acesso.")},
        {QStringLiteral("Clientes e crédito"), QStringLiteral("O que devo verificar antes do desembolso?"),
         QStringLiteral("Confirme a aprovação, a autorização, os dados do beneficiário, o montante e as condições "
                        "acordadas. Após o desembolso, acompanhe o estado do contrato e o plano de prestações.")},
        {QStringLiteral("Cobranças e risco"), QStringLiteral("Onde acompanho prestações e pagamentos?"),
         QStringLiteral("Consulte Cobranças para acompanhar vencimentos e recuperação. Confira o contrato, o valor e o "
                        "canal de pagamento antes de registar um recebimento. Consulte os recibos e os movimentos "
                        "para confirmar o registo.")},
        {QStringLiteral("Cobranças e risco"), QStringLiteral("Como interpretar a Central de risco?"),
         QStringLiteral("A Central de risco apresenta exposição, faixas de atraso e sinais que precisam de "
                        "acompanhamento. PAR > 30 e PAR > 90 medem a proporção do capital em aberto de contratos "
                        "acima desses limiares. Verifique sempre a abrangência dos dados indicada no painel e abra a "
                        "análise para consultar a acção sugerida.")},
        {QStringLiteral("Cobranças e risco"), QStringLiteral("O que fazer quando um cliente entra em atraso?"),
         QStringLiteral("Confirme os pagamentos e vencimentos, contacte o cliente e avalie a capacidade de "
                        "regularização. Acompanhe a cobrança e, quando aplicável, submeta uma reestruturação ao "
                        "processo de análise e autorização da instituição.")},
        {QStringLiteral("Administração"), QStringLiteral("Como alterar o nome e a identidade da empresa?"),
         QStringLiteral("Abra o menu do perfil e seleccione Definições da conta. Nas definições institucionais, "
                        "actualize o nome comercial e a identidade visual. Guarde as alterações para as aplicar à "
                        "apresentação da aplicação.")},
        {QStringLiteral("Administração"), QStringLiteral("Onde encontro relatórios e o histórico de operações?"),
         QStringLiteral("No menu Relatórios, escolha o tipo de informação pretendido. Em Gestão de logs > Auditoria, "
                        "consulte as operações registadas, os responsáveis e os detalhes de cada evento.")},
        {QStringLiteral("Administração"), QStringLiteral("Porque não consigo realizar uma operação?"),
         QStringLiteral("Confirme o seu perfil de acesso, a etapa do processo e os campos obrigatórios. Se uma "
                        "operação falhar, verifique a mensagem apresentada e confirme o estado do registo antes de "
                        "tentar novamente. Para rever permissões, contacte o administrador da instituição.")},
    };
    return questions;
}

QStringList helpCategories()
{
    // The first entry is the shared constant, not a second literal, because
    // matchingHelpQuestions() compares against that same constant to switch the category test off.
    // A new category needs its text here as well as in the table.
    return {kAllHelpCategories, QStringLiteral("Primeiros passos"), QStringLiteral("Clientes e crédito"),
            QStringLiteral("Cobranças e risco"), QStringLiteral("Administração")};
}

QList<HelpQuestion> matchingHelpQuestions(const QString &text, const QString &category)
{
    // Blank or empty input becomes an empty string, which every text contains, so without a search
    // the category alone decides. Only the ends are trimmed; blanks inside the search text must
    // match as typed.
    const QString wanted = text.trimmed().toLower();
    QList<HelpQuestion> matches;
    for (const HelpQuestion &entry : helpQuestions()) {
        // The comparison is exact, case and accents included. A category that no entry carries
        // gives an empty list, not an error.
        if (category != kAllHelpCategories && category != entry.category)
            continue;
        // The blank keeps the last word of the question from running into the first word of the
        // answer. Both sides are lowered: "PAR > 30" becomes "par > 30" and finds the risk
        // question, while "credito" finds nothing because the texts write "crédito". A phrase that
        // spans a line break in an answer does not match when typed with a blank.
        if ((entry.question + u' ' + entry.answer).toLower().contains(wanted))
            matches << entry;
    }
    return matches;
}

QString helpCountLine(int count)
{
    // The number is plain digits and the word never changes: 0 gives "0 perguntas" and 1 gives "1
    // perguntas".
    return QString::number(count) + QStringLiteral(" perguntas");
}
