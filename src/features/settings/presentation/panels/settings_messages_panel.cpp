/*
 * Lists the draft's message records as cards that fold open to show the message with sample values
 * filled in. sync matches the number of cards to the records, then refreshes every card, so card
 * and record share one index. A card knows nothing of the draft: it sends editRequested or
 * testRequested, and the panel adds the row and passes the request to the record editor or on as
 * its own signal.
 */
#include "features/settings/presentation/panels/settings_messages_panel.h"

#include "app/theme/icon_painting.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/widget_palette.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/domain/sample_message.h"
#include "features/settings/presentation/records/settings_record_editor.h"
#include "features/settings/presentation/settings_text_label.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *namedLabel(QWidget *parent, const QString &name)
{
    QLabel *label = settingsTextLabel(QString(), parent);
    label->setObjectName(name);
    return label;
}

const IconGlyph kMailIcon = fluentRegular(0xF506);
const IconGlyph kChevronDown = fluentRegular(0xF2A4);
const IconGlyph kChevronUp = fluentRegular(0xF2B7);

// Field names and labels pair up by position, so a change in one list needs the same change at the
// same place in the other.
const QStringList kFields = {QStringLiteral("event"), QStringLiteral("channel"), QStringLiteral("body"),
                             QStringLiteral("active")};
const QStringList kLabels = {QStringLiteral("Evento"), QStringLiteral("Canal"), QStringLiteral("Mensagem"),
                             QStringLiteral("Activo")};

} // namespace

SettingsMessageCard::SettingsMessageCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("messageCard"));
    // A plain QWidget subclass does not draw a style sheet's border or background without this
    // attribute. The "#messageCard" selector keeps the border from being applied to the child
    // widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#messageCard { border: 1px solid palette(mid); border-radius: 14px; }"));
    const QColor primary = widget_palette::primary(QApplication::palette());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(iconForGlyph(kMailIcon, primary).pixmap(20, 20));
    header->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = namedLabel(this, QStringLiteral("messageTitle"));
    QFont bold = m_title->font();
    bold.setWeight(QFont::DemiBold);
    m_title->setFont(bold);
    m_subtitle = namedLabel(this, QStringLiteral("messageSubtitle"));
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    // The stretch of 1 gives the titles the spare width and so pushes the toggle to the right
    // edge.
    header->addLayout(titles, 1);
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("messageToggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setCheckable(true);
    m_toggle->setIcon(iconForGlyph(kChevronDown, widget_palette::onSurfaceVariant(QApplication::palette())));
    m_toggle->setToolTip(QStringLiteral("Mostrar mensagem"));
    header->addWidget(m_toggle);
    column->addLayout(header);

    m_content = new QWidget(this);
    auto *contentColumn = new QVBoxLayout(m_content);
    contentColumn->setContentsMargins(30, 6, 0, 4);
    m_body = namedLabel(m_content, QStringLiteral("messageBody"));
    m_body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    contentColumn->addWidget(m_body);
    auto *buttons = new QWidget(m_content);
    auto *flow = new FlowLayout(buttons, 8, 8);
    m_edit = new QPushButton(QStringLiteral("Editar mensagem"), buttons);
    m_edit->setObjectName(QStringLiteral("messageEdit"));
    m_edit->setProperty("outlined", true);
    m_test = new QPushButton(QStringLiteral("Testar pré-visualização"), buttons);
    m_test->setObjectName(QStringLiteral("messageTest"));
    m_test->setProperty("variant", QStringLiteral("text"));
    flow->addWidget(m_edit);
    flow->addWidget(m_test);
    contentColumn->addWidget(buttons);
    column->addWidget(m_content);
    // Matches the unchecked toggle, which sends no toggled signal for its starting state.
    m_content->setVisible(false);

    connect(m_toggle, &QToolButton::toggled, this, &SettingsMessageCard::setOpen);
    connect(m_edit, &QPushButton::clicked, this, &SettingsMessageCard::editRequested);
    connect(m_test, &QPushButton::clicked, this, &SettingsMessageCard::testRequested);
}

