// Start-up: the application object, the main window, and the message loop until it closes.

#include "Application.h"
#include "GameForm.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {
// Without a display Qt would abort with a page of advice; one line says it all.
bool DisplayAvailable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}
} // namespace

int main()
{
    if (!DisplayAvailable()) {
        std::fputs("poramina: no display to show the game on (DISPLAY is not set)\n", stderr);
        return 1;
    }
    // The game reads no command line: Qt gets a made-up one.
    static char name[] = "poramina";
    static char* fakeArgv[] = {name, nullptr};
    int fakeArgc = 1;
    TApplication application(fakeArgc, fakeArgv);
    TForm1 form;
    form.show();
    return application.exec();
}
