#pragma once

#include "features/settings/presentation/previews/regional_examples.h"

#include <QList>
#include <QWidget>

class QLabel;

// The regional format examples, wrapping: each a small label above its value.
// Object names: "formatExampleLabel<n>" and "formatExampleValue<n>".
class RegionalExamplesView : public QWidget
{
    Q_OBJECT

public:
    explicit RegionalExamplesView(QWidget *parent = nullptr);

    // Updates the texts in place.
    void setExamples(const QList<FormatExample> &examples);
    QList<FormatExample> examples() const;

private:
    QList<QLabel *> m_labels;
    QList<QLabel *> m_values;
};
