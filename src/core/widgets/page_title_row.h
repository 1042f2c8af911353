#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

class QAbstractButton;
class QLabel;

// A page title: the page's icon in its colour, the title above a subtitle,
// and the page's main action at the end.
class PageTitleRow : public QWidget
{
    Q_OBJECT

public:
    // An invalid `color` paints the icon in the palette's primary colour.
    PageTitleRow(const QIcon &icon, const QString &title, const QString &subtitle, QAbstractButton *action,
                 const QColor &color = {}, QWidget *parent = nullptr);

    void setSubtitle(const QString &subtitle);

private:
    QLabel *m_subtitle;
};
