/*
 * Builds a modal waiting panel of fixed width, a spinner beside a wrapping text, and blocks the
 * user's ways out of it. Escape is swallowed in keyPressEvent(), reject() does nothing, and
 * closeEvent() refuses while m_closing is false. closeByHandle() sets that flag and then finishes
 * the dialog as accepted.
 */
#include "core/widgets/progress_dialog.h"

#include "core/widgets/dialog_geometry.h"
#include "core/widgets/motion_effect.h"
#include "core/widgets/orbalend_progress_indicator.h"
#include "core/widgets/rounded_panel.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {

// Added to the row's margins and to the dialog's width alike, so the shadow takes no room from the
// content.
constexpr int ShadowExtent = 10;


} // namespace

ProgressDialog::ProgressDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("progressDialog"));
    setModal(true);
    makePanelWindow(this);
    const bool compact = isCompact(windowSizeFor(parent));

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new RoundedPanel(this);
    panel->setRadius(16);
    panel->setShadowExtent(ShadowExtent);
    panel->setFill(widget_palette::panelFill(palette()));
    panel->setBorder(widget_palette::panelBorder(palette()), 0.8);
    outer->addWidget(panel);

    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(ShadowExtent + 20, ShadowExtent + 18, ShadowExtent + 20, ShadowExtent + 18);
    row->setSpacing(compact ? 13 : 18);

    // The application's spinner at size 24, in a 21 square when compact.
    auto *spinner = new OrbalendProgressIndicator(24, std::nullopt, std::nullopt, panel);
    spinner->setObjectName(QStringLiteral("progressSpinner"));
    if (compact)
        spinner->setFixedSize(21, 21);
    row->addWidget(spinner, 0, Qt::AlignVCenter);

    auto *text = new QLabel(QStringLiteral("A aguardar confirmação segura do servidor…"), panel);
    text->setObjectName(QStringLiteral("progressTextLabel"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(sizedFont(font(), compact ? 13 : 14, QFont::DemiBold));
    row->addWidget(text, 1);

    // Compact gives 280 + 2 * 30 = 340 in all, otherwise 380. Of the compact 280, the spinner
    // takes 21 and the gap 13, which leaves 246 for the text.
    const int rowWidth = compact ? 280 : 320;
    setFixedWidth(rowWidth + 2 * (ShadowExtent + 20));

    m_motion = new MotionEffect(panel);
    // The panel takes ownership of the effect, so m_motion is valid only as long as the panel is.
    panel->setGraphicsEffect(m_motion);
}

void ProgressDialog::setRouteFrame(ModalFrame frame)
{
    m_motion->setFrame(frame.opacity, 0, frame.scale);
}

void ProgressDialog::closeByHandle()
{
    // Set before done(), so that a close event arriving from here on is let through.
    m_closing = true;
    done(QDialog::Accepted);
}

void ProgressDialog::reject()
{
    // Escape and the platform's cancel reach here; only the owner closes it.
}

void ProgressDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepted so that the key does not travel on to the parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ProgressDialog::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
