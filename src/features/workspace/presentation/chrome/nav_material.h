#pragma once

#include "app/theme/icon_glyph.h"
#include "app/theme/sidebar_skin.h"

#include <QAbstractButton>
#include <QColor>
#include <QVariantAnimation>
#include <optional>

// The colours of one side-bar entry, taken from the side-bar skin.
struct NavColors
{
    QColor selectedBackground;   // transparent unless selected
    QColor text;
    QColor icon;
    QColor hover;

    static NavColors of(const SidebarSkin &skin, bool selected);
};

// How one entry is drawn: sizes already scaled by the branding.
struct NavEntryLook
{
    NavColors colors;
    std::optional<IconGlyph> icon;   // none: the branding hides icons
    QColor iconColor;
    double iconPixels = 19;
    double textPixels = 14;
    int weight = 400;
    double letterSpacing = -0.15;
    int gap = 12;
    int leadingWidth = 20;
    int minimumHeight = 40;
    int indent = 0;
    // Groups: the expand arrow in this colour.
    std::optional<QColor> arrow;
};

// One entry of the side bar: its row (icon and title) on a continuous-corner
// background of radius 10, filled when selected; fill changes animate over
// 200 ms and the hover fill is clipped to the same shape.
class NavMaterial : public QAbstractButton
{
    Q_OBJECT

public:
    NavMaterial(const QString &title, QWidget *parent = nullptr);

    void setLook(const NavEntryLook &look);
    const NavEntryLook &look() const { return m_look; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isSelected() const { return m_selected; }
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    // The background fill as painted now (mid-animation included).
    QColor currentFill() const { return m_fill; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QFont titleFont() const;

    NavEntryLook m_look;
    bool m_selected = false;
    bool m_expanded = false;
    bool m_hovered = false;
    QColor m_fill = Qt::transparent;
    QVariantAnimation m_fillAnimation;
};
