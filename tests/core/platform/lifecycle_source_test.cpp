/*
 * Drives a ManualLifecycleSource by hand through setState() and reads back state(), isForeground()
 * and the stateChanged signal. The mapping from Qt's application states goes through the free
 * function lifecycleStateFrom() and needs no source. Two tests are table-driven: QtTest runs the
 * _data slot first, then the slot of the same name once per row.
 */
#include "core/platform/lifecycle_source.h"

#include <QSignalSpy>
#include <QTest>

using State = LifecycleSource::State;

class LifecycleSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void startsInTheForeground()
    {
        const ManualLifecycleSource source;
        QCOMPARE(source.state(), State::Resumed);
        QVERIFY(source.isForeground());
    }

    void reportsOnlyRealChanges()
    {
        ManualLifecycleSource source;
        // The spy records only what is emitted after its construction, so it must exist before the
        // first setState() call.
        QSignalSpy changes(&source, &LifecycleSource::stateChanged);
        source.setState(State::Resumed); // no change
        source.setState(State::Hidden);
        source.setState(State::Hidden); // repeated notification
        source.setState(State::Resumed);
        // Four calls give two signals: Resumed on a source that is already Resumed and the second
        // Hidden are dropped.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).at(0).value<State>(), State::Hidden);
        QCOMPARE(changes.at(1).at(0).value<State>(), State::Resumed);
        QCOMPARE(source.state(), State::Resumed);
    }

    void onlyResumedIsForeground_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("foreground");
        QTest::newRow("resumed") << State::Resumed << true;
        QTest::newRow("inactive") << State::Inactive << false;
        QTest::newRow("hidden") << State::Hidden << false;
        QTest::newRow("paused") << State::Paused << false;
    }
    void onlyResumedIsForeground()
    {
        QFETCH(State, state);
        QFETCH(bool, foreground);
        ManualLifecycleSource source;
        // A new source is already Resumed, so the "resumed" row changes nothing while the other
        // three rows make a real transition.
        source.setState(state);
        QCOMPARE(source.isForeground(), foreground);
    }

    void mapsTheApplicationState_data()
    {
        QTest::addColumn<Qt::ApplicationState>("applicationState");
        QTest::addColumn<State>("state");
        QTest::newRow("active") << Qt::ApplicationActive << State::Resumed;
        QTest::newRow("inactive") << Qt::ApplicationInactive << State::Inactive;
        QTest::newRow("hidden") << Qt::ApplicationHidden << State::Hidden;
        QTest::newRow("suspended") << Qt::ApplicationSuspended << State::Paused;
    }
    void mapsTheApplicationState()
    {
        QFETCH(Qt::ApplicationState, applicationState);
        QFETCH(State, state);
        QCOMPARE(lifecycleStateFrom(applicationState), state);
    }
};

QTEST_GUILESS_MAIN(LifecycleSourceTest)
#include "lifecycle_source_test.moc"
