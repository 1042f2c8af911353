/*
 * Draws a bordered warning card with an icon, a title, a text and a button that opens an
 * information dialog. The constructor creates the labels and the button without any wording;
 * sync() fills them from the current locale, so a language change shows only after sync() runs
 * again. The dialog service is held by reference and must outlive the card.
 */
#include "features/settings/presentation/panels/settings_reset_card.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/icon_painting.h"
#include "core/widgets/operation_feedback.h"
#include "core/widgets/widget_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const IconGlyph kWarningIcon = fluentRegular(0xF869);
const IconGlyph kRefreshIcon = fluentRegular(0xF13F);

// Filled by position in resetTexts(), so the order of the members matters: swapping two would
// compile and put the wrong words on the card.
struct ResetTexts
{
    QString title;
    QString text;
    QString action;
};

// Compares the whole locale code, not just its language part: "en" gives English and "pt_PT"
// European Portuguese, while any other code, such as "en_US" or an empty one, falls through to the
// last set.
ResetTexts resetTexts(const QString &locale)
{
    if (locale == u"en")
        return {QStringLiteral("Danger zone"),
                QStringLiteral("Reset the system to start over. All operational data of this organisation will be "
                               "permanently deleted."),
                QStringLiteral("Reset system")};
    if (locale == u"pt_PT")
        return {QStringLiteral("Zona de perigo"),
                QStringLiteral("Reponha o sistema para recomeçar. Todos os dados operacionais desta organização "
                               "serão eliminados definitivamente."),
                QStringLiteral("Repor sistema")};
    return {QStringLiteral("Zona de perigo"),
            QStringLiteral("Resete o sistema para recomeçar. Todos os dados operacionais desta organização serão "
                           "apagados definitivamente."),
            QStringLiteral("Resetar sistema")};
}

} // namespace

SettingsResetCard::SettingsResetCard(DialogService &dialogs, std::function<void()> onReset, QWidget *parent)
    : SettingsPanel(parent), m_dialogs(dialogs), m_onReset(std::move(onReset))
{
    setObjectName(QStringLiteral("resetCard"));
    const QColor danger = widget_palette::destructiveRed();
    // A QWidget subclass doesn't paint a style sheet's border or background on its own; without
    // this attribute the border set below would not be drawn.
    setAttribute(Qt::WA_StyledBackground);
    // The selector matches the object name set above, which keeps the border off the child labels;
    // renaming the object means changing it here too. The alpha runs from 0 to 255, so 89 is about
    // 35 percent.
    setStyleSheet(QStringLiteral("#resetCard { border: 1px solid rgba(255, 59, 48, 89); border-radius: 16px; }"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    auto *icon = new QLabel(this);
    icon->setPixmap(iconForGlyph(kWarningIcon, danger).pixmap(22, 22));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("resetCardTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("resetCardText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_text);
    row->addLayout(texts, 1);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("resetCardButton"));
    m_button->setIcon(iconForGlyph(kRefreshIcon, danger));
    // Same red as the card's border, at full strength for the text and at 31 of 255, about 12
    // percent, for the fill.
    m_button->setStyleSheet(QStringLiteral("QPushButton { color: #FF3B30; background-color: rgba(255, 59, 48, 31); "
                                           "border: none; border-radius: 10px; padding: 8px 14px; }"));
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    connect(m_button, &QPushButton::clicked, this, &SettingsResetCard::explain);
    // The labels and the button are still blank here, and this gives them their first texts.
    sync();
}

void SettingsResetCard::sync()
{
    const ResetTexts texts = resetTexts(brandNotifiers().localeCode.value());
    m_title->setText(texts.title);
    m_text->setText(texts.text);
    m_button->setText(texts.action);
}

QString SettingsResetCard::unavailableMessage()
{
    return QStringLiteral("O reset do sistema é feito na administração da organização, que chega numa próxima "
                          "versão desta aplicação. Nada foi apagado.");
}

void SettingsResetCard::explain()
{
    // The reset runs from the administration; nothing is sent from here, so
    // `m_onReset` has nothing to follow yet.
    showFeedbackDialog(m_dialogs, this, unavailableMessage(), FeedbackKind::Info);
}
