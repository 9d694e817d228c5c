#pragma once

#include <pugixml.hpp>

#include <string>

namespace quendal::preferences_xml {

// The document as well-formed XML 1.0 in UTF-8 that any XML reader takes and that gives
// back every stored text exactly, where pugixml's own writer would pass on whatever a
// hand-edited file or a caller put into the document:
// - every text goes through the storable-text rule (PreferencesXmlText.h);
// - a carriage return is written as &#13;, and in attribute values tab and line feed too
//   (&#9;, &#10;), since readers turn raw ones into line feeds or spaces;
// - the declaration is always <?xml version="1.0"?>: the text is UTF-8 whatever a loaded
//   file declared;
// - a document type declaration is left out: its internal subset is passed through raw,
//   which no check here could make safe, and the store's format has none;
// - a repeated attribute keeps its first value, the one lookups see;
// - "--" cannot stand in a comment, nor "?>" in a processing instruction, and a comment
//   cannot end in "-": the offending character becomes U+FFFD;
// - "]]>" inside CDATA is split over two sections, as pugixml does.
// No line breaks or indentation are added, as with pugixml's raw format.
std::string serialiseDocument(const pugi::xml_document& document);

// Puts every name and text of a loaded document under the storable-text rule, so that
// what reads give back during the run is what the file will hold after it.
void makeStorable(pugi::xml_document& document);

} // namespace quendal::preferences_xml
