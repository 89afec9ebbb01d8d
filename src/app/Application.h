#pragma once
// The application object: its title, the program's font, and the one place where an exception
// that leaves an event handler is caught and shown.

#include <QApplication>
#include <exception>
#include <string>

extern const char* const ApplicationTitle; // "poramina"

class TApplication : public QApplication
{
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};

// The error box: a stop icon, one OK button, the application title as caption; a message whose
// last character sorts after "." gets one appended.
void ShowException(const std::exception& Error);
void ShowException(const QString& Message);
QString ErrorBoxText(const QString& Message);

// Runs a handler and shows what it throws; the handler ends there and the program carries on.
template <class Handler> void Guarded(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

// "ＭＳ Ｐゴシック", 12 pixels, falling back to IPA P Gothic where it is not installed.
QFont ProgramFont();

// The folder of the executable, with a trailing separator. Tests point it elsewhere.
std::string ExecutableFolder();
void SetExecutableFolder(const std::string& Folder);
