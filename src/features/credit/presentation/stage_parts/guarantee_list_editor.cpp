/*
 * Edits guarantees as a column of cards, from one card up to maxGuarantees. m_drafts holds the
 * values and m_cards the widgets, and both follow the same order: the card at an index edits the
 * draft at that index. Edits flow from a card's inputs into its draft, while sync() goes the other
 * way and renumbers the cards after one is added or removed. Validation and the texts handed out
 * are worked out from the drafts, not from the widgets.
 */
#include "features/credit/presentation/stage_parts/guarantee_list_editor.h"

#include "core/widgets/app_dropdown.h"
#include "core/widgets/field_message.h"
#include "core/widgets/floating_label_field.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/input_formatting.h"
#include "core/widgets/money_input_formatter.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/style_properties.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The widgets of one draft's card.
struct GuaranteeListEditor::Card
{
    // These pointers do not own anything. The widgets belong to the frame through Qt's parent
    // chain, so deleting a Card leaves them alone.
    QFrame *frame = nullptr;
    QLabel *heading = nullptr;
    QToolButton *remove = nullptr;
    QComboBox *type = nullptr;
    QLineEdit *description = nullptr;
    QLabel *descriptionError = nullptr;
    QLineEdit *value = nullptr;
    QLabel *valueError = nullptr;
    QLineEdit *registration = nullptr;
    QLineEdit *owner = nullptr;
};

namespace {

// A labelled input with an optional message line under it, as one flowing cell.
QWidget *fieldCell(QWidget *parent, const QString &label, QWidget *input, bool hinted, QLabel *message = nullptr)
{
    auto *cell = new QWidget(parent);
    cell->setMinimumWidth(220);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new FloatingLabelField(label, input, hinted, cell));
    if (message) {
        // The label is created before its cell exists, so it arrives with another parent and moves
        // here.
        message->setParent(cell);
        column->addWidget(message);
    }
    return cell;
}

} // namespace

GuaranteeListEditor::GuaranteeListEditor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("guaranteeListEditor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *heading = new QLabel(QStringLiteral("Garantias verificadas"), this);
    heading->setObjectName(QStringLiteral("guaranteeHeading"));
    setDesignFont(heading, 15, QFont::DemiBold);
    layout->addWidget(heading);
    auto *help = new QLabel(QStringLiteral("Registe cada bem ou aval verificado. Entram no contrato de garantia."), this);
    help->setObjectName(QStringLiteral("guaranteeHelp"));
    help->setWordWrap(true);
    setDesignFont(help, 12);
    layout->addWidget(help);

    // Cards get a layout of their own, so a new one lands above the add button without counting
    // positions in the outer layout.
    m_cardsLayout = new QVBoxLayout();
    m_cardsLayout->setSpacing(10);
    layout->addLayout(m_cardsLayout);

    m_add = new QPushButton(QStringLiteral("Adicionar garantia"), this);
    m_add->setObjectName(QStringLiteral("guaranteeAdd"));
    setButtonVariant(m_add, "outlined");
    connect(m_add, &QPushButton::clicked, this, &GuaranteeListEditor::addDraft);
    layout->addWidget(m_add, 0, Qt::AlignLeft);

    // The editor opens with one empty draft. The draft comes before its card, and sync() comes
    // last because it needs both as well as m_add.
    m_drafts.emplace_back();
    appendCard();
    sync();
}

GuaranteeListEditor::~GuaranteeListEditor()
{
    // Frees the structs only; the card frames are children of the editor and Qt deletes them with
    // it.
    for (Card *card : m_cards)
        delete card;
}

