/*
 * Registers pictures of states that pass quickly on screen: dialogs over a dimmed page, a dialog
 * part way through its opening and a page slide under way. Each entry is a factory that builds a
 * new widget when it is called. The backdrop entries grab the dialog first and lay that picture
 * over a sample screen and a ModalBackdrop. The slide entries put up one page at once and start
 * the move to the second when the stack is first shown.
 */
#include "app/gallery/gallery_areas.h"
#include "app/gallery/gallery_registry.h"

#include "core/widgets/apple_alert.h"
#include "core/widgets/modal_backdrop.h"
#include "core/widgets/modal_motion.h"
#include "core/widgets/modal_presentation.h"
#include "core/widgets/result_dialog.h"
#include "core/widgets/sliding_page_stack.h"
#include "core/widgets/style_properties.h"
#include "core/widgets/widget_fonts.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// A stand-in screen with enough on it to see the dimming.
QWidget *sampleScreen(const QString &title, QWidget *parent)
{
    auto *screen = new QWidget(parent);
    auto *column = new QVBoxLayout(screen);
    column->setContentsMargins(24, 24, 24, 24);
    auto *heading = new QLabel(title, screen);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(sizedFont(heading->font(), 22, QFont::Bold));
    column->addWidget(heading);
    for (const char *line : {"Ana Mussa · CL-0001 · 25.000,00 MT", "Carlos Nhantumbo · CL-0002 · 12.500,00 MT",
                             "Fátima Cossa · CL-0003 · 40.000,00 MT"}) {
        // The lines hold accents and middle dots, so the bytes are read as UTF-8.
        auto *row = new QLabel(QString::fromUtf8(line), screen);
        row->setTextFormat(Qt::PlainText);
        column->addWidget(row);
    }
    auto *action = new QPushButton(QStringLiteral("Novo empréstimo"), screen);
    setButtonVariant(action, "filled");
    column->addWidget(action, 0, Qt::AlignLeft);
    column->addStretch(1);
    return screen;
}

// A picture of a dialog window, laid where the dialog would stand.
class DialogPicture : public QWidget
{
public:
    // Grabs the dialog once, at its adjusted size; later changes to the dialog do not reach the
    // picture. The dialog is left hidden and this constructor does not take ownership of it.
    DialogPicture(QDialog *dialog, QWidget *parent) : QWidget(parent)
    {
        // Must be set before show(): the dialog then goes through its normal show and layout steps
        // without a window appearing.
        dialog->setAttribute(Qt::WA_DontShowOnScreen);
        dialog->show();
        dialog->adjustSize();
        m_picture = dialog->grab();

        dialog->hide();
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A grabbed pixmap is measured in device pixels while painting uses logical ones: 600
        // pixels at a ratio of 2 are 300 wide here.
        const QSizeF size = QSizeF(m_picture.size()) / m_picture.devicePixelRatio();
        // Centres the picture. If it is larger than the widget the offset turns negative and both
        // sides are cropped equally.
        painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), m_picture);
    }

private:
    QPixmap m_picture;
};

// A screen under an open dialog: the backdrop at its full opacity and the
// dialog over it.
QWidget *dialogOverScreen(QDialog *dialog)
{
    auto *window = new QWidget;
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sampleScreen(QStringLiteral("Clientes"), window));
    auto *backdrop = new ModalBackdrop(window, ModalPresentation::barrierOpacityOf(dialog));
    backdrop->setRouteValue(1, false);
    auto *picture = new DialogPicture(dialog, window);
    // Gives the dialog an owner, so that it is deleted with the window. This comes after the grab,
    // because setParent turns the dialog into a child widget and hides it.
    dialog->setParent(picture);
    picture->raise();
    // Both follow the window's size, as on screen.
    class Follow : public QObject
    {
    public:
        Follow(QWidget *window, QWidget *picture) : QObject(window), m_picture(picture) {}
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // The picture is in no layout, so without this it would keep its initial geometry and
            // the dialog would not be centred over the screen.
            if (event->type() == QEvent::Resize)
                m_picture->setGeometry(static_cast<QWidget *>(watched)->rect());
            // The event is only observed; the window and its layout still receive it.
            return false;
        }

    private:
        QWidget *m_picture;
    };
    // The filter is a child of the window and goes away with it.
    window->installEventFilter(new Follow(window, picture));
    return window;
}

