#pragma once

#include "core/widgets/painted_glyph.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QVariant>
#include <optional>

class QPushButton;

// One answer of an alert: the value is what the alert yields when it is chosen.
struct AppleAlertAction
{
    QString label;
    QVariant value;
    bool isDefault = false;   // the emphasised, filled button
    bool destructive = false; // red
    QString objectName;       // for tests and accessibility; optional
};

// The confirmation alert: an optional tinted badge, a title, an optional
// message and its actions. Two actions stand side by side in list order;
// any other number is stacked with the last action on top.
class AppleAlert : public QDialog
{
    Q_OBJECT

public:
    AppleAlert(const QString &title, const QString &message, std::optional<Glyph> icon,
               std::optional<QColor> tint, QList<AppleAlertAction> actions, QWidget *parent);

    // The value of the action pressed; none until one is.
    std::optional<QVariant> chosen() const { return m_chosen; }

    // The action buttons in their visual order, top to bottom, left to right.
    QList<QPushButton *> actionButtons() const { return m_buttons; }

private:
    std::optional<QVariant> m_chosen;
    QList<QPushButton *> m_buttons;
};
