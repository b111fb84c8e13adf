// The windows of the program that translate themselves, each with its text prefix and a way to make one, so
// a test can check that no caption of any of them shows a key.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace merleg {

struct TranslatableWindow {
    QString prefix; // the window's text prefix (fmain, fmjegy, ...)
    // Makes the window without a database; it is translated by the test afterwards.
    std::function<std::unique_ptr<QWidget>()> create;
};

// Every such window. A new window adds its line in window_catalogue.cpp.
std::vector<TranslatableWindow> AllTranslatableWindows();

} // namespace merleg
