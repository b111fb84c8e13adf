// A line for the user of a command-line tool.
#include "base/console_line.h"

namespace merleg {

void PrintLine(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace merleg
