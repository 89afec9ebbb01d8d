// Start-up: the command line, the application object, the main window, and the message loop
// until it closes.

#include "Application.h"
#include "GameForm.h"
#include "StartOptions.h"
#include "Version.h"
#include "platform/CommandLine.h"
#include "platform/ExecutableFolder.h"
#include "platform/InstalledGame.h"

#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
constexpr int ExitUsage = 2;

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

// An installed game is started from anywhere; it reads its layout in its own folder.
bool EnterLayoutFolder()
{
    const std::string folder = InstalledLayoutFolder(ProgramFileFolder());
    if (folder.empty() || chdir(folder.c_str()) == 0)
        return true;
    std::fprintf(stderr, "poramina: cannot enter %s: %s\n", folder.c_str(), std::strerror(errno));
    return false;
}

int Play()
{
    if (!DisplayAvailable()) {
        std::fputs("poramina: no display to show the game on (DISPLAY is not set)\n", stderr);
        return 1;
    }
    if (!EnterLayoutFolder())
        return 1;
    // The arguments are the game's own: Qt gets a made-up command line.
    static char name[] = "poramina";
    static char* fakeArgv[] = {name, nullptr};
    int fakeArgc = 1;
    TApplication application(fakeArgc, fakeArgv);
    TForm1 form;
    form.show();
    return application.exec();
}
} // namespace

int main(int argc, char** argv)
{
    switch (StartRequestOf(CommandLineArguments(argc, argv))) {
    case TStartRequest::Play:
        return Play();
    case TStartRequest::Help:
        std::fputs(GameUsage, stdout);
        return 0;
    case TStartRequest::Version:
        std::puts(VersionLine());
        return 0;
    case TStartRequest::Wrong:
        break;
    }
    std::fputs(GameUsage, stderr);
    return ExitUsage;
}
