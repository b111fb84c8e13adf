// The weight script of the emulator: what the indicator shows over time.
#include "weight_script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace emulator {
namespace {

// Turns the script text into a list of steps and tells, for any moment, what the indicator shows:
// weight, stability, whether a truck stands in position, and whether frames, silence, garbage or
// broken frames go out. Parse reads ';'-separated steps into Step records. Start fixes the time
// origin and must come before At. At walks the current index past the steps whose seconds have run
// out, jumping back to the first step at a repeat, and lets StepSample compute the sample from the
// time within the current step. The last step holds for ever unless it is a repeat.
constexpr double kPi = 3.14159265358979323846;

// Splits on any whitespace, so extra spaces and tabs between words are ignored.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// Accepts only when stod uses the whole word: "12.5" gives 12.5, while "12kg" or "abc" return
// false.
bool Number(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// Rounds to the nearest multiple of division. RoundTo(33133, 20) gives lround(1656.65) = 1657, so
// 33140.
int RoundTo(double value, int division) {
    return static_cast<int>(std::lround(value / division)) * division;
}

// A number in the script is kilograms or seconds; both must stay within what a frame can carry.
bool Kilograms(const std::string& s, int& out) {
    // Values beyond ±99999999 are rejected; others are rounded to whole kilograms, so 12.6 gives
    // 13.
    double v = 0;
    if (!Number(s, v) || std::fabs(v) > 99999999)
        return false;
    out = static_cast<int>(std::lround(v));
    return true;
}

} // namespace

bool WeightScript::Parse(const std::string& text, WeightScript& out, std::string& error) {
    WeightScript script;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, ';')) {
        const auto w = Words(piece);
        if (w.empty())
            continue;
        Step s;
        const std::string& kind = w[0];
        std::size_t i = 1;
        // An optional "for" and then an optional number. Without a number the step keeps its
        // default seconds, and At holds a step with negative seconds for ever.
        auto seconds = [&]() -> bool {
            if (i < w.size() && w[i] == "for")
                ++i;
            if (i < w.size()) {
                if (!Number(w[i], s.seconds) || s.seconds < 0) {
                    error = "'" + w[i] + "' is no number of seconds in '" + piece + "'";
                    return false;
                }
                ++i;
            }
            return true;
        };
        if (kind == "stable" || kind == "swing") {
            s.kind = kind == "stable" ? Step::Kind::Stable : Step::Kind::Swing;
            if (i >= w.size() || !Kilograms(w[i], s.weight)) {
                error = "'" + piece + "': the weight is missing or no number";
                return false;
            }
            ++i;
            if (s.kind == Step::Kind::Swing) {
                if (i >= w.size() || !Kilograms(w[i], s.amplitude)) {
                    error = "'" + piece + "': swing needs a weight and an amplitude";
                    return false;
                }
                ++i;
            }
            if (!seconds())
                return false;
        } else if (kind == "truck") {
            s.kind = Step::Kind::Truck;
            s.weight = 32000;
            // Keys come in pairs, in any order, and a repeated key overwrites the earlier one.
            // Without "for", the truck cycles for as long as the step's default seconds allow.
            while (i < w.size()) {
                const std::string& key = w[i];
                if (i + 1 >= w.size()) {
                    error = "'" + piece + "': '" + key + "' needs a value";
                    return false;
                }
                const std::string& value = w[i + 1];
                bool ok = true;
                if (key == "every")
                    ok = Number(value, s.every) && s.every >= 10;
                else if (key == "load")
                    ok = Kilograms(value, s.weight);
                else if (key == "tare")
                    ok = Kilograms(value, s.tare);
                else if (key == "for")
                    ok = Number(value, s.seconds) && s.seconds >= 0;
                else
                    ok = false;
                if (!ok) {
                    error = "'" + piece + "': bad '" + key + " " + value + "' (every: at least 10 seconds)";
                    return false;
                }
                i += 2;
            }
        } else if (kind == "queue") {
            s.kind = Step::Kind::Queue;
            while (i < w.size()) {
                const std::string& key = w[i];
                int load = 0;
                // Any word other than the three keys must be a positive load, so "queue 24500 stay
                // 6 18000" gives two trucks.
                if (key != "stay" && key != "gap" && key != "tare") {
                    if (!Kilograms(key, load) || load <= 0) {
                        error = "'" + piece + "': '" + key + "' is no load";
                        return false;
                    }
                    s.loads.push_back(load);
                    ++i;
                    continue;
                }
                double value = 0;
                if (i + 1 >= w.size() || !Number(w[i + 1], value) || value < 0 || value > 3600) {
                    error = "'" + piece + "': '" + key + "' needs a value";
                    return false;
                }
                if (key == "stay")
                    s.stay = value;
                else if (key == "gap")
                    s.gap = value;
                else if (!Kilograms(w[i + 1], s.tare)) {
                    error = "'" + piece + "': bad tare '" + w[i + 1] + "'";
                    return false;
                }
                i += 2;
            }
            if (s.loads.empty()) {
                error = "'" + piece + "': the queue needs the load of at least one truck";
                return false;
            }
            // The step lasts as long as its trucks; the empty scale after the last one is the next step's.
            s.seconds =
                static_cast<double>(s.loads.size()) * (kQueueDriveOn + kQueueSettle + s.stay + kQueueDriveOff + s.gap);
        } else if (kind == "silence" || kind == "garbage" || kind == "broken") {
            s.kind = kind == "silence"   ? Step::Kind::Silence
                     : kind == "garbage" ? Step::Kind::Garbage
                                         : Step::Kind::Broken;
            if (!seconds())
                return false;
        } else if (kind == "repeat") {
            s.kind = Step::Kind::Repeat;
        } else {
            error = "unknown step '" + kind + "' (stable, swing, truck, queue, silence, garbage, broken, repeat)";
            return false;
        }
        // Stray words are an error: "stable 5000 3 7" is rejected rather than partly read.
        if (i < w.size()) {
            error = "'" + piece + "': too many words";
            return false;
        }
        script.steps_.push_back(s);
    }
    if (script.steps_.empty()) {
        error = "the script is empty";
        return false;
    }
    // At would meet a leading repeat at index 0 again and again, never reaching a step that
    // produces a sample.
    if (script.steps_.front().kind == Step::Kind::Repeat) {
        error = "a script cannot begin with repeat";
        return false;
    }
    // out changes only on success, so a failed parse leaves the caller's script as it was.
    out = std::move(script);
    return true;
}

