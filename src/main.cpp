// The merleg program: start-up, event loop and shutdown are run by the application core.
#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return 0;
}
