// How deep the elements of an XML text nest, counted from its tags without
// parsing it: the recursive parsers the programs use (TinyXML, libplist)
// would exhaust the stack on a crafted text nested a million levels deep,
// so a reader measures the text first and refuses what no file of its kind
// holds.
#pragma once

#include <string_view>

namespace Foundation {

// The deepest nesting of the text's elements: an element opens at a start
// tag (quoted attribute values skipped) and closes at "/>" or at an end tag;
// an end tag with no element open closes nothing (a parser takes it for
// text or fails on it). Declarations, comments and sections are skipped to
// their first '>', so what follows them may count as deeper, which only errs
// toward refusing.
int XmlNestingDepth(std::string_view text);

}  // namespace Foundation
