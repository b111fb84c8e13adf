// A line for the user of a command-line tool.
#pragma once

#include <QString>
#include <cstdio>

namespace merleg {

// Writes text and a line break to stream in the terminal's encoding, at once (the tools' output is read
// while they run).
void PrintLine(FILE* stream, const QString& text);

} // namespace merleg
