/*
 * Checks that feedbackMessage turns a caught error into the sentence shown to staff, whether it is
 * given a std::exception reference or a std::exception_ptr. Each table row pairs a callable that
 * throws with the text expected from it, so the error goes through a real throw and catch with its
 * own type. The row is then thrown again and carried as an exception_ptr, which holds both
 * overloads to one answer. A last test covers a thrown value that is no std::exception, and a null
 * pointer.
 */
#include "core/application/failure_message.h"

#include "core/domain/errors.h"

#include <QTest>
#include <functional>
#include <stdexcept>

// QTest keeps column values by metatype, so the callable type has to be declared before addColumn
// and QFETCH can use it.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// An error whose own text form carries a prefix, as a foreign library's
// exception might.
class PrefixedFailure : public std::exception
{
public:
    // Keeps the pointer, not a copy of the text, so the text must outlive the error; a string
    // literal does.
    explicit PrefixedFailure(const char *text) : m_text(text) {}
    const char *what() const noexcept override { return m_text; }

private:
    const char *m_text;
};

// The auto parameter keeps the concrete error type, and the lambda throws a copy of what it
// captured. The callable can therefore run more than once, and a catch still sees the real class.
std::function<void()> throwing(auto error)
{
    return [error] { throw error; };
}

} // namespace

class FailureMessageTest : public QObject
{
    Q_OBJECT

private slots:
    void wordsTheFailure_data()
    {
        QTest::addColumn<std::function<void()>>("raise");
        QTest::addColumn<QString>("message");
        QTest::newRow("api failure trimmed")
            << throwing(ApiFailure(u"  Sem resposta do servidor.  "_qs, 0)) << u"Sem resposta do servidor."_qs;
        QTest::newRow("api failure keeps its own sentence")
            << throwing(ApiFailure(u"Não possui permissão para realizar esta operação."_qs, 403))
            << u"Não possui permissão para realizar esta operação."_qs;
        QTest::newRow("api failure with a leading ApiFailure: prefix")
            << throwing(ApiFailure(u"ApiFailure:  Saldo insuficiente "_qs, 400)) << u"Saldo insuficiente"_qs;
        QTest::newRow("general exception gives its message")
            << throwing(std::runtime_error("Ficheiro ilegível")) << u"Ficheiro ilegível"_qs;
        // The same leading words that an ApiFailure loses above stay here, because they belong to
        // the message of a runtime_error.
        QTest::newRow("only the first prefix is removed")
            << throwing(std::runtime_error("ApiFailure: falhou")) << u"ApiFailure: falhou"_qs;
        QTest::newRow("prefix only at the start")
            << throwing(ApiFailure(u"Erro: Exception: x"_qs)) << u"Erro: Exception: x"_qs;
        // Staff read the sentence alone, never the English name of the error's kind.
        QTest::newRow("state error shows its message")
            << throwing(StateError(u"Não foi possível guardar os dados locais."_qs))
            << u"Não foi possível guardar os dados locais."_qs;
        QTest::newRow("format error shows its message")
            << throwing(FormatError(u" Data inválida. "_qs)) << u"Data inválida."_qs;
        QTest::newRow("argument error shows its message")
            << throwing(ArgumentError(u"Caminho inválido."_qs)) << u"Caminho inválido."_qs;
        QTest::newRow("cache miss keeps its prefix")
            << throwing(CacheMiss(u"/loans"_qs)) << u"CacheMiss: /loans"_qs;
        QTest::newRow("foreign text with blanks") << throwing(PrefixedFailure("  disco cheio \n")) << u"disco cheio"_qs;
        QTest::newRow("empty message") << throwing(ApiFailure(QString())) << QString();
    }
    void wordsTheFailure()
    {
        QFETCH(std::function<void()>, raise);
        QFETCH(QString, message);
        try {
            raise();
            QFAIL("nothing was thrown");
        } catch (const std::exception &error) {
            QCOMPARE(feedbackMessage(error), message);
        }
        // Second round: the row's error is thrown again and caught without naming its type, as
        // code that stores a failure for later would do.
        std::exception_ptr carried;
        try {
            raise();
        } catch (...) {
            carried = std::current_exception();
        }
        QCOMPARE(feedbackMessage(carried), message);
    }

    void wordsAnythingThrown()
    {
        std::exception_ptr carried;
        try {
            // An int has no what(), so a general sentence has to stand in for the missing message.
            throw 42;
        } catch (...) {
            carried = std::current_exception();
        }
        QCOMPARE(feedbackMessage(carried),
                 u"Não foi possível concluir a operação. Reveja as informações e tente novamente."_qs);
        QCOMPARE(feedbackMessage(std::exception_ptr()), QString());
    }
};

QTEST_GUILESS_MAIN(FailureMessageTest)
#include "failure_message_test.moc"
