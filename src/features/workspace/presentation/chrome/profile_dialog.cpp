/*
 * Builds the profile dialog and collects what the user typed. profileDialogData reduces the
 * profile map to plain values, the constructor lays them out, and save() packs the three editable
 * fields back into a map. Role, organisation and state appear as chips and cannot be edited here.
 * Widgets are handed to parents or layouts, and only the inputs are kept as members, since save()
 * has to read them later.
 */
#include "features/workspace/presentation/chrome/profile_dialog.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/domain/json_reading.h"
#include "core/widgets/equal_button_group.h"
#include "core/widgets/flow_layout.h"
#include "features/workspace/presentation/chrome/account_menu_model.h"
#include "features/workspace/presentation/chrome/chrome_icons.h"
#include "features/workspace/presentation/chrome/profile_info_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The person icon on a circle in the brand colour.
class ProfileAvatar : public QWidget
{
public:
    explicit ProfileAvatar(QWidget *parent) : QWidget(parent) { setFixedSize(44, 44); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Looked up at each paint, so a repaint after a theme change uses the new colours, unlike
        // the rest of the dialog, which is styled once in the constructor.
        const ColorScheme &scheme = activeTheme().current().scheme;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(scheme.primary);
        painter.drawEllipse(rect());
        // An inset of 11 on each side of 44 leaves a glyph of 22 in the middle of the circle.
        paintIconGlyph(painter, chrome_icons::personFilled, QRectF(rect()).adjusted(11, 11, -11, -11), scheme.onPrimary);
    }
};

QLabel *plainLabel(const QString &text, const QString &objectName, const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    // QLabel otherwise guesses the format, and a text such as "<b>Ana</b>" would be shown as
    // markup; some of these texts, like the institution's name, come from data.
    label->setTextFormat(Qt::PlainText);
    applyTextStyle(label, style);
    return label;
}

QLineEdit *fieldInput(const QString &text, const QString &objectName, const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    // A placeholder disappears once the field has text, so the same words also serve as the name
    // for screen readers.
    edit->setAccessibleName(placeholder);
    return edit;
}

QWidget *labelled(const QString &label, QLineEdit *input, const AppTheme &theme, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The label's object name is derived from the input's, so "profileNameInput" gives
    // "profileNameInputLabel". The input must therefore have its name before it comes here, as
    // fieldInput sees to.
    layout->addWidget(plainLabel(label, input->objectName() + QStringLiteral("Label"),
                                 TextStyle{theme.fontFamily, 12.5, 500, 0, std::nullopt, theme.scheme.onSurfaceVariant},
                                 box));
    // Adding the input to the layout makes the box its parent, in place of the dialog it was
    // created with.
    layout->addWidget(input);
    return box;
}

} // namespace

ProfileDialogData profileDialogData(const Json &profile, const QString &organization, const QString &institutionName)
{
    const Json &active = fieldOf(profile, "active");
    // The values are positional, so their order must match the fields of ProfileDialogData. Only a
    // boolean false makes the profile inactive: true, null, a number or the text "false" all count
    // as active.
    return ProfileDialogData{
        readText(profile, "name"),
        readText(profile, "email"),
        readText(profile, "phone"),
        organization,
        profileRoleLabel(profile),
        !(active.is_boolean() && !active.get<bool>()),
        institutionName,
    };
}