// Leaves the open state alone, so a refresh of the panel does not fold a card the user has opened.
// Only the edit button follows `editable`; the test button stays usable, as it changes nothing in
// the record.
void SettingsMessageCard::setRecord(const Json &record, const QString &renderedBody, bool editable)
{
    m_title->setText(recordValueText(record, QStringLiteral("event")));
    // Any text other than exactly "Sim", an empty one included, is shown as "Inactivo".
    const bool active = recordValueText(record, QStringLiteral("active")) == u"Sim";
    m_subtitle->setText(recordValueText(record, QStringLiteral("channel")) + QStringLiteral(" · ")
                        + (active ? QStringLiteral("Activo") : QStringLiteral("Inactivo")));
    m_body->setText(renderedBody);
    m_edit->setEnabled(editable);
}

bool SettingsMessageCard::isOpen() const
{
    return m_toggle->isChecked();
}

// Serves both the toggle and callers in code. After a click the toggle already has the new state,
// so the first test is false. A call from code on a closed card changes the toggle first, which
// runs this method once more from inside; that inner run finds the states equal, and the outer one
// then sets the same values again without harm.
void SettingsMessageCard::setOpen(bool open)
{
    if (m_toggle->isChecked() != open)
        m_toggle->setChecked(open);   // comes back here through toggled
    m_content->setVisible(open);
    m_toggle->setIcon(iconForGlyph(open ? kChevronUp : kChevronDown,
                                   widget_palette::onSurfaceVariant(QApplication::palette())));
    m_toggle->setToolTip(open ? QStringLiteral("Ocultar mensagem") : QStringLiteral("Mostrar mensagem"));
}

QString SettingsMessageCard::title() const
{
    return m_title->text();
}

QString SettingsMessageCard::subtitle() const
{
    return m_subtitle->text();
}

QString SettingsMessageCard::renderedBody() const
{
    return m_body->text();
}

SettingsMessagesPanel::SettingsMessagesPanel(SettingsScreenContext &context, QWidget *parent)
    : SettingsSpecialPanel(QStringLiteral("Eventos e mensagens"),
                         QStringLiteral("Variáveis: {cliente}, {referencia}, {valor}, {instituicao}. Os testes "
                                        "apresentam a mensagem sem efectuar envios."),
                         parent),
      m_context(context)
{
    setObjectName(QStringLiteral("messagesPanel"));
    sync();
}

// Runs in two steps: first cards are deleted or added at the end until their number fits, then
// each is filled from the record at its index. With 3 cards and 5 records, cards 3 and 4 are made
// and all five refreshed. Being open belongs to the card's position: when the first record goes,
// the first card shows the next record and stays as open as it was.
void SettingsMessagesPanel::sync()
{
    const Json &draft = m_context.controller.draft();
    const std::vector<Json> records = recordsOf(draft, QStringLiteral("messages"));
    while (m_cards.size() > records.size()) {
        // Deleting a card also takes it out of the body layout, and the pointer must leave m_cards
        // with it.
        delete m_cards.back();
        m_cards.pop_back();
    }
    while (m_cards.size() < records.size()) {
        // The row is captured by value and stays right for the card's whole life, because cards
        // come and go at the end of the list only.
        const int row = int(m_cards.size());
        auto *card = new SettingsMessageCard(this);
        connect(card, &SettingsMessageCard::editRequested, this, [this, row] {
            editSettingsRecord(m_context.dialogs, &m_context.controller, this, m_context.canManage,
                               QStringLiteral("messages"), row, kFields, kLabels);
        });
        connect(card, &SettingsMessageCard::testRequested, this, [this, row] {
            // The records are read again at the click, so the test sends the draft's present
            // message and not the one the card was made with. The bounds check covers a draft that
            // has lost records since the last sync.
            const std::vector<Json> current = recordsOf(m_context.controller.draft(), QStringLiteral("messages"));
            if (row < int(current.size()))
                emit testRequested(current[std::size_t(row)]);
        });
        bodyLayout()->addWidget(card);
        m_cards.push_back(card);
    }
    const bool editable = m_context.canManage && !m_context.controller.saving();
    for (std::size_t row = 0; row < records.size(); ++row) {
        const QString body = recordValueText(records[row], QStringLiteral("body"));
        // The body is rendered against the whole draft, so a card can change its text on sync even
        // when its own record has not changed.
        m_cards[row]->setRecord(records[row], renderSampleMessage(body, draft), editable);
    }
}
