// The weight script of the emulator: what the indicator shows over time.
#pragma once

#include <string>
#include <vector>

namespace emulator {

enum class Output { Frame, Silence, Garbage, Broken };

// What the indicator does at one moment.
struct Sample {
    Output output = Output::Frame;
    int weight = 0;
    bool stable = true;
};

struct Step {
    enum class Kind { Stable, Swing, Truck, Silence, Garbage, Broken, Repeat } kind = Kind::Stable;
    int weight = 0;      // stable, swing: the weight; truck: the load
    int amplitude = 0;   // swing
    int tare = 0;        // truck: the empty scale
    double every = 60;   // truck: seconds from one arrival to the next
    double seconds = -1; // how long the step lasts; below 0: for ever
};

class WeightScript {
public:
    // Parses "stable 12340; swing 12000 80 5; truck every 60 load 32000; silence 3; garbage 2; broken 2; repeat".
    static bool Parse(const std::string& text, WeightScript& out, std::string& error);
    // Starts the script at time t (seconds).
    void Start(double t);
    // The indicator at time t (seconds, not earlier than the previous call).
    Sample At(double t);
    std::string Describe() const;

private:
    Sample StepSample(const Step& s, double local, double absolute) const;
    std::vector<Step> steps_;
    std::size_t index_ = 0;
    double stepStart_ = 0;
    double scriptStart_ = 0;
};

} // namespace emulator
