/*
 * Shows label and value pairs as tiles that it places by hand instead of through a layout.
 * arrange() holds the placement rules and serves two uses: measuring for heightForWidth() and
 * sizeHint(), and moving the tiles on a resize or layout request. Sharing one calculation keeps
 * the height reported to the outer layout equal to the height used.
 */
#include "core/widgets/detail_fields.h"

#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr int Gap = 16;

// One bordered tile with the label above its value. Both labels wrap, which gives the tile's
// layout a height that depends on its width; arrange() relies on that when it asks a tile for its
// height.
class DetailTile : public QWidget
{
public:
    DetailTile(const QString &label, const QString &value, QWidget *parent) : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(7);
        auto *labelView = new QLabel(label, this);
        labelView->setObjectName(QStringLiteral("detailLabel"));
        labelView->setTextFormat(Qt::PlainText);
        labelView->setWordWrap(true);
        setDesignFont(labelView, 11, QFont::Medium);
        labelView->setForegroundRole(QPalette::PlaceholderText);
        // The dash becomes the label's real text, so shownValue() returns it too, not the empty
        // string that was passed in.
        m_value = new QLabel(value.isEmpty() ? QStringLiteral("—") : value, this);
        m_value->setObjectName(QStringLiteral("detailValue"));
        m_value->setTextFormat(Qt::PlainText);
        m_value->setWordWrap(true);
        m_value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setDesignFont(m_value, 14, QFont::DemiBold);
        column->addWidget(labelView);
        column->addWidget(m_value);
    }

    QString shownValue() const { return m_value->text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette &colors = palette();
        QColor fill = widget_palette::surfaceContainerLow(colors);
        // The palette helper can yield an invalid colour, in which case the plain surface colour
        // is used.
        if (!fill.isValid())
            fill = widget_palette::surface(colors);
        painter.setBrush(fill);
        painter.setPen(QPen(widget_palette::withOpacity(widget_palette::outlineVariant(colors), 0.65), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    QLabel *m_value;
};

} // namespace

DetailFields::DetailFields(QList<QPair<QString, QString>> entries, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("detailFields"));
    for (const auto &[label, value] : entries)
        m_tiles.append(new DetailTile(label, value, this));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells an outer layout to ask heightForWidth() for the height, since it changes with wrapping
    // and with the number of columns.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList DetailFields::shownValues() const
{
    QStringList values;
    for (const QWidget *tile : m_tiles)
        values.append(static_cast<const DetailTile *>(tile)->shownValue());
    return values;
}

int DetailFields::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize DetailFields::sizeHint() const
{
    // The preferred width of 520 is past the 500 limit, so the hint describes the two-column form.
    return QSize(520, arrange(520, false));
}

void DetailFields::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width(), true);
}

bool DetailFields::event(QEvent *event)
{
    // A tile that needs another height (new text size) asks for a new layout.
    if (event->type() == QEvent::LayoutRequest) {
        // The outer layout is told first that the height may have changed. The tiles are then
        // placed again at the present width, because no resize event follows if the size stays the
        // same.
        updateGeometry();
        arrange(width(), true);
    }
    return QWidget::event(event);
}

// Returns the total height for the given width and moves the tiles only when apply is true, so
// measuring has no side effects.
int DetailFields::arrange(int width, bool apply) const
{
    const int columns = detailColumns(width);
    // A width of 520 gives two columns of (520 - 16) / 2 = 252, the second starting at 268; a
    // width of 400 gives one of 400. The lower limit of 1 keeps very small widths from giving zero
    // or less.
    const int tileWidth = qMax(1, (width - (columns - 1) * Gap) / columns);
    int y = 0;
    for (int start = 0; start < m_tiles.size(); start += columns) {
        // Tiles in a row share the height of the tallest, so their borders line up.
        int rowHeight = 0;
        for (int column = 0; column < columns && start + column < m_tiles.size(); ++column)
            rowHeight = qMax(rowHeight, m_tiles[start + column]->heightForWidth(tileWidth));
        if (apply) {
            for (int column = 0; column < columns && start + column < m_tiles.size(); ++column)
                m_tiles[start + column]->setGeometry(column * (tileWidth + Gap), y, tileWidth, rowHeight);
        }
        y += rowHeight + Gap;
    }
    // The gap after the last row is taken off: rows of 60 and 80 add up to 172 and return 156.
    // With no tiles this would be -16, so it is held at 0.
    return qMax(0, y - Gap);
}
