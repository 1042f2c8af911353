/*
 * Works out paging from an offset and a row count, and shows it as two buttons around a page
 * label. pagerState does the arithmetic without touching widgets; RecordPager keeps its latest
 * result and uses it for both the display and the offsets it emits. A click changes nothing in the
 * row itself until the owner calls sync again.
 */
#include "features/workspace/presentation/records/record_pager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

PagerState pagerState(int offset, int rowCount, bool loading)
{
    PagerState state;
    state.previousEnabled = offset >= 1 && !loading;
    // Offset 100 gives page 3, with 50 and 150 as its neighbours. The previous offset is held at
    // zero, so offset 30 goes back to 0 rather than -20.
    state.pageLabel = QStringLiteral("Página ") + QString::number(offset / kRecordPageSize + 1);
    // A full page may be the last one; the next then shows empty.
    state.nextEnabled = rowCount == kRecordPageSize && !loading;
    state.previousOffset = std::max(0, offset - kRecordPageSize);
    state.nextOffset = offset + kRecordPageSize;
    return state;
}

RecordPager::RecordPager(QWidget *parent)
    : QWidget(parent), m_previous(new QPushButton(QStringLiteral("Anterior"), this)), m_page(new QLabel(this)),
      m_next(new QPushButton(QStringLiteral("Seguinte"), this))
{
    m_previous->setObjectName(QStringLiteral("recordsPrevious"));
    m_page->setObjectName(QStringLiteral("recordsPage"));
    m_page->setTextFormat(Qt::PlainText);
    m_page->setAlignment(Qt::AlignCenter);
    m_next->setObjectName(QStringLiteral("recordsNext"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_previous);
    row->addStretch();
    row->addWidget(m_page);
    row->addStretch();
    row->addWidget(m_next);
    connect(m_previous, &QPushButton::clicked, this, [this] {
        if (m_state.previousEnabled)
            emit pageRequested(m_state.previousOffset);
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (m_state.nextEnabled)
            emit pageRequested(m_state.nextOffset);
    });
    // Starts the row in a valid state: "Página 1" with both buttons disabled, as zero rows are not
    // a full page.
    sync(0, 0, false);
}

void RecordPager::sync(int offset, int rowCount, bool loading)
{
    // The state is replaced before the widgets are updated, so a later click uses the same figures
    // the row shows.
    m_state = pagerState(offset, rowCount, loading);
    m_previous->setEnabled(m_state.previousEnabled);
    m_page->setText(m_state.pageLabel);
    m_next->setEnabled(m_state.nextEnabled);
}
