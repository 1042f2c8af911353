/*
 * Builds a row of checkable push buttons in an exclusive QButtonGroup, which holds the selection.
 * Each button carries its value in the "segmentValue" property, which selected(), setSelected()
 * and the change signal read back.
 */
#include "core/widgets/segmented_button.h"

#include "core/widgets/style_properties.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

SegmentedButton::SegmentedButton(const QList<QPair<QString, QString>> &segments, QWidget *parent)
    : QFrame(parent), m_group(new QButtonGroup(this))
{
    setStyleProperty(this, "segmented", true);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_group->setExclusive(true);
    for (const auto &[value, label] : segments) {
        auto *segment = new QPushButton(label, this);
        segment->setObjectName(QStringLiteral("segment_") + value);
        segment->setProperty("segmentValue", value);
        segment->setCheckable(true);
        // Keeps Enter in a dialog from pressing a segment as the default button.
        segment->setAutoDefault(false);
        m_group->addButton(segment);
        m_segments.append(segment);
        row->addWidget(segment);
    }
    // Checked before the connection below, so construction emits no selectionChanged.
    if (!m_segments.isEmpty())
        m_segments.first()->setChecked(true);
    connect(m_group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *button, bool checked) {
        // A change toggles two buttons, the old one off and the new one on; this reports just the
        // new one. setSelected() also gets here when it changes the choice.
        if (checked)
            emit selectionChanged(button->property("segmentValue").toString());
    });
}

QString SegmentedButton::selected() const
{
    const QAbstractButton *chosen = m_group->checkedButton();
    return chosen ? chosen->property("segmentValue").toString() : QString();
}

void SegmentedButton::setSelected(const QString &value)
{
    for (QPushButton *segment : m_segments) {
        if (segment->property("segmentValue").toString() == value) {
            segment->setChecked(true);
            return;
        }
    }
}