// Builds the card for a draft the caller has already added to the end of m_drafts. The card has no
// heading, number or object names until the caller runs sync().
void GuaranteeListEditor::appendCard()
{
    auto *card = new Card;
    card->frame = new QFrame(this);
    card->frame->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(card->frame);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);

    auto *top = new QHBoxLayout();
    card->heading = new QLabel(card->frame);
    setDesignFont(card->heading, 13, QFont::DemiBold);
    top->addWidget(card->heading, 1);
    card->remove = new QToolButton(card->frame);
    card->remove->setToolTip(QStringLiteral("Remover garantia"));
    card->remove->setAccessibleName(QStringLiteral("Remover garantia"));
    card->remove->setIcon(glyphIcon(Glyph::Close, widget_palette::error(palette()), 16));
    card->remove->setAutoRaise(true);
    top->addWidget(card->remove);
    column->addLayout(top);

    auto *fields = new QWidget(card->frame);
    auto *flow = new FlowLayout(fields, 12, 10);
    flow->setContentsMargins(0, 0, 0, 0);

    card->type = new QComboBox(fields);
    // Filled before the signal is connected, so the first selection, which the drop-down makes by
    // itself while filling, is not taken for an edit.
    card->type->addItems(guarantee_rules::types());
    app_dropdown::apply(card->type);
    flow->addWidget(fieldCell(fields, QStringLiteral("Tipo"), card->type, false));

    card->description = new QLineEdit(fields);
    card->description->setPlaceholderText(QStringLiteral("Ex.: Toyota Hilux 2018, conta BCI"));
    // Created without a name, as sync() names it after the card's number.
    card->descriptionError = fieldMessageLabel(QString(), fields);
    flow->addWidget(fieldCell(fields, QStringLiteral("Descrição"), card->description, true, card->descriptionError));

    card->value = new QLineEdit(fields);
    card->value->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    attachFormatter(card->value, editFormatter(MoneyInputFormatter()));
    card->valueError = fieldMessageLabel(QString(), fields);
    flow->addWidget(fieldCell(fields, QStringLiteral("Valor estimado (MT)"), card->value, false, card->valueError));

    card->registration = new QLineEdit(fields);
    flow->addWidget(fieldCell(fields, QStringLiteral("Matrícula / registo (opcional)"), card->registration, false));
    card->owner = new QLineEdit(fields);
    flow->addWidget(fieldCell(fields, QStringLiteral("Proprietário (se não for o cliente)"), card->owner, false));
    column->addWidget(fields);

    // Each handler looks its card up at the time of the event: positions
    // move when an earlier card is removed.
    const auto position = [this, card] {
        // The result indexes m_cards and m_drafts alike. After the first of three cards is
        // removed, the handlers of the former third card get 1 instead of 2.
        return int(std::find(m_cards.begin(), m_cards.end(), card) - m_cards.begin());
    };
    // The index is worked out before removeDraft() frees the card, and the lambda uses nothing it
    // captured after that call.
    connect(card->remove, &QToolButton::clicked, this, [this, position] { removeDraft(position()); });
    connect(card->type, &QComboBox::currentTextChanged, this, [this, position](const QString &type) {
        GuaranteeDraft &draft = m_drafts[std::size_t(position())];
        // An empty text means the drop-down has no selection. An equal type comes from sync()
        // pushing the draft's own value, which must not be announced as a change.
        if (type.isEmpty() || draft.type == type)
            return;
        draft.type = type;
        emit changed();
    });
    // The edit's own text, not the signal's argument: a formatter that
    // rewrites the text inside the edit makes the outer signal arrive last,
    // still carrying the unformatted text.
    const auto keep = [this, position](QLineEdit *edit, QString GuaranteeDraft::*field) {
        // The member pointer says which draft field this edit writes, so one helper serves the
        // four text inputs. Text edits are stored without emitting changed(); choosing a type,
        // adding and removing do emit it.
        connect(edit, &QLineEdit::textChanged, this, [this, position, edit, field] {
            m_drafts[std::size_t(position())].*field = edit->text();
        });
    };
    keep(card->description, &GuaranteeDraft::description);
    keep(card->value, &GuaranteeDraft::value);
    keep(card->registration, &GuaranteeDraft::registration);
    keep(card->owner, &GuaranteeDraft::owner);

    // From here on position() can find the card, so it joins the list only when fully built.
    m_cards.push_back(card);
    m_cardsLayout->addWidget(card->frame);
    // A card added while the editor is on screen shows at once, not a turn later.
    card->frame->show();
}

void GuaranteeListEditor::addDraft()
{
    // Checked here too, so the limit holds for a call that does not come from the button.
    if (count() >= guarantee_rules::maxGuarantees)
        return;
    m_drafts.emplace_back();
    appendCard();
    sync();
    emit changed();
}

