#pragma once

#include <QObject>
#include <QPointer>

class Root;

// Start-up measurement only, off unless the environment variable
// ORBALEND_EXIT_AFTER_FIRST_PAINT is "1": when the root shows the sign-in
// page, the program prints "first-paint-ns <monotonic clock in ns>" on
// standard output right after that page's first paint and quits with 0. When
// the root shows anything else than the progress or the sign-in page (the
// connection error, the workspace), it says so on standard error and quits
// with 2, so that a measurement never times the wrong page. With
// ORBALEND_FIRST_PAINT_IMAGE set to a file name, the window's first frame is
// saved there too (after the clock is read).
class FirstPaintExit final : public QObject
{
    Q_OBJECT

public:
    static bool requested();

    // Watches `root`, which must outlive this object.
    explicit FirstPaintExit(Root &root);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPageChanged();

    Root &m_root;
    QPointer<QObject> m_page;
    bool m_done = false;
};
