/*
 * Sets up the application object with the program title and font. It catches any exception that
 * leaves an event handler and shows it in the error box over the active window. Both ShowException
 * overloads end in MessageBox with the error box layout. The tool dialogs use ProgramFont too.
 */
#include "Application.h"

#include "Boxes.h"
#include "Modal.h"

#include <QFont>
#include <QWidget>

namespace {
const char* const DesignFont = "ＭＳ Ｐゴシック";
const char* const FallbackFont = "IPAPGothic";
} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QString::fromUtf8(ApplicationTitle));
    // Wherever the design font is asked for by name alone, Qt falls back to the IPA font.
    QFont::insertSubstitution(QString::fromUtf8(DesignFont), QString::fromUtf8(FallbackFont));
    setFont(ProgramFont());
}

bool TApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& error) {
        ShowException(error);
    }
    // An exception makes the event count as not handled.
    return false;
}

void ShowException(const QString& Message)
{
    MessageBox(QApplication::activeWindow(), ErrorMessageBox(Message.toStdString()));
}

void ShowException(const std::exception& Error)
{
    ShowException(QString::fromUtf8(Error.what()));
}

QFont ProgramFont()
{
    QFont font(QString::fromUtf8(DesignFont));
    font.setFamilies({QString::fromUtf8(DesignFont), QString::fromUtf8(FallbackFont)});
    font.setPixelSize(12);
    return font;
}
