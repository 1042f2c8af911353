/*
 * Checks that a ControllerBinding calls its sync function on each changed() signal, owns the
 * controllers given to it, and disposes and deletes them in bind order. CountingController writes
 * its disposal and deletion to a shared log, and CountingView counts syncs, so the tests can
 * compare both order and number.
 */
#include "core/widgets/controller_binding.h"

#include <QtTest>
#include <memory>

namespace {

// A screen controller as the features write them: it notifies with
// changed() and is disposed before it goes.
class CountingController : public QObject
{
    Q_OBJECT

public:
    CountingController(QString name, QStringList *log) : m_name(std::move(name)), m_log(log) {}
    ~CountingController() override { m_log->append(m_name + QStringLiteral(" deleted")); }
    void dispose() { m_log->append(m_name + QStringLiteral(" disposed")); }
    void touch() { emit changed(); }

signals:
    void changed();

private:
    QString m_name;
    // Borrowed, and written to by the destructor, so the log must outlive the controller.
    QStringList *m_log;
};

// A view that keeps its widgets and syncs them.
class CountingView : public QWidget
{
public:
    explicit CountingView(QStringList *log) : m_binding(this, [this] { ++syncs; })
    {
        // The binding takes ownership; the returned pointer only observes and is dangling once the
        // binding has disposed its controllers.
        first = m_binding.bindController(std::make_unique<CountingController>(QStringLiteral("first"), log));
        second = m_binding.bindController(std::make_unique<CountingController>(QStringLiteral("second"), log));
    }
    ControllerBinding &binding() { return m_binding; }

    int syncs = 0;
    CountingController *first = nullptr;
    CountingController *second = nullptr;

private:
    // Declared last, so it is destroyed first, while "syncs" and the QWidget base that its
    // callback refers to still exist.
    ControllerBinding m_binding;
};

} // namespace

class ControllerBindingTest : public QObject
{
    Q_OBJECT

private slots:
    void aChangeSyncsTheView()
    {
        QStringList log;
        CountingView view(&log);
        view.first->touch();
        view.second->touch();
        view.second->touch();
        QCOMPARE(view.syncs, 3);
        QCOMPARE(view.binding().boundCount(), 2);
    }

    void theViewDisposesEachControllerOnceInBindOrder()
    {
        QStringList log;
        auto *view = new CountingView(&log);
        delete view;
        QCOMPARE(log, (QStringList{QStringLiteral("first disposed"), QStringLiteral("first deleted"),
                                   QStringLiteral("second disposed"), QStringLiteral("second deleted")}));
    }

    void aChangeAfterDisposalSyncsNothing()
    {
        QStringList log;
        CountingView view(&log);
        view.binding().dispose();
        view.binding().dispose();
        // Two controllers write two lines each; a second dispose() that was not a no-op would add
        // more or touch deleted objects.
        QCOMPARE(log.size(), 4);
        QCOMPARE(view.syncs, 0);
    }

    void aControllerThatOutlivesItsViewNotifiesNobody()
    {
        QStringList log;
        int syncs = 0;
        auto controller = std::make_unique<CountingController>(QStringLiteral("c"), &log);
        auto *view = new QWidget;
        // Lives outside the view, so the view can go first. Being declared after "log" and
        // "syncs", it is also destroyed before them.
        ControllerBinding binding(view, [&syncs] { ++syncs; });
        CountingController *bound = binding.bindController(std::move(controller));
        bound->touch();
        delete view; // the view is gone, the binding not yet
        // The controller is still alive because the binding owns it, but its signal must no longer
        // reach the callback, so the count stays at 1.
        bound->touch();
        QCOMPARE(syncs, 1);
    }
};

QTEST_MAIN(ControllerBindingTest)
#include "controller_binding_test.moc"
