/*
 * Stacks a spinner and a message in the middle of the free space. The constructor builds the
 * layout and restyles the message on each theme change; later calls only read or replace the
 * label's text.
 */
#include "app/theme/widgets/centered_loading_state.h"

#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/widgets/orbalend_progress_indicator.h"

#include <QLabel>
#include <QVBoxLayout>

CenteredLoadingState::CenteredLoadingState(const QString &message, double unboundedHeight, QWidget *parent)
    : QWidget(parent), m_unboundedHeight(unboundedHeight)
{
    setObjectName(QStringLiteral("centeredLoadingState"));
    m_spinner = new OrbalendProgressIndicator(42, std::nullopt, std::nullopt, this);
    m_message = new QLabel(message, this);
    m_message->setObjectName(QStringLiteral("loadingMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which keeps the group
    // centred vertically.
    layout->addStretch(1);
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(m_message);
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    const auto restyle = [this] { applyTextStyle(m_message, activeTheme().current().text.bodyMedium); };
    connect(&activeTheme(), &ActiveTheme::changed, this, restyle);
    restyle();
}

QString CenteredLoadingState::message() const
{
    return m_message->text();
}

void CenteredLoadingState::setMessage(const QString &message)
{
    m_message->setText(message);
}

QSize CenteredLoadingState::sizeHint() const
{
    // Only the height is replaced; the width still comes from the layout, so it follows the
    // message and spinner.
    return {QWidget::sizeHint().width(), int(m_unboundedHeight)};
}
