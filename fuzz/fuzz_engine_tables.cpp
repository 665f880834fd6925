// The engine library's DBF layer as the library reads its exchange tables:
// the input is the parts table, the sheets table and the result table in
// turn (the result table is rewritten in place with one placed part, as a
// run ends). The placement between is not a reader and is left out.

#include "FuzzSupport.h"

#include "cut_engine.h"

using namespace sarnelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cut::CCutEngine& engine = cut::Engine();
    engine.detailsPath = fuzz::writeInput(QStringLiteral("DETAILS.DBF"), data, size).toStdString();
    engine.materialsPath = fuzz::writeInput(QStringLiteral("materials.dbf"), data, size).toStdString();
    engine.LoadParts();
    engine.LoadSheets();

    engine.resultPath = fuzz::writeInput(QStringLiteral("CUT_RES.DBF"), data, size).toStdString();
    cut::CutPart part{};
    part.length = 600;
    part.width = 400;
    part.partId = 7;
    part.sheetId = 3;
    part.sheetNo = 1;
    part.orientation = 1;
    engine.parts.assign(1, part);
    engine.WriteResult();

    engine.parts.clear();
    engine.sheets.clear();
    engine.RestoreDefaults();
    return 0;
}
