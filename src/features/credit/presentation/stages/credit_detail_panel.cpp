/*
 * Builds the detail card once and refills it from the controller's selected case at each sync. The
 * constructor creates the value labels, step marks and buttons in a fixed order, and sync writes
 * to them by index, so the label list, the value list and the process steps must keep matching
 * orders and lengths. The buttons hold no case of their own: a click reads the current selection
 * and hands it to the view. Which buttons show depends on the permissions, the route and the
 * available flows.
 */
#include "features/credit/presentation/stages/credit_detail_panel.h"

#include "core/domain/money.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/style_properties.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/stages/credit_stages_view.h"
#include "features/credit/presentation/stages/stage_screen_rules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Position matters: entry i is the caption of entry i in valuesOf, so both lists must change
// together.
const QStringList &valueLabels()
{
    static const QStringList labels{QStringLiteral("Cliente"), QStringLiteral("Produto"),
                                    QStringLiteral("Montante"), QStringLiteral("Prazo"),
                                    QStringLiteral("Responsável"), QStringLiteral("Última actualização")};
    return labels;
}

// Must return at least as many values as there are captions, because sync reads it by the index of
// each value label.
QStringList valuesOf(const CreditCase &creditCase)
{
    return {creditCase.clientName,
            creditCase.product,
            Money(caseAmountCents(creditCase)).toString(),
            QString::number(creditCase.months) + QStringLiteral(" meses"),
            creditCase.officer,
            creditCase.updatedAt};
}

// A check mark for a done step, an empty ring for one still to come.
QPixmap stepMark(bool done, const QColor &color, qreal ratio)
{
    constexpr int size = 16;
    // The pixmap is sized in device pixels and then told its ratio, so painting keeps to a 16 by
    // 16 grid. At a ratio of 1.5 it holds 24 by 24 pixels.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (done) {
        paintGlyph(painter, Glyph::Check, QRectF(0, 0, size, size), color);
    } else {
        painter.setPen(QPen(color, 1.5));
        // The inset of 2 leaves a circle 12 wide, and half of the 1.5 pen falls outside it, so the
        // ring stays 1.25 clear of the edge and is not cut off.
        painter.drawEllipse(QRectF(2, 2, size - 4, size - 4));
    }
    return pixmap;
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(name);
    return result;
}

} // namespace

// The view is kept as a reference and used by every click and sync, so it must outlive the panel.
CreditDetailPanel::CreditDetailPanel(CreditStagesView &view, QWidget *parent)
    : QFrame(parent),
      m_view(view),
      m_title(new QLabel(this)),
      m_close(new QPushButton(this)),
      m_advance(button(QStringLiteral("Avançar processo"), QStringLiteral("detailAdvance"), this)),
      m_back(button(QStringLiteral("Etapa anterior"), QStringLiteral("detailBack"), this)),
      m_debtConfession(button(QStringLiteral("Confissão de dívida"), QStringLiteral("detailDebtConfession"), this)),
      m_malparado(button(QStringLiteral("Tornar malparado"), QStringLiteral("detailMalparado"), this)),
      m_revert(button(QStringLiteral("Reverter crédito"), QStringLiteral("detailRevert"), this))
{
    setObjectName(QStringLiteral("creditDetailPanel"));
    setFrameShape(QFrame::StyledPanel);
    // Lets the panel paint its own Window colour, which is what makes the tint set in sync
    // visible.
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);

    auto *titleRow = new QHBoxLayout;
    m_title->setObjectName(QStringLiteral("detailTitle"));
    // Plain text keeps a case code that contains markup characters from being read as rich text.
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_title->setFont(titleFont);
    titleRow->addWidget(m_title, 1);
    m_close->setObjectName(QStringLiteral("detailClose"));
    m_close->setToolTip(QStringLiteral("Fechar"));
    m_close->setAccessibleName(QStringLiteral("Fechar"));
    m_close->setIcon(glyphIcon(Glyph::Close, palette().color(QPalette::ButtonText), 16));
    m_close->setFlat(true);
    titleRow->addWidget(m_close);
    layout->addLayout(titleRow);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    for (int index = 0; index < valueLabels().size(); ++index) {
        auto *cell = new QWidget(this);
        auto *cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(2);
        auto *label = new QLabel(valueLabels().at(index), cell);
        // Disabling the caption draws it in the palette's muted colour, so it steps back behind
        // the bold value.
        label->setEnabled(false);
        auto *value = new QLabel(cell);
        value->setObjectName(QStringLiteral("detailValue") + QString::number(index));
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        cellLayout->addWidget(label);
        cellLayout->addWidget(value);
        // Three cells to a row: index 4 lands in row 1, column 1.
        grid->addWidget(cell, index / 3, index % 3);
        // The order of appending is the order that sync and values() rely on.
        m_values.append(value);
    }
    layout->addLayout(grid);

    auto *heading = new QLabel(QStringLiteral("Linha do processo"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);
    auto *line = new QHBoxLayout;
    // Only the labels and the number of steps are used here; the state for step 0 is not shown.
    // sync indexes these widgets with the steps of the real case, so processSteps must return the
    // same number for any argument.
    const QList<ProcessStep> steps = processSteps(0);
    for (int index = 0; index < steps.size(); ++index) {
        auto *step = new QWidget(this);
        step->setObjectName(QStringLiteral("processStep") + QString::number(index));
        auto *stepLayout = new QHBoxLayout(step);
        stepLayout->setContentsMargins(0, 0, 0, 0);
        StepWidgets widgets;
        widgets.mark = new QLabel(step);
        widgets.mark->setObjectName(QStringLiteral("processMark") + QString::number(index));
        widgets.label = new QLabel(steps.at(index).label, step);
        stepLayout->addWidget(widgets.mark);
        stepLayout->addWidget(widgets.label);
        line->addWidget(step);
        m_steps.append(widgets);
    }
    line->addStretch(1);
    layout->addLayout(line);

    auto *buttons = new QHBoxLayout;
    setButtonVariant(m_advance, "filled");
    for (QPushButton *each : {m_back, m_debtConfession, m_malparado, m_revert})
        setButtonVariant(each, "outlined");
    for (QPushButton *each : {m_advance, m_back, m_debtConfession, m_malparado, m_revert})
        buttons->addWidget(each);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Closing only clears the selection through the view; the panel does not hide itself.
    connect(m_close, &QPushButton::clicked, this, [this] { m_view.select(std::nullopt); });
    // The selection is read at the time of the click, so one set of connections serves whichever
    // case is shown, and a click without a selection does nothing.
    const auto act = [this](const QString &value) {
        if (const std::optional<CreditCase> &selected = m_view.controller().selected())
            m_view.runAction(*selected, value);
    };
    connect(m_advance, &QPushButton::clicked, this, [act] { act(QStringLiteral("advance")); });
    connect(m_back, &QPushButton::clicked, this, [act] { act(QStringLiteral("back")); });
    connect(m_malparado, &QPushButton::clicked, this, [act] { act(QStringLiteral("malparado")); });
    connect(m_revert, &QPushButton::clicked, this, [act] { act(QStringLiteral("revert")); });
    // The debt confession has its own call on the view and does not pass through runAction.
    connect(m_debtConfession, &QPushButton::clicked, this, [this] {
        if (const std::optional<CreditCase> &selected = m_view.controller().selected())
            m_view.saveDebtConfession(*selected);
    });
}

