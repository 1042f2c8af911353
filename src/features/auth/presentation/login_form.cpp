// The form of the sign-in page: title, fields, actions and footer.
#include "features/auth/presentation/login_page.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/color_rules.h"
#include "app/theme/design_system_icons.h"
#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/brand_logo.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/widgets/wrapping_label.h"
#include "features/auth/presentation/auth_field.h"
#include "features/auth/presentation/auth_primary_button.h"
#include "features/auth/presentation/tovira_signature.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives the label its object name, by which style sheets and findChild() can pick it out. Font and
// colour are left out here, because restyle() sets them once all the labels exist and again at
// each theme change.
QLabel *plainLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new WrappingLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

// The click is left to the caller to connect. The variant is set before the button is first shown,
// so it starts out in the text look.
QPushButton *textButton(const QString &label, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    setButtonVariant(button, ButtonVariant::text);
    return button;
}

} // namespace

// Static, so prepareIcons() can ask for these pictures before a page exists. The glyphs and the
// primary colour are the ones restyle() gives m_guest and m_firstUser. Change them in both places,
// or the pictures prepared ahead will not be the ones the buttons need.
std::vector<glyph_pictures::Request> LoginPage::formLinkIconPictures(double devicePixelRatio)
{
    // In the brand's colour, at the size the style gives button icons.
    const QColor primary = brandNotifiers().brandPalette.value().primary;
    constexpr int side = 16;
    return {{designSystemIcon(guestIcon), QSize(side, side), primary, devicePixelRatio},
            {designSystemIcon(firstUserIcon), QSize(side, side), primary, devicePixelRatio}};
}

