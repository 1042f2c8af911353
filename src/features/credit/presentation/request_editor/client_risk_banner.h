#pragma once

#include "core/domain/json.h"

#include <QLabel>
#include <optional>

// The box across the financing editor that tells the client's risk class as
// the server reports it: shown only for the classes "bad" and "blocked" (in
// the error colours) and "watch" (on light orange). It informs; it never
// stops a save.
class ClientRiskBanner : public QLabel
{
    Q_OBJECT

public:
    explicit ClientRiskBanner(QWidget *parent = nullptr);

    // Shows the banner for `risk`, or hides it for none or a class that
    // needs no warning.
    void setRisk(const std::optional<Json> &risk);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Json> m_risk;
};
