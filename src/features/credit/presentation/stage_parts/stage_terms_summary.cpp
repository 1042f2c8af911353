/*
 * Turns a process's terms into a box of labelled texts with a subtitle and, for a risky client, a
 * warning. setState() stores the route, terms and message, then sync() recomputes the warning and
 * the pairs through the static riskWarning() and pairsFor() and writes them to the widgets. Those
 * two read only their arguments, so they can be called without a box. Everything shown derives
 * from the three stored values, so a change that bypasses setState() stays invisible until sync()
 * runs.
 */
#include "features/credit/presentation/stage_parts/stage_terms_summary.h"

#include "core/domain/errors.h"
#include "core/domain/formatters.h"
#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Drops empty parts before joining, so no separator is left dangling: {"A", "", "B"} with " · "
// gives "A · B", and {"A", ""} gives just "A". With nothing present the result is an empty string.
QString joinedPresent(const QStringList &parts, const QString &separator)
{
    QStringList present;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            present << part;
    }
    return present.join(separator);
}

// An amount the server should send as whole cents; anything else shows as
// missing rather than failing the whole box.
QString moneyOrDash(const Json &value)
{
    try {
        return money(value);
    } catch (const FormatError &) {
        return QStringLiteral("—");
    }
}

// A date that cannot be read counts as no date, so pairsFor() leaves that pair out instead of
// losing all the others. Only FormatError is caught; other exceptions pass through.
std::optional<QString> firstDueDateOf(const StageTerms &terms)
{
    try {
        return terms.firstDueDate();
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

// Keeps the alpha channel, which the default form of QColor::name() drops. The warning background
// needs it, since it is the error colour at 0.12 opacity. Half-transparent black, for example,
// comes out as "#80000000".
QString colorName(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

} // namespace

StageTermsSummary::StageTermsSummary(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("stageTermsSummary"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);

    auto *heading = new QLabel(QStringLiteral("Condições do processo"), this);
    heading->setObjectName(QStringLiteral("stageTermsHeading"));
    setDesignFont(heading, 15, QFont::DemiBold);
    layout->addWidget(heading);

    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("stageTermsSubtitle"));
    // Plain text keeps a message or a server value containing "<" or "&" from being read as rich
    // text; the warning and the tiles do the same.
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    setDesignFont(m_subtitle, 12);
    layout->addWidget(m_subtitle);

    m_warningLabel = new QLabel(this);
    m_warningLabel->setObjectName(QStringLiteral("stageTermsWarning"));
    m_warningLabel->setTextFormat(Qt::PlainText);
    m_warningLabel->setWordWrap(true);
    m_warningLabel->setMargin(10);
    setDesignFont(m_warningLabel, 13, QFont::Medium);
    layout->addWidget(m_warningLabel);

    m_pairsHost = new QWidget(this);
    m_pairsHost->setObjectName(QStringLiteral("stageTermsPairs"));
    m_pairsLayout = new FlowLayout(m_pairsHost, 18, 10);
    m_pairsLayout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(m_pairsHost);

    // Has to come last, because sync() writes to all the widgets made above. With no terms stored
    // yet it leaves the default subtitle, a hidden warning and a hidden pairs area.
    sync();
}

void StageTermsSummary::setState(QString route, std::optional<StageTerms> terms, std::optional<QString> message)
{
    m_route = std::move(route);
    m_terms = std::move(terms);
    m_message = std::move(message);
    sync();
}

QString StageTermsSummary::defaultSubtitle()
{
    return QStringLiteral("Valores do pedido e do produto, calculados pelo sistema. Não são editáveis aqui.");
}

QString StageTermsSummary::subtitle() const
{
    return m_subtitle->text();
}

std::optional<QString> StageTermsSummary::warning() const
{
    return m_warning;
}

// clientRiskWarning() alone decides whether there is a warning; the risk class only picks the
// wording, and each class other than "blocked" reads as "Mau pagador". The reasons are joined into
// one sentence: "x" and "y" give "Mau pagador: x · y. " followed by the advice.
std::optional<QString> StageTermsSummary::riskWarning(const StageTerms &terms)
{
    if (!terms.clientRiskWarning())
        return std::nullopt;
    const bool blocked = terms.clientRiskClass() == u"blocked";
    const QString title = blocked ? QStringLiteral("Cliente bloqueado") : QStringLiteral("Mau pagador");
    const QString advice = blocked
                               ? QStringLiteral("Só avance com decisão excepcional do gestor na Central de risco.")
                               : QStringLiteral("Avalie garantias reforçadas antes de avançar.");
    return title + QStringLiteral(": ") + terms.clientRiskReasons().join(QStringLiteral(" · ")) + QStringLiteral(". ")
           + advice;
}

// The order of appending is the order on screen, and sync() numbers the tiles by it. The list
// varies in length: on "financial-analysis" it has 10 pairs with a due date and 9 without, and on
// other routes up to 13. Look a pair up by its label, not by a fixed position.
StageTermsSummary::Pairs StageTermsSummary::pairsFor(const QString &route, const StageTerms &terms)
{
    Pairs pairs;
    pairs << qMakePair(QStringLiteral("Cliente"),
                       joinedPresent({terms.client(), terms.clientCode()}, QStringLiteral(" · ")));
    pairs << qMakePair(QStringLiteral("Produto"), terms.product());
    pairs << qMakePair(QStringLiteral("Capital"), money(Json(terms.amountCents())));
    pairs << qMakePair(QStringLiteral("Prazo"), terms.termLabel());
    pairs << qMakePair(QStringLiteral("Taxa aplicada"), terms.rateLabel());
    pairs << qMakePair(QStringLiteral("Juros"), money(Json(terms.interestCents())));
    pairs << qMakePair(QStringLiteral("Total a pagar"), money(Json(terms.totalCents())));
    // The amount is that of the first installment, not an average: 6 installments with a first one
    // of 25000 cents give "6 × " and the text for 25000 cents.
    pairs << qMakePair(QStringLiteral("Prestações"),
                       QString::number(terms.installmentCount()) + QStringLiteral(" × ")
                           + money(Json(terms.firstInstallmentCents())));
    if (const std::optional<QString> due = firstDueDateOf(terms))
        pairs << qMakePair(QStringLiteral("1.º vencimento"), readableDate(*due));
    pairs << qMakePair(QStringLiteral("Histórico do cliente"), terms.clientRiskLabel());
    // The analysis route stops here, so identification, opinion and payment capacity appear only
    // on the other routes.
    if (route == u"financial-analysis")
        return pairs;
    pairs << qMakePair(QStringLiteral("Identificação"), terms.kycLabel());
    pairs << qMakePair(QStringLiteral("Parecer da análise"), terms.opinionLabel());
    if (const std::optional<Json> analysis = terms.analysis()) {
        // `capacity` refers into `analysis`, so it must not be used beyond this block. A null
        // capacity drops the pair, while a value that is present but not a readable amount keeps
        // it and shows a dash.
        const Json &capacity = fieldOf(*analysis, "paymentCapacityCents");
        if (!capacity.is_null())
            pairs << qMakePair(QStringLiteral("Capacidade de pagamento"), moneyOrDash(capacity));
    }
    return pairs;
}

// Rebuilds the derived values first and the widgets after, so warning() and pairs() agree with
// what is displayed once it returns. Without terms both are emptied, which hides the warning,
// removes all tiles and hides their host; only the subtitle remains.
void StageTermsSummary::sync()
{
    m_subtitle->setText(m_message.value_or(defaultSubtitle()));
    m_warning = m_terms ? riskWarning(*m_terms) : std::nullopt;
    m_pairs = m_terms ? pairsFor(m_route, *m_terms) : Pairs();

    const QPalette &colors = palette();
    // Selected by class, not object name: the form that embeds the box names it.
    setStyleSheet(QStringLiteral("StageTermsSummary { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "QLabel#stageTermsWarning { background: %3; color: %4; border-radius: 8px; }")
                      .arg(colorName(widget_palette::surfaceContainerLow(colors)),
                           colorName(widget_palette::outlineVariant(colors)),
                           colorName(widget_palette::withOpacity(widget_palette::error(colors), 0.12)),
                           colorName(widget_palette::error(colors))));
    m_warningLabel->setText(m_warning.value_or(QString()));
    m_warningLabel->setVisible(m_warning.has_value());

    // One tile per pair; tiles are kept and only their texts change, so a
    // reread of the same process does not rebuild the box.
    while (m_pairWidgets.size() > m_pairs.size()) {
        // Surplus tiles go from the end, so tile i keeps standing for pair i. The tile leaves both
        // the list and the layout before it is deleted, so neither holds a dangling pointer. Going
        // from 13 pairs to 10 deletes the last three.
        QWidget *tile = m_pairWidgets.takeLast();
        m_pairsLayout->removeWidget(tile);
        delete tile;
    }
    while (m_pairWidgets.size() < m_pairs.size()) {
        auto *tile = new QWidget(m_pairsHost);
        auto *column = new QVBoxLayout(tile);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto *label = new QLabel(tile);
        // The loop below finds the two labels of a tile by the names "label" and "value" and uses
        // the result unchecked, so these names must match the ones there.
        label->setObjectName(QStringLiteral("label"));
        label->setTextFormat(Qt::PlainText);
        setDesignFont(label, 11);
        label->setForegroundRole(QPalette::PlaceholderText);
        auto *value = new QLabel(tile);
        value->setObjectName(QStringLiteral("value"));
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setDesignFont(value, 13, QFont::DemiBold);
        column->addWidget(label);
        column->addWidget(value);
        m_pairsLayout->addWidget(tile);
        m_pairWidgets << tile;
    }
    for (qsizetype index = 0; index < m_pairs.size(); ++index) {
        QWidget *tile = m_pairWidgets[index];
        // Names count from 1 while the list counts from 0: the first tile is "stageTermsPair1". A
        // name follows the position, so the same pair can have another number when an earlier one
        // is left out.
        tile->setObjectName(QStringLiteral("stageTermsPair%1").arg(index + 1));
        tile->findChild<QLabel *>(QStringLiteral("label"))->setText(m_pairs[index].first);
        tile->findChild<QLabel *>(QStringLiteral("value"))->setText(m_pairs[index].second);
    }
    m_pairsHost->setVisible(!m_pairs.isEmpty());
}
