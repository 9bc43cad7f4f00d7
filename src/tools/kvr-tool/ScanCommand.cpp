// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "ToolOutput.h"

#include "recording/Catalogue.h"
#include "text/JsonWriter.h"

int scanCommand(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return kExitUsage;
    Catalogue catalogue;
    // scanFolder fills the catalogue that the entries array lists in its iteration order; count
    // and startIndex are printed as its result gives them.
    const ScanResult result = scanFolder(arguments[0], catalogue);
    JsonWriter json;
    // The braced std::int64_t makes field's template pick the integer overload of value, so these
    // print without a fraction.
    json.beginObject().field("count", std::int64_t{result.count}).field("startIndex", std::int64_t{result.startIndex});
    json.beginArray("entries");
    for (const CatalogueEntry& e : catalogue)
        json.beginObject().field("path", e.path).field("time", std::int64_t{e.time}).endObject();
    json.endArray().endObject();
    printLine(stdout, json.text());
    return kExitOk;
}