// The last remaining draft cannot be removed, so the editor keeps at least one card. An index out
// of range is ignored in the same way.
void GuaranteeListEditor::removeDraft(int index)
{
    if (count() <= 1 || index < 0 || index >= count())
        return;
    Card *card = m_cards[std::size_t(index)];
    // Both lists lose the same index, which keeps the later cards paired with their drafts.
    m_cards.erase(m_cards.begin() + index);
    m_drafts.erase(m_drafts.begin() + index);
    // Deleted later: the click that asked for the removal is still being
    // delivered to the card's button.
    card->frame->hide();
    card->frame->deleteLater();
    // The struct can go at once, as its widgets live on until the event loop deletes the frame.
    delete card;
    // Closes the gap in the numbers: when the second of three cards goes, "Garantia 3" becomes
    // "Garantia 2".
    sync();
    emit changed();
}

// Brings the cards in line with the drafts and can be run repeatedly. It relies on m_drafts having
// an entry for each card, so callers change both lists before calling it.
void GuaranteeListEditor::sync()
{
    const bool removable = count() > 1;
    for (std::size_t index = 0; index < m_cards.size(); ++index) {
        Card &card = *m_cards[index];
        const GuaranteeDraft &draft = m_drafts[index];
        // Numbers shown and used in object names start at 1: the card at index 0 is
        // "guaranteeCard1". They follow the position, so a card's names change when an earlier one
        // is removed.
        const QString number = QString::number(index + 1);
        card.frame->setObjectName(QStringLiteral("guaranteeCard") + number);
        card.heading->setText(QStringLiteral("Garantia ") + number);
        card.remove->setObjectName(QStringLiteral("guaranteeRemove") + number);
        // A single card hides its button, in step with removeDraft(), which refuses to remove the
        // last one.
        card.remove->setVisible(removable);
        card.type->setObjectName(QStringLiteral("guaranteeType") + number);
        card.description->setObjectName(QStringLiteral("guaranteeDescription") + number);
        card.descriptionError->setObjectName(QStringLiteral("guaranteeDescriptionError") + number);
        card.value->setObjectName(QStringLiteral("guaranteeValue") + number);
        card.valueError->setObjectName(QStringLiteral("guaranteeValueError") + number);
        card.registration->setObjectName(QStringLiteral("guaranteeRegistration") + number);
        card.owner->setObjectName(QStringLiteral("guaranteeOwner") + number);
        // Only what differs is pushed, so the text being typed keeps its
        // cursor and undo history.
        if (card.type->currentText() != draft.type)
            card.type->setCurrentText(draft.type);
        if (card.description->text() != draft.description)
            card.description->setText(draft.description);
        if (card.value->text() != draft.value)
            card.value->setText(draft.value);
        if (card.registration->text() != draft.registration)
            card.registration->setText(draft.registration);
        if (card.owner->text() != draft.owner)
            card.owner->setText(draft.owner);
    }
    // The same limit as in addDraft(); removing a card from a full list enables the button again.
    m_add->setEnabled(count() < guarantee_rules::maxGuarantees);
}

// Goes through the cards without stopping at the first failure, so the user sees the messages of
// them all at once. Type, registration and owner are not checked.
bool GuaranteeListEditor::validate()
{
    bool valid = true;
    for (std::size_t index = 0; index < m_cards.size(); ++index) {
        Card &card = *m_cards[index];
        const auto description = guarantee_rules::descriptionMessage(m_drafts[index].description);
        const auto value = guarantee_rules::valueMessage(m_drafts[index].value);
        // Called for fields that pass as well, with an empty optional, so the display follows the
        // latest check. A description "TV" with the value "0" passes the first rule, fails the
        // second and makes the whole result false.
        showFieldMessage(card.descriptionError, card.description, description);
        showFieldMessage(card.valueError, card.value, value);
        valid = valid && !description && !value;
    }
    return valid;
}

// Converts the drafts as they stand, without validating them: a value that cannot be read comes
// out as 0 cents. A caller that wants complete items runs validate() first.
std::vector<GuaranteeItem> GuaranteeListEditor::items() const
{
    return guarantee_rules::itemsOf(m_drafts);
}

QString GuaranteeListEditor::guaranteesText() const
{
    return guarantee_rules::guaranteesText(items());
}

// Converts the drafts anew, so it lists the same items in the same order as guaranteesText() as
// long as no draft changes between the two calls.
QString GuaranteeListEditor::guaranteeItemsText() const
{
    return guarantee_rules::guaranteeItemsText(items());
}
