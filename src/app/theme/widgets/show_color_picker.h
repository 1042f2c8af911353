#pragma once

#include <QColor>
#include <QCoroTask>
#include <QString>
#include <optional>

class QWidget;

// Opens the colour dialog over `parent` (window-modal, never a nested event
// loop) starting from `initial`, or "Azul" #007AFF when there is none, and
// completes with the chosen colour, or none when the dialog is cancelled or
// dismissed. The dialog belongs to this task and is deleted when it completes.
QCoro::Task<std::optional<QColor>> showColorPicker(QWidget *parent, std::optional<QColor> initial, QString title);
