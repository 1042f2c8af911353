#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbalend"));
    QLabel window(QStringLiteral("A ligar ao servidor seguro…"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(960, 640);
    window.show();
    return application.exec();
}
