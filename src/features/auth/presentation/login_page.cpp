#include "features/auth/presentation/login_page.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/color_rules.h"
#include "app/theme/default_logo.h"
#include "app/theme/widgets/active_theme.h"
#include "core/application/failure_message.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/operation_feedback.h"
#include "features/auth/presentation/auth_card.h"
#include "features/auth/presentation/auth_field.h"
#include "features/auth/presentation/auth_pictures.h"
#include "features/auth/presentation/auth_form_rules.h"
#include "features/auth/presentation/auth_primary_button.h"
#include "features/auth/presentation/first_user_dialog.h"
#include "features/auth/presentation/login_brand_panel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The side of the page that carries the card: a soft radial brand glow in
// the wide layout, the sign-in picture under a dark veil in the narrow one.
class LoginFormSide : public QWidget
{
public:
    using QWidget::QWidget;
    bool wide = true;
    QPointer<AuthCard> card;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = activeTheme().current();
        const bool dark = theme.dark;
        const QColor background = theme.tokens.bg;
        const QRectF box = rect();
        QPainter painter(this);
        if (wide) {
            const QColor primary = brandNotifiers().brandPalette.value().primary;
            const QPointF centre(box.width() / 2 * (1 + 0.15), box.height() / 2 * (1 - 0.25));
            QRadialGradient glow(centre, std::min(box.width(), box.height()));
            glow.setColorAt(0, lerpColor(background, primary, dark ? 0.10 : 0.06));
            glow.setColorAt(1, background);
            painter.fillRect(box, glow);
            paintBackdrop(painter);
            return;
        }
        const QPixmap picture =
            auth_pictures::signInBackground(size(), devicePixelRatioF(), auth_pictures::Anchor::Centre);
        if (picture.isNull())
            painter.fillRect(box, QColor(0x1D, 0x1D, 0x1F));
        else
            painter.drawPixmap(0, 0, picture);
        painter.fillRect(box, atPercent(Qt::black, dark ? 72 : 48));
        paintBackdrop(painter);
    }

private:
    void paintBackdrop(QPainter &painter)
    {
        if (card && card->isVisible())
            AuthCard::paintBackdrop(painter, card->cardRect().translated(card->mapTo(this, QPoint(0, 0))));
    }
};

// Shows a part again only when it was hidden: showing a child lays its
// parent out at once, and a part never hidden shows with its page anyway.
void setShown(QWidget *part, bool shown)
{
    if (!shown)
        part->hide();
    else if (part->testAttribute(Qt::WA_WState_ExplicitShowHide))
        part->show();
}

// The two sides of the wide layout share the width 5 to 6.
constexpr int brandStretch = 5;
constexpr int formStretch = 6;

} // namespace

LoginPage::LoginPage(LoginActions actions, DialogService &dialogs, UrlLauncher &launcher, bool sessionOutlivesRun,
                     QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)), m_dialogs(dialogs), m_launcher(launcher),
      m_sessionOutlivesRun(sessionOutlivesRun)
{
    setObjectName(QStringLiteral("loginPage"));
    setAutoFillBackground(true);

    m_brandPanel = new LoginBrandPanel(this);
    prepareFirstPaint();
    auto *formSide = new LoginFormSide(this);
    m_formSide = formSide;

    // Built from the outside in, each part a child of its final parent from
    // the start: a part moved to another parent later is polished again with
    // all it holds, and every label's own style sheet is parsed again.
    auto *scroll = new QScrollArea(formSide);
    scroll->setObjectName(QStringLiteral("loginScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The scroll area lays its content out as soon as it gets it, and the
    // page's first polish, at its first show, lays it out again: it gets it
    // then. Until then the content waits hidden in the scroll area's viewport.
    auto *holder = new QWidget(scroll->viewport());
    holder->hide();
    holder->setAutoFillBackground(false);
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_card = new AuthCard(QMargins(32, 34, 32, 20), AuthCard::shadowReach(), holder);
    m_card->setContent(formContent(m_card));
    formSide->card = m_card;
    holderLayout->addStretch(1);
    holderLayout->addWidget(m_card, 0, Qt::AlignHCenter);
    holderLayout->addStretch(1);
    m_scroll = scroll;
    m_scrollContent = holder;
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The circles behind the card are painted by the side under the scroll area.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, formSide, qOverload<>(&QWidget::update));

    auto *sideLayout = new QVBoxLayout(formSide);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(scroll);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_brandPanel, brandStretch);
    layout->addWidget(m_formSide, formStretch);

    connect(&activeTheme(), &ActiveTheme::changed, this, &LoginPage::restyle);
    restyle();
    // Built inside the window, the page will fill its parent: laid out for
    // that size from the start, the other layout's parts are never shown.
    if (const QWidget *holder = parentWidget(); holder && !holder->size().isEmpty())
        resize(holder->size());
    syncLayout();
}

