#include "quendal/richtext/RtfReader.h"

#include "ColourTable.h"
#include "ControlWords.h"
#include "RichTextBuilder.h"
#include "quendal/richtext/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace quendal::richtext {

namespace {

using detail::Word;

// body text reaches the builder; skipped content is jumped over; colourTable sends components and
// ';' to the table and drops other text.
enum class Destination { body, skipped, colourTable };

// Everything a group saves and restores: RTF scopes character and paragraph formatting, the
// destination and the Unicode fallback count to the group they are set in.
struct GroupState {
    CharacterStyle character;
    ParagraphStyle paragraph;
    Destination destination = Destination::body;
    int unicodeFallback = 1;
    // The kind set by \tqc or \tqr for the next \tx; addTabStop and \pard put it back to left.
    TabKind nextTabKind = TabKind::left;
};

// Per-word ranges. Values outside are clamped and counted.
constexpr int kMinFontHalfPoints = 2;
constexpr int kMaxFontHalfPoints = 400;
constexpr int kMaxLengthTwips = 31'680; // 22 inches, wider than any page
constexpr int kMaxUnicodeFallback = 16;
// Caps the list of unknown names, not the count.
constexpr std::size_t kMaxUnknownNamesKept = 16;

// ASCII letters only; these make up control word names.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// -1 marks a character that is not a hex digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Reader {
public:
    // report_ binds to the builder's report; this works because builder_ is declared before
    // report_ and so is built first.
    Reader(std::string_view input, const RtfLimits& limits)
        : limits_(limits), colours_(limits.maxColours), builder_(limits),
          report_(builder_.report())
    {
        // Truncation may cut an escape or a group in half; the readers below cope with input
        // ending anywhere.
        if (input.size() > limits.maxInputBytes) {
            input = input.substr(0, limits.maxInputBytes);
            report_.inputTruncated = true;
        }
        in_ = input;
        // A missing header is only reported; the input is read anyway.
        report_.missingRtfHeader = !input.starts_with("{\\rtf");
        stack_.reserve(16);
        // This bottom entry is the state outside every group; closeGroup never pops it.
        stack_.emplace_back();
    }

    RichText read()
    {
        while (pos_ < in_.size()) {
            // Every path through step or skipAhead moves pos_ forward or sets the destination to
            // skipped, so the loop ends.
            if (state().destination == Destination::skipped)
                skipAhead();
            else
                step();
        }
        // Groups still open at the end, real or overflowed, count as unbalanced braces.
        if (stack_.size() > 1 || overflowDepth_ > 0)
            report_.unbalancedBraces = true;
        // A high surrogate left waiting at the end becomes U+FFFD.
        flushSurrogate();
        // With unbalanced braces, the innermost open group's state styles the last paragraph.
        return builder_.finish(state().paragraph, state().character);
    }

private:
    GroupState& state() { return stack_.back(); }

    void step()
    {
        const char c = in_[pos_];
        if (ignorableDestination_ && c != '\\') {
            // "\*" must be followed by a control word; whatever else follows, the group
            // is still one that readers without it skip.
            ignorableDestination_ = false;
            skipDestination("*");
            return;
        }
        switch (c) {
        case '{':
            ++pos_;
            openGroup();
            break;
        case '}':
            ++pos_;
            closeGroup();
            break;
        case '\\':
            ++pos_;
            readControl();
            break;
        // A bare CR or LF is formatting of the file, not text.
        case '\r':
        case '\n':
            ++pos_;
            break;
        default:
            readText();
            break;
        }
    }

    void openGroup()
    {
        fallbackToSkip_ = 0;
        // The bottom of the stack is the state outside every group.
        if (stack_.size() - 1 >= limits_.maxGroupDepth) {
            ++overflowDepth_;
            report_.nestingTooDeep = true;
            return;
        }
        // The new group starts from a copy of the outer state.
        stack_.push_back(state());
    }

    void closeGroup()
    {
        fallbackToSkip_ = 0;
        // Overflowed groups close first and pop nothing, which keeps every '}' matched to its '{'.
        if (overflowDepth_ > 0) {
            --overflowDepth_;
            return;
        }
        // A '}' with nothing open is dropped and reported.
        if (stack_.size() <= 1) {
            report_.unbalancedBraces = true;
            return;
        }
        stack_.pop_back();
    }

