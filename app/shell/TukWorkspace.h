// Hands addresses to the desktop (the default web browser); a responder answers instead in scripted runs and tests.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class TukWorkspace {
public:
    // True when the address was handed on.
    static bool openURL(const QUrl& url);
    // Opens a file of ours (a help page) in the desktop's viewer; false when it is no file or was not handed on.
    static bool openFile(const QString& path);

    // An empty handler restores the desktop.
    using Responder = std::function<bool(const QUrl&)>;
    static void setResponder(Responder responder);
};
