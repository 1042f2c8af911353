/*
 * Checks the branded widgets by changing the brand or theme they depend on and then reading back
 * what each one reports it would show. Brand values go in through brandNotifiers() and themes
 * through activeTheme(), both shared by the whole process, so cleanup() puts the defaults back
 * between tests. Logo pictures are built in memory in one flat colour, so a single pixel tells
 * which of several pictures a widget chose. Most checks read the widget straight after the change;
 * those that depend on an animation or a later repaint wait with QTRY_COMPARE.
 */
#include "app/brand/brand_notifiers.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/brand_logo.h"
#include "app/theme/widgets/brand_watermark_overlay.h"
#include "app/theme/widgets/centered_loading_state.h"
#include "app/theme/widgets/premium_processing_screen.h"
#include "core/widgets/orbalend_progress_indicator.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// PNG keeps pixels exactly, so the colour given here can be compared for equality after the widget
// has decoded the address. The picture is flat, so any pixel inside the 8 by 8 area would do; the
// tests read (2, 2).
QString pngAddress(const QColor &color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Replaces the whole value, so a field the caller left unset goes back to its default. The tests
// therefore keep one BrandVisuals, change a field and publish it again.
void publish(const BrandVisuals &visuals)
{
    brandNotifiers().brandVisuals.setValue(visuals);
}

} // namespace

class BrandViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void spinnerFollowsTheBrandColour();
    void logoFollowsTheVisuals();
    void logoInTheDarkTheme();
    void watermarkOpacityAndSwitch();
    void watermarkLetsClicksThrough();
    void watermarkCoversItsParent();
    void loadingStateMessage();
    void processingScreenTexts();
};

// Qt Test calls this after each test function, also after one that failed, so no test inherits a
// brand or a dark theme from the one before.
void BrandViewsTest::cleanup()
{
    publish(BrandVisuals{});
    brandNotifiers().brandPalette.setValue(BrandPalette{});
    activeTheme().apply(appTheme(false));
}

void BrandViewsTest::spinnerFollowsTheBrandColour()
{
    // The brand colour reaches the spinner through the theme it builds, also
    // for a spinner that was on screen before the brand changed.
    OrbalendProgressIndicator spinner(24);
    spinner.show();
    const BrandPalette green{QColor(0x34, 0xC7, 0x59), QColor(Qt::black)};
    brandNotifiers().brandPalette.setValue(green);
    activeTheme().apply(appTheme(false, green));
    // The retry keeps the event loop running, so the spinner may take the new colour at once or a
    // little later.
    QTRY_COMPARE(spinner.color(), QColor(0x34, 0xC7, 0x59));
    // The palette notifier still holds green here, so the default primary expected below can only
    // have come from the applied theme.
    activeTheme().apply(appTheme(true, BrandPalette{}));
    QTRY_COMPARE(spinner.color(), BrandPalette{}.primary);

    // A colour given to the constructor wins over the theme, whose primary is in force at this
    // point.
    OrbalendProgressIndicator white(24, 2.5, QColor(Qt::white));
    QCOMPARE(white.color(), QColor(Qt::white));
}

void BrandViewsTest::logoFollowsTheVisuals()
{
    // The two sizes lie on either side of the limit between the small and the large picture: at 24
    // the favicon is used, at 33 the logo.
    BrandLogo small(24);
    BrandLogo large(33);
    QCOMPARE(small.picture().kind, LogoPicture::Kind::defaultLogo);

    BrandVisuals visuals;
    visuals.logo = pngAddress(Qt::red);
    visuals.favicon = pngAddress(Qt::green);
    publish(visuals);
    QCOMPARE(small.picture().kind, LogoPicture::Kind::brandPicture);
    QCOMPARE(small.picture().image.pixelColor(2, 2), QColor(Qt::green));
    QCOMPARE(large.picture().image.pixelColor(2, 2), QColor(Qt::red));

    // With no favicon the small logo has only the main address left, which is valid base64 but not
    // an image. A picture that cannot be decoded leaves the space empty; the default logo appears
    // only when no picture was set, as in the first check.
    visuals.favicon.reset();
    visuals.logo = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(QByteArray("no picture").toBase64());
    publish(visuals);
    QCOMPARE(small.picture().kind, LogoPicture::Kind::nothing);
}

void BrandViewsTest::logoInTheDarkTheme()
{
    BrandVisuals visuals;
    visuals.logo = pngAddress(Qt::red);
    publish(visuals);
    // The logo exists before the theme turns dark, so it has to choose its picture again on a
    // theme change and not only when it is built.
    BrandLogo logo(64);
    activeTheme().apply(appTheme(true));
    QCOMPARE(logo.picture().image.pixelColor(2, 2), QColor(Qt::red));   // no alternate: the logo
    visuals.alternateLogo = pngAddress(Qt::blue);
    publish(visuals);
    QCOMPARE(logo.picture().image.pixelColor(2, 2), QColor(Qt::blue));
    // Both pictures are still published, so going back to red shows that the alternate one serves
    // the dark theme only.
    activeTheme().apply(appTheme(false));
    QCOMPARE(logo.picture().image.pixelColor(2, 2), QColor(Qt::red));
}

