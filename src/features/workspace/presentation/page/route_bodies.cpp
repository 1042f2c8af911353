/*
 * Two plain bodies that need nothing from the network: a notice under a changeable title, and a
 * failure message with a retry button. Their owner creates them, then adjusts them in place
 * through the setters; the retry button only calls the function it was given.
 */
#include "features/workspace/presentation/page/route_bodies.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PreparingBody::PreparingBody(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("routePreparing"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("routePreparingTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_text = new QLabel(QStringLiteral("Este ecrã está em preparação e fica disponível numa próxima versão."), this);
    m_text->setObjectName(QStringLiteral("routePreparingText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 24, 0, 24);
    layout->setSpacing(8);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    // The trailing stretch takes the leftover height, so both labels stay at the top.
    layout->addStretch(1);
}

void PreparingBody::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString PreparingBody::title() const
{
    return m_title->text();
}

RiskErrorBody::RiskErrorBody(std::function<void()> retry, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("riskCenterError"));
    auto *message = new QLabel(QStringLiteral("Não foi possível carregar a Central de risco."), this);
    message->setObjectName(QStringLiteral("riskCenterErrorText"));
    message->setTextFormat(Qt::PlainText);
    m_retry = new QPushButton(QStringLiteral("Tentar novamente"), this);
    m_retry->setObjectName(QStringLiteral("riskCenterRetry"));
    // The function is called without a test for empty, so the caller must pass a real one. The
    // lambda owns it from here on and lives as long as the connection.
    connect(m_retry, &QPushButton::clicked, this, [retry = std::move(retry)] { retry(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(message);
    layout->addWidget(m_retry, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

// A disabled button emits no clicks, so the user cannot start another load from here while the
// owner keeps it off.
void RiskErrorBody::setRetryEnabled(bool enabled)
{
    m_retry->setEnabled(enabled);
}
