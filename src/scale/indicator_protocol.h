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
    // Why the type value cannot be used (a MASK position out of range); no frame is read then.
    QString problem;
};

// No frame is longer than the receive buffer; a MASK position beyond it could never be read.
inline constexpr int kMaxFramePosition = 4096;

// The protocol for a type value (upper-cased here), the auto setting and the scale letter of the EMX request.
IndicatorProtocol ProtocolForType(const QString& typeValue, const QString& autoValue, const QString& scaleLetter);
// The name of a code for logs and benchmarks ("RINSTRUM", "NINCS", ...).
QString IndicatorName(int code);

struct FrameReading {
    bool hasWeight = false; // false: the type takes nothing from its frames
    int weight = 0;
    bool stable = false;
};

// The last character position (from 1) that the type reads from a frame; 0 for the types that split at a
// separator or read nothing.
int LastPosition(const IndicatorProtocol& protocol);

// Reads one frame (without its terminator). previousWeight is the weight of the frame before (none after a
// broken one), which decides stability for D400 and MASK. Returns nothing for a broken frame: one shorter
// than the last position its type reads (the cut tail of a frame), or whose weight characters do not form
// an integer.
std::optional<FrameReading> ReadFrame(const IndicatorProtocol& protocol, const QString& frame,
                                      std::optional<int> previousWeight);

// The weight of the chosen characters: only '-' and digits count, none or a lone '-' is 0; nothing when what
// remains is not an integer that fits 32 bits ("12-3").
std::optional<int> FrameWeight(const QString& characters);

// "#" and three decimal digits, or "$" and two hexadecimal digits, stand for the character of that code.
QString DecodeEscapes(const QString& text);
// Control characters made visible for the serial log: <cr>, <lf>, other codes below 32 as <hh>.
QString EscapeForLog(const QString& text);

} // namespace merleg
