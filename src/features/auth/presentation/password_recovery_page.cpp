/*
 * Shows a card with two password fields and hands the new password to the callback given at
 * construction. Submitting goes through validate(), the busy state, the awaited callback and a
 * feedback dialog, in that order. The card sits in a transparent scroll area, and the page itself
 * paints the backdrop behind it, so scrolling has to repaint the page. The card's width follows
 * the scroll area's viewport through an event filter, and its colours follow the active theme.
 */
#include "features/auth/presentation/password_recovery_page.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/application/failure_message.h"
#include "core/widgets/operation_feedback.h"
#include "features/auth/presentation/auth_card.h"
#include "features/auth/presentation/auth_card_fit.h"
#include "features/auth/presentation/auth_field.h"
#include "features/auth/presentation/auth_form_rules.h"
#include "features/auth/presentation/auth_popup_title.h"
#include "features/auth/presentation/auth_primary_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

PasswordRecoveryPage::PasswordRecoveryPage(UpdatePassword onUpdatePassword, DialogService &dialogs, QWidget *parent)
    : QWidget(parent), m_onUpdatePassword(std::move(onUpdatePassword)), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("passwordRecoveryPage"));
    setAutoFillBackground(true);

    // Created without a parent: the form goes to the card, the card into the holder's layout, and
    // the holder to the scroll area, which then owns it.
    auto *form = new QWidget;
    m_title = new QLabel(QStringLiteral("Definir nova palavra-passe"), form);
    m_title->setObjectName(QStringLiteral("recoveryTitle"));
    m_subtitle = new QLabel(QStringLiteral("Escolha uma palavra-passe segura para continuar."), form);
    for (QLabel *label : {m_title, m_subtitle}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    m_password = new AuthField(QStringLiteral("Nova palavra-passe"), 0xE72E, QStringLiteral("recoveryPassword"), form);
    m_password->setHidden(true);
    m_password->addVisibilityToggle();
    // m_confirmation is still unset when this is connected. That is fine because the lambda reads
    // it at the click, after the constructor has filled it.
    connect(m_password, &AuthField::visibilityToggleClicked, this, [this] {
        // One flag for both fields.
        m_passwordVisible = !m_passwordVisible;
        m_password->setTextVisible(m_passwordVisible);
        m_confirmation->setTextVisible(m_passwordVisible);
    });
    m_confirmation =
        new AuthField(QStringLiteral("Confirmar palavra-passe"), 0xF7BD, QStringLiteral("recoveryConfirmation"), form);
    m_confirmation->setHidden(true);
    // Return in the last field does the same as the button. Both may arrive during an update, and
    // submit() ignores them then.
    connect(m_confirmation->input(), &QLineEdit::returnPressed, this, [this] { submit(); });
    m_submit = new AuthPrimaryButton(0xE73E, QStringLiteral("Guardar nova palavra-passe"), QStringLiteral("A atualizar…"),
                                     brandNotifiers().brandPalette.value().primary, form);
    m_submit->setObjectName(QStringLiteral("recoverySubmitButton"));
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });

    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(brandIconTile(0xE72E, 64, 18, 28, form), 0, Qt::AlignHCenter);
    formLayout->addSpacing(18);
    formLayout->addWidget(m_title);
    formLayout->addSpacing(8);
    formLayout->addWidget(m_subtitle);
    formLayout->addSpacing(24);
    formLayout->addWidget(m_password);
    formLayout->addSpacing(14);
    formLayout->addWidget(m_confirmation);
    formLayout->addSpacing(24);
    formLayout->addWidget(m_submit);

    auto *card = new AuthCard(form, QMargins(36, 36, 36, 36), AuthCard::shadowReach());
    m_card = card;

    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    // 24 above and below the card: its shadow's room makes up the rest.
    holderLayout->addSpacing(std::max(0, pageMargin - AuthCard::shadowReach()));
    // Equal stretches above and below centre the card in a tall window. In a low one they shrink
    // to nothing and the area scrolls.
    holderLayout->addStretch(1);
    holderLayout->addWidget(card, 0, Qt::AlignHCenter);
    holderLayout->addStretch(1);
    // Mirrors the room at the top. max() keeps the spacer from going negative: with a margin of
    // 24, a reach of 30 would give -6 and becomes 0.
    holderLayout->addSpacing(std::max(0, pageMargin - AuthCard::shadowReach()));
    scroll->setWidget(holder);
    // setWidget makes the content fill its background; it must stay clear so
    // that what is painted behind the scroll area shows.
    holder->setAutoFillBackground(false);
    // The page paints the backdrop at the card's position, so it would stay behind when the card
    // scrolls if the page were not repainted.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(&activeTheme(), &ActiveTheme::changed, this, &PasswordRecoveryPage::restyle);
    restyle();
    // Comes after m_scroll and m_card are set, as the filter and fitCard() use both. The direct
    // call to fitCard() gives the card a width before the first resize arrives.
    scroll->viewport()->installEventFilter(this);
    fitCard();
}

