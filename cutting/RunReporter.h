#pragma once
// How a cutting run talks to whoever drives it: the dialog's log memo, its two
// progress gauges, its status line and its stop button; or the command line.

#include <QString>

namespace sarnelo {

class RunReporter {
public:
    virtual ~RunReporter() = default;
    virtual void log(const QString& line) { (void)line; }
    virtual void gauge1(int position, int maximum) { (void)position; (void)maximum; }
    virtual void gauge2(int position, int maximum) { (void)position; (void)maximum; }
    virtual void status(const QString& text) { (void)text; }
    virtual void title(const QString& text) { (void)text; }
    // Lets the window repaint and the stop button set its request.
    virtual void processEvents() {}
    virtual bool stopRequested() const { return false; }
    virtual void clearStopRequest() {}
};

} // namespace sarnelo
