#pragma once

#include "quendal/app/midi/MidiProfile.h"

#include <array>
#include <string_view>

namespace quendal::app::midi {

// The words a profile file uses for messages, actions and encodings: one table, read by the
// reader and written by the writer.
template <typename Value>
struct ProfileWord {
    std::string_view word;
    Value value;
};

inline constexpr std::array<ProfileWord<MessageType>, 3> kMessageWords{
    {{"cc", MessageType::controlChange}, {"note", MessageType::noteOn}, {"pitch-bend", MessageType::pitchBend}}};

inline constexpr std::array<ProfileWord<Action>, 7> kActionWords{{{"lever", Action::lever},
                                                                  {"lock", Action::lock},
                                                                  {"wheel", Action::wheel},
                                                                  {"touch", Action::touch},
                                                                  {"ring", Action::ring},
                                                                  {"page-next", Action::pageNext},
                                                                  {"page-previous", Action::pagePrevious}}};

inline constexpr std::array<ProfileWord<Encoding>, 4> kEncodingWords{{{"twos-complement", Encoding::twosComplement},
                                                                      {"sign-magnitude", Encoding::signMagnitude},
                                                                      {"binary-offset", Encoding::binaryOffset},
                                                                      {"absolute", Encoding::absolute}}};

// The value a word stands for, or null.
template <typename Value, std::size_t N>
const Value* valueOfWord(const std::array<ProfileWord<Value>, N>& words, std::string_view word)
{
    for (const ProfileWord<Value>& entry : words) {
        if (entry.word == word) {
            return &entry.value;
        }
    }
    return nullptr;
}

// The word for a value; the first entry's for one the table lacks.
template <typename Value, std::size_t N>
std::string_view wordOfValue(const std::array<ProfileWord<Value>, N>& words, Value value)
{
    for (const ProfileWord<Value>& entry : words) {
        if (entry.value == value) {
            return entry.word;
        }
    }
    return words.front().word;
}

} // namespace quendal::app::midi
