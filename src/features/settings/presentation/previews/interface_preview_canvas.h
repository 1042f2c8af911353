#pragma once

#include "features/settings/presentation/previews/interface_preview_model.h"

#include <QWidget>

// The miniature application window: a side bar (from 460 wide) with the
// window dots, the institution's title and four menu rows; a page title, two
// buttons and a list card. Painted in one pass from its model, so following
// the draft costs one repaint and no widgets.
class InterfacePreviewCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit InterfacePreviewCanvas(QWidget *parent = nullptr);

    // Repaints when the model differs from the one shown.
    void setModel(const InterfacePreviewModel &model);
    const InterfacePreviewModel &model() const { return m_model; }
    // How many times the canvas was painted.
    int paintCount() const { return m_paints; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintSidebar(QPainter &painter, const QRectF &area) const;
    void paintContent(QPainter &painter, const QRectF &area, bool withDots) const;

    InterfacePreviewModel m_model;
    int m_paints = 0;
};

// Whether two models show the same picture.
bool samePreview(const InterfacePreviewModel &left, const InterfacePreviewModel &right);
