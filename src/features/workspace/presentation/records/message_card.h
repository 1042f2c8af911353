#pragma once

#include <QString>

class QWidget;

// A plain card holding one line of text, padded 24, for empty lists.
QWidget *messageCard(const QString &text, const QString &objectName, QWidget *parent = nullptr);
