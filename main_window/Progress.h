#pragma once
// Progress of a long operation of the main window (mass deletes, the
// revision, the import from the design program). The window shows it in its
// progress overlay; logic run without a window reports to no one.

#include <QString>

namespace sarnelo {

class ProgressSink {
public:
    enum class Animation { FindFile, DeleteFile, CopyFile };

    virtual ~ProgressSink() = default;
    // Shows the progress with its caption; the bar runs from 0 to maximum.
    virtual void begin(const QString& caption, Animation animation, int maximum) = 0;
    // A new stage: the bar starts again from 0 with another maximum.
    virtual void restart(int maximum) = 0;
    // One step further; keeps the window repainted.
    virtual void step() = 0;
    virtual void end() = 0;
};

// Reports to no one: for logic run without a window.
class NoProgress : public ProgressSink {
public:
    void begin(const QString&, Animation, int) override {}
    void restart(int) override {}
    void step() override {}
    void end() override {}
};

} // namespace sarnelo
