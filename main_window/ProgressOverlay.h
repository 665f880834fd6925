#pragma once
// The progress panel shown over the main window during the import from the
// design program, the revision and the mass deletes: a caption bar, a small
// animation and a progress bar, centred on the window.

#include "Progress.h"

#include <QFrame>

class QLabel;
class QProgressBar;

namespace sarnelo {

class ProgressAnimation;

class ProgressOverlay : public QFrame, public ProgressSink {
    Q_OBJECT
public:
    static constexpr int kWidth = 337;
    static constexpr int kHeight = 118;

    explicit ProgressOverlay(QWidget* window);

    QString caption() const;
    int value() const;
    int maximum() const;

    // Centres the panel on its window (left = width / 2 - 165, top = height / 2 - 59).
    void centre();

    void begin(const QString& caption, Animation animation, int maximum) override;
    void restart(int maximum) override;
    void step() override;
    void end() override;

private:
    void repaintNow();

    QLabel* m_caption;
    ProgressAnimation* m_animation;
    QProgressBar* m_bar;
};

} // namespace sarnelo