    // Inside a skipped destination only the braces that end it and the data that could hide
    // a brace (\bin, escaped braces) matter, so the scan looks at nothing else.
    void skipAhead()
    {
        while (pos_ < in_.size()) {
            const char c = in_[pos_++];
            // Nested groups are pushed as well, so the '}' that ends the skipped group is the one
            // that matches.
            if (c == '{') {
                openGroup();
            } else if (c == '}') {
                closeGroup();
                // Skipping stops once the group that began it has closed.
                if (state().destination != Destination::skipped)
                    return;
            } else if (c == '\\' && pos_ < in_.size()) {
                if (isLetter(in_[pos_])) {
                    const auto [letters, parameter] = readWord();
                    // The parameter tells how many raw bytes to jump over; a \bin without one
                    // jumps over none.
                    if (letters == "bin" && parameter)
                        skipBinary(*parameter);
                } else {
                    // A control symbol's character is passed over, so \{ and \} do not count as
                    // braces.
                    ++pos_;
                }
            }
        }
    }

    struct WordRead {
        std::string_view letters;
        std::optional<long long> parameter;
    };

    // Reads a control word's letters, its optional signed parameter and the space that may
    // end it; pos_ is at the first letter.
    WordRead readWord()
    {
        const std::size_t start = pos_;
        while (pos_ < in_.size() && isLetter(in_[pos_]))
            ++pos_;
        std::string_view letters = in_.substr(start, pos_ - start);
        // A word of more than 32 letters counts as malformed and is emptied, so it is never looked
        // up; its parameter is still read.
        if (letters.size() > static_cast<std::size_t>(kMaxControlWordLetters)) {
            ++report_.malformedEscapes;
            letters = {};
        }
        std::optional<long long> parameter;
        // '-' is a sign only when a digit follows; otherwise it stays to be read as text.
        const bool negative = pos_ + 1 < in_.size() && in_[pos_] == '-' && isDigit(in_[pos_ + 1]);
        if (negative)
            ++pos_;
        if (pos_ < in_.size() && isDigit(in_[pos_])) {
            long long value = 0;
            bool clamped = false;
            while (pos_ < in_.size() && isDigit(in_[pos_])) {
                value = value * 10 + (in_[pos_] - '0');
                // Clamping at each digit keeps the value far below the long long limit. For
                // example, \fs99999999999 clamps here to 2147483647, counted once, and then again
                // to 400 by the font size range.
                if (value > kMaxParameterMagnitude) {
                    value = kMaxParameterMagnitude;
                    clamped = true;
                }
                ++pos_;
            }
            if (clamped)
                ++report_.clampedNumbers;
            parameter = negative ? -value : value;
        }
        // One space ends the word and belongs to it; a second space is text.
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        return {letters, parameter};
    }

    void skipBinary(long long count)
    {
        // pos_ never passes the end, so the difference is never negative.
        const auto remaining = static_cast<long long>(in_.size() - pos_);
        // A negative count skips nothing; a count past the end stops at the end.
        pos_ += static_cast<std::size_t>(std::clamp(count, 0LL, remaining));
    }

    int clampParameter(std::optional<long long> parameter, long long fallback, long long low,
                       long long high)
    {
        // An absent parameter takes the fallback, which every caller passes from within the range.
        const long long value = parameter.value_or(fallback);
        if (value < low || value > high) {
            ++report_.clampedNumbers;
            // The bounds fit in int, so the clamped value does too; each out-of-range value counts
            // once.
            return static_cast<int>(std::clamp(value, low, high));
        }
        return static_cast<int>(value);
    }

    int length(std::optional<long long> parameter)
    {
        // An absent parameter means 0; any length stays within plus or minus 31680 twips.
        return clampParameter(parameter, 0, -kMaxLengthTwips, kMaxLengthTwips);
    }

