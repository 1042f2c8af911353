#include "doc/page_list.h"

#include "core/domain/errors.h"

#include <QTest>

// A process without a QGuiApplication (the server before it opts in) gets a
// clear error instead of Qt aborting inside its font code.
class WithoutGuiTest : public QObject
{
    Q_OBJECT

private slots:
    void layoutRefusesWithoutAGuiApplication()
    {
        doc::Document document;
        doc::Flow flow;
        flow.blocks = {doc::paragraph(QStringLiteral("Recibo"))};
        document.flows = {flow};
        QVERIFY_THROWS_EXCEPTION(StateError, doc::layOut(document));
    }
};

QTEST_GUILESS_MAIN(WithoutGuiTest)
#include "without_gui_test.moc"
