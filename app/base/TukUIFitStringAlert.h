// The process-wide notice that a text does not fit its frame; during batch work it gathers the
// requests and shows the alert and the beep at most once each at the end.
#pragma once

#include <cstdint>
#include <functional>

class TukUIFitStringAlert {
public:
    static TukUIFitStringAlert* sharedInstance();

    TukUIFitStringAlert(const TukUIFitStringAlert&) = delete;
    TukUIFitStringAlert& operator=(const TukUIFitStringAlert&) = delete;

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool enabled() const { return _isEnabled; }

    void beginStore();
    void endStore();
    bool storring() const { return _isStorring; }

    void sendMessage();
    void sendBeepMessage();

    void showAlert();
    void beepAlert();

    // Replaces the system beep (scripted runs and tests); an empty function restores it.
    static void setBeeper(std::function<void()> beeper);

private:
    TukUIFitStringAlert() = default;

    bool _isEnabled = true;
    bool _isStorring = false;
    std::int64_t _showCount = 0;
    std::int64_t _beepCount = 0;
};
