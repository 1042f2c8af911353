#pragma once

#include <QString>
#include <optional>

class QLabel;
class QWidget;

// The line under a form field that says what is wrong with it: plain text in
// the error ink, wrapping, hidden until there is something to say. Given an
// object name when tests read it.
QLabel *fieldMessageLabel(const QString &objectName, QWidget *parent);

// Shows `message` on the field's line (hides the line when there is none) and
// marks `input`, when given, as in error while there is one, so that its
// outline turns with the message.
void showFieldMessage(QLabel *line, QWidget *input, const std::optional<QString> &message);