void WeightScript::Start(double t) {
    index_ = 0;
    stepStart_ = t;
    scriptStart_ = t;
}

Sample WeightScript::At(double t) {
    // Move on past the steps that are over; the last step holds for ever.
    for (int guard = 0; guard < 1000; ++guard) {
        if (steps_[index_].kind == Step::Kind::Repeat) {
            index_ = 0;
            continue;
        }
        const Step& s = steps_[index_];
        const bool last = index_ + 1 == steps_.size();
        if (s.seconds < 0 || last || t - stepStart_ < s.seconds)
            break;
        stepStart_ += s.seconds;
        ++index_;
    }
    return StepSample(steps_[index_], t - stepStart_, t - scriptStart_);
}

Sample WeightScript::StepSample(const Step& s, double local, double) const {
    Sample out;
    switch (s.kind) {
    case Step::Kind::Stable:
        out.weight = s.weight;
        out.stable = true;
        return out;
    case Step::Kind::Swing: {
        // Two periods that do not divide each other, so consecutive frames never repeat a weight.
        const double wave = std::sin(2 * kPi * local / 1.7) * 0.8 + std::sin(2 * kPi * local / 0.45) * 0.2;
        out.weight = s.weight + static_cast<int>(std::lround(s.amplitude * wave));
        out.stable = false;
        return out;
    }
    case Step::Kind::Truck: {
        // One cycle: drives on, swings, settles and stays, drives off, then the scale stands empty until the next.
        const double every = s.every;
        // Fractions of the cycle: with every 60, the truck drives on in 4.2 s, swings for 4.2 s,
        // stays 19.8 s and drives off in 3 s, and the scale is empty for the remaining 28.8 s.
        const double on = every * 0.07, swing = every * 0.07, stay = every * 0.33, off = every * 0.05;
        const int division = 20;
        const long cycle = static_cast<long>(std::floor(local / every));
        double c = local - static_cast<double>(cycle) * every;
        // Loads differ from truck to truck, as they do at a real site.
        const int load =
            RoundTo(s.weight * (0.85 + 0.3 * std::fmod(static_cast<double>(cycle) * 0.618034, 1.0)), division);
        const int span = load - s.tare;
        if (c < on) {
            // floor(c / on × 3) gives 0, 1 or 2, so one to three thirds of the span are on. The
            // min caps rounding at the end of the phase.
            const int axlesOn = 1 + static_cast<int>(std::floor(c / on * 3)); // three axles come on one by one
            const double jitter = std::sin(c * 37.0) * 0.04 * span;
            out.weight = RoundTo(s.tare + span * std::min(axlesOn, 3) / 3.0 + jitter, division);
            out.stable = false;
            return out;
        }
        c -= on;
        if (c < swing) {
            const double decay = 1.0 - c / swing;
            out.weight = RoundTo(load + span * 0.03 * decay * std::sin(2 * kPi * c / 0.9), division);
            // A swing that rounds exactly to the load is moved one division away, so the unstable
            // phase never shows the settled weight.
            if (out.weight == load)
                out.weight += division;
            out.stable = false;
            out.inPosition = true;
            return out;
        }
        c -= swing;
        if (c < stay) {
            out.weight = load;
            out.stable = true;
            out.inPosition = true;
            return out;
        }
        c -= stay;
        if (c < off) {
            const int axlesOff = 1 + static_cast<int>(std::floor(c / off * 3));
            out.weight =
                RoundTo(load - span * std::min(axlesOff, 3) / 3.0 + std::sin(c * 41.0) * 0.03 * span, division);
            out.stable = false;
            return out;
        }
        // Between trucks the empty scale shows the tare, stable, and not in position.
        out.weight = s.tare;
        out.stable = true;
        return out;
    }
    case Step::Kind::Queue: {
        const double cycle = kQueueDriveOn + kQueueSettle + s.stay + kQueueDriveOff + s.gap;
        // The index of the truck whose cycle holds local. Past the last truck, which is only
        // possible while a queue step holds as the last step, the scale stays empty at the tare.
        const auto truck = static_cast<std::size_t>(std::max(0.0, std::floor(local / cycle)));
        out.weight = s.tare;
        out.stable = true;
        if (truck >= s.loads.size())
            return out;
        const int load = s.loads[truck];
        const int span = load - s.tare;
        double c = local - static_cast<double>(truck) * cycle;
        out.stable = false;
        if (c < kQueueDriveOn) {
            // Three axles come on one by one.
            const int axles = 1 + static_cast<int>(std::floor(c / kQueueDriveOn * 3));
            out.weight = s.tare + static_cast<int>(std::lround(span * std::min(axles, 3) / 3.0));
            return out;
        }
        c -= kQueueDriveOn;
        out.inPosition = true;
        if (c < kQueueSettle) {
            // The load rocks, a little less every moment, and never quite at its weight.
            const int rock = std::max(20, static_cast<int>(std::lround(span * 0.01 * (1 - c / kQueueSettle))));
            out.weight = load + (static_cast<long>(std::floor(c * 10)) % 2 == 0 ? rock : -rock);
            return out;
        }
        c -= kQueueSettle;
        if (c < s.stay) {
            out.weight = load;
            out.stable = true;
            return out;
        }
        c -= s.stay;
        // In position from the settle through the stay; it clears as the first axle drives off.
        out.inPosition = false;
        if (c < kQueueDriveOff) {
            const int axles = 1 + static_cast<int>(std::floor(c / kQueueDriveOff * 3));
            out.weight = load - static_cast<int>(std::lround(span * std::min(axles, 3) / 3.0));
            return out;
        }
        out.weight = s.tare;
        out.stable = true;
        return out;
    }
    case Step::Kind::Silence:
        out.output = Output::Silence;
        return out;
    case Step::Kind::Garbage:
        out.output = Output::Garbage;
        return out;
    case Step::Kind::Broken:
        out.output = Output::Broken;
        return out;
    case Step::Kind::Repeat:
        break;
    }
    return out;
}

