/*
 * Drives exportFile against a scripted save dialog and real files in a temporary folder. A test
 * first tells the ScriptedFileService how the dialog will answer, then awaits the export, and
 * finally checks the outcome together with what is on disk. The recurring rule is that a failed or
 * cancelled export leaves the folder as it was, with old content intact and no temporary file
 * behind. On Unix, a process-wide limit on file size makes a write fail partway through.
 */
#include "core/domain/errors.h"
#include "core/files/export_file.h"
#include "support/await.h"
#include "support/scripted_file_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using testing_support::await;
using testing_support::ScriptedFileService;

namespace {

// Compared as a whole, prefix included, so a change to the wording or to the error type's text
// breaks these tests.
const QString kSaveFailure = QStringLiteral("Bad state: Não foi possível guardar o ficheiro.");

// The marker keeps a file that cannot be opened distinct from an empty one; both would otherwise
// read as no bytes.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// A short write counts as failure too, since the number of bytes accepted must equal the size of
// the input.
bool writeContent(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Hidden entries are listed so that a leftover dot-file would show up, and sorting by name makes
// two listings comparable.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

#ifdef Q_OS_UNIX
// Caps the size of any file this process writes, the way a full disk would
// stop a write halfway; restored when it goes out of scope.
class FileSizeCap
{
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        // Only the soft limit is lowered. The hard limit keeps its old value, so the destructor
        // can raise the soft limit again without special rights.
        rlimit capped = m_before;
        capped.rlim_cur = bytes;
        // Stays false when the system refuses the limit, which lets the test stop instead of
        // running without a cap.
        m_active = ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~FileSizeCap() { ::setrlimit(RLIMIT_FSIZE, &m_before); }
    bool active() const { return m_active; }

private:
    rlimit m_before{};
    bool m_active = false;
};
#endif

} // namespace

class ExportFileTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString pathOf(const QString &name) const { return m_folder->filePath(name); }

private slots:
    void init()
    {
        // Qt Test calls init before each test function and data row, so each starts with an empty
        // folder. Assigning the new one destroys the previous QTemporaryDir, which deletes its
        // folder and contents.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    void writesToTheChosenPath()
    {
        ScriptedFileService files;
        const QString path = pathOf(QStringLiteral("relatorio.csv"));
        files.answerSave(path);
        // Text and binary alike: line ends, UTF-8 and a NUL byte are kept.
        static const char raw[] = "nome;valor\r\nAna;1.234,56 MT\r\n\xC3\xA7\x00tail";
        // The size comes from the array, not from a string length, which would stop at the
        // embedded NUL and lose "tail". Subtracting 1 drops the terminator the compiler adds.
        const QByteArray bytes(raw, sizeof raw - 1);

        const auto outcome = await(exportFile(files, bytes, QStringLiteral("relatorio-2026-03.csv")));

        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        // There are two layers: the outer value exists when the export ended without an error, and
        // the inner optional is empty when the dialog was cancelled.
        QVERIFY(outcome.value->has_value());
        QCOMPARE(**outcome.value, (ExportedFile{false, path}));
        QCOMPARE(contentOf(path), bytes);
        QCOMPARE(files.suggestedNames(), QStringList{QStringLiteral("relatorio-2026-03.csv")});
        // The target is the sole entry, so no temporary file was left beside it.
        QCOMPARE(entriesOf(m_folder->path()), QStringList{QStringLiteral("relatorio.csv")});
    }

    void cancellingWritesNothing()
    {
        ScriptedFileService files;
        // nullopt stands for a cancelled dialog. The export then succeeds with an empty inner
        // optional rather than reporting an error.
        files.answerSave(std::nullopt);

        const auto outcome = await(exportFile(files, QByteArray("data"), QStringLiteral("backup.json")));

        QVERIFY(outcome.ok());
        QVERIFY(!outcome.value->has_value());
        QCOMPARE(files.suggestedNames(), QStringList{QStringLiteral("backup.json")});
        QVERIFY(entriesOf(m_folder->path()).isEmpty());
    }

    void savingOverAFileReplacesAllOfIt()
    {
        const QString path = pathOf(QStringLiteral("report.csv"));
        // The old file has 10000 bytes and the new content 3, so overwriting in place without
        // truncating would leave 9997 old bytes.
        QVERIFY(writeContent(path, QByteArray(10000, 'o')));
        ScriptedFileService files;
        files.answerSave(path);

        const auto outcome = await(exportFile(files, QByteArray("new"), QStringLiteral("report.csv")));

        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(contentOf(path), QByteArray("new")); // no tail of the longer old content
        QCOMPARE(entriesOf(m_folder->path()), QStringList{QStringLiteral("report.csv")});
    }

    void emptyContentMakesAnEmptyFile()
    {
        const QString path = pathOf(QStringLiteral("empty.csv"));
        // With old content in place, an export that skipped the write for empty input would be
        // caught, because "old" would still be there.
        QVERIFY(writeContent(path, QByteArray("old")));
        ScriptedFileService files;
        files.answerSave(path);

        const auto outcome = await(exportFile(files, QByteArray(), QStringLiteral("empty.csv")));

        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QVERIFY(QFile::exists(path));
        QCOMPARE(contentOf(path), QByteArray());
    }

    void unwritableTargetsAreReported_data()
    {
        QTest::addColumn<QString>("target"); // relative to the test folder
        QTest::newRow("missing folder") << QStringLiteral("missing/report.csv");
        QTest::newRow("a folder") << QStringLiteral("existing-folder");
        QTest::newRow("below a file") << QStringLiteral("plain-file/report.csv");
        // An empty path is an answer, unlike nullopt, and so it must be reported as a failure and
        // not taken for a cancel.
        QTest::newRow("empty answer") << QString();
#ifdef Q_OS_UNIX
        // Permissions do not bind the superuser, so this row needs another user.
        if (::geteuid() != 0)
            QTest::newRow("read-only folder") << QStringLiteral("read-only/report.csv");
#endif
    }
    void unwritableTargetsAreReported()
    {
        QFETCH(QString, target);
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("existing-folder")));
        QVERIFY(writeContent(pathOf(QStringLiteral("existing-folder/inside.txt")), QByteArray("kept")));
        QVERIFY(writeContent(pathOf(QStringLiteral("plain-file")), QByteArray("kept")));
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("read-only")));
        // The owner may still list and enter this folder but not create files in it, which is what
        // the read-only row needs.
        QVERIFY(QFile::setPermissions(pathOf(QStringLiteral("read-only")), QFile::ReadOwner | QFile::ExeOwner));
        // Taken after the setup is complete, so that a later difference can only come from the
        // export.
        const QStringList before = entriesOf(m_folder->path());
        ScriptedFileService files;
        // pathOf would turn an empty name into the path of the test folder itself, so the empty
        // answer is passed on separately.
        files.answerSave(target.isEmpty() ? QString() : pathOf(target));

        const auto outcome = await(exportFile(files, QByteArray("bytes"), QStringLiteral("report.csv")));

        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.errorText(), kSaveFailure);
        QCOMPARE(entriesOf(m_folder->path()), before);
        // The row that targets this folder must neither replace it nor touch the file inside it.
        QCOMPARE(entriesOf(pathOf(QStringLiteral("existing-folder"))), QStringList{QStringLiteral("inside.txt")});
        QCOMPARE(contentOf(pathOf(QStringLiteral("plain-file"))), QByteArray("kept"));
        QVERIFY(entriesOf(pathOf(QStringLiteral("read-only"))).isEmpty());
        QFile::setPermissions(pathOf(QStringLiteral("read-only")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

#ifdef Q_OS_UNIX
    void aWriteStoppedHalfwayKeepsTheOldFile()
    {
        const QString path = pathOf(QStringLiteral("report.csv"));
        const QByteArray old("the previous report\n");
        QVERIFY(writeContent(path, old));
        ScriptedFileService files;
        files.answerSave(path);
        const QByteArray bytes(256 * 1024, 'n');

        // Declared outside the block so that the result outlives the cap. The limit is lifted
        // before the checks run, and also when QVERIFY returns early.
        testing_support::Outcome<std::optional<ExportedFile>> outcome;
        {
            // The cap is 64 KiB and the content 256 KiB, so the write cannot get beyond a quarter
            // of the data.
            const FileSizeCap cap(64 * 1024);
            QVERIFY(cap.active());
            outcome = await(exportFile(files, bytes, QStringLiteral("report.csv")));
        }

        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.errorText(), kSaveFailure);
        // The old report survives because the new bytes must not reach the target path until they
        // are completely written.
        QCOMPARE(contentOf(path), old);
        // The partial temporary file is gone too.
        QCOMPARE(entriesOf(m_folder->path()), QStringList{QStringLiteral("report.csv")});
    }
#endif

    void dialogFailuresReachTheCaller()
    {
        ScriptedFileService files;
        files.failSave(std::make_exception_ptr(ApiFailure(QStringLiteral("O diálogo não abriu."))));

        const auto outcome = await(exportFile(files, QByteArray("data"), QStringLiteral("a.csv")));

        QVERIFY(!outcome.ok());
        // The dialog's own message comes through as it is and is not replaced by the general save
        // failure.
        QCOMPARE(outcome.errorText(), QStringLiteral("O diálogo não abriu."));
        QVERIFY(entriesOf(m_folder->path()).isEmpty());
    }

    void waitsForADialogThatAnswersLater()
    {
        ScriptedFileService files;
        files.setDeferred(true);
        const QString path = pathOf(QStringLiteral("later.pdf"));
        files.answerSave(path);

        // The byte array is a temporary that lives until the end of this full expression, so it
        // outlasts the wait inside await.
        const auto outcome = await(exportFile(files, QByteArray("%PDF-1.4"), QStringLiteral("later.pdf")));

        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(**outcome.value, (ExportedFile{false, path}));
        QCOMPARE(contentOf(path), QByteArray("%PDF-1.4"));
    }
};

QTEST_GUILESS_MAIN(ExportFileTest)
#include "export_file_test.moc"
