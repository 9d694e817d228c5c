#pragma once

#include <string>
#include <string_view>

// What XML 1.0 can hold, and the one rule for text it cannot.
//
// The file is UTF-8, and XML 1.0 allows every character except NUL, the other control
// characters below U+0020 apart from tab, line feed and carriage return, the surrogates
// and U+FFFE and U+FFFF. Text that breaks this cannot be stored exactly, so it is stored
// with U+FFFD REPLACEMENT CHARACTER in place of each such character, and of each maximal
// run of bytes that does not form a UTF-8 character (the substitution Unicode recommends,
// and the one Python and most other decoders make).
namespace quendal::preferences_xml {

// True when the text is UTF-8 made only of characters XML 1.0 allows.
bool isStorableExactly(std::string_view text);

// The text as the file can hold it, under the rule above; unchanged when it is storable.
std::string storableText(std::string_view text);

// A name (of an element, attribute or processing instruction) as XML allows it: storable
// text whose first character may start a name and whose others may continue one. Any
// other character, and any run of bytes that is not UTF-8, becomes "_": U+FFFD is a name
// character only since the fifth edition of XML 1.0, and expat, among others, still
// reads names by the fourth. An empty name becomes "_".
std::string storableName(std::string_view name);

} // namespace quendal::preferences_xml
