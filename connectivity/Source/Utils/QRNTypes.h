// Plain types shared by every layer of the printer connectivity library.
#pragma once

namespace VarEze {

// The library's boolean: 0 false, 1 true. It crosses the library's interfaces
// and the printers' records as an int.
using QRNBOOL = int;

}  // namespace VarEze
