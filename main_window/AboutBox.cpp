/*
 * Builds the about dialog as one vertical column: the product name in a large bold font, a
 * one-line subtitle, the version and edition labels, a framed status line whose text comes from
 * statusText, and a single OK button. The version, edition and status labels carry object names,
 * so they can be looked up by name.
 */
#include "AboutBox.h"
#include "common/gui/WindowFit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarnelo {

// Being static, this can be called without building the dialog. It returns the in-design-program
// text when insideCad is true and the stand-alone text otherwise.
QString AboutBox::statusText(bool insideCad)
{
    return insideCad ? QStringLiteral("В составе Трелм - Мебельное Предприятие") : QStringLiteral("Автономно");
}

AboutBox::AboutBox(bool insideCad, QWidget* parent) : QDialog(parent)
{
    const QString product = QStringLiteral("Сарнело");
    setWindowTitle(QStringLiteral("Программа \"%1\"").arg(product));
    setObjectName(QStringLiteral("AboutBox"));
    keepOnScreen(this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 18, 24, 12);
    v->setSpacing(8);
    auto* name = new QLabel(product, this);
    QFont f = name->font();
    // The name's font is ten points larger than the label's default, so a 9-point default becomes
    // 19 points.
    f.setPointSize(f.pointSize() + 10);
    f.setBold(true);
    name->setFont(f);
    name->setAlignment(Qt::AlignCenter);
    auto* line = new QLabel(QStringLiteral("Раскрой листовых материалов"), this);
    line->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(QStringLiteral("Версия  3.07"), this);
    version->setObjectName(QStringLiteral("version"));
    auto* edition = new QLabel(QStringLiteral(" Редакция   29.02.08"), this);
    edition->setObjectName(QStringLiteral("edition"));
    auto* status = new QLabel(statusText(insideCad), this);
    status->setObjectName(QStringLiteral("status"));
    status->setFrameShape(QFrame::StyledPanel);
    status->setContentsMargins(6, 3, 6, 3);
    v->addWidget(name);
    v->addWidget(line);
    v->addSpacing(8);
    v->addWidget(version);
    v->addWidget(edition);
    v->addSpacing(6);
    v->addWidget(status);
    auto* buttons = new QDialogButtonBox(this);
    // This is the only button. Its AcceptRole makes it emit accepted(), and the connection below
    // turns that into accept(), which closes the dialog.
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    v->addWidget(buttons);
    setMinimumWidth(360);
}

} // namespace sarnelo
