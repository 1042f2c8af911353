#pragma once

#include "app/theme/icon_glyph.h"

#include <QFrame>

class QLabel;

// A chip of the profile dialog: an icon in the brand colour, the caption
// followed by ": " and the value in bold, on a low surface with a hairline
// border and rounded corners.
class ProfileInfoChip : public QFrame
{
    Q_OBJECT

public:
    ProfileInfoChip(const IconGlyph &icon, const QString &caption, const QString &value, QWidget *parent = nullptr);

    QString caption() const;
    QString value() const;

private:
    QLabel *m_caption;
    QLabel *m_value;
};
