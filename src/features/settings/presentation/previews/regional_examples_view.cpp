/*
 * Builds its label and value pairs once and afterwards only changes their texts. The two lists are
 * filled in the same order, so setExamples and examples can address a pair by one index.
 */
#include "features/settings/presentation/previews/regional_examples_view.h"

#include "core/widgets/flow_layout.h"
#include "core/widgets/widget_fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Has to match the number of entries regionalFormatExamples returns; further entries would not be
// shown.
constexpr int exampleCount = 4;

} // namespace

RegionalExamplesView::RegionalExamplesView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("regionalExamples"));
    auto *flow = new FlowLayout(this, 28, 14);
    flow->setContentsMargins(0, 0, 0, 0);
    for (int index = 0; index < exampleCount; ++index) {
        auto *example = new QWidget(this);
        auto *column = new QVBoxLayout(example);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto *label = new QLabel(example);
        label->setObjectName(QStringLiteral("formatExampleLabel%1").arg(index));
        label->setTextFormat(Qt::PlainText);
        setDesignFont(label, 12, QFont::Medium);
        label->setForegroundRole(QPalette::PlaceholderText);
        auto *value = new QLabel(example);
        value->setObjectName(QStringLiteral("formatExampleValue%1").arg(index));
        // Currency, prefix and time zone come from the draft, so markup in them must appear as
        // typed.
        value->setTextFormat(Qt::PlainText);
        setDesignFont(value, 16, QFont::Medium);
        column->addWidget(label, 0, Qt::AlignLeft);
        column->addWidget(value, 0, Qt::AlignLeft);
        flow->addWidget(example);
        m_labels.append(label);
        m_values.append(value);
    }
}

void RegionalExamplesView::setExamples(const QList<FormatExample> &examples)
{
    for (int index = 0; index < exampleCount; ++index) {
        // A shorter list blanks the remaining pairs, so no text of an earlier draft stays behind.
        const FormatExample example = index < examples.size() ? examples[index] : FormatExample{};
        if (m_labels[index]->text() != example.label)
            m_labels[index]->setText(example.label);
        if (m_values[index]->text() != example.value)
            m_values[index]->setText(example.value);
    }
}

// Read back from the labels, so a pair that was left blank is returned as an empty example.
QList<FormatExample> RegionalExamplesView::examples() const
{
    QList<FormatExample> shown;
    for (int index = 0; index < exampleCount; ++index)
        shown.append({m_labels[index]->text(), m_values[index]->text()});
    return shown;
}