// Fills the member pointers as it builds, so the constructor has to run it before restyle() and
// syncLayout(), which use the labels, the divider, the buttons and m_narrowLogoRow without
// checking for null.
QWidget *LoginPage::formContent(QWidget *parent)
{
    auto *form = new QWidget(parent);
    form->setObjectName(QStringLiteral("loginForm"));

    // Logo and product name share one widget so that syncLayout() can show or hide them together.
    // The 18 below them is a margin of this row and not a spacer in the form's layout, so the gap
    // goes away with the row in the wide layout.
    m_narrowLogoRow = new QWidget(form);
    auto *logoLayout = new QHBoxLayout(m_narrowLogoRow);
    logoLayout->setContentsMargins(0, 0, 0, 18);
    logoLayout->setSpacing(9);
    logoLayout->addWidget(new BrandLogo(formLogoSize, m_narrowLogoRow));
    m_productName = plainLabel(QStringLiteral("Orbalend"), QStringLiteral("loginProductName"), m_narrowLogoRow);
    logoLayout->addWidget(m_productName);
    logoLayout->addStretch(1);

    m_title = plainLabel(QStringLiteral("Bem-vindo de volta"), QStringLiteral("loginTitle"), form);
    m_subtitle = plainLabel(QStringLiteral("Entre no seu espaço de gestão de crédito."),
                            QStringLiteral("loginSubtitle"), form);

    m_email = new AuthField(QStringLiteral("Email profissional"), emailIcon, QStringLiteral("loginEmail"), form);
    m_email->input()->setPlaceholderText(QStringLiteral("nome@instituicao.co.mz"));
    // A hint to input methods such as on-screen keyboards. It does not check what is typed;
    // validate() does that on submit.
    m_email->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_password = new AuthField(QStringLiteral("Palavra-passe"), passwordIcon, QStringLiteral("loginPassword"), form);
    m_password->setHidden(true);
    m_password->addVisibilityToggle(QStringLiteral("Mostrar palavra-passe"), QStringLiteral("Ocultar palavra-passe"));
    // The field just reports the click. The page keeps the state in m_passwordVisible, and
    // togglePasswordVisible() passes the new value back to the field.
    connect(m_password, &AuthField::visibilityToggleClicked, this, &LoginPage::togglePasswordVisible);
    // Return walks through the form: from the e-mail it moves on to the password, and from there
    // it signs in.
    connect(m_email->input(), &QLineEdit::returnPressed, this, [this] { m_password->input()->setFocus(); });
    // The task that submit() returns is dropped here. A QCoro task starts at once and runs on
    // without its handle, but nobody would see an exception leaving it, which is why submit()
    // catches failures itself.
    connect(m_password->input(), &QLineEdit::returnPressed, this, [this] { submit(); });

    m_forgot = textButton(QStringLiteral("Esqueci a palavra-passe"), QStringLiteral("loginForgotButton"), form);
    // Works on whatever the e-mail field holds at the time of the click. The password is not
    // looked at.
    connect(m_forgot, &QPushButton::clicked, this, [this] { recoverPassword(); });

    m_submit = new AuthPrimaryButton(submitIcon, QStringLiteral("Entrar"), QStringLiteral("A validar…"), std::nullopt, form);
    m_submit->setObjectName(QStringLiteral("loginSubmitButton"));
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });

    m_guest = textButton(QStringLiteral("Explorar como visitante"), QStringLiteral("loginGuestButton"), form);
    // The guest action is optional: when none was given, the click does nothing.
    connect(m_guest, &QPushButton::clicked, this, [this] {
        if (m_actions.onEnterGuest)
            m_actions.onEnterGuest();
    });
    m_firstUser = textButton(QStringLiteral("Criar primeiro utilizador"), QStringLiteral("loginFirstUserButton"), form);
    // Runs startFirstUser() and not createFirstUser(), since the latter can raise and an exception
    // in a dropped task would go unreported.
    connect(m_firstUser, &QPushButton::clicked, this, [this] { startFirstUser(); });

    // Built even when the session outlives the run, so that restyle() and the layout can use it
    // without a null check.
    m_sessionNote = plainLabel(QStringLiteral("Este computador não tem armazenamento seguro disponível: a sessão "
                                              "fica apenas em memória e termina quando fechar o Orbalend."),
                               QStringLiteral("loginSessionNote"), form);
    // Hidden only when needed: showing a child lays its parent out at once,
    // here before the form has its styles.
    if (m_sessionOutlivesRun)
        m_sessionNote->hide();

    // The line has no colour of its own until restyle() gives it a background from the theme.
    m_divider = new QFrame(form);
    m_divider->setObjectName(QStringLiteral("loginDivider"));
    m_divider->setFixedHeight(1);
    m_footer = plainLabel(QStringLiteral("Orbalend · Gestão de crédito em Moçambique"), QStringLiteral("loginFooter"), form);

    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no general spacing, each gap is an explicit spacer. Spacers stay when the part beside
    // them is hidden: without the session note, its 8 and 14 still leave 22 between the last
    // button and the divider.
    layout->setSpacing(0);
    layout->addWidget(m_narrowLogoRow);
    layout->addWidget(m_title);
    layout->addSpacing(6);
    layout->addWidget(m_subtitle);
    layout->addSpacing(26);
    layout->addWidget(m_email);
    layout->addSpacing(14);
    layout->addWidget(m_password);
    layout->addSpacing(4);
    // The alignment keeps the button at its own width; without it the layout would stretch it
    // across the form.
    layout->addWidget(m_forgot, 0, Qt::AlignRight);
    layout->addSpacing(12);
    layout->addWidget(m_submit);
    layout->addSpacing(10);
    layout->addWidget(m_guest, 0, Qt::AlignHCenter);
    layout->addWidget(m_firstUser, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(m_sessionNote);
    layout->addSpacing(14);
    layout->addWidget(m_divider);
    layout->addSpacing(12);
    auto *footerRow = new QHBoxLayout;
    footerRow->addWidget(m_footer, 1);
    // The footer text has the stretch, so it takes the width the signature leaves and wraps within
    // it.
    footerRow->addWidget(new ToviraSignature(m_launcher, ToviraSignature::webSite(), form), 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(footerRow);
    return form;
}

// Runs at the end of the constructor and again whenever the active theme changes, so it has to set
// everything here that depends on the theme.
void LoginPage::restyle()
{
    const AppTheme &theme = activeTheme().current();
    const QString &family = theme.fontFamily;
    const QColor onSurface = theme.scheme.onSurface;
    const QColor muted = theme.tokens.muted;
    const QColor primary = brandNotifiers().brandPalette.value().primary;

    // Starts from the current palette and replaces just the window colour, which the page fills
    // itself with because the constructor turned on autoFillBackground.
    QPalette page = palette();
    page.setColor(QPalette::Window, theme.tokens.bg);
    setPalette(page);

    applyTextStyle(m_productName, TextStyle{family, 22, 700, -0.4, std::nullopt, onSurface});
    applyTextStyle(m_title, TextStyle{family, 26, 700, -0.4, std::nullopt, onSurface});
    applyTextStyle(m_subtitle, TextStyle{family, 14, 400, 0, std::nullopt, muted});
    applyTextStyle(m_sessionNote, TextStyle{family, 12, 400, 0, std::nullopt, muted});
    applyTextStyle(m_footer, TextStyle{family, 11.5, 400, 0, std::nullopt, muted});
    m_divider->setStyleSheet(QStringLiteral("* { background: %1; }").arg(styleSheetColor(theme.tokens.line)));
    // The colour is drawn into the icon, so a new theme needs new icons and not just a new
    // palette.
    m_guest->setIcon(iconForGlyph(designSystemIcon(guestIcon), primary));
    m_firstUser->setIcon(iconForGlyph(designSystemIcon(firstUserIcon), primary));
}