    void readControl()
    {
        if (pos_ >= in_.size())
            return; // a backslash at the very end of a truncated file
        const char c = in_[pos_];
        if (isLetter(c)) {
            const auto [letters, parameter] = readWord();
            controlWord(letters, parameter);
            return;
        }
        // From here c is a control symbol, already consumed.
        ++pos_;
        // \* only raises the flag; the next control word names the destination.
        if (c == '*' && !ignorableDestination_) {
            ignorableDestination_ = true;
            return;
        }
        // \* followed by a symbol, even a second \*, skips the group under the name "*".
        if (ignorableDestination_) {
            ignorableDestination_ = false;
            skipDestination("*");
            return;
        }
        // Inside a fallback a control symbol counts as one item; after \' its hex digits are also
        // passed over so they do not appear as text.
        if (consumeFallback()) {
            if (c == '\'')
                skipHexDigits();
            return;
        }
        switch (c) {
        // Escaped braces and backslash are literal text bytes.
        case '\\':
        case '{':
        case '}':
            textByte(static_cast<unsigned char>(c));
            break;
        case '\'':
            hexCharacter();
            break;
        case '~':
            character(0x00A0);
            break;
        case '-':
            character(0x00AD);
            break;
        case '_':
            character(0x2011);
            break;
        // A backslash before a CR or LF is a paragraph mark.
        case '\r':
        case '\n':
            endParagraph();
            break;
        // \| and \: are read and dropped without being counted as unknown.
        case '|':
        case ':':
            break;
        default:
            // The name recorded for an unknown symbol is its one character.
            noteUnknown(std::string_view(&in_[pos_ - 1], 1));
            break;
        }
    }

    void skipHexDigits()
    {
        // Up to two hex digits are passed over, fewer if the input ends or a digit is bad.
        for (int i = 0; i < 2 && pos_ < in_.size() && hexValue(in_[pos_]) >= 0; ++i)
            ++pos_;
    }

    void hexCharacter()
    {
        const int high = pos_ < in_.size() ? hexValue(in_[pos_]) : -1;
        const int low = pos_ + 1 < in_.size() ? hexValue(in_[pos_ + 1]) : -1;
        if (high < 0 || low < 0) {
            // Leave the characters that are not hex digits to be read as text.
            ++report_.malformedEscapes;
            return;
        }
        // For example, \'e9 gives 14 * 16 + 9 = 233, which goes through the Windows-1252 table.
        pos_ += 2;
        textByte(static_cast<unsigned char>(high * 16 + low));
    }

    void controlWord(std::string_view letters, std::optional<long long> parameter)
    {
        // An emptied over-long word is not looked up.
        const detail::WordInfo* info = letters.empty() ? nullptr : detail::findControlWord(letters);
        // After \*, any word, known or not, names a destination to skip; the flag is checked
        // before the fallback.
        if (ignorableDestination_) {
            ignorableDestination_ = false;
            skipDestination(letters.empty() ? std::string_view("*") : letters);
            return;
        }
        if (info == nullptr) {
            // An unknown word still uses up one fallback item; an emptied word is not counted
            // again, having been counted as malformed.
            consumeFallback();
            if (!letters.empty())
                noteUnknown(letters);
            return;
        }
        if (info->word != Word::unicode && consumeFallback())
            return;
        apply(*info, letters, parameter);
    }

