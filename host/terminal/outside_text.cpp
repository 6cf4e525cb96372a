#include "host/terminal/outside_text.h"

#include <cstdint>
#include <cstdio>

namespace host {
namespace {

// The character at the start of `text`: its length in bytes and its code
// point, or a length of 0 when the first byte begins no valid UTF-8.
struct character {
    std::size_t length = 0;
    uint32_t code = 0;
};

character decode(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(0);
    if (lead < 0x80) {
        return {1, lead};
    }
    std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (length == 0 || lead > 0xf4 || text.size() < length) {
        return {};
    }
    uint32_t code = lead & (0x7fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) {
            return {};
        }
        code = code << 6 | (byte(i) & 0x3fu);
    }
    constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    bool surrogate = code >= 0xd800 && code <= 0xdfff;
    if (code < least[length] || code > 0x10ffff || surrogate) {
        return {};
    }
    return {length, code};
}

bool control(uint32_t code) {
    return code < 0x20 || (code >= 0x7f && code < 0xa0);
}

// Embeddings, overrides and isolates, which reorder the rest of the line.
bool turns_direction(uint32_t code) {
    return (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string escaped(std::string_view text, std::string_view close) {
    std::string out;
    std::size_t shown = 0;
    while (!text.empty()) {
        character c = decode(text);
        char code[16];
        std::string_view piece;
        std::size_t width = 1;
        if (c.length == 0 || control(c.code)) {
            // A C1 control is two bytes, each shown as itself.
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<uint8_t>(text[0]));
            piece = code;
            width = piece.size();
            c.length = 1;
        } else if (turns_direction(c.code)) {
            std::snprintf(code, sizeof code, "\\u{%04X}", static_cast<unsigned>(c.code));
            piece = code;
            width = piece.size();
        } else {
            piece = text.substr(0, c.length);
        }
        if (shown + width > shown_text_limit) {
            return out + std::string(close) + "...";
        }
        out += piece;
        shown += width;
        text.remove_prefix(c.length);
    }
    return out + std::string(close);
}

std::string quoted(std::string_view text) {
    return "'" + escaped(text, "'");
}

std::string shown_path(std::string_view path) {
    return escaped(path);
}

}  // namespace host
