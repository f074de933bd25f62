// Requests counted during a gathering are carried out at its end whether or not the notice is enabled.
#include "app/base/TukUIFitStringAlert.h"

#include "app/base/TukBundle.h"
#include "app/base/TukUIAlert.h"

#include <QApplication>

#include <mutex>

namespace {
// Raises the notice that a text does not fit, at once or gathered. Between beginStore and endStore
// the send functions only count; endStore then acts once per kind, so five messages and two beeps
// give one alert and one beep. Outside a gathering they act at once if enabled.
std::function<void()>& beeper()
{
    static std::function<void()> b;
    return b;
}
} // namespace

void TukUIFitStringAlert::setBeeper(std::function<void()> b)
{
    beeper() = std::move(b);
}

TukUIFitStringAlert* TukUIFitStringAlert::sharedInstance()
{
    static std::mutex lock;
    static TukUIFitStringAlert* instance = nullptr; // lives to the end of the process
    std::lock_guard<std::mutex> guard(lock);
    if (instance == nullptr)
        instance = new TukUIFitStringAlert;
    return instance;
}

void TukUIFitStringAlert::beginStore()
{
    // Gatherings do not nest: a second beginStore drops the counts so far.
    _isStorring = true;
    _showCount = 0;
    _beepCount = 0;
}

void TukUIFitStringAlert::endStore()
{
    // Cleared before the modal alert, so a request arriving while it is open is not merely
    // counted.
    _isStorring = false;
    if (_showCount > 0)
        showAlert();
    if (_beepCount > 0)
        beepAlert();
}

void TukUIFitStringAlert::sendMessage()
{
    if (_isStorring)
        ++_showCount;
    else if (_isEnabled)
        showAlert();
}

void TukUIFitStringAlert::sendBeepMessage()
{
    if (_isStorring)
        ++_beepCount;
    else if (_isEnabled)
        beepAlert();
}

void TukUIFitStringAlert::showAlert()
{
    TukUIAlert::showAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_FIT_MESSAGE", 0);
}

void TukUIFitStringAlert::beepAlert()
{
    if (beeper())
        beeper()();
    else
        QApplication::beep();
}
