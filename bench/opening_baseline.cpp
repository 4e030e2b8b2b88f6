// The least a Qt program does to open a new window: a window with one button, whose click opens
// an empty window of the results window's size. The results window's first opening is held
// against this one's.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Grundlinie"));
    window.setFixedSize(400, 200);
    QPushButton button(QStringLiteral("Öffnen"), &window);
    button.setGeometry(10, 10, 100, 30);
    QWidget opened(&window, Qt::Window);
    opened.setWindowTitle(QStringLiteral("Leer"));
    opened.resize(760, 640);
    QObject::connect(&button, &QPushButton::clicked, &opened, &QWidget::show);
    window.show();
    return application.exec();
}
