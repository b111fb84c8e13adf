// The indicator types: their request strings, frame terminators and how weight and stability are read from a frame.
#pragma once

#include <QString>
#include <optional>

namespace merleg {

// The codes of the indicator types, as the rest of the program compares them.
enum IndicatorCode : int {
    kTestCounter = 0,
    kRinstrum = 1,
    kRinstrum2 = 2,
    kEmx = 3,
    kD400 = 4,
    kEv2001 = 5,
    kIqm = 6,
    kCardinal = 7,
    kMask = 8,
    kNoScale = 9, // "NINCS"
};

struct IndicatorProtocol {
    int code = kRinstrum;
    QString request; // sent on every poll; empty for the test counter and no scale
    QString terminator = QStringLiteral("\r\n");
    int maskStart = 1;                // MASK: first character of the weight (from 1)
    int maskLength = 0;               // MASK: number of weight characters
    bool cardinalAlternative = false; // CARDINAL transmitting with the alternative layout (auto "2")
};

// The protocol for a type value (upper-cased here), the auto setting and the scale letter of the EMX request.
IndicatorProtocol ProtocolForType(const QString& typeValue, const QString& autoValue, const QString& scaleLetter);
// The name of a code for logs and benchmarks ("RINSTRUM", "NINCS", ...).
QString IndicatorName(int code);

struct FrameReading {
    bool hasWeight = false; // false: the type takes nothing from its frames
    int weight = 0;
    bool stable = false;
};

// Reads one frame (without its terminator). previousWeight is the weight of the frame before, which decides
// stability for D400 and MASK. Returns nothing when the weight characters do not form an integer.
std::optional<FrameReading> ReadFrame(const IndicatorProtocol& protocol, const QString& frame, int previousWeight);

// The weight of the chosen characters: only '-' and digits count, none or a lone '-' is 0; nothing when what
// remains is not an integer that fits 32 bits ("12-3").
std::optional<int> FrameWeight(const QString& characters);

// "#" and three decimal digits, or "$" and two hexadecimal digits, stand for the character of that code.
QString DecodeEscapes(const QString& text);
// Control characters made visible for the serial log: <cr>, <lf>, other codes below 32 as <hh>.
QString EscapeForLog(const QString& text);

} // namespace merleg
