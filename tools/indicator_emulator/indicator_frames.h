// The frames and requests of the indicator types the emulator speaks.
#pragma once

#include <string>

namespace emulator {

struct IndicatorDialect {
    std::string type;    // RINSTRUM, RINSTRUM2, EMX, D400, EV2001, IQM, CARDINAL or MASK
    std::string request; // what a polling program sends
    std::string terminator = "\r\n";
    int maskStart = 1;  // MASK: where the weight begins (from 1)
    int maskLength = 6; // MASK: how many characters it takes
    bool cardinalAlternative = false;
    char letter = 'A'; // EMX scale letter
};

// Builds the dialect from a type value as the program's settings write it ("EMX", "MASK|#013|3|6|$05", ...).
// Returns false with a reason for a type the emulator cannot speak.
bool MakeDialect(const std::string& typeValue, int autoMode, char letter, IndicatorDialect& out, std::string& error);

// One frame carrying weight (kg) and the stable mark, terminator included.
std::string BuildFrame(const IndicatorDialect& d, int weight, bool stable);

// "#" + three decimal digits or "$" + two hexadecimal digits stand for that character.
std::string DecodeEscapes(const std::string& text);

} // namespace emulator
