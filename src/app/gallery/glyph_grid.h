#pragma once

#include "app/theme/icon_glyph.h"

#include <QList>
#include <QString>
#include <QWidget>

// A grid of labelled glyphs, for reviewing icon tables.
class GlyphGrid : public QWidget
{
public:
    struct Cell
    {
        QString caption;
        QList<IconGlyph> glyphs;   // drawn side by side
    };

    GlyphGrid(QList<Cell> cells, int columns, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Cell> m_cells;
    int m_columns;
};
