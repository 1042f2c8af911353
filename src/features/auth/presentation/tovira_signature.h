#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class UrlLauncher;

// The maker's signature at the foot of the sign-in form: "by" and the maker's
// wordmark (its name in letters when the picture is missing). One link that
// opens the maker's web site in the system's browser.
class ToviraSignature : public QWidget
{
    Q_OBJECT

public:
    // `launcher` is not owned and must outlive the signature.
    explicit ToviraSignature(UrlLauncher &launcher, QWidget *parent = nullptr);

    static QUrl webSite();
    // Whether the wordmark picture stands in for the name.
    bool showsPicture() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void restyle();
    void open();

    UrlLauncher &m_launcher;
    QLabel *m_by;
    QLabel *m_mark;
};
