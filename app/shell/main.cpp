// Program entry: the Qt application object, the core binding and the run.
#include "app/shell/ApplicationMain.h"
#include "app/shell/DefaultCoreLink.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setUpApplication(app);
    DefaultCoreLink core;
    return runApplication(app, QApplication::arguments().mid(1), core);
}
