#pragma once

#include "app/theme/glyph_pictures.h"
#include "features/auth/presentation/login_actions.h"

#include <QWidget>
#include <vector>

class AuthCard;
class AuthField;
class AuthPrimaryButton;
class DialogService;
class LoginBrandPanel;
class QLabel;
class QPushButton;
class QScrollArea;
class UrlLauncher;

// The screen shown whenever nobody is signed in: sign-in with a professional
// e-mail and a password, the recovery e-mail, the read-only guest mode and
// the registration of an institution's first user. Every outcome is reported
// in the feedback dialog; a successful sign-in changes the session, and the
// root then replaces this page.
//
// From 820 wide the page shows the brand panel beside the form; below, the
// form stands alone over the sign-in picture.
class LoginPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int wideFrom = 820;
    static bool isWide(int width) { return width >= wideFrom; }
    // The logo beside the product name: on the brand side, and above the form
    // in the narrow layout.
    static constexpr int brandLogoSize = 36;
    static constexpr int formLogoSize = 30;

    // Begins drawing, on worker threads, what the page shows and can be drawn
    // before it is built (the logos). For start-up, once the application
    // object exists: the page then takes the pictures instead of drawing them.
    static void prepareEarly(double devicePixelRatio);
    // Begins drawing, on a worker thread, the page's icons in the current
    // theme. Once the bundled icon fonts are in.
    static void prepareIcons(double devicePixelRatio);

    // `dialogs` and `launcher` are not owned and must outlive the page.
    // Without `sessionOutlivesRun` the page says that a session will end with
    // this run (no secure storage on this computer).
    LoginPage(LoginActions actions, DialogService &dialogs, UrlLauncher &launcher, bool sessionOutlivesRun = true,
              QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    bool isPasswordVisible() const { return m_passwordVisible; }
    bool showsWideLayout() const { return m_wide; }

    // Signs in with the form's values.
    QCoro::Task<> submit();
    // Sends the recovery e-mail to the address in the e-mail field.
    QCoro::Task<> recoverPassword();
    // Runs the first-user dialog and the registration; raises when the
    // dialog cannot be shown (the registration reports its own outcome).
    QCoro::Task<> createFirstUser();
    // createFirstUser, with whatever it raises reported in the error dialog:
    // what the "Criar primeiro utilizador" button runs.
    QCoro::Task<> startFirstUser();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The design-system icons of the form.
    static constexpr char32_t emailIcon = 0xE715;
    static constexpr char32_t passwordIcon = 0xE72E;
    static constexpr char32_t submitIcon = 0xF286;
    static constexpr char32_t guestIcon = 0xE890;
    static constexpr char32_t firstUserIcon = 0xE8FA;
    // The icons of the form's text buttons in the current theme.
    static std::vector<glyph_pictures::Request> formLinkIconPictures(double devicePixelRatio);

    void prepareFirstPaint();
    // The form, built as a child of `parent`.
    QWidget *formContent(QWidget *parent);
    void setBusy(bool busy);
    void togglePasswordVisible();
    void syncLayout();
    void restyle();
    bool validate();
    QCoro::Task<> registerFirstUser(QString name, QString email, QString password, QString institution);

    LoginActions m_actions;
    DialogService &m_dialogs;
    UrlLauncher &m_launcher;
    bool m_sessionOutlivesRun;
    bool m_busy = false;
    bool m_passwordVisible = false;
    bool m_wide = true;

    LoginBrandPanel *m_brandPanel = nullptr;
    QWidget *m_formSide = nullptr;
    AuthCard *m_card = nullptr;
    QScrollArea *m_scroll = nullptr;
    // The scroll area's content until the first show hands it over.
    QWidget *m_scrollContent = nullptr;
    QWidget *m_narrowLogoRow = nullptr;
    QLabel *m_productName = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    AuthField *m_email = nullptr;
    AuthField *m_password = nullptr;
    QPushButton *m_forgot = nullptr;
    AuthPrimaryButton *m_submit = nullptr;
    QPushButton *m_guest = nullptr;
    QPushButton *m_firstUser = nullptr;
    QLabel *m_sessionNote = nullptr;
    QLabel *m_footer = nullptr;
    QWidget *m_divider = nullptr;
};