    void apply(const detail::WordInfo& info, std::string_view letters,
               std::optional<long long> parameter)
    {
        GroupState& s = state();
        // No parameter or a non-zero one turns a toggle on, so \b sets bold and \b0 clears it.
        const bool on = parameter.value_or(1) != 0;
        switch (info.word) {
        case Word::ignored:
        case Word::rtf:
            break;
        case Word::skipDestination:
            // Marks the group the word appears in as skipped.
            skipDestination(letters);
            break;
        case Word::colourTable:
            // From here on in this group, components and ';' build the colour table.
            s.destination = Destination::colourTable;
            break;
        case Word::plain:
            // \plain also brings back the automatic colour and the size of 24 half-points.
            s.character = CharacterStyle{};
            break;
        case Word::bold:
            s.character.bold = on;
            break;
        case Word::italic:
            s.character.italic = on;
            break;
        case Word::underline:
            s.character.underline = on;
            break;
        case Word::underlineNone:
            s.character.underline = false;
            break;
        case Word::fontSize:
            s.character.fontSizeHalfPoints =
                clampParameter(parameter, 24, kMinFontHalfPoints, kMaxFontHalfPoints);
            break;
        case Word::colour:
            // \cf without a parameter means entry 0; an index past the table gives the automatic
            // colour. The table is read as it stands at this word.
            s.character.colour = colours_.at(parameter.value_or(0));
            break;
        case Word::paragraphDefaults:
            // \pard also drops every tab stop set so far.
            s.paragraph = ParagraphStyle{};
            s.nextTabKind = TabKind::left;
            break;
        case Word::alignLeft:
            s.paragraph.alignment = Alignment::left;
            break;
        case Word::alignCentre:
            s.paragraph.alignment = Alignment::centre;
            break;
        case Word::alignRight:
            s.paragraph.alignment = Alignment::right;
            break;
        case Word::alignJustified:
            s.paragraph.alignment = Alignment::justified;
            break;
        case Word::leftIndent:
            s.paragraph.leftIndentTwips = length(parameter);
            break;
        case Word::rightIndent:
            s.paragraph.rightIndentTwips = length(parameter);
            break;
        case Word::firstLineIndent:
            s.paragraph.firstLineIndentTwips = length(parameter);
            break;
        case Word::spaceBefore:
            s.paragraph.spaceBeforeTwips = length(parameter);
            break;
        case Word::spaceAfter:
            s.paragraph.spaceAfterTwips = length(parameter);
            break;
        case Word::tabCentre:
            s.nextTabKind = TabKind::centre;
            break;
        case Word::tabRight:
            s.nextTabKind = TabKind::right;
            break;
        case Word::tabPosition:
            // The stop takes the kind set by any \tqc or \tqr just before it.
            addTabStop(length(parameter));
            break;
        case Word::red:
        case Word::green:
        case Word::blue:
            // Components outside a colour table are ignored.
            colourComponent(info.word, parameter);
            break;
        case Word::paragraph:
            endParagraph();
            break;
        case Word::line:
            text("\n");
            break;
        case Word::tab:
        case Word::cell:
            // A table cell ends in a tab, so a row reads as tab-separated text.
            text("\t");
            break;
        case Word::unicode:
            unicodeCharacter(parameter);
            break;
        case Word::unicodeSkip:
            s.unicodeFallback = clampParameter(parameter, 1, 0, kMaxUnicodeFallback);
            break;
        case Word::character:
            character(info.character);
            break;
        case Word::binary:
            // In the body, \bin's raw bytes are jumped over and never read as text.
            skipBinary(parameter.value_or(0));
            break;
        }
    }

    void skipDestination(std::string_view name)
    {
        state().destination = Destination::skipped;
        auto& names = report_.skippedDestinations;
        // Each name is kept once, in order of first sight.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.emplace_back(name);
    }

