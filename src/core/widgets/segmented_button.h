#pragma once

#include <QFrame>
#include <QList>
#include <QPair>

class QButtonGroup;
class QPushButton;

// A segmented button: two to five choices side by side on a neutral track,
// exactly one chosen; the chosen segment stands raised on the track. The
// style sheet draws it (property "segmented").
//
// Object names: each segment is "segment_" + its value.
class SegmentedButton : public QFrame
{
    Q_OBJECT

public:
    // `segments`: value and label, in order; the first is chosen.
    explicit SegmentedButton(const QList<QPair<QString, QString>> &segments, QWidget *parent = nullptr);

    QString selected() const;
    // Chooses the segment of `value`; an unknown value changes nothing.
    void setSelected(const QString &value);

signals:
    void selectionChanged(const QString &value);

private:
    QButtonGroup *m_group;
    QList<QPushButton *> m_segments;
};