ProfileDialog::ProfileDialog(const ProfileDialogData &data, QWidget *parent) : PanelDialog(parent, 16)
{
    setObjectName(QStringLiteral("profileDialog"));
    setWindowTitle(QStringLiteral("Perfil de acesso"));
    // The window's width includes the shadow on both sides, so its extent is added twice to leave
    // 680 for the panel itself.
    setMaximumWidth(680 + 2 * shadowExtent);
    // Used for the labels and icons built below, whose colours are fixed at this point.
    const AppTheme &theme = activeTheme().current();

    auto *title = plainLabel(QStringLiteral("Perfil de acesso"), QStringLiteral("profileTitle"),
                             TextStyle{theme.fontFamily, 20, 700, -0.2, std::nullopt, theme.scheme.onSurface}, this);
    auto *subtitle = plainLabel(QStringLiteral("Gerencie os seus dados de acesso ao ") + data.institutionName,
                                QStringLiteral("profileSubtitle"),
                                TextStyle{theme.fontFamily, 13, 400, 0, std::nullopt, theme.scheme.onSurfaceVariant}, this);
    subtitle->setWordWrap(true);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("profileClose"));
    close->setToolTip(QStringLiteral("Fechar"));
    close->setAccessibleName(QStringLiteral("Fechar"));
    close->setIcon(iconForGlyph(chrome_icons::dismiss, theme.scheme.onSurfaceVariant));
    close->setAutoRaise(true);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(new ProfileAvatar(this), 0, Qt::AlignTop);
    header->addLayout(titles, 1);
    header->addWidget(close, 0, Qt::AlignTop);

    auto *chips = new QWidget(this);
    auto *chipsLayout = new FlowLayout(chips, 8, 8);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    // Captures by reference, which holds because it is called only within this constructor. Each
    // chip gets the chips widget as parent and joins its layout in call order.
    const auto addChip = [&](const IconGlyph &icon, const QString &caption, const QString &value, const QString &name) {
        auto *chip = new ProfileInfoChip(icon, caption, value, chips);
        chip->setObjectName(name);
        chipsLayout->addWidget(chip);
    };
    addChip(chrome_icons::role, QStringLiteral("Perfil"), data.roleLabel, QStringLiteral("profileRoleChip"));
    addChip(chrome_icons::organization, QStringLiteral("Organização"), data.organization,
            QStringLiteral("profileOrganizationChip"));
    addChip(chrome_icons::status, QStringLiteral("Estado"),
            data.active ? QStringLiteral("Activo") : QStringLiteral("Inactivo"), QStringLiteral("profileStateChip"));

    auto *heading = plainLabel(QStringLiteral("Informações pessoais"), QStringLiteral("profileHeading"),
                               TextStyle{theme.fontFamily, 15, 600, 0, std::nullopt, theme.scheme.onSurface}, this);
    // The three inputs start with the stored values, so fields left alone come back from save() as
    // they were, apart from trimmed blanks.
    m_name = fieldInput(data.name, QStringLiteral("profileNameInput"), QStringLiteral("Nome completo"), this);
    m_email = fieldInput(data.email, QStringLiteral("profileEmailInput"), QStringLiteral("Email profissional"), this);
    // The hints only suggest a keyboard to the input method; they do not check what is typed.
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_phone = fieldInput(data.phone, QStringLiteral("profilePhoneInput"), QStringLiteral("Telefone"), this);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    auto *lock = new QLabel(this);
    lock->setPixmap(iconForGlyph(chrome_icons::lock, theme.scheme.onSurfaceVariant).pixmap(16, 16));
    auto *note = plainLabel(QStringLiteral("O perfil e a organização são geridos pelo administrador."),
                            QStringLiteral("profileNote"),
                            TextStyle{theme.fontFamily, 12.5, 400, 0, std::nullopt, theme.scheme.onSurfaceVariant}, this);
    note->setWordWrap(true);
    auto *noteRow = new QHBoxLayout;
    noteRow->setSpacing(8);
    noteRow->addWidget(lock, 0, Qt::AlignTop);
    noteRow->addWidget(note, 1);

    auto *cancel = new QPushButton(QStringLiteral("Cancelar"));
    cancel->setObjectName(QStringLiteral("profileCancel"));
    setButtonVariant(cancel, ButtonVariant::outlined);
    auto *save = new QPushButton(QStringLiteral("Guardar alterações"));
    save->setObjectName(QStringLiteral("profileSave"));
    setButtonVariant(save, ButtonVariant::filled);
    // Built without a parent; the content layout gives it one when the group is added below.
    auto *buttons = new EqualButtonGroup(ButtonRowAlignment::End);
    buttons->addButton(cancel);
    buttons->addButton(save);

    QVBoxLayout *layout = contentLayout();
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(14);
    // The order of these calls is the order from top to bottom, whatever the order in which the
    // widgets were created.
    layout->addLayout(header);
    layout->addWidget(chips);
    layout->addWidget(heading);
    layout->addWidget(labelled(QStringLiteral("Nome completo"), m_name, theme, this));
    layout->addWidget(labelled(QStringLiteral("Email profissional"), m_email, theme, this));
    layout->addWidget(labelled(QStringLiteral("Telefone"), m_phone, theme, this));
    layout->addLayout(noteRow);
    layout->addSpacing(4);
    layout->addWidget(buttons);

    // The close button and Cancel end the dialog the same way, without writing m_result. Only
    // save() writes it, so a rejected dialog carries no changes.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &ProfileDialog::save);
    // Puts the cursor in the name field when the dialog opens, rather than leaving the focus to
    // whichever widget comes first.
    m_name->setFocus();
}

void ProfileDialog::save()
{
    // Each inner pair begins with a text key, which makes the JSON library build an object and not
    // an array. All three keys are written, edited or not, so the receiver gets the full set; "
    // Ana " is stored as "Ana".
    m_result = Json{
        {"name", toJson(m_name->text().trimmed())},
        {"email", toJson(m_email->text().trimmed())},
        {"phone", toJson(m_phone->text().trimmed())},
    };
    // Comes last, because the code waiting on the dialog reads the result after it has been
    // accepted.
    accept();
}
