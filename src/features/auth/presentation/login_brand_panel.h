#pragma once

#include <QWidget>

// The brand side of the wide sign-in page: the sign-in picture under a dark
// veil with two decorative circles, the logo and name, the headline, three
// pills, a frosted note and the closing quotation.
class LoginBrandPanel : public QWidget
{
    Q_OBJECT

public:
    explicit LoginBrandPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
