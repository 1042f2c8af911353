#pragma once

#include "app/brand/brand_visuals.h"

#include <QString>
#include <QWidget>

// A miniature side bar in one skin, with a few menu entries (the second one
// selected), for reviewing skins side by side.
class SidebarSkinPreview : public QWidget
{
public:
    SidebarSkinPreview(const QString &caption, const BrandVisuals &visuals, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    BrandVisuals m_visuals;
};
