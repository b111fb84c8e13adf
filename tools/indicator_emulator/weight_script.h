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
    // A vehicle stands whole on the scale: what the position sensor reports.
    bool inPosition = false;
};

struct Step {
    enum class Kind { Stable, Swing, Truck, Queue, Silence, Garbage, Broken, Repeat } kind = Kind::Stable;
    int weight = 0;         // stable, swing: the weight; truck: the load
    int amplitude = 0;      // swing
    int tare = 0;           // truck: the empty scale
    double every = 60;      // truck: seconds from one arrival to the next
    double seconds = -1;    // how long the step lasts; below 0: for ever
    std::vector<int> loads; // queue: the loads of the trucks, one after another
    double stay = 8;        // queue: seconds a truck stands settled
    double gap = 5;         // queue: seconds the scale stands empty after a truck
};

// The phases of one truck of a queue, in seconds.
inline constexpr double kQueueDriveOn = 1.5;
inline constexpr double kQueueSettle = 1.0;
inline constexpr double kQueueDriveOff = 1.0;

class WeightScript {
public:
    // Parses "stable 12340; swing 12000 80 5; truck every 60 load 32000; queue 24500 18000 stay 8 gap 5;
    // silence 3; garbage 2; broken 2; repeat".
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
