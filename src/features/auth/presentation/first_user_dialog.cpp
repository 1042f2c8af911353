/*
 * Lays out five fields under a title and a tinted note, and ends with Accepted only when all five
 * rules pass. The submit button and Enter in the confirmation field both lead to validate(), which
 * gives each field the outcome of its own rule. Nothing is stored on acceptance: the accessors
 * read the fields directly, so the caller must take the values while the dialog still exists.
 */
#include "features/auth/presentation/first_user_dialog.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/app_palette.h"
#include "app/theme/color_rules.h"
#include "app/theme/continuous_corners.h"
#include "app/theme/design_system_icons.h"
#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/widgets/equal_button_group.h"
#include "features/auth/presentation/auth_field.h"
#include "features/auth/presentation/auth_form_rules.h"
#include "features/auth/presentation/auth_popup_title.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The primary-tinted note of the dialog.
class TintedNote : public QWidget
{
public:
    // The icon's tint and the text's style are taken once here, while paintEvent reads the brand
    // colour at each paint.
    explicit TintedNote(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 12, 14, 12);
        layout->setSpacing(10);
        const AppTheme &theme = activeTheme().current();
        const QColor primary = brandNotifiers().brandPalette.value().primary;
        auto *icon = new QLabel(this);
        icon->setPixmap(iconForGlyph(designSystemIcon(0xF7BD), primary).pixmap(19, 19));
        auto *text = new QLabel(
            QStringLiteral("Este acesso pode ser utilizado mesmo quando a ligação estiver indisponível."), this);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        applyTextStyle(text, TextStyle{theme.fontFamily, 12, 400, 0, std::nullopt, theme.scheme.onSurface});
        // The text wraps, so the icon is held at the top, beside the first line, and the text
        // takes the remaining width.
        layout->addWidget(icon, 0, Qt::AlignTop);
        layout->addWidget(text, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRectPath(QRectF(rect()), 14),
                         atPercent(brandNotifiers().brandPalette.value().primary, 8));
    }
};

} // namespace

FirstUserDialog::FirstUserDialog(const QString &email, QWidget *parent) : PanelDialog(parent, 24)
{
    setObjectName(QStringLiteral("firstUserDialog"));
    setWindowTitle(QStringLiteral("Criar acesso"));
    // The 24-pixel side margins set below come out of the 450, which leaves 402 for the fields;
    // the shadow's extent is added on both sides.
    setFixedWidth(450 + 2 * shadowExtent);

    m_name = new AuthField(QStringLiteral("Nome completo"), 0xE77B, QStringLiteral("firstUserName"));
    m_institution = new AuthField(QStringLiteral("Nome da instituição"), 0xF4B2, QStringLiteral("firstUserInstitution"));
    m_email = new AuthField(QStringLiteral("Email profissional"), 0xE715, QStringLiteral("firstUserEmail"));
    m_email->setText(email);
    // This guides input methods such as on-screen keyboards; typed text is checked by the
    // firstUserEmail rule in validate().
    m_email->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_password = new AuthField(QStringLiteral("Palavra-passe"), 0xE72E, QStringLiteral("firstUserPassword"));
    m_password->setHidden(true);
    m_password->setHelperText(QStringLiteral("Use pelo menos 8 caracteres."));
    m_confirmation = new AuthField(QStringLiteral("Confirmar palavra-passe"), 0xF7BD, QStringLiteral("firstUserConfirmation"));
    m_confirmation->setHidden(true);

    auto *cancel = new QPushButton(QStringLiteral("Cancelar"));
    cancel->setObjectName(QStringLiteral("firstUserCancel"));
    setButtonVariant(cancel, ButtonVariant::outlined);
    auto *submit = new QPushButton(QStringLiteral("Criar utilizador"));
    submit->setObjectName(QStringLiteral("firstUserSubmit"));
    setButtonVariant(submit, ButtonVariant::filled);
    auto *buttons = new EqualButtonGroup(ButtonRowAlignment::End);
    buttons->addButton(cancel);
    buttons->addButton(submit);

    QVBoxLayout *layout = contentLayout();
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(authPopupTitle());
    layout->addSpacing(4);
    layout->addWidget(new TintedNote(this));
    for (AuthField *field : {m_name, m_institution, m_email, m_password, m_confirmation})
        layout->addWidget(field);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    // Takes up spare height, so that the fields keep their spacing.
    layout->addStretch(1);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(submit, &QPushButton::clicked, this, [this] {
        // A failed check leaves the dialog open with the typed values in place.
        if (validate())
            accept();
    });
    connect(m_confirmation->input(), &QLineEdit::returnPressed, submit, &QPushButton::click);
    m_name->input()->setFocus();
}

QString FirstUserDialog::fullName() const { return m_name->text(); }
QString FirstUserDialog::institutionName() const { return m_institution->text(); }
QString FirstUserDialog::email() const { return m_email->text(); }
QString FirstUserDialog::password() const { return m_password->text(); }

bool FirstUserDialog::validate()
{
    // The order must match the fields array below, since the index alone pairs a rule with its
    // field. The confirmation rule takes two texts because the confirmation is judged against the
    // password.
    const std::optional<QString> problems[] = {
        auth_form_rules::fullName(m_name->text()),
        auth_form_rules::institutionName(m_institution->text()),
        auth_form_rules::firstUserEmail(m_email->text()),
        auth_form_rules::firstUserPassword(m_password->text()),
        auth_form_rules::firstUserConfirmation(m_password->text(), m_confirmation->text()),
    };
    AuthField *const fields[] = {m_name, m_institution, m_email, m_password, m_confirmation};
    bool valid = true;
    // The loop runs to the end even after a failure, so every field gets its outcome. With a
    // problem only in the e-mail, index 2, valid turns false there and stays false through indexes
    // 3 and 4. The bound of 5 must change together with both arrays.
    for (int i = 0; i < 5; ++i) {
        fields[i]->setError(problems[i]);
        valid = valid && !problems[i];
    }
    return valid;
}
