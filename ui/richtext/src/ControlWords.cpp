#include "ControlWords.h"

#include <algorithm>
#include <array>

namespace quendal::richtext::detail {

namespace {

// One row of the table; the name views a string literal, so the table needs no storage of its own.
struct Entry {
    std::string_view name;
    WordInfo info;
};

// Words that make their group a skipped destination even without \*.
constexpr Entry skip(std::string_view name) { return {name, {Word::skipDestination}}; }
// Known words that change nothing here, so they are not counted as unknown.
constexpr Entry ignore(std::string_view name) { return {name, {Word::ignored}}; }
constexpr Entry act(std::string_view name, Word word) { return {name, {word}}; }
// Words that stand for one character, whose code point travels in WordInfo::character.
constexpr Entry character(std::string_view name, char32_t c) { return {name, {Word::character, c}}; }

// Sorted by name for the binary search; a static_assert below keeps it so.
constexpr std::array kEntries = {
    ignore("adeflang"),
    ignore("af"),
    ignore("ansi"),
    ignore("ansicpg"),
    skip("author"),
    act("b", Word::bold),
    act("bin", Word::binary),
    act("blue", Word::blue),
    character("bullet", 0x2022),
    ignore("cb"),
    act("cell", Word::cell),
    act("cf", Word::colour),
    ignore("chcbpat"),
    ignore("chshdng"),
    act("colortbl", Word::colourTable),
    skip("comment"),
    ignore("dbch"),
    ignore("deff"),
    ignore("deflang"),
    ignore("deflangfe"),
    skip("doccomm"),
    character("emdash", 0x2014),
    character("emspace", 0x2003),
    character("endash", 0x2013),
    character("enspace", 0x2002),
    ignore("f"),
    ignore("fcharset"),
    ignore("fdecor"),
    act("fi", Word::firstLineIndent),
    ignore("field"),
    skip("filetbl"),
    skip("fldinst"),
    ignore("fldrslt"),
    ignore("fmodern"),
    ignore("fnil"),
    skip("fonttbl"),
    skip("footer"),
    skip("footerf"),
    skip("footerl"),
    skip("footerr"),
    skip("footnote"),
    ignore("fprq"),
    ignore("froman"),
    act("fs", Word::fontSize),
    ignore("fscript"),
    ignore("fswiss"),
    ignore("ftech"),
    act("green", Word::green),
    skip("header"),
    skip("headerf"),
    skip("headerl"),
    skip("headerr"),
    ignore("hich"),
    ignore("highlight"),
    act("i", Word::italic),
    skip("info"),
    ignore("intbl"),
    ignore("keep"),
    ignore("keepn"),
    ignore("kerning"),
    ignore("lang"),
    ignore("langfe"),
    character("ldblquote", 0x201C),
    act("li", Word::leftIndent),
    act("line", Word::line),
    skip("listoverridetable"),
    skip("listtable"),
    ignore("listtext"),
    ignore("loch"),
    character("lquote", 0x2018),
    ignore("ltrch"),
    ignore("ltrpar"),
    ignore("mac"),
    act("nestcell", Word::cell),
    act("nestrow", Word::paragraph),
    skip("nonshppict"),
    ignore("nowidctlpar"),
    skip("object"),
    act("page", Word::paragraph),
    act("par", Word::paragraph),
    act("pard", Word::paragraphDefaults),
    ignore("pc"),
    ignore("pca"),
    skip("pict"),
    act("plain", Word::plain),
    skip("pn"),
    ignore("pntext"),
    act("qc", Word::alignCentre),
    act("qj", Word::alignJustified),
    act("ql", Word::alignLeft),
    character("qmspace", 0x2005),
    act("qr", Word::alignRight),
    character("rdblquote", 0x201D),
    act("red", Word::red),
    skip("revtbl"),
    act("ri", Word::rightIndent),
    act("row", Word::paragraph),
    character("rquote", 0x2019),
    skip("rsidtbl"),
    act("rtf", Word::rtf),
    ignore("rtlch"),
    act("sa", Word::spaceAfter),
    act("sb", Word::spaceBefore),
    act("sect", Word::paragraph),
    ignore("sectd"),
    ignore("sl"),
    ignore("slmult"),
    skip("stylesheet"),
    act("tab", Word::tab),
    skip("tc"),
    skip("template"),
    act("tqc", Word::tabCentre),
    act("tqr", Word::tabRight),
    ignore("trowd"),
    act("tx", Word::tabPosition),
    act("u", Word::unicode),
    act("uc", Word::unicodeSkip),
    act("ul", Word::underline),
    act("uld", Word::underline),
    act("uldb", Word::underline),
    act("ulnone", Word::underlineNone),
    act("ulw", Word::underline),
    ignore("viewkind"),
    ignore("widctlpar"),
    skip("xe"),
};

// string_view's < is lexicographic, so "f" sorts before "fcharset"; an entry out of order fails
// the build instead of breaking the search.
static_assert(std::is_sorted(kEntries.begin(), kEntries.end(),
                             [](const Entry& a, const Entry& b) { return a.name < b.name; }),
              "control words must stay sorted");

} // namespace

const WordInfo* findControlWord(std::string_view letters)
{
    // lower_bound gives the first entry not less than the letters, so it can land on a longer
    // name: "fo" lands on "fonttbl".
    const auto it = std::lower_bound(kEntries.begin(), kEntries.end(), letters,
                                     [](const Entry& e, std::string_view n) { return e.name < n; });
    // The exact comparison rejects such a near match; the lookup is case-sensitive, so "B" is
    // unknown.
    if (it == kEntries.end() || it->name != letters)
        return nullptr;
    // The pointer is into the static table and stays valid for the life of the program.
    return &it->info;
}

} // namespace quendal::richtext::detail
