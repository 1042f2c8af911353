/*
 * Builds the credit contract as a PDF: a main flow with title, summary, both parties, numbered
 * clauses and signatures, then a second flow with the amortisation plan as Anexo I, signed again.
 * The coroutine loads the loan's data and sets up the frame and the client's particulars; the
 * document is then assembled block by block and rendered to bytes. The loan's values are read once
 * and shared by the summary and the clauses, so both show the same texts.
 */
#include "features/credit/documents/credit_contract_pdf.h"

#include "core/domain/record_code.h"
#include "doc/pdf_writer.h"
#include "features/credit/application/credit_contract_data.h"
#include "features/credit/documents/contract_values.h"

namespace credit_contract_pdf {

namespace {

const QString kTitle = QStringLiteral("Contrato de concessão de crédito");
// Selects the institution's signer; the contract and its annex both pass it, so the same signer
// type applies to both.
const QString kContractType = QStringLiteral("Contrato");

// Takes `more` by value so that the vectors returned by party, clause and schedule can be moved
// in, block by block, without copying.
void append(std::vector<doc::Block> &blocks, std::vector<doc::Block> more)
{
    for (doc::Block &block : more)
        blocks.push_back(std::move(block));
}

// One clause as text, still without its number; the number comes from its position in the list
// when the document is assembled.
struct Clause
{
    QString heading;
    QStringList points;
};

// Expects printed texts, not raw values, and sets them into the sentences as they come. `rate`
// must carry its own unit and period, as in "24.00% ao ano", while `months` must be the bare
// figure, since " mês(es)" is added here: "12" gives "12 mês(es)".
std::vector<Clause> clauses(const QString &amount, const QString &rate, const QString &months, const QString &purpose,
                            const QString &place, const QString &today)
{
    // The order is part of the wording: the clause on Cessação refers to "Cláusula 5.ª", which is
    // Mora e incumprimento only while that is the fifth entry. Adding, removing or moving an entry
    // ahead of it shifts the printed numbers, and the reference has to be changed by hand.
    return {
        {QStringLiteral("Objecto e finalidade"),
         {QStringLiteral("O Mutuante concede ao Mutuário um crédito no montante de ") + amount
              + QStringLiteral(", que este aceita, destinado a ") + purpose + QStringLiteral("."),
          QStringLiteral("O Mutuário obriga-se a aplicar o crédito exclusivamente na finalidade indicada, constituindo "
                         "qualquer outra utilização incumprimento do presente contrato.")}},
        {QStringLiteral("Juros e encargos"),
         {QStringLiteral("Sobre o capital em dívida incide juro à taxa de ") + rate
              + QStringLiteral(", calculado e cobrado nas datas de vencimento das prestações."),
          QStringLiteral("São ainda devidos os encargos, comissões e impostos legalmente aplicáveis, nos termos do "
                         "preçário em vigor publicado pelo Mutuante.")}},
        {QStringLiteral("Prazo, desembolso e reembolso"),
         {QStringLiteral("O contrato tem a duração de ") + months
              + QStringLiteral(" mês(es), contados da data do desembolso, e vigora até ao cumprimento integral das "
                               "obrigações dele resultantes."),
          QStringLiteral("O capital, os juros e os encargos são reembolsados em prestações, nas datas e pelos montantes "
                         "constantes do plano de amortização (Anexo I), que faz parte integrante do contrato."),
          QStringLiteral("O Mutuário pode proceder ao reembolso antecipado, total ou parcial, sendo o plano de "
                         "amortização recalculado em conformidade.")}},
        {QStringLiteral("Meios de pagamento"),
         {QStringLiteral("Os pagamentos são feitos por depósito, transferência bancária, carteira móvel ou outro meio "
                         "autorizado pelo Mutuante, considerando-se efectuados na data em que o montante é creditado "
                         "na conta do Mutuante."),
          QStringLiteral("O Mutuário conserva os comprovativos de pagamento e apresenta-os sempre que solicitado.")}},
        {QStringLiteral("Mora e incumprimento"),
         {QStringLiteral("A falta de pagamento de qualquer prestação na data do seu vencimento constitui o Mutuário em "
                         "mora, independentemente de interpelação, sendo devidos os juros de mora e as penalidades "
                         "previstos nas políticas do Mutuante e na lei."),
          QStringLiteral("O incumprimento reiterado, a prestação de informações falsas ou a utilização do crédito para "
                         "outra finalidade conferem ao Mutuante o direito de exigir de imediato a totalidade da "
                         "dívida.")}},
        {QStringLiteral("Obrigações e direitos das partes"),
         {QStringLiteral("O Mutuante obriga-se a disponibilizar o crédito nas condições aprovadas, a emitir recibos dos "
                         "pagamentos recebidos e a informar o Mutuário de alterações relevantes."),
          QStringLiteral("O Mutuário obriga-se a pagar pontualmente as prestações, a manter actualizados os seus dados "
                         "e documentos e a comunicar qualquer facto que afecte a sua capacidade de pagamento."),
          QStringLiteral("O Mutuário pode solicitar informação sobre a dívida, segundas vias de recibos e a "
                         "renegociação do crédito, sujeita a aprovação do Mutuante.")}},
        {QStringLiteral("Garantias"),
         {QStringLiteral("O cumprimento das obrigações do presente contrato pode ser assegurado por garantias pessoais "
                         "ou reais, constituídas por contrato próprio assinado pelas partes e registadas quando "
                         "aplicável.")}},
        {QStringLiteral("Dados pessoais e comunicações"),
         {QStringLiteral("O Mutuário autoriza o tratamento dos seus dados pessoais para a execução do presente "
                         "contrato e a sua comunicação à central de registo de crédito do Banco de Moçambique, nos "
                         "termos da lei."),
          QStringLiteral("As comunicações entre as partes são feitas por escrito para os endereços e contactos "
                         "constantes do contrato, podendo também ser usados o correio electrónico e mensagens para o "
                         "telemóvel.")}},
        {QStringLiteral("Cessação"),
         {QStringLiteral("O contrato cessa com o cumprimento integral das obrigações dele resultantes e pode ser "
                         "resolvido nos termos da lei, após a liquidação das quantias em dívida, sem prejuízo do "
                         "disposto na Cláusula 5.ª.")}},
        {QStringLiteral("Lei aplicável e foro"),
         {QStringLiteral("Ao presente contrato aplica-se a lei moçambicana sobre instituições de crédito e sociedades "
                         "financeiras e, subsidiariamente, o Código Civil."),
          QStringLiteral("As partes privilegiam a resolução amigável e a mediação de qualquer litígio, sem prejuízo do "
                         "recurso aos tribunais competentes.")}},
        {QStringLiteral("Disposições finais"),
         {QStringLiteral("O presente contrato é feito em dois exemplares de igual valor, ficando um em poder de cada uma "
                         "das partes, que o lêem, compreendem e assinam livremente, em ")
              + place + QStringLiteral(", aos ") + today + QStringLiteral(".")}},
    };
}

} // namespace

// Without a loan, the amount, rate, months and purpose print as "--" and the operation as a dash.
// Without instalments the annex is still added, because the third clause refers to it as part of
// the contract.
doc::Document creditContractDocument(const ClientContractDocuments &parts, const std::vector<Json> &instalments,
                                     const std::optional<Json> &loan)
{
    namespace values = contract_values;
    const doc::InstitutionDocument &frame = parts.frame();
    const QString amount = values::amount(loan);
    const QString rate = values::rate(loan);
    const QString months = values::months(loan);
    // recordCode needs a loan to read, hence the test. The same text goes into the titles of the
    // contract and the annex and ties the two together.
    const QString operation = loan ? recordCode(*loan) : QStringLiteral("—");
    const QString purpose = values::purpose(loan);
    const QString institution = parts.institution();

    doc::Flow contract = frame.flow();
    // Refers into `contract`, so every block has to be added before `contract` is moved into the
    // document at the end.
    std::vector<doc::Block> &blocks = contract.blocks;
    blocks.push_back(frame.title(kTitle, QStringLiteral("Operação n.º ") + operation + QStringLiteral("  ·  ")
                                             + parts.place() + QStringLiteral(", ") + parts.today()));
    // Two pairs share a row, so the order here sets the neighbours: lender beside borrower, amount
    // beside rate, term beside purpose.
    blocks.push_back(parts.summary({{QStringLiteral("Mutuante"), institution},
                                    {QStringLiteral("Mutuário(a)"), parts.clientName()},
                                    {QStringLiteral("Montante do crédito"), amount},
                                    {QStringLiteral("Taxa de juro"), rate},
                                    {QStringLiteral("Prazo"), months + QStringLiteral(" mês(es)")},
                                    {QStringLiteral("Finalidade"), purpose}}));
    blocks.push_back(doc::spacer(12));
    // The literals carry the commas and spaces between the particulars, so each value goes in
    // bare.
    append(blocks, parts.party(QStringLiteral("Primeiro Outorgante (Mutuante)"),
                               institution + QStringLiteral(", registada na Conservatória das Entidades Legais, NUIT ")
                                   + parts.institutionNuit() + QStringLiteral(", com sede em ")
                                   + parts.institutionAddress() + QStringLiteral(", neste acto representada por ")
                                   + parts.representative() + QStringLiteral(", na qualidade de ")
                                   + parts.representativeRole() + QStringLiteral(".")));
    // documentIssue follows the document number with no separator from here: it has to bring its
    // own comma or be empty, so that the sentence runs on to ", contacto" in both cases.
    append(blocks, parts.party(QStringLiteral("Segundo Outorgante (Mutuário)"),
                               parts.clientName() + QStringLiteral(", maior, ") + parts.maritalStatus()
                                   + QStringLiteral(", de nacionalidade ") + parts.nationality()
                                   + QStringLiteral(", natural de ") + parts.birthplace()
                                   + QStringLiteral(", residente em ") + parts.address()
                                   + QStringLiteral(", portador(a) do documento de identificação n.º ")
                                   + parts.document() + parts.documentIssue() + QStringLiteral(", contacto ")
                                   + parts.phone() + QStringLiteral(".")));
    blocks.push_back(doc::spacer(2));
    blocks.push_back(ClientContractDocuments::body(QStringLiteral(
        "É livremente e de boa-fé celebrado o presente contrato de concessão de crédito, que se rege pelas cláusulas "
        "seguintes:")));
    // Raised before each use, so the first clause prints as 1 and the last of the eleven as 11.
    int number = 0;
    for (const Clause &clause : clauses(amount, rate, months, purpose, parts.place(), parts.today()))
        append(blocks, parts.clause(++number, clause.heading, clause.points));
    blocks.push_back(parts.signatures(kContractType));

    // A second flow from the same frame, which gives the plan its own title and signatures apart
    // from the clauses.
    doc::Flow annex = frame.flow();
    annex.blocks.push_back(frame.title(QStringLiteral("Anexo I - Plano de amortização"),
                                       QStringLiteral("Parte integrante do contrato de concessão de crédito n.º ") + operation));
    // The instalments are handed on as received; they are neither sorted here nor compared with
    // the loan.
    append(annex.blocks, parts.schedule(loan, instalments));
    annex.blocks.push_back(parts.signatures(kContractType));

    // Contract first, annex second. Both are moved from, so neither they nor `blocks` may be used
    // after this.
    return doc::Document{frame.info(kTitle), {std::move(contract), std::move(annex)}};
}

// Loads nothing: all data comes from the caller. Assembly stays in creditContractDocument, so the
// blocks can also be had without rendering them.
QByteArray creditContract(const ClientContractDocuments &parts, const std::vector<Json> &instalments,
                          const std::optional<Json> &loan)
{
    return doc::renderPdf(creditContractDocument(parts, instalments, loan));
}

// `loanId` and `savedSettings` are taken by value, so the coroutine holds its own while it is
// suspended at the load; `repository` is a reference and must outlive the task.
QCoro::Task<QByteArray> buildCreditContractPdf(Repository &repository, QString loanId, Json savedSettings)
{
    CreditContractData data = co_await CreditContractData::load(repository, loanId);
    // Checked before anything is built, so a failure to load the loan reaches the awaiting caller
    // as the stored exception instead of ending in a contract full of "--". The test also guards
    // the rethrow, which needs a non-null exception pointer.
    if (data.loanFailure)
        std::rethrow_exception(data.loanFailure);
    // Of `data`, only `client` is moved out; `schedule` and `loan` stay intact for the next line.
    const ClientContractDocuments parts(doc::InstitutionDocument::create(std::move(savedSettings)), std::move(data.client));
    co_return creditContract(parts, data.schedule, data.loan);
}

} // namespace credit_contract_pdf
