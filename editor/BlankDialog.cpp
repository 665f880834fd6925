/*
 * A dialog with two spin boxes for a blank's width and height. The caller may preset them with
 * setValues, runs the dialog and reads widthValue and heightValue after OK.
 */
#include "BlankDialog.h"
#include "common/gui/WindowFit.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

namespace sarnelo::editor {

BlankDialog::BlankDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Параметры заготовки"));
    setObjectName(QStringLiteral("BlankDialog"));
    keepOnScreen(this);
    auto* form = new QFormLayout(this);
    // Each box takes 1 to 10000 with one decimal and starts at 100. Because QDoubleSpinBox clamps
    // and rounds, setValues(0, 12.34) shows 1 and 12.3. The C locale makes the decimal mark '.'
    // whatever the system locale.
    const auto spin = [this] {
        auto* s = new QDoubleSpinBox(this);
        s->setRange(1, 10000);
        s->setDecimals(1);
        s->setValue(100);
        s->setLocale(QLocale::c());
        return s;
    };
    m_width = spin();
    m_height = spin();
    form->addRow(QStringLiteral("Ширина"), m_width);
    form->addRow(QStringLiteral("Высота"), m_height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The standard button captions are replaced with Russian ones.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

double BlankDialog::widthValue() const { return m_width->value(); }
double BlankDialog::heightValue() const { return m_height->value(); }

void BlankDialog::setValues(double width, double height)
{
    m_width->setValue(width);
    m_height->setValue(height);
}

} // namespace sarnelo::editor
