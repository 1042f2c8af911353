#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QWidget>
#include <map>
#include <string>

// A miniature A4 page of one document kind as the institution's documents
// will look with `settings`: header with the logo, the template's title and
// body, sample contract data, legal text and notes, place and date, the
// signature block with signature and stamp, the footer and the page number,
// over the watermark when documents carry one. It paints from the settings
// it was last given; decoded pictures are kept until their data change.
class DocumentFramePage final : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentFramePage(QWidget *parent = nullptr);

    // Copies what the page shows out of `settings`; repaints.
    void setDocument(const Json &settings, const QString &documentKind, QDate today);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // Texts as painted, for the screen's tests.
    const QString &legalName() const { return m_legalName; }
    const QString &templateTitle() const { return m_title; }
    const QString &templateBody() const { return m_body; }
    const QString &signerName() const { return m_signerName; }
    const QString &placeAndDate() const { return m_placeAndDate; }
    bool watermarkShown() const { return m_watermark; }
    bool hasLogo() const { return !m_logo.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture(const Json &settings, const char *slot);
    void paintSheet(QPainter &painter) const;

    std::map<std::string, std::pair<std::string, QImage>> m_pictures;   // slot -> (data, decoded)
    QImage m_logo;
    QImage m_defaultLogo;
    QImage m_signature;
    QImage m_stamp;
    double m_signatureScale = 1;
    double m_stampScale = 1;
    bool m_watermark = false;
    double m_watermarkOpacity = 0.06;
    double m_watermarkWidth = 344;
    QString m_tradeName;
    QString m_legalName;
    QString m_licenseLine;
    QString m_header;
    QString m_title;
    QString m_body;
    QString m_legalText;
    QString m_notes;
    QString m_placeAndDate;
    QString m_signerName;
    QString m_signerPosition;
    QString m_footer;
};
