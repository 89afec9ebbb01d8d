#pragma once
// The application object: its title, the program's font, and the one place where an exception
// that leaves an event handler is caught and shown.

#include "Texts.h"

#include <QApplication>
#include <exception>
#include <string>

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
