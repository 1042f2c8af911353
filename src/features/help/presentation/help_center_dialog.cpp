/*
 * Builds the help centre, a panel dialog with the steps of a credit operation, a search box,
 * category chips and foldable questions. Three pieces of state decide what the list shows: the
 * search text, m_category and m_open, the set of unfolded questions. A change to any of them ends
 * in rebuild(), which throws the question cards away and makes them anew from
 * matchingHelpQuestions, so no card is updated in place. showHelpCenter creates the dialog and
 * awaits its run.
 */
#include "features/help/presentation/help_center_dialog.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/fluent_surface.h"
#include "core/widgets/chip_button.h"
#include "core/widgets/dialog_geometry.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/flow_layout.h"
#include "features/help/presentation/help_questions.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const IconGlyph kCloseIcon = fluentRegular(0xF36A);
const IconGlyph kSearchIcon = fluentRegular(0xF690);
const IconGlyph kChevronDown = fluentRegular(0xF2A4);

// Plain text keeps a character such as "<" from being read as markup, and wrapping lets long texts
// fit the dialog, whose body does not scroll sideways.
QLabel *textLabel(const QString &text, int pixels, bool bold = false)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// One step of the operation: its number in a small circle and its label.
QWidget *stepChip(int number, const QString &label)
{
    const ColorScheme &scheme = activeTheme().current().scheme;
    auto *chip = new QFrame;
    chip->setObjectName(QStringLiteral("helpStep"));
    // The selector limits the border to the chip itself: QLabel is a QFrame too, and a rule
    // without a selector would reach the labels inside. HexArgb keeps the outline's alpha, which
    // name() alone drops.
    chip->setStyleSheet(QStringLiteral("#helpStep { border: 1px solid %1; border-radius: 16px; }")
                            .arg(scheme.outlineVariant.name(QColor::HexArgb)));
    auto *layout = new QHBoxLayout(chip);
    layout->setContentsMargins(6, 4, 12, 4);
    layout->setSpacing(8);
    auto *circle = textLabel(QString::number(number), 11, true);
    circle->setAlignment(Qt::AlignCenter);
    circle->setFixedSize(22, 22);
    circle->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 11px;")
                              .arg(scheme.primary.name(), scheme.onPrimary.name()));
    layout->addWidget(circle);
    layout->addWidget(textLabel(label, 13));
    return chip;
}

} // namespace

// Leaves 32 of the window's width and 48 of its height free: a window of 800 by 600 gives 768 by
// 552, and one of 1280 by 720 gives 820 by 672. The shadow's extent is not counted here; the
// constructor adds it.
QSize HelpCenterDialog::sizeFor(const QSize &window)
{
    return QSize(qMin(820, window.width() - 32), qMin(760, window.height() - 48));
}

