// How deep the elements of an XML text nest, counted from its tags without
// parsing it: the recursive parsers and trees the programs use (TinyXML,
// libplist) would exhaust the stack on a crafted text nested a million
// levels deep, so a reader measures the text first and refuses what no file
// of its kind holds.
#pragma once

#include <limits>
#include <string_view>

namespace Foundation {

// What XmlNestingDepth returns for a text whose markup the parsers may read
// differently, so that its depth cannot be told: deeper than any limit.
inline constexpr int kXmlNestingUnknown = std::numeric_limits<int>::max();

// The deepest nesting of the text's elements: an element opens at a start
// tag and closes at "/>" or at an end tag; an end tag with no element open
// closes nothing (a parser takes it for text or fails on it). Markup that
// holds no elements is read to its own end: a comment to "-->", a CDATA
// section to "]]>", a processing instruction to "?>" and a declaration to
// its '>'; so nothing inside one counts, neither a start nor an end tag.
//
// The count is only sound where every parser ends each piece of markup at
// the same place. Where they may not, the text is kXmlNestingUnknown: a
// quoted value holding '<', '>' or the other quote, a quote or '<' in an end
// tag, a declaration with an internal subset, a processing instruction not
// ended by "?>" or with quotes other than name="value", a character
// reference "&#" not closed by ';' after letters and digits (TinyXML
// decodes one up to the next ';', wherever it is) and a UTF-8 lead byte not
// followed by its continuation bytes (TinyXML copies a character's bytes
// without looking at them).
int XmlNestingDepth(std::string_view text);

}  // namespace Foundation
