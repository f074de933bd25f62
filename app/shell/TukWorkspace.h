// Hands addresses to the desktop (the default web browser); a responder answers instead in scripted runs and tests.
#pragma once

#include <QUrl>

#include <functional>

class TukWorkspace {
public:
    // True when the address was handed on.
    static bool openURL(const QUrl& url);

    // An empty handler restores the desktop.
    using Responder = std::function<bool(const QUrl&)>;
    static void setResponder(Responder responder);
};