HelpCenterDialog::HelpCenterDialog(QWidget *parent) : PanelDialog(parent, 20), m_category(kAllHelpCategories)
{
    setObjectName(QStringLiteral("helpCenterDialog"));
    setWindowTitle(QStringLiteral("Centro de ajuda"));
    const ColorScheme &scheme = activeTheme().current().scheme;
    QVBoxLayout *layout = contentLayout();
    // The content is inset by shadowExtent on each side, and the resize at the end adds the same
    // amount, so the panel inside keeps the size from sizeFor.
    layout->setContentsMargins(shadowExtent, shadowExtent + 18, shadowExtent, shadowExtent);
    layout->setSpacing(0);

    // Header.
    auto *titles = new QVBoxLayout;
    titles->addWidget(textLabel(QStringLiteral("Centro de ajuda"), 24, true));
    auto *subtitle = textLabel(QStringLiteral("Respostas práticas para o seu dia a dia."), 14);
    titles->addWidget(subtitle);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("helpCloseButton"));
    close->setToolTip(QStringLiteral("Fechar ajuda"));
    close->setAccessibleName(QStringLiteral("Fechar ajuda"));
    close->setAutoRaise(true);
    close->setIcon(iconForGlyph(kCloseIcon, scheme.onSurfaceVariant));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 0, 16, 16);
    header->addLayout(titles, 1);
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.outlineVariant.name(QColor::HexArgb)));
    layout->addWidget(divider);

    // The scrolling body.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto *stepsContent = new QWidget;
    auto *stepsLayout = new QVBoxLayout(stepsContent);
    stepsLayout->setContentsMargins(0, 0, 0, 0);
    stepsLayout->setSpacing(12);
    stepsLayout->addWidget(textLabel(QStringLiteral("Uma operação, passo a passo"), 16, true));
    auto *stepsHolder = new QWidget;
    auto *steps = new FlowLayout(stepsHolder, 10, 10);
    steps->setContentsMargins(0, 0, 0, 0);
    const QStringList stepLabels{QStringLiteral("Registar cliente"), QStringLiteral("Analisar crédito"),
                                 QStringLiteral("Autorizar e desembolsar"), QStringLiteral("Acompanhar pagamentos")};
    for (int index = 0; index < stepLabels.size(); ++index)
        steps->addWidget(stepChip(index + 1, stepLabels.at(index)));
    stepsLayout->addWidget(stepsHolder);
    column->addWidget(new FluentSurface(stepsContent, QMargins(18, 18, 18, 18)));

    column->addWidget(textLabel(QStringLiteral("Perguntas frequentes"), 22, true));

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("helpSearchEdit"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar uma dúvida"));
    m_search->setAccessibleName(QStringLiteral("Pesquisar uma dúvida"));
    m_search->addAction(iconForGlyph(kSearchIcon, scheme.onSurfaceVariant), QLineEdit::LeadingPosition);
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("helpClearButton"));
    m_clear->setToolTip(QStringLiteral("Limpar pesquisa"));
    m_clear->setAutoRaise(true);
    m_clear->setIcon(iconForGlyph(kCloseIcon, scheme.onSurfaceVariant));
    connect(m_clear, &QToolButton::clicked, m_search, &QLineEdit::clear);
    // Typing, the clear button and setSearchText all reach the list through this one signal;
    // setting the same text again does not emit it.
    connect(m_search, &QLineEdit::textChanged, this, &HelpCenterDialog::rebuild);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_clear);
    column->addLayout(searchRow);

    auto *chipsHolder = new QWidget;
    auto *chips = new FlowLayout(chipsHolder, 8, 8);
    chips->setContentsMargins(0, 0, 0, 0);
    const QStringList categories = helpCategories();
    for (int index = 0; index < categories.size(); ++index) {
        auto *chip = new ChipButton(categories.at(index), true);
        chip->setObjectName(QStringLiteral("helpCategory_%1").arg(index));
        const QString category = categories.at(index);
        connect(chip, &QPushButton::clicked, this, [this, category] { setCategory(category); });
        chips->addWidget(chip);
        m_chips << chip;
    }
    column->addWidget(chipsHolder);

    m_count = textLabel(QString(), 12);
    m_count->setObjectName(QStringLiteral("helpCountLine"));
    column->addWidget(m_count);

    m_noMatch = new QWidget;
    m_noMatch->setObjectName(QStringLiteral("helpNoMatch"));
    auto *noMatchLayout = new QVBoxLayout(m_noMatch);
    noMatchLayout->setContentsMargins(0, 0, 0, 0);
    noMatchLayout->addWidget(
        textLabel(QStringLiteral("Nenhuma pergunta encontrada. Experimente outro termo ou categoria."), 14));
    auto *showAll = new QPushButton(QStringLiteral("Mostrar todas as perguntas"));
    showAll->setObjectName(QStringLiteral("helpShowAllButton"));
    showAll->setFlat(true);
    connect(showAll, &QPushButton::clicked, this, [this] {
        // Clearing rebuilds the list only if there was text, and still with the old category; the
        // rebuild in setCategory is the one that counts, also when the search was already empty.
        m_search->clear();
        setCategory(kAllHelpCategories);
    });
    noMatchLayout->addWidget(showAll, 0, Qt::AlignLeft);
    column->addWidget(m_noMatch);

    // A layout of its own, so rebuild() can empty it without touching the fixed widgets above or
    // the stretch below.
    m_questions = new QVBoxLayout;
    m_questions->setSpacing(10);
    column->addLayout(m_questions);
    column->addStretch();

    QScrollArea *scroll = transparentScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    const QSize size = sizeFor(windowSizeFor(parent));
    resize(size.width() + 2 * shadowExtent, size.height() + 2 * shadowExtent);
    // Comes last because it uses the search box, the clear button, the chips, the count line and
    // the list, which must all exist by then.
    rebuild();
}

void HelpCenterDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter in the search box would press the dialog's default button, the
    // first category chip, and throw the chosen category away.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    PanelDialog::keyPressEvent(event);
}

void HelpCenterDialog::setCategory(const QString &category)
{
    m_category = category;
    rebuild();
}

void HelpCenterDialog::setSearchText(const QString &text)
{
    m_search->setText(text);
}