    void noteUnknown(std::string_view name)
    {
        // Every occurrence is counted, but only the first 16 distinct names are kept.
        ++report_.unknownControlWords;
        auto& names = report_.unknownWordNames;
        if (names.size() < kMaxUnknownNamesKept &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.emplace_back(name);
    }

    void addTabStop(int position)
    {
        GroupState& s = state();
        // A stop over maxTabStops is dropped and counted with the clamped numbers.
        if (s.paragraph.tabStops.size() >= limits_.maxTabStops) {
            ++report_.clampedNumbers;
        } else {
            s.paragraph.tabStops.push_back({position, s.nextTabKind});
        }
        // The kind is reset whether or not the stop was kept.
        s.nextTabKind = TabKind::left;
    }

    void colourComponent(Word word, std::optional<long long> parameter)
    {
        if (state().destination != Destination::colourTable)
            return;
        // For example, \red300 becomes 255 and is counted.
        const auto value = static_cast<std::uint8_t>(clampParameter(parameter, 0, 0, 255));
        colours_.setComponent(word == Word::red     ? detail::ColourTable::Component::red
                              : word == Word::green ? detail::ColourTable::Component::green
                                                    : detail::ColourTable::Component::blue,
                              value);
    }

    // After \uN the next N characters are the fallback for readers without Unicode. Each
    // text character, escaped byte, control word or control symbol counts as one; a brace
    // ends the fallback early. Answers whether the item was swallowed.
    bool consumeFallback()
    {
        if (fallbackToSkip_ == 0)
            return false;
        --fallbackToSkip_;
        return true;
    }

    void unicodeCharacter(std::optional<long long> parameter)
    {
        long long value = parameter.value_or(0);
        // Both the signed and the unsigned 16-bit forms are accepted; anything else becomes U+FFFD
        // and is counted.
        if (value < -32768 || value > 65535) {
            ++report_.clampedNumbers;
            value = kReplacementCharacter;
        }
        // A negative value is a 16-bit unit written signed: -10179 + 65536 = 55357, 0xD83D.
        if (value < 0)
            value += 65536;
        const auto unit = static_cast<char32_t>(value);
        // The fallback is counted from here, whatever happens to the character.
        const int fallback = state().unicodeFallback;
        // A low surrogate after a waiting high one combines with it: 0xD83D and 0xDE00 give
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_) {
            const char32_t combined = 0x10000 + ((*highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
            highSurrogate_.reset();
            character(combined);
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate already waiting has no partner and is written as U+FFFD.
            flushSurrogate();
            highSurrogate_ = unit;
        } else {
            // A lone low surrogate goes on as it is, and appendUtf8 writes it as U+FFFD.
            character(unit);
        }
        fallbackToSkip_ = fallback;
    }

    void flushSurrogate()
    {
        if (highSurrogate_) {
            highSurrogate_.reset();
            emitCodePoint(kReplacementCharacter);
        }
    }

    // A character from an escape or special word, already a code point.
    void character(char32_t c)
    {
        // Any waiting high surrogate is written first, so text keeps its order.
        flushSurrogate();
        emitCodePoint(c);
    }

    void emitCodePoint(char32_t c)
    {
        // A tab is kept, for example from \'09.
        if (c == '\t') {
            text("\t");
            return;
        }
        // C0 and C1 controls, DEL, U+FFFE and U+FFFF are dropped, so a run holds no controls but
        // '\t' and the '\n' that \line adds.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFE || c == 0xFFFF)
            return; // controls have no place in the text
        std::string encoded;
        appendUtf8(encoded, c);
        text(encoded);
    }

    // One byte of text in the document's code page (Windows-1252).
    void textByte(unsigned char byte)
    {
        // In a colour table only ';' matters: it ends an entry and the rest is dropped.
        if (state().destination == Destination::colourTable) {
            if (byte == ';')
                colours_.endEntry();
            return;
        }
        character(windows1252ToUnicode(byte));
    }

    // A stretch of plain text: printable ASCII is taken in one piece, anything else a byte
    // at a time.
    void readText()
    {
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            // These end a stretch of text; step handles them.
            if (c == '\\' || c == '{' || c == '}')
                return;
            // A CR or LF inside text is skipped, as in step.
            if (c == '\r' || c == '\n') {
                ++pos_;
                continue;
            }
            const auto byte = static_cast<unsigned char>(c);
            // The fast path needs no fallback, no waiting surrogate and the body. It hands text to
            // the builder directly and bypasses character(), so with a surrogate waiting each byte
            // goes through character(), which writes the surrogate first. Outside the body every
            // byte reaches textByte, where ';' is seen.
            if (byte >= 0x20 && byte < 0x7F && fallbackToSkip_ == 0 && !highSurrogate_ &&
                state().destination == Destination::body) {
                std::size_t end = pos_ + 1;
                while (end < in_.size()) {
                    const auto b = static_cast<unsigned char>(in_[end]);
                    // The piece stops at any control or non-ASCII byte, which then goes through
                    // Windows-1252.
                    if (b < 0x20 || b >= 0x7F || b == '\\' || b == '{' || b == '}')
                        break;
                    ++end;
                }
                text(in_.substr(pos_, end - pos_));
                pos_ = end;
                continue;
            }
            ++pos_;
            // Inside a fallback each byte counts as one item.
            if (!consumeFallback())
                textByte(byte);
        }
    }

    void text(std::string_view utf8)
    {
        // Text outside the body, including in a colour table, is dropped.
        if (state().destination == Destination::body)
            builder_.appendText(utf8, state().character);
    }

    void endParagraph()
    {
        // A waiting high surrogate becomes U+FFFD before the paragraph closes.
        flushSurrogate();
        if (state().destination == Destination::body)
            builder_.endParagraph(state().paragraph, state().character);
    }

    const RtfLimits& limits_;
    std::string_view in_;
    // Only moves forward, which keeps the reading linear in the input.
    std::size_t pos_ = 0;
    std::vector<GroupState> stack_;
    // Braces opened past maxGroupDepth and still open; they own no stack entry.
    std::size_t overflowDepth_ = 0;
    // Set by \* until the next control word or symbol or the next other character.
    bool ignorableDestination_ = false;
    int fallbackToSkip_ = 0;
    std::optional<char32_t> highSurrogate_;
    detail::ColourTable colours_;
    detail::RichTextBuilder builder_;
    ReadReport& report_;
};

} // namespace

RichText readRtf(std::string_view rtf, const RtfLimits& limits)
{
    // The Reader is a temporary; read() hands over the builder's result by move.
    return Reader(rtf, limits).read();
}

} // namespace quendal::richtext
