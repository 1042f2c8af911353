#pragma once

#include <QString>

class QLabel;
class QWidget;

// A label of the settings screen that shows its text as plain text, wrapped:
// the texts come from the settings and are never read as markup.
QLabel *settingsTextLabel(const QString &text, QWidget *parent);
