#pragma once
// The splash window shown while the program's windows are created.

#include <QWidget>

class QProgressBar;

namespace sarnelo {

class Splash : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSteps = 6;
    Splash();
    void advance();             // one step further, repainted at once
    int position() const;

private:
    QProgressBar* m_bar;
};

} // namespace sarnelo