void BrandViewsTest::watermarkOpacityAndSwitch()
{
    QWidget page;
    BrandWatermarkOverlay overlay(&page);
    // Nothing has been published yet, so these are the defaults: the watermark is on, at opacity
    // 0.045 and size 560.
    QVERIFY(overlay.isShowingWatermark());
    QCOMPARE(overlay.paintedOpacity(), 0.045);
    QCOMPARE(overlay.paintedSize(), 560.0);

    BrandVisuals visuals;
    visuals.watermarkOpacity = 0.3;
    visuals.watermarkSize = 300;
    publish(visuals);
    // The published opacity of 0.3 is not painted as it stands but comes out as 0.15, while the
    // size of 300 passes through unchanged.
    QCOMPARE(overlay.paintedOpacity(), 0.15);
    QCOMPARE(overlay.paintedSize(), 300.0);

    // The switch outranks the other settings: opacity and size are still set, yet there is no
    // picture left to paint.
    visuals.watermarkPages = false;
    publish(visuals);
    QVERIFY(!overlay.isShowingWatermark());
    QCOMPARE(overlay.picture().kind, LogoPicture::Kind::nothing);
}

void BrandViewsTest::watermarkLetsClicksThrough()
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *button = new QPushButton(QStringLiteral("Actualizar"), &page);
    button->setObjectName(QStringLiteral("pageButton"));
    layout->addWidget(button);
    auto *overlay = new BrandWatermarkOverlay(&page);
    overlay->raise();   // even on top, it takes no pointer events
    page.resize(400, 300);
    page.show();
    // The layout places the button only when the page is shown, so its centre means nothing before
    // this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QPoint onButton = button->geometry().center();
    // The overlay must lie over the button as well, or finding the button below would prove
    // nothing.
    QCOMPARE(overlay->geometry(), page.rect());
    QCOMPARE(page.childAt(onButton), button);
    QSignalSpy clicked(button, &QPushButton::clicked);
    // QTest delivers a click straight to the widget it is given, without looking for what lies
    // under the point. Passing the result of childAt() puts that search into the test.
    QTest::mouseClick(page.childAt(onButton), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void BrandViewsTest::watermarkCoversItsParent()
{
    QWidget page;
    page.resize(300, 200);
    BrandWatermarkOverlay overlay(&page);
    // The page got its size before the overlay existed, so the overlay has to take it over when it
    // is built.
    QCOMPARE(overlay.geometry(), QRect(0, 0, 300, 200));
    page.show();
    // Qt holds back the resize event of a hidden widget until it is shown. The page is visible by
    // now, so the event arrives during this call and the overlay can be checked at once.
    page.resize(640, 480);
    QCOMPARE(overlay.geometry(), QRect(0, 0, 640, 480));
}

void BrandViewsTest::loadingStateMessage()
{
    CenteredLoadingState state(QStringLiteral("A carregar clientes…"));
    QCOMPARE(state.message(), QStringLiteral("A carregar clientes…"));
    // 360 is the height used when the constructor gets none; the last check passes 200 and gets
    // 200.
    QCOMPARE(state.sizeHint().height(), 360);
    auto *spinner = state.findChild<OrbalendProgressIndicator *>();
    QVERIFY(spinner);
    QCOMPARE(spinner->indicatorSize(), 42.0);
    auto *message = state.findChild<QLabel *>(QStringLiteral("loadingMessage"));
    QCOMPARE(message->textFormat(), Qt::PlainText);
    // Markup in a message has to appear as typed, which the plain text format checked above
    // guarantees.
    state.setMessage(QStringLiteral("<b>x</b>"));
    QCOMPARE(message->text(), QStringLiteral("<b>x</b>"));
    QCOMPARE(CenteredLoadingState(QString(), 200).sizeHint().height(), 200);
}

void BrandViewsTest::processingScreenTexts()
{
    PremiumProcessingScreen screen(QStringLiteral("A ligar ao servidor seguro…"),
                                   QStringLiteral("A validar a sua sessão e a organização."));
    QCOMPARE(screen.tradeName(), QStringLiteral("Orbalend"));
    QCOMPARE(screen.title(), QStringLiteral("A ligar ao servidor seguro…"));
    QCOMPARE(screen.subtitle(), QStringLiteral("A validar a sua sessão e a organização."));
    for (const QString &name : {QStringLiteral("processingTradeName"), QStringLiteral("processingTitle"),
                                QStringLiteral("processingSubtitle")})
        QCOMPARE(screen.findChild<QLabel *>(name)->textFormat(), Qt::PlainText);

    BrandVisuals visuals;
    visuals.tradeName = QStringLiteral("Crédito Rural");
    publish(visuals);
    QCOMPARE(screen.tradeName(), QStringLiteral("Crédito Rural"));
    // The word "null" as a trade name counts as no name, so the screen falls back to its default.
    visuals.tradeName = QStringLiteral("null");
    publish(visuals);
    QCOMPARE(screen.tradeName(), QStringLiteral("Orbalend"));

    screen.resize(800, 600);
    screen.show();
    // The event loop has not run since show(), so the entrance is still exactly at its start. The
    // retry below then runs the loop until it reaches 1.
    QCOMPARE(screen.entranceProgress(), 0.0);
    QTRY_COMPARE(screen.entranceProgress(), 1.0);
}

// Supplies main() with an application object. The moc file has to be included because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(BrandViewsTest)
#include "brand_views_test.moc"
