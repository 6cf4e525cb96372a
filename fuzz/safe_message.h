#pragma once
// What the host's refusals of outside text must be: a short message with no
// control character, whatever the text was.

#include <algorithm>
#include <string>

namespace fuzz {

// Our own words around at most a few quoted pieces of 80 characters.
constexpr std::size_t longest_message = 600;

inline bool safe_message(const std::string& message) {
    return !message.empty() && message.size() <= longest_message &&
           std::none_of(message.begin(), message.end(), [](char c) {
               auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7f;
           });
}

}  // namespace fuzz
