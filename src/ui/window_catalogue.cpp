// The windows of the program that translate themselves, each with its text prefix and a way to make one.
#include "ui/window_catalogue.h"

#include "ui/help_window.h"

namespace merleg {

std::vector<TranslatableWindow> AllTranslatableWindows() {
    return {
        {QStringLiteral("fhelp"), [] { return std::make_unique<THelpWindow>(); }},
    };
}

} // namespace merleg