// Copies the selected case into the existing widgets and works out again which buttons show.
// Without a selection it returns at once and the previous contents stay, so the panel's own
// visibility has to be handled elsewhere.
void CreditDetailPanel::sync()
{
    const std::optional<CreditCase> &selected = m_view.controller().selected();
    if (!selected)
        return;
    const CreditCase &creditCase = *selected;
    m_title->setText(QStringLiteral("Detalhe do processo ") + creditCase.code);
    const QStringList values = valuesOf(creditCase);
    for (int index = 0; index < m_values.size(); ++index)
        m_values.at(index)->setText(values.at(index));

    const QPalette colors = palette();
    const QColor primary = colors.color(QPalette::Highlight);
    const QList<ProcessStep> steps = processSteps(creditCase.step);
    for (int index = 0; index < steps.size(); ++index) {
        const ProcessStep &step = steps.at(index);
        // The current step takes the highlight colour even when it is also done; other done steps
        // are green and the rest are grey.
        const QColor markColor = step.current ? primary : step.done ? QColor(0x34C759) : colors.color(QPalette::Mid);
        // The shape depends on `done` alone, so a current step that is not done is a ring in the
        // highlight colour. The mark is painted for the panel's present pixel ratio and changes
        // only at the next sync.
        m_steps.at(index).mark->setPixmap(stepMark(step.done, markColor, devicePixelRatioF()));
        m_steps.at(index).mark->setProperty("done", step.done);
        m_steps.at(index).mark->setProperty("current", step.current);
        QFont font = m_steps.at(index).label->font();
        font.setBold(step.current);
        // Must follow setBold: setBold(false) sets the normal weight, which would undo the medium
        // weight given to the other steps.
        font.setWeight(step.current ? QFont::Bold : QFont::Medium);
        m_steps.at(index).label->setFont(font);
        QPalette labelPalette = m_steps.at(index).label->palette();
        // The normal colour is written back as well, so a step that was current for the previous
        // case loses its highlight.
        labelPalette.setColor(QPalette::WindowText, step.current ? primary : colors.color(QPalette::WindowText));
        m_steps.at(index).label->setPalette(labelPalette);
    }

    const CreditPermissions permissions = m_view.permissions();
    const bool creditStatus = m_view.route() == u"credit-status";
    m_advance->setVisible(permissions.canAdvance(creditCase));
    m_back->setVisible(permissions.canGoBack(creditCase));
    // Needs both the status route and a flow that can save the document.
    m_debtConfession->setVisible(creditStatus && bool(m_view.flows().saveDebtConfession));
    // This button and the next depend on the route alone, not on the permissions.
    m_malparado->setVisible(creditStatus);
    m_revert->setVisible(creditStatus);

    QPalette tinted = palette();
    // The tint starts from the highlight colour each time, so repeated syncs do not add up. An
    // alpha of 18 out of 255 is about 7 percent.
    QColor tint = primary;
    tint.setAlpha(18);
    tinted.setColor(QPalette::Window, tint);
    setPalette(tinted);
}

// Reads the labels themselves and not the case, so before the first sync it returns one empty
// string per label.
QStringList CreditDetailPanel::values() const
{
    QStringList shown;
    for (const QLabel *value : m_values)
        shown << value->text();
    return shown;
}