// Rebuilds the text from the parsed steps with every default filled in. "for" is left out for
// queues, whose length is computed, and for steps with negative seconds, which hold for ever.
std::string WeightScript::Describe() const {
    std::ostringstream o;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const Step& s = steps_[i];
        if (i)
            o << "; ";
        switch (s.kind) {
        case Step::Kind::Stable:
            o << "stable " << s.weight;
            break;
        case Step::Kind::Swing:
            o << "swing " << s.weight << " " << s.amplitude;
            break;
        case Step::Kind::Truck:
            o << "truck every " << s.every << " load " << s.weight << " tare " << s.tare;
            break;
        case Step::Kind::Queue:
            o << "queue";
            for (int load : s.loads)
                o << " " << load;
            o << " stay " << s.stay << " gap " << s.gap << " tare " << s.tare;
            break;
        case Step::Kind::Silence:
            o << "silence";
            break;
        case Step::Kind::Garbage:
            o << "garbage";
            break;
        case Step::Kind::Broken:
            o << "broken";
            break;
        case Step::Kind::Repeat:
            o << "repeat";
            break;
        }
        if (s.seconds >= 0 && s.kind != Step::Kind::Repeat && s.kind != Step::Kind::Queue)
            o << " for " << s.seconds;
    }
    return o.str();
}

} // namespace emulator
