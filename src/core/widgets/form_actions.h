#pragma once

#include <QIcon>
#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

// The closing row of a form dialog: "Cancelar" as a text button and the
// confirming button filled, of equal width, at the right end of `layout`.
// Neither is an auto-default button, so Enter in a field never finishes the
// form. The caller connects both.
struct FormActions
{
    QPushButton *cancel = nullptr;
    QPushButton *confirm = nullptr;
};

FormActions addFormActions(QBoxLayout *layout, QWidget *owner, const QString &cancelName, const QString &confirmText,
                           const QString &confirmName, const QIcon &confirmIcon = {});
