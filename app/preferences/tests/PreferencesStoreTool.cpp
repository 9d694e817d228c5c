// Writes settings into a preferences store and lets it save, so that a test in another
// language can read the saved file with its own XML parser.
//
// Usage: preferences_store_tool FOLDER < PAIRS
// Each line of PAIRS is a key and a value in hexadecimal, separated by one space, so that
// any bytes at all (NUL, stray UTF-8, line breaks) can be handed over. The store's messages
// go to stderr, one a line. Exits 0, or 2 for bad input.

#include "quendal/app/cQZpreferencesManager.h"

#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

std::optional<std::string> fromHex(const std::string& hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        std::istringstream digits(hex.substr(i, 2));
        if (!(digits >> std::hex >> value))
            return std::nullopt;
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: preferences_store_tool FOLDER < PAIRS\n";
        return 2;
    }
    quendal::cQZpreferencesManager store(std::string(quendal::kApplicationIdentifier), std::filesystem::path(argv[1]),
                                         [](const std::string& message) { std::cerr << message << '\n'; });
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto space = line.find(' ');
        const auto key = fromHex(line.substr(0, space));
        const auto value = space == std::string::npos ? std::optional<std::string>("") : fromHex(line.substr(space + 1));
        if (!key || !value) {
            std::cerr << "not two hexadecimal fields: " << line << '\n';
            return 2;
        }
        store.stringValue(*key, *value);
    }
    return 0;
}
