#include "Turning.h"

namespace sarnelo {

const std::vector<std::pair<QString, QString>>& turnedSidePairs()
{
    static const std::vector<std::pair<QString, QString>> pairs = {
        {"PAB", "PAE"}, {"PAC", "PAD"}, {"PFB", "PFE"}, {"PFC", "PFD"},
        {"KB", "KE"},   {"KC", "KD"},   {"KNB", "KNE"}, {"KNC", "KND"},
    };
    return pairs;
}

QString turnedUtk(const QString& utk)
{
    QString out;
    for (int i : {1, 5, 4, 3, 2, 6, 7})
        if (i <= utk.size())
            out += utk[i - 1];
    return out + utk.mid(7);
}

} // namespace sarnelo
