#pragma once
// The about box: the product, its version and edition, and whether the
// program runs on its own or inside the design program's installation.

#include <QDialog>

namespace sarnelo {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    // insideCad: the program was found inside the design program's
    // installation (CBDpath.ini in the program folder).
    explicit AboutBox(bool insideCad, QWidget* parent = nullptr);

    static QString statusText(bool insideCad);
};

} // namespace sarnelo
