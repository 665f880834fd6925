#pragma once
// Commands of sarnelo-cli over the orders, parts and storage cells logic of
// the main window: the import of the design program's exchange table and the
// mass operations of the storage cells.

#include <QStringList>
#include <QTextStream>

namespace sarnelo::cli {

// import-cad DIR FILE [--replace yes|no]: imports FILE (consumed, as in the
// window); an order that already has parts is replaced only with --replace yes.
int importCadCommand(const QStringList& args, QTextStream& out, QTextStream& err);
// cells DIR auto|clear|rebind.
int cellsCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace sarnelo::cli
