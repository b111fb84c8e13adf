// The frames and requests of the indicator types the emulator speaks.
#include "indicator_frames.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace emulator {
namespace {

// The cast to unsigned char is needed because toupper on a negative char value is undefined.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Empty fields are kept: "MASK||3" gives {"MASK", "", "3"}, and an empty string gives one empty
// field.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Only minus signs and digits are kept, from anywhere in the text. So "x3y" gives 3, and "1-2"
// gives 1 because stoi stops at the second sign. An empty result, a lone "-", or a number too
// large for stoi gives 0.
int Digits(const std::string& s) {
    std::string kept;
    for (char c : s)
        if (c == '-' || (c >= '0' && c <= '9'))
            kept += c;
    try {
        return kept.empty() || kept == "-" ? 0 : std::stoi(kept);
    } catch (...) {
        return 0;
    }
}

// Right-aligned in width characters; a longer number keeps its last width characters, as a display would.
std::string Right(int value, int width) {
    // Right(24000, 8) is "   24000" and Right(1234567, 5) is "34567"; a negative number cut this
    // way loses its sign.
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) > width)
        return s.substr(s.size() - width);
    return std::string(width - s.size(), ' ') + s;
}

int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// "#013" yields the character with code 13, as does "$0D". A decimal escape above 255 such as
// "#300" is copied as it stands.
std::string DecodeEscapes(const std::string& t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '#' && i + 3 < t.size() && std::isdigit(static_cast<unsigned char>(t[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(t[i + 2])) && std::isdigit(static_cast<unsigned char>(t[i + 3]))) {
            const int code = std::stoi(t.substr(i + 1, 3));
            if (code <= 255) {
                out += static_cast<char>(code);
                i += 3;
                continue;
            }
        } else if (t[i] == '$' && i + 2 < t.size() && Hex(t[i + 1]) >= 0 && Hex(t[i + 2]) >= 0) {
            out += static_cast<char>(Hex(t[i + 1]) * 16 + Hex(t[i + 2]));
            i += 2;
            continue;
        }
        out += t[i];
    }
    return out;
}

bool MakeDialect(const std::string& typeValue, int autoMode, char letter, IndicatorDialect& d, std::string& error) {
    const std::string type = Upper(typeValue);
    // Resets to the defaults, so every non-MASK type gets the "\r\n" terminator and nothing from
    // an earlier call survives.
    d = IndicatorDialect{};
    d.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (type == "RINSTRUM") {
        d.request = "20050026\r\n";
    } else if (type == "RINSTRUM2") {
        d.request = "20050026:\r\n";
    } else if (type.rfind("EMX", 0) == 0) {
        d.request = std::string("X") + d.letter + "/B?\r\n";
    } else if (type == "D400" || type == "EV2001") {
        d.request = "XB\r";
    } else if (type == "IQM") {
        d.request = std::string("\x01XA\x02") + "B?\x04";
    } else if (type == "CARDINAL") {
        d.request = "\x05";
        d.cardinalAlternative = autoMode == 2;
    } else if (type.rfind("MASK", 0) == 0) {
        // Field 0 is "MASK" itself. Absent fields read as empty, and Digits turns empty into 0,
        // which the check below rejects. The request may stay empty.
        const auto f = Split(type, '|');
        auto field = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
        d.terminator = DecodeEscapes(field(1));
        d.maskStart = Digits(field(2));
        d.maskLength = Digits(field(3));
        d.request = DecodeEscapes(field(4));
        if (d.terminator.empty() || d.maskStart < 1 || d.maskLength < 1) {
            error = "a MASK type needs a terminator, a start from 1 and a length: MASK|#013|3|6|$05";
            return false;
        }
        d.type = "MASK";
        return true;
    } else {
        error = "unknown indicator type '" + typeValue + "' (RINSTRUM, RINSTRUM2, EMX, D400, EV2001, IQM, " +
                "CARDINAL or MASK|terminator|start|length|request)";
        return false;
    }
    d.type = type.rfind("EMX", 0) == 0 ? "EMX" : type;
    return true;
}

// A type not handled below returns the terminator alone. For RINSTRUM, 24000 kg stable gives
// "81050026:   24000 kg G" followed by "\r\n".
std::string BuildFrame(const IndicatorDialect& d, int w, bool stable) {
    std::string f;
    if (d.type == "RINSTRUM" || d.type == "RINSTRUM2") {
        f = "81050026:" + Right(w, 8) + " kg " + (stable ? "G" : "M");
    } else if (d.type == "EMX") {
        f = std::string(1, d.letter) + "X/B=" + std::to_string(w) + (stable ? "S" : "");
    } else if (d.type == "D400") {
        // Stability is judged by the program from two equal weights in a row.
        f = "W" + Right(w, 9) + "kg";
    } else if (d.type == "EV2001") {
        f = std::string("S") + (stable ? '0' : '1') + Right(w, 5) + " kg";
    } else if (d.type == "IQM") {
        f = "\x02"
            "A" +
            Right(w, 7) + (stable ? " G" : " M");
    } else if (d.type == "CARDINAL") {
        if (d.cardinalAlternative)
            f = " " + Right(w, 7) + (stable ? "KG" : "KM");
        else
            f = Right(w, 7) + "      " + (stable ? "KG" : "KM");
    } else if (d.type == "MASK") {
        // With start 3 and length 6, 24000 becomes two leading spaces and " 24000", so its last
        // digit lands in column 8.
        f = std::string(d.maskStart - 1, ' ') + Right(w, d.maskLength);
    }
    return f + d.terminator;
}

} // namespace emulator
