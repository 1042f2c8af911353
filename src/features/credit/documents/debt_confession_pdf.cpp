/*
 * Composes the debt acknowledgement as one flow of blocks and renders it to PDF. The client's
 * details and the institution come from `parts`, the amount, rate and term from the loan through
 * contract_values, and the plan from the instalments. debtConfessionDocument builds the whole
 * document without rendering it, and debtConfession hands that result to the writer. Blocks stand
 * in the flow in the order they are appended here.
 */
#include "features/credit/documents/debt_confession_pdf.h"

#include "core/domain/record_code.h"
#include "doc/pdf_writer.h"
#include "features/credit/documents/contract_values.h"

namespace debt_confession_pdf {

namespace {
// Shared by the heading, the signatures block and the document info, so the three carry the same
// title.
const QString kTitle = QStringLiteral("Confissão de dívida");
} // namespace

doc::Document debtConfessionDocument(const ClientContractDocuments &parts, const std::vector<Json> &instalments,
                                     const std::optional<Json> &loan)
{
    namespace values = contract_values;
    const doc::InstitutionDocument &frame = parts.frame();
    // Without a loan the operation number prints as a dash and the text is still composed in full.
    // The optional itself goes on to amount, rate, term and schedule, so each of those has to deal
    // with a missing loan.
    const QString operation = loan ? recordCode(*loan) : QStringLiteral("—");
    // Read once, because the institution, the amount and the rate each appear both in the summary
    // and in clause 1, and the two must agree.
    const QString institution = parts.institution();
    const QString amount = values::amount(loan);
    const QString rate = values::rate(loan);

    doc::Flow flow = frame.flow();
    // A reference into `flow`: each push lands in the flow itself, so `flow` may be moved out only
    // after the last block is in.
    std::vector<doc::Block> &blocks = flow.blocks;
    // Clauses and the schedule come as several blocks. The vector is taken by value so that its
    // blocks can be moved into the flow instead of copied.
    auto append = [&blocks](std::vector<doc::Block> more) {
        for (doc::Block &block : more)
            blocks.push_back(std::move(block));
    };

    blocks.push_back(frame.title(kTitle, QStringLiteral("Operação n.º ") + operation + QStringLiteral("  ·  ")
                                             + parts.place() + QStringLiteral(", ") + parts.today()));
    blocks.push_back(parts.summary({{QStringLiteral("Devedor(a)"), parts.clientName()},
                                    {QStringLiteral("Credor"), institution},
                                    {QStringLiteral("Montante em dívida"), amount},
                                    {QStringLiteral("Taxa de juro"), rate},
                                    {QStringLiteral("Prazo"), values::term(loan)},
                                    {QStringLiteral("Conta para desembolso"), QStringLiteral("Carteira móvel  ·  ") + parts.phone()}}));
    blocks.push_back(doc::spacer(12));
    // The document issue text is joined straight onto the document number, so any space or comma
    // between them has to come with that text.
    blocks.push_back(ClientContractDocuments::body(
        QStringLiteral("Eu, ") + parts.clientName() + QStringLiteral(", maior, ") + parts.maritalStatus()
        + QStringLiteral(", de nacionalidade ") + parts.nationality() + QStringLiteral(", natural de ")
        + parts.birthplace() + QStringLiteral(", residente em ") + parts.address()
        + QStringLiteral(", portador(a) do documento de identificação n.º ") + parts.document() + parts.documentIssue()
        + QStringLiteral(", contacto ") + parts.phone()
        + QStringLiteral(", declaro, para todos os efeitos legais, o seguinte:")));

    // Clause numbers are passed by hand: adding or moving a clause means renumbering those after
    // it.
    append(parts.clause(1, QStringLiteral("Reconhecimento da dívida"),
                        {QStringLiteral("Reconheço e confesso ser devedor(a) a ") + institution + QStringLiteral(" da quantia de ")
                             + amount + QStringLiteral(", correspondente ao crédito concedido no âmbito da operação n.º ")
                             + operation + QStringLiteral("."),
                         QStringLiteral("Sobre esta quantia incidem juros à taxa de ") + rate
                             + QStringLiteral(", bem como os encargos e impostos legalmente devidos.")}));
    // The wording places the plan "abaixo", so the schedule must stay after this clause.
    append(parts.clause(2, QStringLiteral("Forma de pagamento"),
                        {QStringLiteral("Obrigo-me a pagar a dívida em prestações, nas datas e pelos montantes do plano de "
                                        "amortização abaixo, através dos meios de pagamento autorizados pelo Credor."),
                         QStringLiteral("A falta de pagamento de qualquer prestação implica o vencimento imediato de todas as "
                                        "restantes, acrescidas dos juros de mora e das penalidades previstos na lei.")}));
    // A single paragraph: the adjacent literals join into one string, while in the two clauses
    // above a comma starts a second entry.
    append(parts.clause(3, QStringLiteral("Declarações finais"),
                        {QStringLiteral("A presente confissão de dívida é feita livremente e de boa-fé, constitui título "
                                        "bastante para a cobrança da dívida, e declaro ter tomado pleno conhecimento das "
                                        "condições do crédito.")}));

    blocks.push_back(doc::spacer(12));
    blocks.push_back(doc::paragraph(QStringLiteral("Plano de amortização"),
                                    doc::TextStyle{}.withSize(11).withBold().withColor(doc::frame_ink::heading)));
    blocks.push_back(doc::spacer(8));
    append(parts.schedule(loan, instalments));
    // The creditor's caption goes first and the debtor's second.
    blocks.push_back(parts.signatures(kTitle, QStringLiteral("Tomou conhecimento, pelo Credor"),
                                      QStringLiteral("O(A) Devedor(a)")));

    return doc::Document{frame.info(kTitle), {std::move(flow)}};
}

// Nothing is kept between calls: each one composes the document again before rendering it.
QByteArray debtConfession(const ClientContractDocuments &parts, const std::vector<Json> &instalments,
                          const std::optional<Json> &loan)
{
    return doc::renderPdf(debtConfessionDocument(parts, instalments, loan));
}

} // namespace debt_confession_pdf