// Asks the same function as rebuild() with the same arguments, so the result follows the order of
// the cards and includes folded questions.
QStringList HelpCenterDialog::shownQuestions() const
{
    QStringList shown;
    for (const HelpQuestion &entry : matchingHelpQuestions(m_search->text(), m_category))
        shown << entry.question;
    return shown;
}

// Questions are identified by their text, which must therefore be unique: two entries with the
// same wording would fold and unfold together. Opening an open question or closing a closed one
// changes nothing but still rebuilds the list.
void HelpCenterDialog::setOpen(const QString &question, bool open)
{
    if (open)
        m_open.insert(question);
    else
        m_open.remove(question);
    rebuild();
}

void HelpCenterDialog::rebuild()
{
    m_clear->setVisible(!m_search->text().isEmpty());
    for (QPushButton *chip : std::as_const(m_chips)) {
        // Keeps `toggled` silent while the marks are brought in line with m_category. The chip
        // just clicked is set too, so pressing the chosen category again leaves it marked.
        const QSignalBlocker quiet(chip);
        chip->setChecked(chip->text() == m_category);
    }
    while (QLayoutItem *entry = m_questions->takeAt(0)) {
        if (QWidget *widget = entry->widget()) {
            // The card lives on until the event loop deletes it, and hiding it keeps it from
            // showing beside the new cards meanwhile. An immediate delete would destroy the header
            // button whose click may have led here through setOpen.
            widget->hide();
            widget->deleteLater();
        }
        delete entry;
    }
    const QList<HelpQuestion> matches = matchingHelpQuestions(m_search->text(), m_category);
    m_count->setText(helpCountLine(int(matches.size())));
    m_noMatch->setVisible(matches.isEmpty());
    const ColorScheme &scheme = activeTheme().current().scheme;
    for (const HelpQuestion &entry : matches) {
        // Searching does not touch m_open, so a question filtered out while unfolded comes back
        // unfolded.
        const bool open = m_open.contains(entry.question);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        auto *header = new QPushButton;
        header->setObjectName(QStringLiteral("helpQuestionHeader"));
        header->setFlat(true);
        header->setCursor(Qt::PointingHandCursor);
        // The button has no text of its own, as the question stands in a label inside it.
        header->setAccessibleName(entry.question);
        auto *headerLayout = new QHBoxLayout(header);
        headerLayout->setContentsMargins(18, 4, 18, 4);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *question = textLabel(entry.question, 14, true);
        auto *category = textLabel(entry.category, 12);
        for (QLabel *label : {question, category})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(question);
        texts->addWidget(category);
        headerLayout->addLayout(texts, 1);
        auto *arrow = new QLabel;
        // One chevron serves both states, turned upside down while the answer is shown.
        arrow->setPixmap(iconForGlyph(kChevronDown, scheme.onSurfaceVariant)
                             .pixmap(16, 16)
                             .transformed(QTransform().rotate(open ? 180 : 0)));
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        headerLayout->addWidget(arrow);
        // A push button takes its size hint from its own text and icon, not from a layout inside
        // it; without this minimum the two lines could be cut off.
        header->setMinimumHeight(headerLayout->sizeHint().height());
        // A copy, since `entry` refers into the local list of matches, which is gone when the
        // click comes. Whether to open or close is read from m_open at that moment.
        const QString key = entry.question;
        connect(header, &QPushButton::clicked, this, [this, key] { setOpen(key, !m_open.contains(key)); });
        layout->addWidget(header);

        if (open) {
            auto *answer = textLabel(entry.answer, 14);
            answer->setObjectName(QStringLiteral("helpAnswer"));
            answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
            answer->setContentsMargins(18, 4, 18, 18);
            layout->addWidget(answer);
        }
        auto *card = new FluentSurface(content, QMargins(0, 8, 0, 8));
        card->setObjectName(QStringLiteral("helpQuestion"));
        // The cards share one object name; this property tells them apart.
        card->setProperty("question", entry.question);
        m_questions->addWidget(card);
    }
}

QCoro::Task<> showHelpCenter(DialogService &dialogs, QPointer<QWidget> parent)
{
    // With no parent left the task ends at once, and the bubble's waiting flow goes on as if the
    // dialog had been closed.
    if (!parent)
        co_return;
    // Held in the coroutine's frame, so the dialog exists for as long as its run is awaited.
    OwnedDialog<HelpCenterDialog> dialog(new HelpCenterDialog(parent));
    co_await dialogs.run(dialog.get());
}
