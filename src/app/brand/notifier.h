#pragma once

#include <QObject>

// An observable cell without a value of its own: listeners connect to
// `changed()`, which is emitted synchronously inside the setter of the value
// it stands for, so listeners run in the order in which they connected.
class Notifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void changed();
};
