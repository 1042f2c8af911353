#pragma once

#include "features/settings/presentation/settings_panel.h"

#include <QDate>
#include <QList>

class ChipButton;
class DocumentFramePage;
class QPushButton;
class SettingsTransfer;

// The live A4 preview of the institution's documents: chips to pick the
// document kind, the page as the draft would print it, and the export of the
// demonstration PDF of that kind. The kind chosen is kept on the parent
// widget (the screen's content), so a panel built again there shows it too.
//
// Object names: "documentKindChip_<kind>", "documentFramePage",
// "documentPreviewExportButton".
class DocumentFramePreviewPanel final : public SettingsPanel
{
    Q_OBJECT

public:
    explicit DocumentFramePreviewPanel(SettingsScreenContext &context, QWidget *parent = nullptr);

    void sync() override;

    const QString &documentKind() const { return m_documentKind; }
    void selectDocumentKind(const QString &kind);
    // The day the place and date line prints; today unless set.
    void setToday(QDate today);
    DocumentFramePage &page() const { return *m_page; }
    SettingsTransfer &transfer() const { return *m_transfer; }

private:
    SettingsScreenContext &m_context;
    SettingsTransfer *m_transfer;
    QList<ChipButton *> m_chips;
    DocumentFramePage *m_page;
    QPushButton *m_export;
    QString m_documentKind = QStringLiteral("Contrato");
    QDate m_today = QDate::currentDate();
};
