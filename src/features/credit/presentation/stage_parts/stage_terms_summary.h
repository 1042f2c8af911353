#pragma once

#include "features/credit/domain/stage_terms.h"

#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class QLabel;
class FlowLayout;

// The read-only box of a process's conditions as the server computed them
// (client, product, capital, term, rate, interest, total, installments,
// first due date, the client's history and, past the analysis, the identity
// check and the analysis opinion), with a warning when the client is a bad
// payer or blocked. It loads nothing: the stage form reads the terms and
// hands them over with setState().
class StageTermsSummary : public QFrame
{
    Q_OBJECT

public:
    using Pairs = QList<QPair<QString, QString>>;

    explicit StageTermsSummary(QWidget *parent = nullptr);

    // `route`: the stage form's route key. `terms`: none while there is
    // nothing to show. `message`: replaces the default subtitle ("Seleccione
    // um processo…", "A carregar…", "Não foi possível carregar…").
    // Updates the box in place.
    void setState(QString route, std::optional<StageTerms> terms, std::optional<QString> message);

    // What the box shows, for tests and for callers that print it.
    QString subtitle() const;
    std::optional<QString> warning() const;
    const Pairs &pairs() const { return m_pairs; }

    // The label and value pairs for the terms on `route`, in display order.
    static Pairs pairsFor(const QString &route, const StageTerms &terms);
    // The warning of a bad payer or a blocked client; nothing otherwise.
    static std::optional<QString> riskWarning(const StageTerms &terms);
    static QString defaultSubtitle();

private:
    void sync();

    QString m_route;
    std::optional<StageTerms> m_terms;
    std::optional<QString> m_message;
    Pairs m_pairs;
    std::optional<QString> m_warning;
    QLabel *m_subtitle;
    QLabel *m_warningLabel;
    QWidget *m_pairsHost;
    FlowLayout *m_pairsLayout;
    QList<QWidget *> m_pairWidgets;
};
