// The least Qt Widgets program with a window: the application, a main
// window shown, one pass of its events, the end. What any Qt Widgets
// program pays to start on the machine, the floor of the desktop's start.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(640, 480);
    window.show();
    QApplication::processEvents();
    return 0;
}
