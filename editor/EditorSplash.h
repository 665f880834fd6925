#pragma once
// The splash window of the editor while it loads the section.

#include <QWidget>

class QProgressBar;

namespace sarnelo::editor {

class EditorSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSteps = 5;
    EditorSplash();
    void setStep(int step);   // repainted at once

private:
    QProgressBar* m_bar;
};

} // namespace sarnelo::editor
