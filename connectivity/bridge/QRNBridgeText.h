// Texts between the library and the application: the library's bytes are
// read as UTF-8 where the printer's protocol promises it.
#pragma once

#include <string>
#include <string_view>

// The text when it is well-formed UTF-8; empty otherwise.
std::string QRNBridgeUtf8OrEmpty(std::string_view bytes);
