#pragma once

namespace host {

// The motion sensor's dispatcher. A desktop has no sensor, so while switched on it still
// delivers no samples; the switch and the sampling interval are kept for whoever asks.
class Accelerometer {
public:
    static Accelerometer& shared();

    void setEnabled(bool enabled);
    bool isEnabled() const;
    void setInterval(double seconds);
    double interval() const;

private:
    Accelerometer() = default;

    bool _enabled = false;
    double _interval = 1.0 / 60.0;
};

}  // namespace host
