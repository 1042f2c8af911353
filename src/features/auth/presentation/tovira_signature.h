#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class UrlLauncher;

// The maker's signature at the foot of the sign-in form: "by" and the maker's
// wordmark (its name in letters when the picture is missing). When the build
// names the maker's web site (MAKER_WEBSITE_URL), the whole is one link that
// opens it in the system's browser; without one it is only a signature.
class ToviraSignature : public QWidget
{
    Q_OBJECT

public:
    // `launcher` is not owned and must outlive the signature. An empty or
    // invalid `site` leaves the signature without a link.
    explicit ToviraSignature(UrlLauncher &launcher, QUrl site = webSite(), QWidget *parent = nullptr);

    // The address this build was made with; empty when it has none, or when
    // the value is no http(s) address.
    static QUrl webSite();
    // Whether the signature opens a web site.
    bool isLink() const { return !m_site.isEmpty(); }
    // Whether the wordmark picture stands in for the name.
    bool showsPicture() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void restyle();
    void open();

    UrlLauncher &m_launcher;
    QUrl m_site;
    QLabel *m_by;
    QLabel *m_mark;
};
