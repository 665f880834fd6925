/*
 * Turns each plug-in command's Qt arguments into the plain values an entry takes, and hands them
 * to callPlugin together with the library name, the entry name and the program folder. Texts
 * become UTF-8 byte arrays held as locals, so the pointers passed to the entry stay valid for the
 * whole synchronous call.
 */
#include "Plugins.h"

#include "common/PluginLibrary.h"


namespace sarnelo {

// Defined here rather than in the header, which works because only this file's methods instantiate
// it, each naming the entry's function type as Fn.
template <typename Fn, typename... Args>
std::optional<int> PluginCall::call(const char* library, const char* entry, Args... args) const
{
    return callPlugin<Fn>(m_progDir, library, entry, args...);
}

std::optional<int> PluginCall::showFmPerenos(const QString& dbDir, const QString& tmat, const QString& mat,
                                             const QString& order, double thickness, int status) const
{
    const QByteArray d = dbDir.toUtf8(), t = tmat.toUtf8(), m = mat.toUtf8(), o = order.toUtf8();
    // Thickness is passed as a double here, while showFmPrintIsx and showFmADDRLIB pass it as
    // text.
    return call<ShowFmPerenosFn>("Perenos", "ShowFmPerenos", d.constData(), t.constData(), m.constData(),
                                 o.constData(), thickness, status, 0, 0, 0);
}

std::optional<int> PluginCall::showFmRimport(const QString& dbDir, int status) const
{
    const QByteArray d = dbDir.toUtf8();
    return call<ShowFmRimportFn>("Perenos", "ShowFmRimport", d.constData(), status, 0);
}

std::optional<int> PluginCall::showFmPrintIsx(const QString& dbDir, const QString& tmat, const QString& mat,
                                              const QString& thickness, const QString& order, int list,
                                              int status) const
{
    // The byte arrays are named locals so that each constData pointer points into an object that
    // lives until call returns; a pointer taken from a temporary would dangle.
    const QByteArray d = dbDir.toUtf8(), t = tmat.toUtf8(), m = mat.toUtf8(), g = thickness.toUtf8(),
                     o = order.toUtf8();
    return call<ShowFmPrintIsxFn>("Otchetnik", "ShowFmPrintIsx", d.constData(), t.constData(), m.constData(),
                                  g.constData(), o.constData(), list, status, 1);
}

std::optional<int> PluginCall::showFmRLIB(const QString& dbDir) const
{
    const QByteArray d = dbDir.toUtf8();
    return call<ShowFmRLIBFn>("Izdelin", "ShowFmRLIB", d.constData());
}

std::optional<int> PluginCall::showFmADDRLIB(const QString& dbDir, const QString& order, const QString& tmat,
                                             const QString& mat, const QString& thickness, int orderIndex,
                                             int tmatIndex, int matIndex, int thicknessIndex, int list) const
{
    const QByteArray d = dbDir.toUtf8(), o = order.toUtf8(), t = tmat.toUtf8(), m = mat.toUtf8(),
                     g = thickness.toUtf8();
    return call<ShowFmADDRLIBFn>("Izdelin", "ShowFmADDRLIB", d.constData(), o.constData(), t.constData(),
                                 m.constData(), g.constData(), orderIndex, tmatIndex, matIndex, thicknessIndex,
                                 list);
}

} // namespace sarnelo