QWidget *pageSlide(PageSlide slide)
{
    // Caught early in a slow slide, so that both pages show.
    auto *stack = new SlidingPageStack(nullptr, 6s);
    // The first page is put up without a slide, so the only movement is the one Starter begins.
    stack->showPage(sampleScreen(QStringLiteral("Entrar"), nullptr), PageSlide::None);
    class Starter : public QObject
    {
    public:
        Starter(SlidingPageStack *stack, PageSlide slide) : QObject(stack), m_stack(stack), m_slide(slide)
        {
            stack->installEventFilter(this);
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            // A widget can be shown more than once; the flag makes sure that the second page is
            // added a single time.
            if (event->type() == QEvent::Show && !m_started) {
                m_started = true;
                // The caller has to dispose of what showPage returns; deleting a null pointer does
                // nothing. A registration delay of 80 ms is little more than 1 % of the 6 s slide.
                delete m_stack->showPage(sampleScreen(QStringLiteral("Painel"), nullptr), m_slide);
            }
            return false;
        }

    private:
        SlidingPageStack *m_stack;
        PageSlide m_slide;
        bool m_started = false;
    };
    new Starter(stack, slide);
    return stack;
}

} // namespace

void addMotionGalleryEntries(GalleryRegistry &registry)
{
    // Zero durations, so that these dialogs do not depend on elapsed time. The lambdas capture the
    // value by copy because they can run after this function has returned.
    const ResultDialogTimings still{0ms, 0ms};
    registry.add(QStringLiteral("modal-backdrop-feedback"), {640, 420}, [still] {
        return dialogOverScreen(new ResultDialog(FeedbackKind::Success, QStringLiteral("Pagamento"),
                                                 QStringLiteral("Pagamento registado com sucesso."), nullptr,
                                                 still));
    });
    registry.add(QStringLiteral("modal-backdrop-standard"), {640, 420}, [] {
        return dialogOverScreen(new AppleAlert(
            QStringLiteral("Eliminar cliente"), QStringLiteral("Esta acção não pode ser desfeita."), Glyph::Warning,
            QColor(0xFF, 0x3B, 0x30),
            {{QStringLiteral("Cancelar"), false, false, false, QString()},
             {QStringLiteral("Eliminar"), true, true, true, QString()}},
            nullptr));
    });
    registry.add(QStringLiteral("result-dialog-opening"), {340, 300}, [still] {
        // A third of the way into the opening: faded, slightly small.
        auto *dialog = new ResultDialog(FeedbackKind::Info, QStringLiteral("Informação"),
                                        QStringLiteral("O relatório será enviado por email."), nullptr, still);
        dialog->setRouteFrame(modal_motion::routeFrame(ModalStyle::Feedback, 0.15, false));
        return dialog;
    });
    // Labels too long for two buttons side by side at this width, on an alert without glyph or
    // colour.
    registry.add(QStringLiteral("alert-long-labels"), {340, 300}, [] {
        return new AppleAlert(QStringLiteral("Encerrar a sessão"),
                              QStringLiteral("As alterações por sincronizar ficam neste computador."), std::nullopt,
                              std::nullopt,
                              {{QStringLiteral("Continuar a trabalhar neste computador"), false, false, false,
                                QString()},
                               {QStringLiteral("Terminar a sessão e apagar os dados locais"), true, true, true,
                                QString()}},
                              nullptr);
    });
    registry.add(QStringLiteral("page-slide-forward"), {640, 300}, [] { return pageSlide(PageSlide::Forward); },
                 80ms);
    registry.add(QStringLiteral("page-slide-back"), {640, 300}, [] { return pageSlide(PageSlide::Back); }, 80ms);
}
