/*
 * Builds the cancel and confirm buttons of a form, puts them in one button group and adds that to
 * the caller's layout. The returned pointers are for connecting; nothing is connected here.
 */
#include "core/widgets/form_actions.h"

#include "core/widgets/equal_button_group.h"
#include "core/widgets/style_properties.h"

#include <QBoxLayout>
#include <QPushButton>

FormActions addFormActions(QBoxLayout *layout, QWidget *owner, const QString &cancelName, const QString &confirmText,
                           const QString &confirmName, const QIcon &confirmIcon)
{
    auto *actions = new EqualButtonGroup(ButtonRowAlignment::End, owner);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"));
    cancel->setObjectName(cancelName);
    cancel->setAutoDefault(false);
    setButtonVariant(cancel, "text");
    auto *confirm = new QPushButton(confirmIcon, confirmText);
    confirm->setObjectName(confirmName);
    confirm->setAutoDefault(false);
    setButtonVariant(confirm, "filled");
    actions->addButton(cancel);
    actions->addButton(confirm);
    // The alignment keeps the group at its own preferred width instead of stretching it across the
    // layout.
    layout->addWidget(actions, 0, Qt::AlignRight);
    return {cancel, confirm};
}
