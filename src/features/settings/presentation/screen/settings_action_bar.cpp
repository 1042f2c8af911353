/*
 * Shows the unsaved state as a wrapping row of a badge and three buttons, set anew from the four
 * values handed to sync(). Clicks only leave as signals, so reviewing, discarding and saving are
 * done by whoever connects to them. The one value remembered between calls is whether a save is
 * running, which decides if the save button carries its icon or the spinner.
 */
#include "features/settings/presentation/screen/settings_action_bar.h"

#include "app/theme/icon_painting.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/orbalend_progress_indicator.h"
#include "core/widgets/style_properties.h"
#include "core/widgets/widget_palette.h"
#include "features/settings/presentation/screen/settings_change_rules.h"
#include "features/settings/presentation/fields/settings_marks.h"

#include <QEvent>
#include <QPushButton>

namespace {

constexpr IconGlyph unsavedIcon = fluentRegular(0xF3DE);   // pencil
constexpr IconGlyph savedIcon = fluentRegular(0xF299);     // check in a circle
constexpr IconGlyph saveIcon = fluentRegular(0xF680);
constexpr int spinnerSize = 16;

} // namespace

SettingsActionBar::SettingsActionBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsActionBar"));
    auto *flow = new FlowLayout(this, 10, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    m_badge = new SettingsBadge(QString(), savedIcon, this);
    m_badge->setObjectName(QStringLiteral("settingsChangesBadge"));
    m_review = new QPushButton(QStringLiteral("Rever alterações"), this);
    m_review->setObjectName(QStringLiteral("settingsReviewButton"));
    setButtonVariant(m_review, "text");
    m_discard = new QPushButton(QStringLiteral("Descartar"), this);
    m_discard->setObjectName(QStringLiteral("settingsDiscardButton"));
    setButtonVariant(m_discard, "outlined");
    m_save = new QPushButton(QStringLiteral("Guardar alterações"), this);
    m_save->setObjectName(QStringLiteral("settingsSaveButton"));
    setButtonVariant(m_save, "filled");
    m_save->setMinimumWidth(180);
    // A child of the save button and not an item of the flow, so no layout moves it:
    // placeSpinner() has to.
    m_spinner = new OrbalendProgressIndicator(spinnerSize, std::nullopt, std::nullopt, m_save);
    m_spinner->setColorRole(QPalette::HighlightedText);
    m_spinner->hide();
    for (QWidget *item : {static_cast<QWidget *>(m_badge), static_cast<QWidget *>(m_review),
                          static_cast<QWidget *>(m_discard), static_cast<QWidget *>(m_save)})
        flow->addWidget(item);
    connect(m_review, &QPushButton::clicked, this, &SettingsActionBar::reviewRequested);
    connect(m_discard, &QPushButton::clicked, this, &SettingsActionBar::discardRequested);
    connect(m_save, &QPushButton::clicked, this, &SettingsActionBar::saveRequested);
    // Sets the first texts, icon and enabled states through the same path as later updates; it
    // needs every child above to exist.
    sync(false, 0, false, false);
}

void SettingsActionBar::sync(bool dirty, int changedCount, bool saving, bool canManage)
{
    m_badge->setText(changesBadgeText(dirty, changedCount));
    m_badge->setGlyph(dirty ? unsavedIcon : savedIcon);
    // Reviewing stays possible during a save and for those who only consult. With three changes
    // and a save running, sync(true, 3, true, true) leaves only the review button enabled.
    m_review->setEnabled(dirty);
    m_discard->setEnabled(dirty && !saving);
    m_save->setEnabled(dirty && !saving && canManage);
    const QString label = saving ? QStringLiteral("A guardar…") : QStringLiteral("Guardar alterações");
    if (m_save->text() != label)
        m_save->setText(label);
    // The spinner takes the icon's place while the save runs.
    m_saving = saving;
    m_save->setIcon(saving ? QIcon() : iconForGlyph(saveIcon, widget_palette::onPrimary(palette())));
    m_spinner->setVisible(saving);
    placeSpinner();
}

void SettingsActionBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSpinner();
}

// During a save the button has no icon to repaint; the sync() that ends the save paints it from
// the palette of that moment.
void SettingsActionBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The save icon is a picture in the theme's colours.
    if (event->type() == QEvent::PaletteChange && !m_saving)
        m_save->setIcon(iconForGlyph(saveIcon, widget_palette::onPrimary(palette())));
}

// Fixed distance from the left edge, centred in height: a button 36 high puts the 16 pixel spinner
// at y = (36 - 16) / 2 = 10.
void SettingsActionBar::placeSpinner()
{
    m_spinner->move(14, (m_save->height() - spinnerSize) / 2);
}
