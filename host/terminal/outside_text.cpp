#include "host/terminal/outside_text.h"

#include <cstdint>
#include <cstdio>

namespace host {
namespace {

// The length of the printable UTF-8 character at the start of `text`, or 0
// when it is a control character (C0, DEL, C1) or no valid UTF-8.
std::size_t printable_length(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(0);
    if (lead < 0x80) {
        return lead >= 0x20 && lead != 0x7f ? 1 : 0;
    }
    std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (length == 0 || lead > 0xf4 || text.size() < length) {
        return 0;
    }
    uint32_t code = lead & (0x7fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) {
            return 0;
        }
        code = code << 6 | (byte(i) & 0x3fu);
    }
    constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    bool surrogate = code >= 0xd800 && code <= 0xdfff;
    if (code < least[length] || code > 0x10ffff || surrogate || code < 0xa0) {
        return 0;
    }
    return length;
}

// `text` made safe, at most `limit` characters of it, then "..." after
// `close`.
std::string escaped(std::string_view text, std::size_t limit, std::string_view close) {
    std::string out;
    for (std::size_t shown = 0; !text.empty(); ++shown) {
        if (shown == limit) {
            return out + std::string(close) + "...";
        }
        std::size_t length = printable_length(text);
        if (length == 0) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<uint8_t>(text[0]));
            out += code;
            length = 1;
        } else {
            out += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return out + std::string(close);
}

}  // namespace

std::string quoted(std::string_view text) {
    return "'" + escaped(text, quoted_text_limit, "'");
}

std::string shown_path(std::string_view path) {
    return escaped(path, shown_path_limit, "");
}

}  // namespace host