void LoginPage::prepareEarly(double devicePixelRatio)
{
    prepareDefaultLogoImage(QSizeF(brandLogoSize, brandLogoSize), devicePixelRatio);
    prepareDefaultLogoImage(QSizeF(formLogoSize, formLogoSize), devicePixelRatio);
}

void LoginPage::prepareIcons(double devicePixelRatio)
{
    std::vector<glyph_pictures::Request> requests = LoginBrandPanel::iconPictures(devicePixelRatio);
    for (const auto &field : {AuthField::iconPictures(emailIcon, false, devicePixelRatio),
                              AuthField::iconPictures(passwordIcon, true, devicePixelRatio)})
        requests.insert(requests.end(), field.begin(), field.end());
    requests.push_back(AuthPrimaryButton::iconPicture(submitIcon, devicePixelRatio));
    for (const glyph_pictures::Request &link : formLinkIconPictures(devicePixelRatio))
        requests.push_back(link);
    glyph_pictures::prepare(std::move(requests));
}

void LoginPage::prepareFirstPaint()
{
    // Built inside the window (the root's page stack), the page will fill its
    // parent: the slow parts of its first paint start on worker threads now,
    // beside the building and laying out of the page. A guess that turns out
    // wrong only costs the worker's time.
    const QWidget *holder = parentWidget();
    if (!holder || holder->size().isEmpty())
        return;
    const double ratio = devicePixelRatioF();
    AuthCard::prepareBackdrop(ratio);
    if (isWide(holder->width())) {
        const int brandWidth = qRound(double(holder->width()) * brandStretch / (brandStretch + formStretch));
        m_brandPanel->prepareBackground(QSize(brandWidth, holder->height()));
    }
}

void LoginPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncLayout();
}

void LoginPage::showEvent(QShowEvent *event)
{
    if (m_scrollContent) {
        m_scroll->setWidget(m_scrollContent);
        // setWidget makes the content fill its background; it must stay clear
        // so that what is painted behind the scroll area shows.
        m_scrollContent->setAutoFillBackground(false);
        m_scrollContent = nullptr;
    }
    QWidget::showEvent(event);
    m_email->input()->setFocus();
}

void LoginPage::syncLayout()
{
    const bool wide = isWide(width());
    m_wide = wide;
    setShown(m_brandPanel, wide);
    static_cast<LoginFormSide *>(m_formSide)->wide = wide;
    setShown(m_narrowLogoRow, !wide);
    if (wide) {
        // At most 400 wide, within the form side (6 parts of 11).
        const int reach = AuthCard::shadowReach();
        m_card->setBleed(reach);
        m_card->setPadding(QMargins(32, 34, 32, 20));
        m_card->setFixedWidth(std::min(400 + 2 * reach, width() * 6 / 11));
    } else {
        // The card is the page's width less 20 on each side.
        m_card->setBleed(20);
        m_card->setPadding(QMargins(26, 26, 26, 26));
        m_card->setFixedWidth(std::max(0, width()));
    }
    m_formSide->update();
}

void LoginPage::setBusy(bool busy)
{
    m_busy = busy;
    m_submit->setBusy(busy);
    m_forgot->setEnabled(!busy);
    m_guest->setEnabled(!busy);
    m_firstUser->setEnabled(!busy);
}

void LoginPage::togglePasswordVisible()
{
    m_passwordVisible = !m_passwordVisible;
    m_password->setTextVisible(m_passwordVisible);
}

bool LoginPage::validate()
{
    const std::optional<QString> emailProblem = auth_form_rules::signInEmail(m_email->text());
    const std::optional<QString> passwordProblem = auth_form_rules::signInPassword(m_password->text());
    m_email->setError(emailProblem);
    m_password->setError(passwordProblem);
    return !emailProblem && !passwordProblem;
}

