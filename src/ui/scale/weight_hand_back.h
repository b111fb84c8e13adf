// Gives a window its live weight back when the windows opened over it have closed, whether or not the window
// manager activates it again.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace merleg {

// The window hides its weight while another window (a browser, a question, the help) has the focus; when
// the last of them closes and nothing else of the program holds the focus, giveBack runs. One object per
// window, made a child of it: new WeightHandBack(window, [..] { ... }).
class WeightHandBack : public QObject {
public:
    WeightHandBack(QWidget* window, std::function<void()> giveBack);
    ~WeightHandBack() override;

    // True when a modal window is open, or another window of the program than this one holds the focus.
    bool WindowAbove() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    QPointer<QWidget> window_;
    std::function<void()> giveBack_;
    bool pending_ = false;
};

} // namespace merleg
