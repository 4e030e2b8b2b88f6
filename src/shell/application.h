// The application object: catches failures that escape an event handler and shows them.
#pragma once

#include <QApplication>
#include <QTranslator>
#include <type_traits>

class Application : public QApplication
{
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The toolkit's own texts (context menus, standard dialogs) in the locale's language, where
    // the system has them; otherwise they stay English.
    void LoadToolkitTexts(const QLocale& locale);

private:
    QTranslator toolkitTexts_;
};

// Runs one handler; a failure ends it there and is shown in the error box, and the program goes
// on with what the handler had already changed.
template <typename Handler> void RunHandler(Handler&& handler);

// Connects a signal to a handler of receiver that runs through RunHandler, as a window connects
// its controls: ConnectHandler(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click).
// The handler is a member function of receiver or a function object; it takes no arguments.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection ConnectHandler(Sender* sender, Signal signal, Receiver* receiver,
                                       Handler handler);

// Shows a failure's Windows-1252 text in the error box.
void ShowFailure(const char* text);

template <typename Handler> void RunHandler(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& failure) {
        ShowFailure(failure.what());
    }
}

template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection ConnectHandler(Sender* sender, Signal signal, Receiver* receiver,
                                       Handler handler)
{
    return QObject::connect(sender, signal, receiver, [receiver, handler] {
        RunHandler([receiver, &handler] {
            if constexpr (std::is_member_function_pointer_v<Handler>)
                (receiver->*handler)();
            else
                handler();
        });
    });
}