QCoro::Task<> LoginPage::submit()
{
    // Enter in the password field still reaches here while a sign-in runs; a
    // second one would only race the first and clear its busy state early.
    if (m_busy || !validate())
        co_return;
    const QPointer<LoginPage> self = this;
    setBusy(true);
    std::exception_ptr failure;
    try {
        const QString email = m_email->text().trimmed();
        const QString password = m_password->text();
        co_await m_actions.onLogin(email, password);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && failure) {
        try {
            const QPointer<QWidget> context = self.data();
            const QString title = QStringLiteral("Não foi possível entrar");
            co_await showFeedbackDialog(m_dialogs, context, feedbackMessage(failure), FeedbackKind::Error,
                                        std::nullopt, title);
        } catch (...) {
            // The page must come back usable even when the dialog could not be shown.
        }
    }
    if (self)
        setBusy(false);
}

QCoro::Task<> LoginPage::recoverPassword()
{
    const QPointer<LoginPage> self = this;
    const QString email = m_email->text().trimmed();
    if (!auth_form_rules::isRecoveryAddress(email)) {
        try {
            const QPointer<QWidget> context = self.data();
            const QString message = QStringLiteral("Indique primeiro um email válido.");
            const QString title = QStringLiteral("Informação");
            co_await showFeedbackDialog(m_dialogs, context, message, FeedbackKind::Info, std::nullopt, title);
        } catch (...) {
            qWarning("The recovery address could not be questioned: the dialog did not open.");
        }
        co_return;
    }
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_actions.onRecoverPassword(email);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        if (self) {
            const QPointer<QWidget> context = self.data();
            const QString message = failure ? feedbackMessage(failure)
                                            : QStringLiteral("Enviámos as instruções de recuperação para o seu email.");
            const FeedbackKind kind = failure ? FeedbackKind::Error : FeedbackKind::Info;
            const QString title = failure ? QStringLiteral("Não foi possível recuperar o acesso")
                                          : QStringLiteral("Verifique o seu email");
            co_await showFeedbackDialog(m_dialogs, context, message, kind, std::nullopt, title);
        }
    } catch (...) {
    }
    if (self)
        setBusy(false);
}

QCoro::Task<> LoginPage::startFirstUser()
{
    const QPointer<LoginPage> self = this;
    std::exception_ptr failure;
    try {
        co_await createFirstUser();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !failure)
        co_return;
    try {
        co_await showFeedbackDialog(m_dialogs, self.data(), feedbackMessage(failure), FeedbackKind::Error,
                                    std::nullopt, QStringLiteral("Não foi possível criar o acesso"));
    } catch (...) {
        // The dialogs themselves fail: the log is the last place left to tell.
        qWarning("The first user could not be created, and the error dialog did not open: %s",
                 qPrintable(feedbackMessage(failure)));
    }
}

QCoro::Task<> LoginPage::createFirstUser()
{
    const QPointer<LoginPage> self = this;
    OwnedDialog<FirstUserDialog> dialog(new FirstUserDialog(m_email->text(), window()));
    const int result = co_await m_dialogs.run(dialog.get());
    if (!self || !dialog || result != QDialog::Accepted)
        co_return;
    const QString name = dialog->fullName().trimmed();
    const QString email = dialog->email().trimmed();
    const QString password = dialog->password();
    const QString institution = dialog->institutionName().trimmed();
    co_await registerFirstUser(name, email, password, institution);
}

QCoro::Task<> LoginPage::registerFirstUser(QString name, QString email, QString password, QString institution)
{
    const QPointer<LoginPage> self = this;
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_actions.onRegister(name, email, password, institution);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        // A registration that succeeds also signs the manager in, and the root
        // then replaces this page: most often nobody is left to tell.
        if (self) {
            const QPointer<QWidget> context = self.data();
            const QString message = failure ? feedbackMessage(failure) : QStringLiteral("Acesso criado. Já pode entrar.");
            const FeedbackKind kind = failure ? FeedbackKind::Error : FeedbackKind::Success;
            const QString title =
                failure ? QStringLiteral("Não foi possível criar o acesso") : QStringLiteral("Acesso criado");
            co_await showFeedbackDialog(m_dialogs, context, message, kind, std::nullopt, title);
        }
    } catch (...) {
    }
    if (self)
        setBusy(false);
}
