#include "doc/block_node.h"

// Spacers, rules, images and opacity: blocks without children to lay out.
namespace doc {

namespace {

class SpacerNode : public BlockNode
{
public:
    explicit SpacerNode(qreal height) : m_height(std::max<qreal>(height, 0)) {}
    qreal naturalWidth(const Measure &) const override { return 0; }
    std::vector<Slice> slices(const Measure &, qreal width) const override
    {
        Slice gap{emptyFragment(QSizeF(width, m_height))};
        gap.discardAtPageTop = true;
        return {gap};
    }
    FragmentPtr fragment(const Measure &, qreal width) const override { return emptyFragment(QSizeF(width, m_height)); }

private:
    qreal m_height;
};

class RuleNode : public BlockNode
{
public:
    RuleNode(Line line, std::optional<qreal> length) : m_line(line), m_length(length) {}
    qreal naturalWidth(const Measure &) const override { return m_length.value_or(0); }
    FragmentPtr fragment(const Measure &, qreal width) const override
    {
        auto stroke = std::make_shared<Fragment>();
        stroke->size = QSizeF(m_length ? std::min(*m_length, width) : width, m_line.width);
        stroke->paint = [line = m_line, length = stroke->size.width()](Canvas &canvas, QPointF at) {
            const qreal middle = at.y() + line.width / 2;
            strokeLine(canvas.painter(), line, QPointF(at.x(), middle), QPointF(at.x() + length, middle));
        };
        return stroke;
    }

private:
    Line m_line;
    std::optional<qreal> m_length;
};

class ImageNode : public BlockNode
{
public:
    ImageNode(CheckedImage picture, qreal boxWidth, std::optional<qreal> boxHeight, qreal opacity)
        : m_picture(std::move(picture)), m_boxWidth(boxWidth), m_boxHeight(boxHeight), m_opacity(opacity)
    {
    }

    qreal naturalWidth(const Measure &) const override { return fitted(m_boxWidth).width(); }

    FragmentPtr fragment(const Measure &, qreal width) const override
    {
        auto picture = std::make_shared<Fragment>();
        picture->size = fitted(std::min(width, m_boxWidth));
        picture->paint = [image = m_picture.image(), size = picture->size, opacity = m_opacity](Canvas &canvas,
                                                                                                 QPointF at) {
            QPainter &painter = canvas.painter();
            painter.save();
            painter.setOpacity(painter.opacity() * opacity);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(at, size), image);
            painter.restore();
        };
        return picture;
    }

private:
    QSizeF fitted(qreal boxWidth) const
    {
        const QSize pixels = m_picture.image().size();
        if (pixels.isEmpty() || boxWidth <= 0)
            return QSizeF(0, 0);
        qreal scale = boxWidth / pixels.width();
        if (m_boxHeight)
            scale = std::min(scale, *m_boxHeight / pixels.height());
        return QSizeF(pixels.width() * scale, pixels.height() * scale);
    }

    CheckedImage m_picture;
    qreal m_boxWidth;
    std::optional<qreal> m_boxHeight;
    qreal m_opacity;
};

class OpacityNode : public BlockNode
{
public:
    OpacityNode(Block child, qreal opacity) : m_child(std::move(child)), m_opacity(opacity) {}
    qreal naturalWidth(const Measure &measure) const override { return m_child->naturalWidth(measure); }
    qreal minimumWidth(const Measure &measure) const override { return m_child->minimumWidth(measure); }
    std::vector<Slice> slices(const Measure &measure, qreal width) const override
    {
        std::vector<Slice> pieces = m_child->slices(measure, width);
        for (Slice &piece : pieces)
            piece.fragment = faded(piece.fragment);
        return pieces;
    }
    FragmentPtr fragment(const Measure &measure, qreal width) const override
    {
        return faded(m_child->fragment(measure, width));
    }

private:
    FragmentPtr faded(FragmentPtr inner) const
    {
        auto outer = std::make_shared<Fragment>(*inner);
        outer->paint = [inner, opacity = m_opacity](Canvas &canvas, QPointF at) {
            QPainter &painter = canvas.painter();
            painter.save();
            painter.setOpacity(painter.opacity() * opacity);
            inner->paint(canvas, at);
            painter.restore();
        };
        return outer;
    }

    Block m_child;
    qreal m_opacity;
};

} // namespace

Block spacer(qreal height)
{
    return std::make_shared<SpacerNode>(height);
}

Block rule(Line line, std::optional<qreal> length)
{
    return std::make_shared<RuleNode>(line, length);
}

Block image(const CheckedImage &picture, qreal boxWidth, std::optional<qreal> boxHeight, qreal opacity)
{
    return std::make_shared<ImageNode>(picture, boxWidth, boxHeight, opacity);
}

Block withOpacity(Block child, qreal opacity)
{
    return std::make_shared<OpacityNode>(std::move(child), opacity);
}

} // namespace doc
