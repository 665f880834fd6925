/*
 * Number text helpers that never use the locale's separator. number() renders by a picture of '0'
 * and '#' digits, and thickness and shortest are fixed uses of it or of Qt's shortest form.
 * parseNumber reads numbers back with either decimal mark.
 */
#include "Format.h"

#include <QLocale>

#include <cmath>

namespace sarnelo::fmt {

QString number(double value, const QString& picture)
{
    const int dot = picture.indexOf('.');
    const QString intPart = dot < 0 ? picture : picture.left(dot);
    const QString decPart = dot < 0 ? QString() : picture.mid(dot + 1);
    const int minInt = int(intPart.count('0'));
    const int minDec = int(decPart.count('0'));
    const int maxDec = int(decPart.size());

    // Round half away from zero on the decimal value, not on its binary
    // neighbour: 0.125 with two decimals gives 0.13.
    const double scale = std::pow(10.0, maxDec);
    double scaled = std::fabs(value) * scale;
    // The tiny relative nudge lifts a product such as 1.005*100 = 100.4999... over the half, so
    // floor(x+0.5) gives 101 and "0.00" prints 1.01.
    const double nudged = scaled * (1.0 + 1e-13);
    scaled = std::floor(nudged + 0.5);
    // The sign is kept only when something nonzero survives rounding, so -0.001 with "0.##" prints
    // "0", not "-0".
    const bool negative = value < 0 && scaled != 0.0;

    QString digits = QString::number(scaled, 'f', 0);
    // Padding to maxDec+1 digits leaves at least one integer digit before the split: 0.05 with
    // "0.00" scales to 5, becomes "005", then "0" and "05".
    while (digits.size() <= maxDec)
        digits.prepend('0');
    QString ip = digits.left(digits.size() - maxDec);
    QString dp = digits.right(maxDec);
    while (dp.size() > minDec && dp.endsWith('0'))
        dp.chop(1);
    // Leading zeros beyond the picture's zeros are dropped ("#.00" of 0.5 is ".50").
    while (ip.size() > minInt && ip.startsWith('0'))
        ip.remove(0, 1);
    while (ip.size() < minInt)
        ip.prepend('0');
    QString out = ip;
    if (!dp.isEmpty())
        out += '.' + dp;
    if (out.isEmpty())
        out = QStringLiteral("0");
    return negative ? '-' + out : out;
}

QString thickness(double value)
{
    return number(value, QStringLiteral("0.##"));
}

QString shortest(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

bool parseNumber(const QString& text, double* value)
{
    QString t = text.trimmed();
    t.replace(',', '.');
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

} // namespace sarnelo::fmt
