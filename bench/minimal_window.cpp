// SPDX-License-Identifier: MIT
// The yardstick of the start-up benchmark: the least a Qt 6 program does
// to show one picture window, at the title window's size and place.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class PictureWindow : public QWidget {
public:
    explicit PictureWindow(const QString& path) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), picture_(path)
    {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture_); }

private:
    QImage picture_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    PictureWindow window(QString::fromLocal8Bit(argv[1]));
    window.setFixedSize(552, 316);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move(screen.center() - window.rect().center());
    window.show();
    return app.exec();
}
