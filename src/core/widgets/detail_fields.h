#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

// Two columns from 500 wide on, else one.
inline int detailColumns(int width)
{
    return width >= 500 ? 2 : 1;
}

// Labelled values as tiles that flow two (or one) to a row: the label small
// and muted, the value selectable below it, "—" for an empty value.
class DetailFields : public QWidget
{
    Q_OBJECT

public:
    explicit DetailFields(QList<QPair<QString, QString>> entries, QWidget *parent = nullptr);

    int columns() const { return detailColumns(width()); }
    // The value texts as shown, in entry order.
    QStringList shownValues() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int arrange(int width, bool apply) const;

    QList<QWidget *> m_tiles;
};
