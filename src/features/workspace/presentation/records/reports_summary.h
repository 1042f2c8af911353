#pragma once

#include "core/domain/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

class FileService;
class MetricTile;
class WorkspaceHost;

// The figures of the reports route: label and shown value of each card, in
// order; missing figures show 0 (money for amounts).
struct ReportFigure
{
    QString key;
    QString label;
    QString value;

    friend bool operator==(const ReportFigure &, const ReportFigure &) = default;
};
QList<ReportFigure> reportFigures(const Json &metrics);

// One download of a report card.
struct ReportDownload
{
    QString card;
    QString button;
    QString path;
    QString fileName;
    QString objectName;
};
const QList<ReportDownload> &reportDownloads();

// Reads the report at `path`, asks where to save it (offering `fileName`)
// and says where it went; a cancelled save is silent, a failure is reported.
// Nothing is shown once the page is gone. `files` must outlive the task.
QCoro::Task<> saveReport(WorkspaceHost &host, FileService &files, QString path, QString fileName);

// The body of "reports": four figure cards, then the portfolio and the
// central bank cards with their CSV and PDF buttons, always enabled.
//
// Object names: the cards "reportFigure_" + key; the buttons
// "portfolioCsv", "portfolioPdf", "centralBankCsv", "centralBankPdf".
class ReportsSummary : public QWidget
{
    Q_OBJECT

public:
    // `host` and `files` must outlive the body.
    ReportsSummary(WorkspaceHost &host, FileService &files, QWidget *parent = nullptr);

    // Shows the figures the page read.
    void sync(const Json &metrics);

private:
    WorkspaceHost &m_host;
    FileService &m_files;
    QList<MetricTile *> m_tiles;
};
