#pragma once
// "Параметры заготовки": the size of a blank added to the store.

#include <QDialog>

class QDoubleSpinBox;

namespace sarnelo::editor {

class BlankDialog : public QDialog {
    Q_OBJECT
public:
    explicit BlankDialog(QWidget* parent = nullptr);
    double widthValue() const;
    double heightValue() const;
    void setValues(double width, double height);

private:
    QDoubleSpinBox* m_width;
    QDoubleSpinBox* m_height;
};

} // namespace sarnelo::editor