AuthCardFit PasswordRecoveryPage::cardFit(int pageWidth)
{
    return fitAuthCard(pageWidth, cardMaxWidth, pageMargin, AuthCard::shadowReach());
}

bool PasswordRecoveryPage::eventFilter(QObject *watched, QEvent *event)
{
    // The scroll area's viewport is the page less the vertical scroll bar
    // when that shows: the card fits what is left.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitCard();
    // The event is watched and not consumed. Returning true for the resize would keep it from the
    // scroll area's own handling.
    return QWidget::eventFilter(watched, event);
}

// Bleed and width come from the same fit and belong together, so set both whenever the viewport's
// width changes.
void PasswordRecoveryPage::fitCard()
{
    const AuthCardFit fit = cardFit(m_scroll->viewport()->width());
    m_card->setBleed(fit.bleed);
    m_card->setFixedWidth(fit.widgetWidth());
}

void PasswordRecoveryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_password->input()->setFocus();
}

// The window colour is already filled in when this runs, and the child widgets paint on top
// afterwards. mapTo() takes the scroll position into account: scrolled down by 40, the card's
// rectangle lies 40 higher on the page, and the backdrop with it.
void PasswordRecoveryPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    AuthCard::paintBackdrop(painter, m_card->cardRect().translated(m_card->mapTo(this, QPoint(0, 0))));
}

// Called once by the constructor and then at each theme change. Both labels must exist by then.
void PasswordRecoveryPage::restyle()
{
    const AppTheme &theme = activeTheme().current();
    QPalette page = palette();
    page.setColor(QPalette::Window, theme.tokens.bg);
    setPalette(page);
    applyTextStyle(m_title, TextStyle{theme.fontFamily, 24, 700, -0.6, std::nullopt, theme.scheme.onSurface});
    applyTextStyle(m_subtitle, TextStyle{theme.fontFamily, 14, 400, 0, std::nullopt, theme.tokens.muted});
}

// Checks both fields before returning, so two problems show at once. Each field is handed its
// result even when there is none, so that an earlier error does not linger.
bool PasswordRecoveryPage::validate()
{
    const auto passwordProblem = auth_form_rules::setupPassword(m_password->text());
    const auto confirmationProblem = auth_form_rules::setupConfirmation(m_password->text(), m_confirmation->text());
    m_password->setError(passwordProblem);
    m_confirmation->setError(confirmationProblem);
    return !passwordProblem && !confirmationProblem;
}

// The flag is what stops a second submit(). The fields stay enabled, so Return in the confirmation
// can still call it while the button is busy.
void PasswordRecoveryPage::setBusy(bool busy)
{
    m_busy = busy;
    m_submit->setBusy(busy);
}

QCoro::Task<> PasswordRecoveryPage::submit()
{
    if (m_busy || !validate())
        co_return;
    // The page may be destroyed while the coroutine waits. This pointer lives in the coroutine and
    // turns null then, so test it after each co_await before touching a member.
    const QPointer<PasswordRecoveryPage> self = this;
    setBusy(true);
    // co_await is not allowed inside a catch block, so the exception is kept here and reported
    // after it.
    std::exception_ptr failure;
    try {
        // A local of the coroutine, so the text stays alive through the wait even if the page and
        // its field go.
        const QString password = m_password->text();
        co_await m_onUpdatePassword(password);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        if (self) {
            const QPointer<QWidget> context = self.data();
            const QString message =
                failure ? feedbackMessage(failure) : QStringLiteral("A sua palavra-passe foi alterada. Entre novamente.");
            const FeedbackKind kind = failure ? FeedbackKind::Error : FeedbackKind::Success;
            const QString title =
                failure ? QStringLiteral("Não foi possível atualizar") : QStringLiteral("Palavra-passe atualizada");
            // Awaited before the busy state ends, so no second update can start until this call
            // has finished.
            co_await showFeedbackDialog(m_dialogs, context, message, kind, std::nullopt, title);
        }
    } catch (...) {
    }
    // Tested again because the page may also have gone during the dialog. An exception from the
    // dialog is swallowed above, so the button comes back in that case too.
    if (self)
        setBusy(false);
}
