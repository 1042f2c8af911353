#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// Pages of a generic list are 50 rows; a shorter page is the last one.
inline constexpr int kRecordPageSize = 50;

// What the pager row offers for a page at `offset` holding `rowCount` rows.
struct PagerState
{
    bool previousEnabled = false;
    QString pageLabel;
    bool nextEnabled = false;
    int previousOffset = 0;
    int nextOffset = 0;

    friend bool operator==(const PagerState &, const PagerState &) = default;
};

PagerState pagerState(int offset, int rowCount, bool loading);

// The pager row: "Anterior", "Página n" and "Seguinte". It asks for another
// page; the page itself moves its offset and loads.
//
// Object names: "recordsPrevious", "recordsPage", "recordsNext".
class RecordPager : public QWidget
{
    Q_OBJECT

public:
    explicit RecordPager(QWidget *parent = nullptr);

    void sync(int offset, int rowCount, bool loading);
    const PagerState &state() const { return m_state; }

signals:
    void pageRequested(int offset);

private:
    PagerState m_state;
    QPushButton *m_previous;
    QLabel *m_page;
    QPushButton *m_next;
};
